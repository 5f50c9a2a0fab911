#include "forms/VelmMemoEdit.h"

#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBCtrl32Global.h"
#include "forms/VelmDBCtrl32GlobalRecorder.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBButtons.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmListDlg.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

#include <QDir>

TVelmMemoEditFrm *VelmMemoEditFrm = nullptr;

int TVelmMemoEditFrm::Execute(bool Before, QString &aFPath, QString &aFName, TFDMemTable *Recorded)
{
    std::unique_ptr<TVelmMemoEditFrm> F(New<TVelmMemoEditFrm>(nullptr));
    VelmMemoEditFrm = F.get();
    struct ClearRef {
        ~ClearRef() { VelmMemoEditFrm = nullptr; }
    } Clear;
    F->FNAme = aFName;
    F->FPath = aFPath;
    F->Recorded = Before ? nullptr : Recorded;
    F->BStart->SetVisible(Before);
    F->BSave->SetVisible(!Before);
    F->BSaveAs->SetVisible(!Before);
    F->Modificat = !Before;
    const int R = F->ShowModal();
    aFName = F->FNAme;
    aFPath = F->FPath;
    return R;
}

void TVelmMemoEditFrm::Loaded()
{
    TVelmDBEditForm::Loaded();
    // The grid shows the template's steps and nothing of the data views' search machinery.
    if (Grid) {
        TVelmDBAllowedOps Ops;
        Ops.Include(aoInsert).Include(aoDelete);
        Grid->SetAllowedOps(Ops);
    }
}

QString TVelmMemoEditFrm::TemplateFileName() const { return FPath + FNAme + QStringLiteral(".FDS"); }
QString TVelmMemoEditFrm::IniFileName() const { return FPath + QStringLiteral("Wizzard.ini"); }

void TVelmMemoEditFrm::VelmTitleFormCreate(TObject *)
{
    FaraBlend = FileExistsInExeDir(QStringLiteral("AlphaBlend.dat"), false);
}

void TVelmMemoEditFrm::VelmTitleFormShow(TObject *)
{
    if (!FaraBlend) {
        SetAlphaBlend(true);
        SetAlphaBlendValue(0);
        MsgTimer->SetEnabled(true);
        Arata = true;
        OkToClose = false;
    }
    CD->Close();
    if (Recorded && Recorded->Active()) {
        CD->CopyDataSet(Recorded, true);
    } else if (FileExists(TemplateFileName())) {
        try {
            LoadTemplateTable(CD, TemplateFileName());
        } catch (const Exception &E) {
            // a damaged template: said, and an empty one shown in its place
            VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
            DefineTemplateTable(CD, false);
        }
    } else {
        DefineTemplateTable(CD, false);
    }
    CD->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    CD->SetIndexName(QStringLiteral("Order"));
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
    if (Grid)
        Grid->InitConfig(Name(), QStringLiteral("0"), QStringLiteral("?"));
}

void TVelmMemoEditFrm::MsgTimerTimer(TObject *)
{
    RecorderFadeTick(this, MsgTimer, Arata);
}

void TVelmMemoEditFrm::VelmDBEditFormResize(TObject *)
{
    if (Grid)
        Grid->ExpandToGridWidth();
}

void TVelmMemoEditFrm::BOpenClick(TObject *)
{
    QStringList Names;
    const QFileInfoList Files = QDir(ToSlashes(FPath)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &FI : Files)
        if (UpperCase(ExtractFileExt(FI.fileName())) == QLatin1String(".FDS"))
            Names << FI.fileName().section(u'.', 0, 0);
    if (Names.isEmpty())
        return;
    QString Name;
    if (Names.size() == 1) {
        Name = Names.first();
    } else {
        std::unique_ptr<TVelmListDlg> Dlg(new TVelmListDlg(Application));
        for (const QString &N : Names)
            Dlg->Add(N);
        for (int I = 0; I < Dlg->Count(); ++I)
            if (Dlg->GetItem(I)->Display == FNAme)
                Dlg->SetSelectedIndex(I);
        Dlg->SetVisibleItems(Names.size() <= 20 ? int(Names.size()) + 1 : 20);
        const int K = Dlg->Execute(BOpen);
        if (K < 0)
            return;
        Name = Dlg->GetItem(K)->Display;
    }
    const QString File = FPath + Name + QStringLiteral(".FDS");
    if (!FileExists(File))
        return;
    // read into a table of its own first: a damaged file leaves the current template shown
    auto Fresh = std::make_unique<TFDMemTable>(nullptr);
    try {
        LoadTemplateTable(Fresh.get(), File);
    } catch (const Exception &E) {
        VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
        return;
    }
    FNAme = Name;
    CD->Close();
    CD->SetIndexName(QString());
    CD->IndexDefs()->Clear();
    LoadTemplateTable(CD, File);
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, IniFileName());
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
}

bool TVelmMemoEditFrm::WriteTemplate()
{
    try {
        if (!DirectoryExists(FPath))
            ForceDirectories(FPath);
        if (CD->State() == dsEdit || CD->State() == dsInsert)
            CD->Post();
        CD->SaveToFile(TemplateFileName());
        return true;
    } catch (const Exception &E) {
        VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
        return false;
    }
}

