/*
 * Collects the translatable texts of FormOwner into an in-memory table, shows them beside their
 * translations and saves the translations to the current language's file on OK. Showing the form
 * does the loading: rows are gathered from the owner's components, then FillColumn reads the RO
 * file into "Text" and the current language's file into "Trad". FormOwner must therefore be set
 * before ShowModal. FormaName, worked out at that moment, names the file for both the reading and
 * the saving. A row finds its component again through FObjects, so a grid or module row can open
 * an editor of its own.
 */
#include "forms/VelmTradText.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/Texte.h"
#include "core/Texte1.h"
#include "core/Texte2.h"
#include "core/Texte3.h"
#include "core/Texte4.h"
#include "core/Texte5.h"
#include "core/TexteCtrl32.h"
#include "core/OptiuniVizualizare.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmProgres.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

TVelmTradTextFrm *VelmTradTextFrm = nullptr;

namespace {

// Kinds 1 to 3 are stored with the key in the translation file, so their numbers must match those
// the readers and writers use. Kinds 4 and 6 mark rows that open another editor; FillColumn gives
// them an empty "Trad", which the writer skips.
constexpr int TypeCaption = 1, TypeHint = 2, TypeItems = 3, TypeGrid = 4, TypeModule = 6;

// A whole number, as the writer and the row rules see it: nothing to translate.
bool IsWholeNumberText(const QString &Text)
{
    // The conversion must take the whole text: " 12 " is a number here, "12.5" and "12 buc" are
    // not.
    bool Ok = false;
    Text.trimmed().toLongLong(&Ok);
    return Ok;
}

}  // namespace

int TVelmTradTextFrm::Execute(bool Before, QString &aFPath, QString &aFName)
{
    // F is declared before Guard, so it is destroyed after it: the global pointer is cleared while
    // the editor still exists.
    std::unique_ptr<TVelmTradTextFrm> F(New<TVelmTradTextFrm>(nullptr));
    VelmTradTextFrm = F.get();
    struct Clear {
        ~Clear() { VelmTradTextFrm = nullptr; }
    } Guard;
    F->FNAme = aFName;
    F->FPath = aFPath;
    F->Modificat = !Before;
    const int R = F->ShowModal();
    // The names are handed back whatever the modal result, cancel included.
    aFName = F->FNAme;
    aFPath = F->FPath;
    return R;
}

// The form's destroy event would come from the base form's destructor, after this class is gone.
TVelmTradTextFrm::~TVelmTradTextFrm()
{
    VelmDBEditFormDestroy(this);
    // An editor opened from a module row is not the one the global points to, so its end leaves
    // the pointer alone.
    if (VelmTradTextFrm == this)
        VelmTradTextFrm = nullptr;
}

// Builds the row table. Name and Type together identify a text in the translation file, TextOrig
// keeps what the component showed, and TradOrig keeps the translation as loaded, so that closing
// can tell which rows were changed.
void TVelmTradTextFrm::VelmDBEditFormCreate(TObject *)
{
    CD->Close();
    CD->FieldDefs()->Clear();
    CD->FieldDefs()->Add(QStringLiteral("Name"), ftString, 100);
    CD->FieldDefs()->Add(QStringLiteral("Obj"), ftInteger);
    CD->FieldDefs()->Add(QStringLiteral("Text"), ftWideString, 3000);
    CD->FieldDefs()->Add(QStringLiteral("Trad"), ftWideString, 3000);
    CD->FieldDefs()->Add(QStringLiteral("Type"), ftInteger);
    CD->FieldDefs()->Add(QStringLiteral("TextOrig"), ftWideString, 3000);
    CD->FieldDefs()->Add(QStringLiteral("TradOrig"), ftWideString, 3000);
    CD->CreateDataSet();
    CD->IndexDefs()->Clear();
    // Rows are shown by name. The loops that edit rows while walking the table change only fields
    // outside this index, so a row does not move under the cursor.
    CD->AddIndex(QStringLiteral("Name"), QStringLiteral("Name"));
    CD->SetIndexName(QStringLiteral("Name"));
    if (Grid)
        Grid->SetFilterGrid(GFilter);
}

void TVelmTradTextFrm::VelmDBEditFormDestroy(TObject *)
{
    // The grid lets go of the data before the table under it closes.
    if (Grid)
        Grid->SetDataSource(nullptr);
    if (CD)
        CD->Close();
}

TComponent *TVelmTradTextFrm::RowObject() const
{
    const int I = CD->FieldByName(QStringLiteral("Obj"))->AsInteger();
    // A caller must test for nil: a row without a component has 0 here, and a number past the list
    // gives nil too.
    return I > 0 && I <= FObjects.size() ? FObjects.at(I - 1) : nullptr;
}

