#pragma once
// The grid translation editor ("Grid translate"): a copy of a grid's columns over two rows, the
// Romanian titles and their translations, with the pick lists of the columns that translate values
// in two memos below. On OK the translations are saved to the grid's form's translation file,
// applied to the grid at once and learned by the local lexicon.
#include "forms/VelmDBEditForm.h"

class TFDMemTable;
class TLabel;
class TMemo;
class TPanel;
class TVelmDBDataSource;
class TVelmDBGrid;
class TVelmGlassButton;

class TFrmTradGrid : public TVelmDBEditForm {
    VL_CLASS(TFrmTradGrid)
    using TVelmDBEditForm::TVelmDBEditForm;
    ~TFrmTradGrid() override;

    // Kept for the editors' common shape; it shows nothing.
    static int Execute(bool Before, QString &aFPath, QString &aFName);

    void VelmDBEditFormCreate(TObject *Sender);
    void VelmDBEditFormDestroy(TObject *Sender);
    void VelmDBEditFormResize(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmDBEditFormCloseQuery(TObject *Sender, bool &CanClose);
    void GridSelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect);
    void MemoTExit(TObject *Sender);
    void BTradClick(TObject *Sender);
    void BGenLexClick(TObject *Sender);

    // Row (1-based) of CD or CDP, field Field.
    QString Value(TFDMemTable *T, int Row, const QString &Field) const;
    void SetValue(TFDMemTable *T, int Row, const QString &Field, const QString &Text);

    TPanel *Panel4 = nullptr, *Panel7 = nullptr, *Panel10 = nullptr;
    TVelmGlassButton *BOk = nullptr, *VelmGlassButton1 = nullptr;
    TVelmDBGrid *Grid = nullptr;
    TPanel *PName = nullptr, *PMemo = nullptr, *P2 = nullptr;
    TMemo *MemoT = nullptr;
    TPanel *P1 = nullptr;
    TMemo *Memo = nullptr;
    TLabel *Label3 = nullptr;
    TVelmDBDataSource *DSTrad = nullptr;
    TPanel *PFenta = nullptr;
    TVelmGlassButton *BTrad = nullptr, *BGenLex = nullptr;

    bool Modificat = false, FaraBlend = false, Arata = false, OkToClose = false, Initializat = false;
    TFDMemTable *CD = nullptr;    // the titles: Romanian, translated
    TFDMemTable *CDP = nullptr;   // the pick lists: Romanian, translated; the caption and list as loaded
    QString LastField;            // the column whose pick list the memos show
    QString GridOrigName;         // the grid's name in the keys
    QString FormaName;            // the translation file
    TVelmDBGrid *GridOrig = nullptr;   // the grid being translated, set by the opener

private:
    // The field of a column of the grid being translated ("Selector" for the row selector).
    static QString ColumnField(TVelmDBGrid *G, int Index);
    bool Translatable(int Index) const;
    void LoadRow(int Row, const QString &Lang);
    // The key prefix of pick lists: the grid's own name for a search form's grid.
    QString PickListPrefix() const;
    // Every column but the row selector needs a field name of its own to be filed under.
    bool CheckFieldNames();
};
