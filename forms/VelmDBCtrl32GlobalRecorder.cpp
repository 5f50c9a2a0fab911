/*
 * Records a user's actions on a form's controls as a list of steps, keeps them as template files
 * and plays them back. DoRec turns one control into a step by asking what to do with it; Load
 * rebuilds the steps from a file, finding the controls again by name; Execute plays them in order.
 * Save needs the table that a successful Load or MakeStruct leaves behind, fills it from the steps
 * and passes it to the editor. The step list owns its steps, while RecObj merely points at the one
 * last handled.
 */
#include "forms/VelmDBCtrl32GlobalRecorder.h"

#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/TexteCtrl32.h"
#include "core/VelmEntries.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBLookup.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "dataviews/VelmListDlg.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmMemoEdit.h"
#include "forms/VelmMultiLangDlg.h"

#include "platform/db/DB.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// RecorderFolder puts this directly before the form's name with no separator, so changing it moves
// the folder where templates are looked for.
QString RecorderUserPrefix;

// The field order is a contract: Load and Save address the fields by seat, 0 to 6, and
// LoadTemplateTable checks the same order. A change here must be made in all of them.
void DefineTemplateTable(TFDMemTable *Table, bool Wide)
{
    TFieldDefs *D = Table->FieldDefs();
    D->Clear();
    D->Add(QStringLiteral("Order"), ftInteger);
    D->Add(QStringLiteral("Name"), ftString, 100);
    D->Add(QStringLiteral("Type"), ftInteger);
    D->Add(QStringLiteral("Label"), Wide ? ftWideString : ftString, 50);
    D->Add(QStringLiteral("Value"), Wide ? ftWideString : ftString, 100);
    D->Add(QStringLiteral("IsDefault"), ftInteger);
    D->Add(QStringLiteral("IsModify"), ftInteger);
    Table->CreateDataSet();
    Table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    Table->SetIndexName(QStringLiteral("Order"));
}

void LoadTemplateTable(TFDMemTable *Table, const QString &FileName)
{
    Table->LoadFromFile(FileName);
    // The steps are read by seat and the editor's grid and index by name: a table of other fields
    // is refused before either reads past them.
    static const struct {
        const char *Name;
        // True accepts either string type, so tables defined with Wide on or off both pass.
        bool Text;
    } Fields[] = {{"Order", false}, {"Name", true},       {"Type", false},    {"Label", true},
                  {"Value", true},  {"IsDefault", false}, {"IsModify", false}};
    QString Fault;
    const int Count = Table->Fields()->Count();
    if (Count != int(std::size(Fields)))
        Fault = QStringLiteral("it has %1 fields instead of %2").arg(Count).arg(std::size(Fields));
    for (int I = 0; I < Count && Fault.isEmpty(); ++I) {
        const TField *F = Table->Fields()->Fields(I);
        const TFieldType T = F->DataType();
        if (F->FieldName().compare(QLatin1String(Fields[I].Name), Qt::CaseInsensitive) != 0)
            Fault = QStringLiteral("its field %1 is \"%2\" instead of \"%3\"").arg(I + 1).arg(F->FieldName(), QLatin1String(Fields[I].Name));
        else if (Fields[I].Text ? T != ftString && T != ftWideString : T != ftInteger)
            Fault = QStringLiteral("its field \"%1\" does not hold %2")
                        .arg(F->FieldName(), Fields[I].Text ? QStringLiteral("text") : QStringLiteral("integers"));
    }
    // The table is closed before the throw, so the caller is not left with an open table of
    // foreign structure. Load catches the exception and shows its message.
    if (!Fault.isEmpty()) {
        Table->Close();
        throw EDatabaseError(QStringLiteral("File '%1' is not a recorder template: %2").arg(FileName, Fault));
    }
    // The index is added after the checks because it needs the Order field to exist. It makes a
    // First/Next walk follow the step order whatever the order of rows in the file.
    Table->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    Table->SetIndexName(QStringLiteral("Order"));
}