// Adds a row unless there is no name to file it under or nothing to translate. The trimmed copy
// serves the tests; the text itself is stored with its spaces. "Text" and "Trad" stay empty until
// FillColumn.
void TVelmTradTextFrm::AddRow(const QString &Name, int Type, const QString &Text, TComponent *Obj)
{
    const QString T = Text.trimmed();
    if (Name.isEmpty() || T.isEmpty() || T == QLatin1String("...") || T == QLatin1String("=") ||
        T == QLatin1String("%") || T == QLatin1String("-") || IsWholeNumberText(T))
        return;
    int Ref = 0;
    if (Obj) {
        // A button with both a caption and a hint enters the list twice, once for each of its
        // rows.
        FObjects.append(Obj);
        Ref = int(FObjects.size());
    }
    CD->Append();
    CD->FieldByName(QStringLiteral("Name"))->SetAsString(Name);
    CD->FieldByName(QStringLiteral("Obj"))->SetAsInteger(Ref);
    CD->FieldByName(QStringLiteral("Type"))->SetAsInteger(Type);
    CD->FieldByName(QStringLiteral("TextOrig"))->SetAsString(Text);
    CD->Post();
}

// Fills one column from the translation file of Lang. It runs after the rows are in, because it
// looks up the name and kind of the rows already there.
void TVelmTradTextFrm::FillColumn(const QString &Column, const QString &Lang)
{
    TLanguageGuard Restore;
    // The path is built from CurrentLanguage, so the language has to change before
    // SetPersistencePath. The guard puts it back on leaving, which is why the second call can pass
    // CurrentLanguage itself.
    CurrentLanguage = Lang;
    TVelmPersistenceTrad::SetPersistencePath(FormaName);
    // GetReader hands back a reader that is already open without looking at the path. Were the RO
    // reader kept, the call for "Trad" would read the Romanian file again.
    struct Release {
        ~Release() { TVelmPersistenceTrad::ReleaseReader(); }
    } Guard;
    IVelmReader *Reader = TVelmPersistenceTrad::GetReader();
    for (CD->First(); !CD->Eof(); CD->Next()) {
        const int Type = CD->FieldByName(QStringLiteral("Type"))->AsInteger();
        QString V;
        if (Type == TypeGrid || Type == TypeModule) {
            V = Column == QLatin1String("Text") ? QStringLiteral("Press to translate") : QString();
        } else {
            // The default is the column's present content, still empty on the first filling. A
            // missing translation thus stays blank and visible as such, while a missing Romanian
            // text falls back to the component's own.
            V = Reader ? Reader->ReadValue(CD->FieldByName(QStringLiteral("Name"))->AsString(), Type,
                                           CD->FieldByName(Column)->AsString())
                       : CD->FieldByName(Column)->AsString();
            if (Column == QLatin1String("Text") && V.isEmpty())
                V = CD->FieldByName(QStringLiteral("TextOrig"))->AsString();
        }
        CD->Edit();
        CD->FieldByName(Column)->SetAsString(V);
        if (Column == QLatin1String("Trad"))
            CD->FieldByName(QStringLiteral("TradOrig"))->SetAsString(V);
        CD->Post();
    }
    CD->First();
}