void TVelmMemoEditFrm::BSaveClick(TObject *)
{
    if (CD->IsEmpty()) {
        if (FileExists(TemplateFileName()))
            DeleteFile(TemplateFileName());
    } else if (!WriteTemplate()) {
        SetModalResult(mrNone);   // nothing was saved: the editor stays open
        return;
    }
    Modificat = false;
}

void TVelmMemoEditFrm::BSaveAsClick(TObject *)
{
    if (CD->IsEmpty())
        return;
    QString Name = FNAme;
    if (!VelmInputQuery(MLCtrl32->mlDenumirePentruIdentificare->Text(), MLCtrl32->mlNumeSablon->Text(), Name, false,
                        false))
        return;
    if (Name.isEmpty())
        Name = QStringLiteral("Default");
    // a template name is a file name in the form's own folder, never a path out of it
    if (Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QLatin1String(".."))) {
        VelmMessageDlg(Format(MLCtrl32->mlNumeSablonInvalidS->Text(), {Name}), QString(), mtError,
                       TMsgDlgButtons{mbOK}, mbOK, 0);
        return;
    }
    const QString OldName = FNAme;
    FNAme = Name;
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
    if (!WriteTemplate()) {
        FNAme = OldName;
        BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
        return;
    }
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, IniFileName());
    Modificat = false;
}

void TVelmMemoEditFrm::BDelArtClick(TObject *)
{
    if (!CD->IsEmpty())
        CD->Delete();
}

void TVelmMemoEditFrm::VelmNiceButton1Click(TObject *)
{
    while (!CD->IsEmpty()) {
        CD->Last();
        CD->Delete();
    }
}

void TVelmMemoEditFrm::GridEditButtonClick(TObject *)
{
    TField *F = Grid->SelectedField();
    if (!F || (F->FieldName() != QLatin1String("IsDefault") && F->FieldName() != QLatin1String("IsModify")))
        return;
    if (CD->State() != dsEdit && CD->State() != dsInsert)
        CD->Edit();
    F->SetAsInteger((F->AsInteger() + 1) % 2);
    CD->Post();
}

void TVelmMemoEditFrm::VelmDBEditFormCloseQuery(TObject *, bool &CanClose)
{
    if (Modificat && ModalResult() != mrOk)
        CanClose = VelmMessageDlg(MLCtrl32->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(), QString(),
                                  mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) == mrYes;
}

VL_BEGIN_CLASS(TVelmMemoEditFrm, TVelmDBEditForm)
    .Field("DataSource1", &TVelmMemoEditFrm::DataSource1)
    .Field("MsgTimer", &TVelmMemoEditFrm::MsgTimer)
    .Field("Panel4", &TVelmMemoEditFrm::Panel4)
    .Field("Panel2", &TVelmMemoEditFrm::Panel2)
    .Field("Panel3", &TVelmMemoEditFrm::Panel3)
    .Field("Grid", &TVelmMemoEditFrm::Grid)
    .Field("Panel7", &TVelmMemoEditFrm::Panel7)
    .Field("BOpen", &TVelmMemoEditFrm::BOpen)
    .Field("Panel5", &TVelmMemoEditFrm::Panel5)
    .Field("Panel6", &TVelmMemoEditFrm::Panel6)
    .Field("VelmNiceButton1", &TVelmMemoEditFrm::VelmNiceButton1)
    .Field("BDelArt", &TVelmMemoEditFrm::BDelArt)
    .Field("Panel10", &TVelmMemoEditFrm::Panel10)
    .Field("PSave", &TVelmMemoEditFrm::PSave)
    .Field("BClose", &TVelmMemoEditFrm::BClose)
    .Field("BSave", &TVelmMemoEditFrm::BSave)
    .Field("PStart", &TVelmMemoEditFrm::PStart)
    .Field("PSaveAs", &TVelmMemoEditFrm::PSaveAs)
    .Field("BSaveAs", &TVelmMemoEditFrm::BSaveAs)
    .Field("BStart", &TVelmMemoEditFrm::BStart)
    .Field("CD", &TVelmMemoEditFrm::CD)
    .Method("VelmTitleFormCreate", &TVelmMemoEditFrm::VelmTitleFormCreate)
    .Method("VelmTitleFormShow", &TVelmMemoEditFrm::VelmTitleFormShow)
    .Method("VelmDBEditFormResize", &TVelmMemoEditFrm::VelmDBEditFormResize)
    .Method("VelmDBEditFormCloseQuery", &TVelmMemoEditFrm::VelmDBEditFormCloseQuery)
    .Method("MsgTimerTimer", &TVelmMemoEditFrm::MsgTimerTimer)
    .Method("BOpenClick", &TVelmMemoEditFrm::BOpenClick)
    .Method("BSaveClick", &TVelmMemoEditFrm::BSaveClick)
    .Method("BSaveAsClick", &TVelmMemoEditFrm::BSaveAsClick)
    .Method("BDelArtClick", &TVelmMemoEditFrm::BDelArtClick)
    .Method("VelmNiceButton1Click", &TVelmMemoEditFrm::VelmNiceButton1Click)
    .Method("GridEditButtonClick", &TVelmMemoEditFrm::GridEditButtonClick)
VL_END_CLASS