namespace {

// The cast also matches derived classes, which is why the order of the list below matters.
template <class T>
bool RecordsAs(const TComponent *C)
{
    return dynamic_cast<const T *>(C);
}

// The kind each control class records as, asked in this order; the first that matches wins.
const struct {
    bool (*Is)(const TComponent *);
    recType Kind;
} RecordedKinds[] = {
    {RecordsAs<TAction>, recAction},
    {RecordsAs<TVelmDBLookup>, recLookup},   // the lookup is a button too: it is asked first
    {RecordsAs<TButton>, recButton},
    {RecordsAs<TVelmDBCustomGrid>, recGrid},
    {RecordsAs<TMaskEdit>, recEdit},
    {RecordsAs<TVelmCustomCheckBox>, recCheckbox},
    {RecordsAs<TComboBox>, recCombobox},
    {RecordsAs<TVelmCustomRadioGroup>, recRadio},
    {RecordsAs<TVelmDBActiveMemo>, recEdit},
    {RecordsAs<TVelmTabCtrl32>, recTab},
};

// The kind a control records as, and the control that stands for it (a radio button's group).
recType KindOf(TComponent *&C)
{
    // C is a reference, so the caller's pointer moves to the group as well; a radio button without
    // a parent stays as it is.
    if (auto *R = dynamic_cast<TVelmRadioButton *>(C)) {
        if (R->Parent())
            C = R->Parent();
        return recRadio;
    }
    for (const auto &K : RecordedKinds)
        if (K.Is(C))
            return K.Kind;
    return recNone;
}

QString LabelText(const TVelmActiveLabel *L) { return L ? L->Caption() : QString(); }

// The field's own text: what a data-aware group or combo box stores, put back as it stands.
QString FieldText(const TField *F) { return F ? F->Text() : QString(); }

// Keeps the ASCII letters alone, so the result can be part of a folder name: "Stock 2" gives
// "Stock". Captions that differ only in digits, spaces or accented letters therefore give the same
// text.
QString Letters(const QString &S)
{
    QString R;
    for (QChar C : S)
        if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'))
            R += C;
    return R;
}

}  // namespace

int TRecordObj::InitForRec(TComponent *aCtrl)
{
    if (!aCtrl)
        return 0;
    TComponent *C = aCtrl;
    // KindOf may replace C with the radio button's group, so Ctrl and CtrlName have to be taken
    // after this call.
    CtrlType = KindOf(C);
    Ctrl = C;
    CtrlName = C->Name();
    return CtrlType;
}

int TRecordObj::InitForPlay(TComponent *Owner, const QString &aCtrlName, const QString &aLabel,
                            const QString &aValue, int aCtrlType, bool xIsValueDefault, bool xIsValueModify)
{
    CtrlName = aCtrlName;
    Ctrl = Owner ? Owner->FindComponent(aCtrlName) : nullptr;
    // A button not found among the owner's components is looked for inside each navigator toolbar
    // the owner holds; the first match wins.
    if (!Ctrl && aCtrlType == recButton && Owner)
        for (int I = 0; I < Owner->ComponentCount() && !Ctrl; ++I)
            if (auto *Bar = dynamic_cast<TVelmDBNavigatorToolbar *>(Owner->Components(I)))
                Ctrl = Bar->FindComponent(aCtrlName);
    // The range is checked before the number from the file is cast to recType. A missing control
    // or a number out of range ends as recNone, which PlayRec passes over.
    if (Ctrl && aCtrlType >= recNone && aCtrlType <= recTab) {
        sLabel = aLabel;
        Value = aValue;
        IsValueDefault = xIsValueDefault;
        IsValueModify = xIsValueModify;
        CtrlType = recType(aCtrlType);
    } else {
        CtrlType = recNone;
    }
    return CtrlType;
}