void TVelmTradTextFrm::VelmTitleFormShow(TObject *)
{
    // With no owner FormaName stays empty too, and closing then saves nothing.
    if (!FormOwner)
        return;
    // A search form's texts are filed under its view's data module (TranslationFileName).
    FormaName = TranslationFileName(FormOwner);
    InitProgress(this, nullptr, nullptr, QStringLiteral("Pregatesc forma pentru traducere texte"), true);
    CD->DisableControls();
    {
        // Runs at the end of the block even after an exception, so the table is not left with its
        // controls disabled or the progress window open.
        struct Enable {
            TFDMemTable *T;
            ~Enable()
            {
                T->EnableControls();
                CloseProgress();
            }
        } Guard{CD};
        if (auto *Form = dynamic_cast<TCustomForm *>(FormOwner))
            AddRow(FormaName, TypeCaption, Form->Caption(), nullptr);
        StartProgress(QStringLiteral("Parcurgere componente"), 0, FormOwner->ComponentCount() - 1, QStringLiteral(" "));
        // A component takes the first branch that fits, and one of no listed class adds no row.
        // Combo lists get the ".PickList" suffix because TranslateCombo looks them up under that
        // key and keeps the bare name for the shown text.
        for (int I = 0; I < FormOwner->ComponentCount(); ++I) {
            TComponent *C = FormOwner->Components(I);
            const QString N = C->Name();
            if (auto *T = dynamic_cast<TmlText *>(C))
                AddRow(N, TypeItems, T->Text(), C);
            else if (auto *Cb = dynamic_cast<TComboBox *>(C))
                AddRow(N + QStringLiteral(".PickList"), TypeItems, Cb->Items()->Text(), C);
            else if (auto *Ck = dynamic_cast<TVelmCustomCheckBox *>(C))
                AddRow(N, TypeCaption, Ck->Caption(), C);
            else if (auto *Rg = dynamic_cast<TVelmCustomRadioGroup *>(C))
                AddRow(N, TypeItems, Rg->Items()->Text(), C);
            else if (auto *M = dynamic_cast<TMenuItem *>(C))
                AddRow(N, TypeCaption, M->Caption(), C);
            else if (auto *L = dynamic_cast<TLabel *>(C))
                AddRow(N, TypeCaption, L->Caption(), C);
            else if (dynamic_cast<TVelmDBGrid *>(C))
                AddRow(N, TypeGrid, N, C);
            else if (auto *B = dynamic_cast<TButton *>(C)) {
                // Both rows have the same name; the kind alone keeps caption and hint apart in the
                // file.
                AddRow(N, TypeCaption, B->Caption(), C);
                AddRow(N, TypeHint, B->Hint(), C);
            } else if (auto *S = dynamic_cast<TVelmTabSheet *>(C))
                AddRow(N, TypeCaption, S->Caption(), C);
            else if (auto *A = dynamic_cast<TCustomAction *>(C))
                AddRow(N, TypeCaption, A->Caption(), C);
        }
        // The main window also offers the text modules that exist. "Mess" merely gets their rows
        // past AddRow's empty-text test, since FillColumn replaces what is shown.
        if (dynamic_cast<TVelmMainWnd *>(FormOwner) && !UpperCase(FormOwner->Name()).startsWith(QLatin1String("ML"))) {
            TComponent *const Modules[] = {MLCtrl32, Ml, Ml1, Ml2, Ml3, Ml4, Ml5};
            for (TComponent *M : Modules)
                if (M)
                    AddRow(M->Name(), TypeModule, QStringLiteral("Mess"), M);
        }
        FillColumn(QStringLiteral("Text"), QStringLiteral("RO"));
        FillColumn(QStringLiteral("Trad"), CurrentLanguage);
        StepProgress(QStringLiteral(" "));
    }
    // The grid is attached once the table is filled, so it does not follow the loading row by row.
    Grid->SetDataSource(DataSource1);
    // the column layout is remembered per editor
    Grid->InitConfig(Name(), QStringLiteral("0"), QStringLiteral("?"));
}

void TVelmTradTextFrm::VelmDBEditFormResize(TObject *)
{
    // Half of the room the two side panels leave: with PName 800 wide and P1 and P2 at 300, PFenta
    // gets 100. A negative result becomes 0.
    if (PFenta && PName && P1 && P2)
        PFenta->SetWidth(std::max(0, (PName->Width() - P1->Width() - P2->Width()) / 2));
    if (Grid)
        Grid->ExpandToGridWidth();
}

void TVelmTradTextFrm::GridEditButtonClick(TObject *)
{
    if (CD->IsEmpty())
        return;
    const int Type = CD->FieldByName(QStringLiteral("Type"))->AsInteger();
    if (Type == TypeGrid) {
        // For a grid this ends in EditGrid, which opens the column editor.
        if (TComponent *Obj = RowObject())
            EditObjectTranslation(Obj);
    } else if (Type == TypeModule) {
        TComponent *Module = RowObject();
        if (!Module)
            return;
        // The nested editor works on the module's own file. It runs the same show and close steps,
        // so its changes are saved when it closes with OK, whatever happens to this editor later.
        std::unique_ptr<TVelmTradTextFrm> F(New<TVelmTradTextFrm>(this));
        F->FormOwner = Module;
        F->ShowModal();
    } else if (MemoT->CanFocus()) {
        MemoT->SetFocus();
    }
}

// Replaces the translation of each row whose Romanian text is in the lexicon, including one typed
// by hand. Nothing reaches the file before OK, and TradOrig is left alone, so the replaced texts
// count as changed when the editor closes.
void TVelmTradTextFrm::BTradClick(TObject *)
{
    CallWithLexicon([this](TFDMemTable *Lexicon) {
        // The text is normalised as it was when learned; a raw text would miss its entry.
        for (CD->First(); !CD->Eof(); CD->Next())
            if (Lexicon->FindKey({NormaliseLexiconKey(CD->FieldByName(QStringLiteral("Text"))->AsString())})) {
                CD->Edit();
                CD->FieldByName(QStringLiteral("Trad"))->SetAsString(Lexicon->FieldByName(QStringLiteral("Text"))->AsString());
                CD->Post();
            }
        CD->First();
    });
}

