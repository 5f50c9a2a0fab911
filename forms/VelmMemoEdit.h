#pragma once
// The recorder's template editor: the steps of one template of a form in a grid, to review, mark,
// delete and save under the template's name or a new one, or to choose another template of the
// form. Opened before a recording ("Start#RECORD") and after it ("Salveaza", "Salveaza ca...").
#include "forms/VelmDBEditForm.h"

class TFDMemTable;
class TPanel;
class TTimer;
class TVelmDBGrid;
class TVelmDBGlassButton;
class TVelmGlassButton;

class TVelmMemoEditFrm : public TVelmDBEditForm {
    VL_CLASS(TVelmMemoEditFrm)
    using TVelmDBEditForm::TVelmDBEditForm;
    void Loaded() override;

    // Shows the editor modally; Open and Save as may change aFName. With Recorded (the steps of a
    // recording that just ended) the grid shows those steps; the template file is written only by
    // "Salveaza" or "Salveaza ca...". The modal result.
    static int Execute(bool Before, QString &aFPath, QString &aFName, TFDMemTable *Recorded = nullptr);

    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmDBEditFormResize(TObject *Sender);
    void VelmDBEditFormCloseQuery(TObject *Sender, bool &CanClose);
    void MsgTimerTimer(TObject *Sender);
    void BOpenClick(TObject *Sender);
    void BSaveClick(TObject *Sender);
    void BSaveAsClick(TObject *Sender);
    void BDelArtClick(TObject *Sender);
    void VelmNiceButton1Click(TObject *Sender);
    void GridEditButtonClick(TObject *Sender);

    QString TemplateFileName() const;
    QString IniFileName() const;

    TDataSource *DataSource1 = nullptr;
    TTimer *MsgTimer = nullptr;
    TPanel *Panel4 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    TVelmDBGrid *Grid = nullptr;
    TPanel *Panel7 = nullptr;
    TVelmGlassButton *BOpen = nullptr;
    TPanel *Panel5 = nullptr, *Panel6 = nullptr;
    TVelmGlassButton *VelmNiceButton1 = nullptr;
    TVelmDBGlassButton *BDelArt = nullptr;
    TPanel *Panel10 = nullptr, *PSave = nullptr;
    TVelmGlassButton *BClose = nullptr, *BSave = nullptr;
    TPanel *PStart = nullptr, *PSaveAs = nullptr;
    TVelmGlassButton *BSaveAs = nullptr, *BStart = nullptr;
    TFDMemTable *CD = nullptr;

    bool Modificat = false;
    bool FaraBlend = false;
    bool Arata = false;
    bool OkToClose = false;
    bool Initializat = false;
    QString FPath;
    QString FNAme;
    TFDMemTable *Recorded = nullptr;   // not owned

private:
    // Writes CD whole to the template file, the folder made when missing; false after a message.
    bool WriteTemplate();
};

extern TVelmMemoEditFrm *VelmMemoEditFrm;   // the editor while Execute runs
