#pragma once
// The form-text translation editor ("Traducere texte"): every translatable text of one form, text
// module or main window with its Romanian text and its translation, saved to the form's translation
// file on OK. A grid's row opens the grid editor; a text module's row opens another editor on it.
#include "forms/VelmDBEditForm.h"

class TFDMemTable;
class TVelmDBActiveMemo;
class TPanel;
class TVelmDBGrid;
class TVelmGlassButton;
class TVelmStringGrid;
class TSplitter;

class TVelmTradTextFrm : public TVelmDBEditForm {
    VL_CLASS(TVelmTradTextFrm)
    using TVelmDBEditForm::TVelmDBEditForm;
    ~TVelmTradTextFrm() override;

    // Shows an editor without owner modally and returns its modal result; the editor is given no
    // form to edit (FormOwner stays nil) and so lists nothing. Nothing in the system calls it.
    static int Execute(bool Before, QString &aFPath, QString &aFName);

    void VelmDBEditFormCreate(TObject *Sender);
    void VelmDBEditFormDestroy(TObject *Sender);
    void VelmDBEditFormResize(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmDBEditFormCloseQuery(TObject *Sender, bool &CanClose);
    void GridEditButtonClick(TObject *Sender);
    void BTradClick(TObject *Sender);
    void BGenLexClick(TObject *Sender);

    // The component a row belongs to (nil for the form's caption row).
    TComponent *RowObject() const;

    TDataSource *DataSource1 = nullptr;
    TPanel *Panel4 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    TVelmDBGrid *Grid = nullptr;
    TPanel *Panel7 = nullptr, *Panel10 = nullptr;
    TVelmGlassButton *BOk = nullptr, *VelmGlassButton1 = nullptr, *BTrad = nullptr;
    TPanel *PName = nullptr, *PMemo = nullptr, *P2 = nullptr, *P1 = nullptr, *PFenta = nullptr;
    TVelmDBActiveMemo *MemoT = nullptr, *Memo = nullptr;   // on "Trad" and on "Text"
    TVelmGlassButton *BGenLex = nullptr;
    TFDMemTable *CD = nullptr;
    TFDMemTable *CD1 = nullptr;   // not used
    TPanel *PFiltter = nullptr;
    TVelmStringGrid *GFilter = nullptr;   // the grid's filter row, switched off (UseFilter)
    TSplitter *Splitter1 = nullptr;

    bool Modificat = false;
    bool Arata = false;
    bool OkToClose = false;
    bool Initializat = false;
    QString FormaName;   // the translation file the texts are filed in
    QString FPath, FNAme;
    TComponent *FormOwner = nullptr;   // the form, window or text module whose texts are edited

private:
    void AddRow(const QString &Name, int Type, const QString &Text, TComponent *Obj);
    void FillColumn(const QString &Column, const QString &Lang);
    QList<TComponent *> FObjects;   // "Obj" of a row is its place here plus one (0: none)
};

extern TVelmTradTextFrm *VelmTradTextFrm;   // the editor while Execute runs