void TVelmTradTextFrm::BGenLexClick(TObject *) { GenerateLexicon(); }

void TVelmTradTextFrm::VelmDBEditFormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    // Closing is not refused; a result other than OK just skips the saving.
    if (ModalResult() != mrOk || FormaName.isEmpty())
        return;
    // Posts the row still being edited, so the last text typed is saved with the rest.
    if (CD->State() == dsEdit || CD->State() == dsInsert)
        CD->Post();
    CD->DisableControls();
    struct Enable {
        TFDMemTable *T;
        ~Enable() { T->EnableControls(); }
    } Guard{CD};
    {
        TVelmPersistenceTrad::SetPersistencePath(FormaName);
        // The writer keeps the file it was opened on, so it is dropped here for the next save to
        // open its own.
        struct Release {
            ~Release() { TVelmPersistenceTrad::ReleaseWriter(); }
        } Released;
        IVelmWriter *W = TVelmPersistenceTrad::GetWriter();
        for (CD->First(); !CD->Eof(); CD->Next()) {
            const QString Trad = CD->FieldByName(QStringLiteral("Trad"))->AsString();
            W->WriteProperty(CD->FieldByName(QStringLiteral("Name"))->AsString(),
                             CD->FieldByName(QStringLiteral("Type"))->AsInteger(), Trad);
            // Only changed translations are taught to the local lexicon; merely opening and
            // accepting the editor teaches it nothing.
            if (LocalLexicon && Trad != CD->FieldByName(QStringLiteral("TradOrig"))->AsString())
                LocalLexicon->Write(CD->FieldByName(QStringLiteral("Text"))->AsString(), Trad);
        }
        // WriteProperty changes a table in memory; the file is written here, once for all the
        // rows.
        W->Flush();
    }
    // A text module shows its new texts at once. This comes after the block above because the
    // module is read back from the file just flushed.
    if (dynamic_cast<TDataModule *>(FormOwner) && UpperCase(FormaName).startsWith(QLatin1String("ML")))
        TranslateTextHolder(FormOwner);
}

VL_BEGIN_CLASS(TVelmTradTextFrm, TVelmDBEditForm)
    .Field("DataSource1", &TVelmTradTextFrm::DataSource1)
    .Field("Panel4", &TVelmTradTextFrm::Panel4)
    .Field("Panel2", &TVelmTradTextFrm::Panel2)
    .Field("Panel3", &TVelmTradTextFrm::Panel3)
    .Field("Grid", &TVelmTradTextFrm::Grid)
    .Field("Panel7", &TVelmTradTextFrm::Panel7)
    .Field("Panel10", &TVelmTradTextFrm::Panel10)
    .Field("BOk", &TVelmTradTextFrm::BOk)
    .Field("VelmGlassButton1", &TVelmTradTextFrm::VelmGlassButton1)
    .Field("BTrad", &TVelmTradTextFrm::BTrad)
    .Field("PName", &TVelmTradTextFrm::PName)
    .Field("PMemo", &TVelmTradTextFrm::PMemo)
    .Field("P2", &TVelmTradTextFrm::P2)
    .Field("MemoT", &TVelmTradTextFrm::MemoT)
    .Field("P1", &TVelmTradTextFrm::P1)
    .Field("Memo", &TVelmTradTextFrm::Memo)
    .Field("PFenta", &TVelmTradTextFrm::PFenta)
    .Field("BGenLex", &TVelmTradTextFrm::BGenLex)
    .Field("CD", &TVelmTradTextFrm::CD)
    .Field("CD1", &TVelmTradTextFrm::CD1)
    .Field("PFiltter", &TVelmTradTextFrm::PFiltter)
    .Field("GFilter", &TVelmTradTextFrm::GFilter)
    .Field("Splitter1", &TVelmTradTextFrm::Splitter1)
    .Method("VelmDBEditFormCreate", &TVelmTradTextFrm::VelmDBEditFormCreate)
    .Method("VelmDBEditFormDestroy", &TVelmTradTextFrm::VelmDBEditFormDestroy)
    .Method("VelmDBEditFormResize", &TVelmTradTextFrm::VelmDBEditFormResize)
    .Method("VelmTitleFormShow", &TVelmTradTextFrm::VelmTitleFormShow)
    .Method("VelmDBEditFormCloseQuery", &TVelmTradTextFrm::VelmDBEditFormCloseQuery)
    .Method("GridEditButtonClick", &TVelmTradTextFrm::GridEditButtonClick)
    .Method("BTradClick", &TVelmTradTextFrm::BTradClick)
    .Method("BGenLexClick", &TVelmTradTextFrm::BGenLexClick)
VL_END_CLASS
