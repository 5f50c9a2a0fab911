#pragma once
// Common dialogs: open and save file, font, colour. Each Execute runs the toolkit's dialog modally (the
// application's DialogHook, set by the test harness, gets it first) and is true when the user accepted.
#include "platform/vcl/Controls.h"

class QDialog;
class QFileDialog;
class TStringList;
class TStrings;

VL_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
        ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
        ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
        ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = TSet<TOpenOption>;
VL_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor)
using TColorDialogOptions = TSet<TColorDialogOption>;

class TCommonDialog : public TComponent {
    VL_CLASS(TCommonDialog)
    using TComponent::TComponent;
    virtual bool Execute() = 0;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // Runs the dialog modally; true when accepted.
    bool Run(QDialog &Dialog);
};

class TOpenDialog : public TCommonDialog {
    VL_CLASS(TOpenDialog)
    explicit TOpenDialog(TComponent *AOwner);
    ~TOpenDialog() override;
    bool Execute() override;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    TStrings *Files() const;   // all the chosen files (ofAllowMultiSelect)
    // "Text|*.txt;*.log|All files|*.*": a description and its patterns, pair after pair.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value) { FFilter = Value; }
    int FilterIndex() const { return FFilterIndex; }   // from 1
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &Value) { FInitialDir = Value; }
    // Added (after a dot) to a chosen name that has no extension.
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &Value) { FDefaultExt = Value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    // The toolkit's name filters of a filter text ("Text (*.txt *.log)").
    static QStringList NameFilters(const QString &Filter);

protected:
    virtual bool Saving() const { return false; }

private:
    QString FFileName, FFilter, FInitialDir, FDefaultExt, FTitle;
    int FFilterIndex = 1;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    TStringList *FFiles;
};

class TSaveDialog : public TOpenDialog {
    VL_CLASS(TSaveDialog)
    using TOpenDialog::TOpenDialog;

protected:
    bool Saving() const override { return true; }
};

// The open dialog offering the picture formats.
class TOpenPictureDialog : public TOpenDialog {
    VL_CLASS(TOpenPictureDialog)
    explicit TOpenPictureDialog(TComponent *AOwner);
};

class TFontDialog : public TCommonDialog {
    VL_CLASS(TFontDialog)
    explicit TFontDialog(TComponent *AOwner);
    ~TFontDialog() override;
    bool Execute() override;
    TFont *Font() const { return FFont; }
    void SetFont(TFont *Value);

private:
    TFont *FFont;
};

class TColorDialog : public TCommonDialog {
    VL_CLASS(TColorDialog)
    explicit TColorDialog(TComponent *AOwner);
    ~TColorDialog() override;
    bool Execute() override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }
    // Lines "ColorA=RRGGBB" to "ColorP=..." (hexadecimal, as the original writes them).
    TStrings *CustomColors() const;

private:
    TColor FColor = clBlack;
    TColorDialogOptions FOptions;
    TStringList *FCustomColors;
};