// Asks the user how the control is to be recorded and fills the step from the control's present
// state. Returns 0 when the control has no recordable kind or the user cancels, which tells DoRec
// to drop the step.
int TRecordObj::ExecuteRec()
{
    AbortRec = false;
    if (CtrlType == recNone)
        return 0;
    std::unique_ptr<TVelmListDlg> Dlg(new TVelmListDlg(Application));
    // The answer is read by position, so the choices must stay in the order they are added, with
    // cancel at 0.
    Dlg->Sorted = false;
    Dlg->GridFont()->SetStyle(TFontStyles{fsBold});
    Dlg->SetCaption(MLCtrl32->mlAlegeActiunea->Text());
    Dlg->Add(QStringLiteral("...cancel..."));
    const QStringList EditChoices{QStringLiteral("Editare"), QStringLiteral("Valoare implicita"),
                                  QStringLiteral("Valoare implicita; Urmeaza editare")};
    switch (CtrlType) {
    case recButton: {
        Dlg->Add(QStringLiteral("Click"));
        auto *B = dynamic_cast<TControl *>(Ctrl);
        if (!(B && dynamic_cast<TVelmDBDefNavigatorToolbar *>(B->Parent())))
            Dlg->Add(QStringLiteral("Click; Urmeaza alegere"));
        break;
    }
    case recLookup:
        for (const char *T : {"Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"})
            Dlg->Add(QString::fromLatin1(T));
        break;
    case recGrid: Dlg->Add(QStringLiteral("Editare")); break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        for (const QString &T : EditChoices)
            Dlg->Add(T);
        break;
    case recTab: Dlg->Add(QStringLiteral("Pagina curenta")); break;
    default: break;
    }
    Dlg->SetSelectedIndex(0);
    const int K = Dlg->Execute(dynamic_cast<TControl *>(Ctrl));
    if (K <= 0) {
        Value.clear();
        IsValueDefault = false;
        IsValueModify = false;
        AbortRec = true;
    } else {
        auto *C = dynamic_cast<TControl *>(Ctrl);
        // For kinds with three choices, 1 means edit only, 2 a stored value only, 3 a stored value
        // followed by editing. So K = 2 gives IsValueDefault true and IsValueModify false, and K =
        // 3 gives both true.
        const bool WithValue = K == 2 || K == 3;
        switch (CtrlType) {
        case recButton:
            sLabel = C ? C->Caption() : QString();
            // A button has no value to store; here the flag records that the second choice, a
            // click followed by a selection, was taken.
            IsValueModify = K == 2;
            Value.clear();
            IsValueDefault = false;
            break;
        case recLookup:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = WithValue ? IntToStr(static_cast<TVelmDBLookup *>(Ctrl)->KeyValue()) : QString();
            break;
        case recGrid:
            sLabel = Ctrl->Name();
            IsValueModify = false;
            Value.clear();
            IsValueDefault = false;
            break;
        case recEdit: {
            auto *Memo = dynamic_cast<TVelmDBActiveMemo *>(Ctrl);
            auto *DBEdit = dynamic_cast<TVelmDBActiveEdit *>(Ctrl);
            // A plain mask edit has no associated label to read, so its label stays empty unless
            // the hint below supplies one.
            sLabel = Memo ? LabelText(Memo->AssocLabel()) : DBEdit ? LabelText(DBEdit->AssocLabel()) : QString();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            // KindOf gives recEdit to memos and mask edits alone, so whatever is not a memo can be
            // cast to TMaskEdit.
            Value = !WithValue ? QString() : Memo ? Memo->Text() : static_cast<TMaskEdit *>(Ctrl)->Text();
            break;
        }
        case recCheckbox:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = WithValue ? (static_cast<TVelmCustomCheckBox *>(Ctrl)->Checked() ? QStringLiteral("1")
                                                                                      : QStringLiteral("0"))
                              : QString();
            break;
        case recRadio:
            sLabel = C->Caption();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            // What Value holds depends on the class: the field's text for a data-aware group, the
            // item's index as a number for another one. Playback has to tell them apart in the
            // same way.
            if (!WithValue)
                Value.clear();
            else if (auto *G = dynamic_cast<TVelmDBActiveRadioGroup *>(Ctrl))
                Value = FieldText(G->Field());
            else
                Value = IntToStr(static_cast<TVelmCustomRadioGroup *>(Ctrl)->ItemIndex());
            break;
        case recCombobox: {
            auto *DBCombo = dynamic_cast<TVelmDBActiveCombo *>(Ctrl);
            sLabel = DBCombo ? LabelText(DBCombo->AssocLabel()) : QString();
            IsValueModify = K != 2;
            IsValueDefault = WithValue;
            Value = !WithValue ? QString()
                    : DBCombo  ? FieldText(DBCombo->Field())
                               : IntToStr(static_cast<TComboBox *>(Ctrl)->ItemIndex());
            break;
        }
        case recTab: {
            sLabel = Ctrl->Name();
            IsValueModify = false;
            IsValueDefault = false;
            TTabSheet *Page = static_cast<TVelmTabCtrl32 *>(Ctrl)->ActivePage();
            Value = Page ? Page->Name() : QString();
            break;
        }
        default: break;
        }
        // A hint replaces the label chosen above, except on a lookup, which keeps its caption.
        if (CtrlType != recLookup && C && !C->Hint().isEmpty())
            sLabel = C->Hint();
        // The auto-close setting is shared by other messages, so the guard puts the old value back
        // even if the dialog throws.
        const int OldTicks = MsgAutoCloseTicks;
        struct Restore {
            int Old;
            ~Restore() { MsgAutoCloseTicks = Old; }
        } Guard{OldTicks};
        MsgAutoCloseTicks = 5;
        CallVelmMessageDlg(MLCtrl32->mlInregistrat->Text(), QString(), mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
    }
    return AbortRec ? 0 : CtrlType;
}

// The result is the distance to the next step, which TAccellObj::Execute adds to its position; 1
// simply moves past a step that has no control.
int TRecordObj::PlayRec()
{
    if (CtrlType == recNone)
        return 1;
    return TVelmAccelPanelFrm::Execute(this);
}

TAccellObj::TAccellObj(TForm *AOwner) : Form(AOwner)
{
    if (MsgUserName.isEmpty())
        MsgUserName = QStringLiteral("USER");
    // TablePath must be set first, since the ini file that names the current template lies in that
    // folder.
    TablePath = RecorderFolder(AOwner);
    TableName = ReadIniStringDef(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Default"),
                                 TablePath + QStringLiteral("Wizzard.ini"));
}

TAccellObj::~TAccellObj()
{
    EmptyColl();
    delete std::exchange(Table, nullptr);
}

// With the prefix "U1_", a form named FrmStock and the caption "Stock 2", the folder is
// Accel/U1_FrmStock_Stock/ beside the executable. The closing slash matters, because file names
// are appended to the path directly.
QString TAccellObj::RecorderFolder(const TForm *AForm)
{
    return IncludeTrailingPathDelimiter(ExeDir()) + QStringLiteral("Accel/") + RecorderUserPrefix + AForm->Name() +
           u'_' + Letters(AForm->Caption()) + u'/';
}

// RecObj may point at one of the deleted steps, so it is cleared with them.
void TAccellObj::EmptyColl()
{
    qDeleteAll(AccelColl);
    AccelColl.clear();
    RecObj = nullptr;
}

void TAccellObj::DoRec(TComponent *aCtrl)
{
    auto Step = std::make_unique<TRecordObj>();
    // RecObj shows the step while the dialog runs, but the step still belongs to this function; on
    // cancel RecObj is cleared before the step is destroyed.
    RecObj = Step.get();
    Step->InitForRec(aCtrl);
    if (Step->ExecuteRec() <= 0) {
        RecObj = nullptr;
        return;
    }
    AccelColl.append(Step.release());
}

bool TAccellObj::MakeStruct()
{
    if (TVelmMemoEditFrm::Execute(true, TablePath, TableName) != mrOk)
        return false;
    if (Load())
        return true;
    // Load failed, because the file is absent or was refused, and has already deleted the old
    // table and left Table null, so nothing leaks here.
    Table = new TFDMemTable(nullptr);
    // Load returns before emptying the list when the file does not exist, so the steps of the
    // previous template are dropped here.
    EmptyColl();
    DefineTemplateTable(Table, true);
    return true;
}

bool TAccellObj::Load()
{
    delete std::exchange(Table, nullptr);
    if (!FileExists(TemplateFileName()))
        return false;
    // The new table stays local until every step has been read; on failure it is freed and Table
    // remains null.
    auto T = std::make_unique<TFDMemTable>(nullptr);
    EmptyColl();
    try {
        LoadTemplateTable(T.get(), TemplateFileName());
        // a step whose values a step cannot hold (a type beyond an int's range) refuses the whole
        // template, as a damaged structure does: half a template is never played
        for (T->First(); !T->Eof(); T->Next()) {
            // A step whose control is not found is still added, as recNone, so the later steps
            // keep their positions and the jumps between them still fit.
            auto Step = std::make_unique<TRecordObj>();
            TFields *F = T->Fields();
            Step->InitForPlay(Form, F->Fields(1)->AsString(), F->Fields(3)->AsString(), F->Fields(4)->AsString(),
                              F->Fields(2)->AsInteger(), F->Fields(5)->AsInteger() == 1, F->Fields(6)->AsInteger() == 1);
            AccelColl.append(Step.release());
        }
    } catch (const Exception &E) {
        EmptyColl();
        // no template to play or to go on with, and the user told why
        CallVelmMessageDlg(E.Message, QString(), mtError, {mbOK}, mbOK, 0);
        return false;
    }
    Table = T.release();
    return true;
}

// PlayMode is a reference read again before each step, so clearing it while a step runs ends
// playback after that step.
void TAccellObj::Execute(bool &PlayMode)
{
    int I = 0;
    while (I < AccelColl.size()) {
        if (!PlayMode)
            break;
        int Step = 1;
        if (TRecordObj *R = AccelColl.at(I)) {
            RecObj = R;
            Step = R->PlayRec();
        }
        // A step can move forward, back or stay: 1 goes on, 0 repeats and -1 returns to the step
        // before. At position 0, -1 is held at 0, so the first step plays again; moving past the
        // end stops the loop.
        I = std::max(0, I + Step);
    }
}

int TAccellObj::Save()
{
    if (!Table)
        return mrCancel;
    // The rows are rebuilt from the list, so those left from loading or an earlier save must go
    // first.
    while (!Table->IsEmpty()) {
        Table->First();
        Table->Delete();
    }
    for (int I = 0; I < AccelColl.size(); ++I) {
        TRecordObj *R = AccelColl.at(I);
        if (!R)
            continue;
        // The first ampersand, the accelerator mark in a caption, is taken out of a copy:
        // "&Salvare" is stored as "Salvare" and the step keeps its own label.
        QString Label = R->sLabel;
        if (const int Amp = int(Label.indexOf(u'&')); Amp >= 0)
            Label.remove(Amp, 1);
        Table->Append();
        TFields *F = Table->Fields();
        // Steps are numbered 10, 20, 30 and so on, which leaves free numbers between two rows and
        // sorts them correctly through the Order index.
        F->Fields(0)->SetAsInteger((I + 1) * 10);
        F->Fields(1)->SetAsString(R->CtrlName);
        F->Fields(2)->SetAsInteger(R->CtrlType);
        F->Fields(3)->SetAsString(Label);
        F->Fields(4)->SetAsString(R->Value);
        F->Fields(5)->SetAsInteger(R->IsValueDefault ? 1 : 0);
        F->Fields(6)->SetAsInteger(R->IsValueModify ? 1 : 0);
        Table->Post();
    }
    // The steps go to the editor, which writes the template file only when the user saves there:
    // leaving it with "Renunt" keeps the file as it was.
    return TVelmMemoEditFrm::Execute(false, TablePath, TableName, Table);
}

// One timer tick of a fade, moving the form's opacity by 50. Fading in from 0 gives 50, 100, 150,
// 200, 250, and the sixth tick reaches 300, which is capped at 255 and stops the timer.
void RecorderFadeTick(TForm *Form, TTimer *Timer, bool FadingIn)
{
    if (FadingIn) {
        const int V = Form->AlphaBlendValue() + 50;
        if (V > 255)
            Timer->SetEnabled(false);
        Form->SetAlphaBlendValue(std::min(V, 255));
        return;
    }
    const int V = std::max(0, Form->AlphaBlendValue() - 50);
    Form->SetAlphaBlendValue(V);
    // Fading out from 255 passes 205, 155, 105, 55 and 5 before the clamp gives 0. Only then is
    // the modal result set, so the form closes once it is fully transparent.
    if (V == 0) {
        Form->SetModalResult(mrOk);
        Timer->SetEnabled(false);
    }
}
