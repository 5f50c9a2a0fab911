/*
 * Runs the shared open and save dialogs in a loop that ends when the user cancels or picks an
 * acceptable name. Each dialog is made at its first use, owned by the application and kept in a
 * global for later calls, while Prepare sets folder, name, extension, filter and title anew before
 * each run. FileName is both suggestion and result, and it takes the picked name before that name
 * is checked, so it can have changed even when the answer is false.
 */
#include "forms/VelmFileDialogs.h"

#include "platform/vcl/Dialogs.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "core/TexteCtrl32.h"
#include "forms/VelmMultiLangDlg.h"
#include "core/uCustomStrings.h"

TOpenDialog *VelmOpenDialog = nullptr;
TSaveDialog *VelmSaveDialog = nullptr;

namespace {

// The suggested file's folder (the executable's when it has none), name and extension.
void Prepare(TOpenDialog *D, const QString &Filter, const QString &FileName, const QString &Title)
{
    QString Dir = ExtractFilePath(FileName);
    if (Dir.isEmpty() || Dir == QStringLiteral("\\") || Dir == QStringLiteral("/"))
        Dir = IncludeTrailingPathDelimiter(ExeDir());
    D->SetInitialDir(Dir);
    D->SetFileName(ExtractFileName(FileName));
    // ExtractFileExt keeps the dot and mid(1) drops it: "raport.txt" gives "txt", a name without
    // an extension gives an empty default.
    D->SetDefaultExt(ExtractFileExt(FileName).mid(1));
    D->SetFilterIndex(1);
    D->SetFilter(Filter);
    D->SetTitle(Title);
}

// Works on its own copy of the path, so the caller's FileName keeps its single backslashes; only
// the message text gets the doubled ones.
QString DoubledBackslashes(QString S) { return S.replace(u'\\', QStringLiteral("\\\\")); }

}  // namespace

bool ExecuteOpenFileDialog(const QString &Filter, QString &FileName)
{
    if (!VelmOpenDialog)
        VelmOpenDialog = new TOpenDialog(Application);
    VelmOpenDialog->SetOptions(TOpenOptions{ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofShowHelp, ofNoValidate,
                                           ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
                                           ofShareAware, ofNoReadOnlyReturn, ofNoDereferenceLinks,
                                           ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent});
    Prepare(VelmOpenDialog, Filter, FileName, QStringLiteral("Deschide fisier"));
    bool Result = false;
    while (VelmOpenDialog->Execute()) {
        FileName = VelmOpenDialog->FileName();
        if (FileExists(ToSlashes(FileName))) {
            Result = true;
            break;
        }
        // The dialog opens again after this message. If the user then cancels, FileName still
        // holds the refused name.
        VelmMessageDlg(Format(MLCtrl32->mlNuGasescFisieruls->Text(), {DoubledBackslashes(FileName)}), QString(), mtError,
                       TMsgDlgButtons{mbOK}, mbOK, 0);
    }
    Application->ProcessMessages();
    return Result;
}

bool ExecuteSaveFileDialog(const QString &Filter, QString &FileName)
{
    if (!VelmSaveDialog) {
        VelmSaveDialog = new TSaveDialog(Application);
        VelmSaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    }
    Prepare(VelmSaveDialog, Filter, FileName, QStringLiteral("Salveaza fisier"));
    bool Result = false;
    while (VelmSaveDialog->Execute()) {
        FileName = VelmSaveDialog->FileName();
        FileName.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // The question is asked only when the file exists. Its default button is No, and any
        // answer but Yes brings the dialog back.
        if (!FileExists(ToSlashes(FileName))
            || VelmMessageDlg(Format(MLCtrl32->mlFisierulSExistaDejaSalveziNouaVersiune->Text(),
                                     {DoubledBackslashes(FileName)}),
                              QString(), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, mbNo, -1)
                   == mrYes) {
            Result = true;
            break;
        }
    }
    Application->ProcessMessages();
    return Result;
}

// No routine of this system shows the wait clock.
void HideClock() {}

void FinalizeVelmFileDialogs()
{
    // Only the pointers are dropped here; a later call would make a new dialog under the
    // application of that time.
    VelmOpenDialog = nullptr;
    VelmSaveDialog = nullptr;
}
