#pragma once
// The ActiveBoard collection editor: a modal grid over every icon record of a board's exchange file,
// for editing positions, sizes, texts, commands, shapes, flags and colours as a table. Scrolling
// marks the record's icon on the board; "Salveaza" writes the file and rebuilds the board from it.
#include "forms/VelmDBEditForm.h"
#include "platform/vcl/Grids.h"

class TABO_Obj;
class TDataSource;
class TFDMemTable;
class TPanel;
class TVelmDBColumn;
class TVelmDBGrid;
class TVelmGlassButton;
class TVelmTouchButton;

class TVelmABOEditFrm : public TVelmDBEditForm {
    VL_CLASS(TVelmABOEditFrm)
    using TVelmDBEditForm::TVelmDBEditForm;
    void Loaded() override;

    // Opens the editor on the file aFName for the board aABO; 0 and nothing shown when the file is
    // missing. On OK the table is written back to the file.
    static int Execute(TABO_Obj *aABO, const QString &aFName);

    void VelmTitleFormShow(TObject *Sender);
    void BDelClick(TObject *Sender);
    void GridEditButtonClick(TObject *Sender);
    void VelmDBEditFormResize(TObject *Sender);
    void VelmDBEditFormCloseQuery(TObject *Sender, bool &CanClose);
    void GridDrawACell(TObject *Sender, TCanvas *Canvas, const QRect &Rect, int DataCol, TVelmDBColumn *Column,
                       TGridDrawState State, bool &Painted);
    void BApplyClick(TObject *Sender);
    void CDAfterScroll(TDataSet *DataSet);

    TPanel *PButtons = nullptr;
    TVelmTouchButton *BDel = nullptr;
    TVelmGlassButton *BApply = nullptr, *BOk = nullptr, *BClose = nullptr;
    TVelmDBGrid *Grid = nullptr;
    TDataSource *DataSource1 = nullptr;
    TFDMemTable *CD = nullptr;

    QString FPath;   // not used
    QString FNAme;   // the exchange file

private:
    bool Modificat = false;
    TABO_Obj *ABO = nullptr;
    bool FaraBlend = false, Arata = false, OkToClose = false, Initializat = false;
};
