#pragma once
// The colour picker: the user's own colours (12 rows of 20, "Colors.dat") over a palette of 20 base
// colours each with 11 lighter shades ("Palette.dat"), both beside the executable, read when the
// picker opens and written when it closes. In the colour table black is stored as 1, so that a cell
// never reads as "no colour"; OK turns 1 back into 0.
#include "forms/VelmDBEditForm.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Grids.h"

#include <memory>

class TFDMemTable;
class TLabel;
class TPopupMenu;
class TVelmActiveEdit;
class TVelmDBActiveEdit;
class TVelmDBColumn;
class TVelmDBDataSource;
class TVelmDBGrid;
class TVelmGlassButton;

class TESelColor : public TVelmDBEditForm {
    VL_CLASS(TESelColor)
    using TVelmDBEditForm::TVelmDBEditForm;
    ~TESelColor() override;
    void BeforeDestruction() override;
    void Loaded() override;

    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormDestroy(TObject *Sender);
    void VelmTitleFormResize(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);
    void BColorClick(TObject *Sender);
    void BEditClick(TObject *Sender);
    void BPickClick(TObject *Sender);
    void PButtDblClick(TObject *Sender);
    void GCuloriEnter(TObject *Sender);
    void GCuloriColEnter(TObject *Sender);
    void GCuloriDataDblClick(TObject *Sender, int X, int Y);
    void GCuloriDrawACell(TObject *Sender, TCanvas *Canvas, const QRect &Rect, int DataCol, TVelmDBColumn *Column,
                          TGridDrawState State, bool &Painted);
    void gPaletaEnter(TObject *Sender);
    void gPaletaDataDblClick(TObject *Sender, int X, int Y);
    void HexChange(TObject *Sender);
    void DSCuloriDataChange(TObject *Sender, TField *Field);
    void Culoarefixa1Click(TObject *Sender);
    void Copy1Click(TObject *Sender);
    void Paste1Click(TObject *Sender);
    void Undo1Click(TObject *Sender);
    void BResetClick(TObject *Sender);
    void Undoreset1Click(TObject *Sender);
    void BColor1Click(TObject *Sender);
    void ICopy1Click(TObject *Sender);
    void IPaste1Click(TObject *Sender);
    void IUndo1Click(TObject *Sender);
    void Resetculori1Click(TObject *Sender);
    void BLeftClick(TObject *Sender);

    // Column (0 to 19) of the palette: row 0 = Colour, each row below 30 lighter than the one above.
    void SetPaletteColumn(int Column, TColor Colour, bool KeepFocus);
    // Makes the first cell holding Colour current (LastX its column); without one the last row, column 0.
    void SearchColor(TColor Colour);
    // The form, the OK button's glyph and the title bar take Colour.
    void ShowColor(TColor Colour);
    // The colour table and the palette ("C1".."C20", "Cod"), for the form's own use and its tests.
    TFDMemTable *Culori() const { return CDCulori.get(); }
    TFDMemTable *Paleta() const { return CDPaleta.get(); }

    TPanel *PButt = nullptr;
    TVelmGlassButton *BColor = nullptr, *BEdit = nullptr, *BClose = nullptr;
    TPanel *Panel1 = nullptr;
    TVelmGlassButton *BPick = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr;
    TVelmDBActiveEdit *eCuloare = nullptr;
    TVelmActiveEdit *Hex = nullptr;
    TVelmDBGrid *GCulori = nullptr, *gPaleta = nullptr;
    TVelmDBDataSource *DSCulori = nullptr, *DSPaleta = nullptr;
    TPopupMenu *Menu = nullptr, *Menu1 = nullptr;

    TColor LastCuloare = 0;   // what the last change replaced, for Undo (both grids)
    int LastX = 0;            // the column the colour search found, or the last palette column set
    TColor Culoare = 0;       // the colour passed in and, on OK, out
    QString Titlu;            // put before the caption

private:
    // The table of FileName beside the executable, or the built-in one when it is missing, unreadable
    // or has no "Cod".
    std::unique_ptr<TFDMemTable> OpenTable(const QString &FileName, bool Palette, bool &BuiltNew);
    void FillDefaultColors(TFDMemTable *T);
    void ShowCurrentCell(bool FromPalette);
    TColor CurrentCell(TFDMemTable *T, TVelmDBGrid *G) const;
    void SetCurrentCell(TColor Colour);
    void BuildMenus();
    void SaveAndFreeTables();

    std::unique_ptr<TFDMemTable> CDCulori, CDPaleta;
    bool SkipDataCh = false;
};

extern TESelColor *ESelColor;   // the picker while SelectColor runs

// The value of one pasted line: "#RRGGBB" as HTML writes it (filled with leading "0" to six digits,
// only the first six counting), otherwise decimal or "$" hexadecimal. EConvertError for no number.
TColor PastedColor(const QString &Line);
// The built-in colour of row Cod (0 to 11), column (0 to 19) of the colour table, and a palette
// column's base colour.
TColor DefaultPickerColor(int Cod, int Column);
TColor DefaultPaletteColor(int Column);

// The picker opened on Color, Text before its caption: the chosen colour on OK, else Color.
TColor SelectColor(TColor Color, const QString &Text);
