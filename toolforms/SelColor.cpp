/*
 * Runs a modal colour picker over two in-memory tables, one of the user's own colours and one of
 * shades, each shown in a grid with twenty colour columns. SelectColor puts the starting colour in
 * Culoare and shows the form; the create handler loads both tables, and the show handler finds the
 * starting colour in the grid. Moving between cells goes through ShowCurrentCell to the form's own
 * Color, which OK hands back through Culoare. Edits reach the tables through SetCurrentCell,
 * SetPaletteColumn or the paste and reset handlers. Both grids share LastCuloare as a one-step
 * undo, while SkipDataCh keeps the data-change handler quiet. The tables are written to disk once,
 * when the form is destroyed.
 */
#include "toolforms/SelColor.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmImageSource.h"
#include "core/VelmCtrl32Tools.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmTitle.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "toolforms/PozaFrm.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

TESelColor *ESelColor = nullptr;

namespace {

// ColorRows is also the number of Cod values (0 to 11) given to a newly built table, and ColorCols
// the number of colour fields, so both tables, the grids' columns and the arrays below depend on
// them together.
constexpr int ColorRows = 12, ColorCols = 20;

// Indexed by Cod first and then by zero-based column: DefaultColors[1][0] goes into field C1 of
// the row whose Cod is 1.
const TColor DefaultColors[ColorRows][ColorCols] = {
    {0x282C28, 0x2B2B2F, 0x2C2828, 0x5D578B, 0xF7FBF8, 0xCFAF93, 0xFEF5E7, 0xC7CEF5, 0xD9DEDD, 0xE7EBFE, 0x6D71FD,
     0x50515B, 0x87F8FE, 0xDCA0BC, 0xFFFCE9, 0x77675B, 0x79FFE8, 0x82A735, 0xC4E4FF, 0x716D62},
    {0x343934, 0x343439, 0x3C3737, 0x759BCA, 0xDEECE0, 0xAD8B6D, 0xF8E9D1, 0x9798E8, 0xC6C7C3, 0x9A9CDC, 0x4045EE,
     0x696658, 0x67EFFF, 0xC891B4, 0xFFF9AD, 0x917B69, 0x4EE5CB, 0x3E5709, 0xB9DAFF, 0xC0CDCD},
    {0x3C413C, 0x3C3C41, 0x474141, 0x6FCCDC, 0xCCDFCE, 0x8E6D51, 0xEDD3AC, 0xADD8FE, 0xC2C2B7, 0x6A6DC0, 0x422AC9,
     0x837C55, 0x31DCFC, 0xA5668D, 0xF8EE75, 0xE3F1FB, 0x4AB898, 0x5180F6, 0x1A2146, 0xE1EDF4},
    {0x505550, 0x505055, 0x524B4B, 0x87D8E4, 0xC1D4B5, 0x73553B, 0xD2B483, 0x8BC9FF, 0xB6B093, 0x594BA8, 0x361380,
     0xA9AF3A, 0x25B0F6, 0x823A66, 0xE8DB44, 0xBCD9EE, 0x2B8B72, 0x2154D4, 0x1A2146, 0x95BCDD},
    {0x646964, 0x646469, 0x625A5A, 0xA1DFE8, 0x9FB368, 0x5D422B, 0xB79865, 0x84B2FF, 0xA09776, 0x3E2A69, 0x320A51,
     0xACD5A2, 0x3C90F6, 0x7C305B, 0xD0C32B, 0x99C1DD, 0x1E6E5D, 0x0B3EBF, 0x17CAFD, 0x6788B3},
    {0x787D78, 0x78787D, 0x716969, 0xA1D6D5, 0x74692D, 0x443121, 0x9A7943, 0x9DC1C7, 0x79704A, 0x301942, 0x2C142D,
     0xC2EFE6, 0x4945B6, 0x622649, 0x845C50, 0x82AFCF, 0x145043, 0x00368F, 0xB3A0A9, 0x3D3D69},
    {0x8C918C, 0x8C8C91, 0x8F8787, 0xD4E6E6, 0x605519, 0x3B2D21, 0x846537, 0xB1CDD2, 0xC6C1AD, 0x2E1D3B, 0x6466A1,
     0xEDF4CA, 0x9FF9FE, 0x48303E, 0xAEAA7B, 0x9BB2C1, 0x354945, 0x5B702E, 0xBEA399, 0x3A4992},
    {0xAAAFAA, 0xAAAAAF, 0xADA5A5, 0xE5F3F3, 0x50460F, 0x2F251B, 0x6E542D, 0xC1D7DB, 0xD1CDBD, 0x271932, 0x8587C5,
     0xE6F0B3, 0xBCFBFE, 0x5B3D4E, 0xBEBA89, 0xAFC3D1, 0x49655F, 0x788952, 0x38C7DB, 0x1E278C},
    {0xBEC3BE, 0xBEBEC3, 0xCBC3C3, 0xDBF0F4, 0x373200, 0x231C14, 0x5E503B, 0xD1E1E4, 0xDAD7CA, 0x1F1428, 0xA4A5D4,
     0xDEEB9A, 0xCDFCFE, 0x634758, 0xD1CD9D, 0xCCDBE5, 0x5E7F77, 0x9EAB84, 0x585858, 0x4B56B5},
    {0xD2D7D2, 0xD2D2D7, 0xD5CFCF, 0xA8C9CE, 0x524C2F, 0x615246, 0x534634, 0xDDE9EB, 0xE3E1D7, 0x191020, 0xBBBCDF,
     0xD5E373, 0x94FFED, 0x8B7181, 0xE4E1BA, 0xEBF2F6, 0x83AA9F, 0xB2BC9D, 0x001111, 0x3C89FE},
    {0xDCE1DC, 0xDEDEE5, 0xE0DBDB, 0x94A2B2, 0x433E23, 0x99887A, 0x44392B, 0xC1D8FF, 0xEAE9E1, 0x7C7D84, 0xCCCDE7,
     0xC4D455, 0xAFFFF2, 0xB19BA9, 0xF1F0D7, 0x847971, 0xA7D4CC, 0xC5CDB5, 0x000001, 0x8AB8E6},
    {0xE5E9E5, 0xECECF0, 0xE8E4E4, 0x646174, 0x2D2B12, 0xBCAC9F, 0x2F271D, 0xD1E2FF, 0xF1F1EB, 0x9D9EA3, 0xD9DAED,
     0xBDC049, 0xC3FFF5, 0xC1A9B4, 0xFAF9F1, 0x6E6660, 0xC2F1E9, 0xD4DAC8, 0x27230B, 0xD8E7F6},
};

// Only the first row of each palette column is kept here; SetPaletteColumn works out the lighter
// rows. A change here shows in a newly built palette or after a reset, not in a palette already
// saved.
const TColor PaletteBase[ColorCols] = {0x5C5C5C, 0x525AAA, 0x4456EF, 0x2D65CC, 0x0083F9, 0x3297DA, 0x1C9EB0,
                                       0x1C9B6B, 0x328B4F, 0x36813C, 0x648925, 0x7D8727, 0x6F7836, 0x777C47,
                                       0x8F8056, 0x947B52, 0x896F36, 0x865577, 0x7A5289, 0x686FF0};

// Columns count from 0 in the code and from 1 in the field names: 0 gives C1 and 19 gives C20.
// Callers keep the index within 0 to 19, as the tables are built with no other colour fields.
QString ColField(int Column) { return QStringLiteral("C") + QString::number(Column + 1); }

QString ColorsFile() { return ExeFilePath(QStringLiteral("Colors.dat")); }

// Runs Action, swallowing what it raises: the grids' navigation handlers never stop the user.
template <class F> void Quietly(F &&Action)
{
    // Only Exception and its descendants are swallowed. The action stops where it raised, and
    // whatever it did before that point stays done.
    try {
        Action();
    } catch (const Exception &) {
    }
}

// Six hexadecimal digits, as the hexadecimal field shows a colour.
QString Hex6(TColor Colour) { return QStringLiteral("%1").arg(uint32_t(Colour) & 0xFFFFFFFFu, 6, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// The indexes are used unchecked, so keeping them in range is the caller's duty.
TColor DefaultPickerColor(int Cod, int Column) { return DefaultColors[Cod][Column]; }
TColor DefaultPaletteColor(int Column) { return PaletteBase[Column]; }

TColor PastedColor(const QString &Line)
{
    // Only text starting with "#" has its byte pairs turned round; "$" and decimal text is already
    // in the order of a colour value and goes to the conversion as it is.
    QString S = Line.trimmed();
    if (S.startsWith(u'#')) {
        // HTML writes red first; a colour value keeps blue in the high byte
        QString H = S.mid(1);
        // Padding first lets the cuts below always find three pairs: "#F80" becomes 000F80, and
        // "#" alone becomes 000000.
        while (H.size() < 6)
            H.prepend(u'0');
        // "#FF8000" splits into FF, 80 and 00 and comes out as "$0080FF".
        S = QStringLiteral("$") + H.mid(4, 2) + H.mid(2, 2) + H.mid(0, 2);
    }
    // The conversion error is left to the caller: both paste handlers rely on it to recognise a
    // line that is not a colour.
    return TColor(StringToInt(S));
}

TESelColor::~TESelColor()
{
    SaveAndFreeTables();
    // The global is cleared only if it still points to this picker, so another one's entry is left
    // alone.
    if (ESelColor == this)
        ESelColor = nullptr;
}

void TESelColor::BeforeDestruction()
{
    // The save still works with DSCulori and DSPaleta, so it comes before the base class does its
    // part of the destruction.
    SaveAndFreeTables();
    TVelmDBEditForm::BeforeDestruction();
}

// The form's destroy event comes from the base form's destructor, after this class is gone: the
// tables are saved here, from whichever way the picker is destroyed, once.
void TESelColor::SaveAndFreeTables()
{
    // This also runs from the destructor, and an exception leaving a destructor would end the
    // program.
    try {
        VelmTitleFormDestroy(this);
    } catch (const Exception &E) {
        // the files on disk are as before (written whole or not at all); the user is told
        VelmMessageDlg(E.Message, {}, mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
    }
    // The tables are dropped even after a failed save, so the later call from the destructor finds
    // none and neither tries again nor repeats the message.
    CDCulori.reset();
    CDPaleta.reset();
}

void TESelColor::Loaded()
{
    TVelmDBEditForm::Loaded();
    // The menus must exist before the grids are given them below.
    BuildMenus();
    for (TVelmDBGrid *G : {GCulori, gPaleta}) {
        if (!G)
            continue;
        G->Columns()->Clear();
        for (int I = 0; I < ColorCols; ++I) {
            auto *C = static_cast<TVelmDBColumn *>(G->Columns()->Add());
            C->SetFieldName(ColField(I).toLower());
            C->SetWidth(50);
            C->SetDynamicWidth(true);   // resizing the form spreads the colour columns over the grid
            C->SetReadOnly(true);
            C->Title()->SetCaption(QStringLiteral("."));
        }
        // One drawing handler serves both grids and tells them apart by its sender.
        G->OnDrawACell = [this](TObject *S, TCanvas *Cv, const QRect &R, int DC, TVelmDBColumn *Col,
                                TGridDrawState St, bool &P) { GCuloriDrawACell(S, Cv, R, DC, Col, St, P); };
    }
    if (GCulori) {
        // Several events lead to the same refresh, as the current cell can change by mouse,
        // keyboard or focus. Repeats cost little, because ShowCurrentCell returns when the form
        // already has the cell's colour.
        GCulori->OnEnter = [this](TObject *S) { GCuloriEnter(S); };
        GCulori->OnColEnter = [this](TObject *S) { GCuloriColEnter(S); };
        GCulori->OnCellClick = [this](TColumn *) { GCuloriEnter(GCulori); };
        GCulori->OnSelectCell = [this](TObject *, int, int, bool &) { ShowCurrentCell(false); };
        GCulori->OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
            if (Key == VK_LEFT || Key == VK_RIGHT)
                ShowCurrentCell(false);
        };
        GCulori->OnDataDblClick = [this](TObject *S, int X, int Y) { GCuloriDataDblClick(S, X, Y); };
        GCulori->SetPopupMenu(Menu);
    }
    if (gPaleta) {
        gPaleta->OnEnter = [this](TObject *S) { gPaletaEnter(S); };
        gPaleta->OnColEnter = [this](TObject *S) { gPaletaEnter(S); };
        gPaleta->OnCellClick = [this](TColumn *) { gPaletaEnter(gPaleta); };
        gPaleta->OnSelectCell = [this](TObject *, int, int, bool &) { ShowCurrentCell(true); };
        gPaleta->OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
            if (Key == VK_LEFT || Key == VK_RIGHT)
                ShowCurrentCell(true);
        };
        gPaleta->OnDataDblClick = [this](TObject *S, int X, int Y) { gPaletaDataDblClick(S, X, Y); };
        gPaleta->SetPopupMenu(Menu1);
    }
    if (Hex)
        Hex->OnChange = [this](TObject *S) { HexChange(S); };
    if (DSCulori)
        DSCulori->SetOnDataChange([this](TObject *S, TField *F) { DSCuloriDataChange(S, F); });
}

void TESelColor::BuildMenus()
{
    // Separators pass null for the name and the handler: an owner's components may not share a
    // name, and a separator has nothing to run. The form is the owner of each item.
    auto Add = [this](TPopupMenu *M, const char *Name, const char *Caption, void (TESelColor::*Handler)(TObject *)) {
        auto *Item = new TMenuItem(this);
        if (Name)
            Item->SetName(QLatin1String(Name));
        Item->SetCaption(QLatin1String(Caption));
        if (Handler)
            Item->OnClick = [this, Handler](TObject *S) { (this->*Handler)(S); };
        M->Items()->Add(Item);
    };
    Menu = new TPopupMenu(this);
    Menu->SetName(QStringLiteral("Menu"));
    Add(Menu, "Culoarefixa1", "Culoare", &TESelColor::Culoarefixa1Click);
    Add(Menu, nullptr, "-", nullptr);
    Add(Menu, "Copy1", "Copy", &TESelColor::Copy1Click);
    Add(Menu, "Paste1", "Paste", &TESelColor::Paste1Click);
    Add(Menu, "Undo1", "Undo", &TESelColor::Undo1Click);
    Add(Menu, nullptr, "-", nullptr);
    Add(Menu, "Breset", "Reset paleta", &TESelColor::BResetClick);
    Add(Menu, "Undoreset1", "Undo reset", &TESelColor::Undoreset1Click);
    Menu1 = new TPopupMenu(this);
    Menu1->SetName(QStringLiteral("Menu1"));
    Add(Menu1, "Nuanta", "Culoare", &TESelColor::BColor1Click);
    Add(Menu1, nullptr, "-", nullptr);
    Add(Menu1, "ICopy1", "Copy", &TESelColor::ICopy1Click);
    Add(Menu1, "IPaste1", "Paste", &TESelColor::IPaste1Click);
    Add(Menu1, "IUndo1", "Undo", &TESelColor::IUndo1Click);
    Add(Menu1, nullptr, "-", nullptr);
    Add(Menu1, "Resetculori1", "Reset culori", &TESelColor::Resetculori1Click);
}

// Goes by each row's Cod and not by its position, so the order of the rows does not matter. Cod
// itself is not changed, so with the index on Cod a posted row keeps its place and Next reaches
// the following one. The table is left at its end.
void TESelColor::FillDefaultColors(TFDMemTable *T)
{
    T->First();
    while (!T->Eof()) {
        const int Cod = T->FieldByName(QStringLiteral("Cod"))->AsInteger();
        T->Edit();
        // A row whose Cod lies outside 0 to 11, say 12, has no built-in colours and gets 1, the
        // stored form of black, in all its columns.
        for (int C = 0; C < ColorCols; ++C)
            T->FieldByName(ColField(C))->SetAsInteger(Cod >= 0 && Cod < ColorRows ? DefaultColors[Cod][C] : 1);
        T->Post();
        T->Next();
    }
}

// A file is used only when it loads and has Cod and all of C1 to C20. The table returned is
// ordered by Cod and stands on its first row.
std::unique_ptr<TFDMemTable> TESelColor::OpenTable(const QString &FileName, bool Palette, bool &BuiltNew)
{
    auto T = std::make_unique<TFDMemTable>(nullptr);
    bool Usable = false;
    const QString Path = ExeFilePath(FileName);
    if (FileExists(Path)) {
        try {
            T->LoadFromFile(Path);
            Usable = T->FindField(QStringLiteral("Cod")) != nullptr;
            for (int C = 0; Usable && C < ColorCols; ++C)
                Usable = T->FindField(ColField(C)) != nullptr;
        } catch (const Exception &) {
            // a damaged file gives way to the built-in table; it is kept as the backup at the next save
            Usable = false;
        }
    }
    // The caller needs this for the palette, whose colours cannot be filled in here:
    // SetPaletteColumn works on CDPaleta, which is assigned only after this returns.
    BuiltNew = !Usable;
    if (!Usable) {
        // A file may have loaded and then been refused, for instance for having no C20, so its
        // data and field definitions are cleared before the built-in structure is made.
        T->Close();
        T->FieldDefs()->Clear();
        for (int C = 0; C < ColorCols; ++C)
            T->FieldDefs()->Add(ColField(C), ftInteger);
        T->FieldDefs()->Add(QStringLiteral("Cod"), ftInteger);
        T->CreateDataSet();
        for (int R = 0; R < ColorRows; ++R) {
            T->Append();
            T->FieldByName(QStringLiteral("Cod"))->SetAsInteger(R);
            T->Post();
        }
        if (!Palette)
            FillDefaultColors(T.get());
    } else if (!Palette) {
        // Turns each stored 0 into 1, keeping the rule that the colour table holds black as 1. A
        // row is posted once however many cells changed, and not at all if none did: with 0 in C3
        // and C7, the row is put into edit and posted a single time. The palette is not treated
        // this way.
        T->Last();
        while (!T->Bof()) {
            for (int C = 0; C < ColorCols; ++C) {
                TField *F = T->FieldByName(ColField(C));
                if (F->AsInteger() == 0) {
                    T->Edit();
                    F->SetAsInteger(1);
                }
            }
            if (T->State() == dsEdit)
                T->Post();
            T->Prior();
        }
    }
    // With the index on, the rows come in Cod order whatever their order in the file.
    // SetPaletteColumn depends on this, as it gives the base colour to the first row and lighter
    // ones to those after it.
    T->AddIndex(QStringLiteral("Cod"), QStringLiteral("Cod"));
    T->SetIndexName(QStringLiteral("Cod"));
    T->First();
    return T;
}

void TESelColor::VelmTitleFormCreate(TObject *)
{
    bool BuiltNew = false;
    // The flag from this call is not used, since OpenTable has already filled a new colour table;
    // the next call overwrites it with the palette's answer.
    CDCulori = OpenTable(QStringLiteral("Colors.dat"), false, BuiltNew);
    GCulori->ForceSameColor = true;
    DSCulori->SetDataSet(CDCulori.get());
    CDPaleta = OpenTable(QStringLiteral("Palette.dat"), true, BuiltNew);
    // A new palette has only Cod values so far, so each column is filled from its base colour
    // before the grid is given the table.
    if (BuiltNew)
        for (int C = 0; C < ColorCols; ++C)
            SetPaletteColumn(C, PaletteBase[C], true);
    gPaleta->ForceSameColor = true;
    DSPaleta->SetDataSet(CDPaleta.get());
}

void TESelColor::VelmTitleFormDestroy(TObject *)
{
    // Saving needs both tables. As they are released at the end, a second call returns here and
    // the files are written once.
    if (!CDCulori || !CDPaleta)
        return;
    const QString File = ColorsFile();
    const QString Backup = File + QStringLiteral("$$");
    // QFile::copy does not overwrite, so the old backup has to go first; if it cannot be removed,
    // no new copy is made and the save goes on. The backup then holds the colours as they were
    // before this save.
    if (FileExists(File) && (!FileExists(Backup) || QFile::remove(Backup)))
        // copied, not moved: when the save below fails the colours on disk stay as they were
        QFile::copy(File, Backup);
    // A cell edit still open would be missing from the files, so it is posted before the save.
    for (TFDMemTable *T : {CDCulori.get(), CDPaleta.get()})
        if (T->State() == dsEdit || T->State() == dsInsert)
            T->Post();
    // The data sources let go of the tables before these are freed, so that no grid is left
    // pointing at a destroyed table.
    DSCulori->SetDataSet(nullptr);
    DSPaleta->SetDataSet(nullptr);
    // If this raises, the palette is not written either, and SaveAndFreeTables reports the error
    // and drops both tables.
    CDCulori->SaveToFile(File);
    CDPaleta->SaveToFile(ExeFilePath(QStringLiteral("Palette.dat")));
    CDCulori.reset();
    CDPaleta.reset();
}

void TESelColor::VelmTitleFormResize(TObject *)
{
    if (GCulori)
        GCulori->ExpandToGridWidth();
    if (gPaleta)
        gPaleta->ExpandToGridWidth();
}

void TESelColor::ShowColor(TColor Colour)
{
    // The form's own colour is the current choice: BColorClick returns it on OK, so whatever calls
    // ShowColor also changes the result.
    SetColor(Colour);
    BColor->SetGlyph_MaskColor(Colour);
    if (TVelmTitleBar *Bar = TitleBar()) {
        // The title text takes a contrasting colour to stay readable, and equal start and end
        // colours make the bar one plain colour.
        Bar->SetTitleColor(ContrastTextColorRGB(Colour));
        Bar->SetStartColor(Colour);
        Bar->SetEndColor(Colour);
    }
}

// Searches row by row in Cod order and from left to right. If C5 of the second row and C2 of the
// third both match, the second row becomes current and LastX is 4. Black has to be asked for as 1,
// as the table stores it.
void TESelColor::SearchColor(TColor Colour)
{
    LastX = 0;
    bool Found = false;
    CDCulori->First();
    while (!CDCulori->Eof() && !Found) {
        for (int C = 0; C < ColorCols && !Found; ++C)
            if (TColor(CDCulori->FieldByName(ColField(C))->AsInteger()) == Colour) {
                LastX = C;
                Found = true;
            }
        // The table moves on only without a match, so that it stays on the row that was found.
        if (!Found)
            CDCulori->Next();
    }
    if (!Found)
        CDCulori->Last();
    Quietly([this] {
        if (GCulori->CanFocus())
            GCulori->SetFocus();
    });
    GCulori->SetSelectedIndex(LastX);
}

void TESelColor::VelmDBEditFormShow(TObject *)
{
    // Black arrives as 0 but is stored as 1, so it is changed before the search; BColorClick turns
    // it back.
    if (Culoare == 0)
        Culoare = 1;
    SearchColor(Culoare);
    if (!Titlu.isEmpty())
        SetCaption(Titlu + QStringLiteral(" - ") + Caption());
    // Comes after the search, because moving through the grid can already have shown a cell's
    // colour. If the colour is in no cell, the grid stands on another one, yet the form must still
    // show the colour passed in.
    ShowColor(Culoare);
}

void TESelColor::SetPaletteColumn(int Column, TColor Colour, bool KeepFocus)
{
    LastX = Column;
    // The controls stay quiet while the rows change, and the guard below switches them on again
    // even if an edit raises.
    CDPaleta->DisableControls();
    {
        struct Enable {
            TFDMemTable *T;
            ~Enable() { T->EnableControls(); }
        } Guard{CDPaleta.get()};
        TField *F = CDPaleta->FieldByName(ColField(Column));
        CDPaleta->First();
        TColor Value = Colour;
        // Each shade is made from the one above it, so the lightening adds up: the third row is
        // the base lightened twice by 30, the twelfth eleven times.
        while (!CDPaleta->Eof()) {
            CDPaleta->Edit();
            F->SetAsInteger(Value);
            CDPaleta->Post();
            Value = LightenColor(Value, 30);
            CDPaleta->Next();
        }
        // Leaves the base colour's row current.
        CDPaleta->First();
    }
    gPaleta->SetSelectedIndex(Column);
    // KeepFocus is for filling many columns in a row, or before the form is shown; the focus then
    // stays where it was.
    if (!KeepFocus)
        Quietly([this] {
            if (gPaleta->CanFocus())
                gPaleta->SetFocus();
        });
}

// T and G must belong together, as the row comes from the table and the column from the grid. With
// no current cell it raises instead of returning a value, since any number could be taken for a
// colour; callers inside Quietly then simply do nothing.
TColor TESelColor::CurrentCell(TFDMemTable *T, TVelmDBGrid *G) const
{
    const int C = G->SelectedIndex();
    if (C < 0 || C >= ColorCols || T->IsEmpty())
        throw Exception(QStringLiteral("No colour cell is current"));
    return TColor(T->FieldByName(ColField(C))->AsInteger());
}

// Unlike CurrentCell, this does nothing when no column is selected. It does not store the old
// value, so a caller that wants Undo sets LastCuloare first.
void TESelColor::SetCurrentCell(TColor Colour)
{
    const int C = GCulori->SelectedIndex();
    if (C < 0 || C >= ColorCols)
        return;
    if (CDCulori->State() != dsEdit)
        CDCulori->Edit();
    CDCulori->FieldByName(ColField(C))->SetAsInteger(Colour);
    CDCulori->Post();
}

void TESelColor::ShowCurrentCell(bool FromPalette)
{
    Quietly([this, FromPalette] {
        const TColor C = FromPalette ? CurrentCell(CDPaleta.get(), gPaleta) : CurrentCell(CDCulori.get(), GCulori);
        if (C == Color())
            return;
        ShowColor(C);
        // The hexadecimal field and eCuloare belong to the colour table's cell, so a palette shade
        // changes only the form.
        if (FromPalette)
            return;
        // Setting the text below can fire change events; while the flag is set DSCuloriDataChange
        // returns at once. The guard clears it on an exception too.
        SkipDataCh = true;
        struct Clear {
            bool &B;
            ~Clear() { B = false; }
        } Guard{SkipDataCh};
        Hex->SetText(Hex6(C));
        eCuloare->Font()->SetColor(ContrastTextColorRGB(C));
        Hex->Font()->SetColor(ContrastTextColorRGB(C));
    });
}

void TESelColor::GCuloriEnter(TObject *) { ShowCurrentCell(false); }

void TESelColor::GCuloriColEnter(TObject *)
{
    // eCuloare follows the selected column: index 2 binds it to C3.
    Quietly([this] { eCuloare->SetDataField(ColField(GCulori->SelectedIndex())); });
    ShowCurrentCell(false);
}

void TESelColor::GCuloriDrawACell(TObject *Sender, TCanvas *Canvas, const QRect &, int DataCol, TVelmDBColumn *,
                                  TGridDrawState, bool &)
{
    // The table is reached through the sender's data source, which makes the handler work for
    // either grid.
    auto *G = dynamic_cast<TVelmDBGrid *>(Sender);
    if (!G || !G->DataSource() || DataCol < 0 || DataCol >= ColorCols)
        return;
    // while a cell is drawn the grid's dataset stands on the row being drawn
    Quietly([&] {
        if (TDataSet *T = G->DataSource()->DataSet())
            Canvas->Brush()->SetColor(TColor(T->FieldByName(ColField(DataCol))->AsInteger()));
    });
}

void TESelColor::GCuloriDataDblClick(TObject *, int, int) { Culoarefixa1Click(this); }

void TESelColor::gPaletaEnter(TObject *) { ShowCurrentCell(true); }

void TESelColor::gPaletaDataDblClick(TObject *, int X, int)
{
    // X is a column number here, not a pixel position.
    if (X < 0 || X >= ColorCols)
        return;
    Quietly([this, X] {
        const TColor C = TColor(CDPaleta->FieldByName(ColField(X))->AsInteger());
        // The form takes the shade first. If the colour table has no current cell, the next line
        // raises and only the copy into the table is dropped.
        ShowColor(C);
        LastCuloare = CurrentCell(CDCulori.get(), GCulori);
        SetCurrentCell(C);
        ShowCurrentCell(false);
    });
}

void TESelColor::HexChange(TObject *)
{
    // The text can change before the create handler has loaded the table.
    if (!CDCulori)
        return;
    SkipDataCh = true;
    struct Clear {
        bool &B;
        ~Clear() { B = false; }
    } Guard{SkipDataCh};
    // text that is no number (half typed) changes nothing
    Quietly([this] {
        // The digits are read in the order of a colour value, blue first, as Hex6 writes them:
        // "0080FF" means full red, half green and no blue, where HTML would write FF8000.
        const TColor C = TColor(StringToInt(QStringLiteral("$") + Hex->Text()));
        // Text that only repeats the cell's colour, as when another handler filled the field,
        // writes nothing back.
        if (C != CurrentCell(CDCulori.get(), GCulori))
            SetCurrentCell(C);
    });
}

void TESelColor::DSCuloriDataChange(TObject *, TField *Field)
{
    if (SkipDataCh || !CDCulori)
        return;
    const int C = GCulori->SelectedIndex();
    // The hexadecimal text follows only a change to the selected column's field; a null Field
    // names no single field and goes straight to the refresh.
    if (Field && C >= 0 && C < ColorCols && Field->FieldName() == ColField(C))
        Hex->SetText(Hex6(TColor(Field->AsInteger())));
    ShowCurrentCell(false);
}

void TESelColor::Culoarefixa1Click(TObject *)
{
    // Kept before the write so that Undo can restore it; with no current cell this raises before
    // the dialog opens.
    LastCuloare = CurrentCell(CDCulori.get(), GCulori);
    SetCurrentCell(ExecuteColorDialog(LastCuloare));
    ShowCurrentCell(false);
}

void TESelColor::Copy1Click(TObject *)
{
    // Copied as a decimal number, which PastedColor reads back: $0000FF is copied as 255.
    Clipboard()->SetAsText(QString::number(CurrentCell(CDCulori.get(), GCulori)));
}

// Fills cells downwards from the current one and goes on at the top of the next column. Pasting
// "255" and "#00FF00" on the last row of C3 puts 255 there and $00FF00 into the first row of C4.
// Lines left over after C20 is full are ignored.
void TESelColor::Paste1Click(TObject *)
{
    int Col = GCulori->SelectedIndex();
    if (Col < 0 || Col >= ColorCols)
        return;
    // The two-character line end comes first in the pattern, so that it counts as one break.
    const QStringList Lines = Clipboard()->AsText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &Raw : Lines) {
        if (Col >= ColorCols)
            break;
        const QString Line = Raw.trimmed();
        if (Line.isEmpty())
            continue;
        try {
            // Converted before Edit, so a line that is not a colour leaves no edit open.
            const TColor C = PastedColor(Line);
            // Each pasted line overwrites this, so only the value replaced by the last one is
            // kept.
            LastCuloare = TColor(CDCulori->FieldByName(ColField(Col))->AsInteger());
            CDCulori->Edit();
            CDCulori->FieldByName(ColField(Col))->SetAsInteger(C);
            CDCulori->Post();
        } catch (const Exception &) {
            continue;   // not a colour: the next line goes into the same cell
        }
        CDCulori->Next();
        if (CDCulori->Eof()) {
            CDCulori->First();
            if (++Col < ColorCols)
                GCulori->SetSelectedIndex(Col);
        }
    }
    ShowCurrentCell(false);
}

// The value is not exchanged with the cell's, so a second Undo writes the same colour again.
void TESelColor::Undo1Click(TObject *) { SetCurrentCell(LastCuloare); }

void TESelColor::BResetClick(TObject *)
{
    if (VelmMessageDlg(QStringLiteral("Resetez paleta?"), {}, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) !=
        mrYes)
        return;
    // Saved before the defaults go in, as Undoreset1Click reads this file. If the save raises, the
    // colours are not reset.
    CDCulori->SaveToFile(ExeFilePath(QStringLiteral("LastColors.dat")));
    FillDefaultColors(CDCulori.get());
    Quietly([this] {
        if (GCulori->CanFocus())
            GCulori->SetFocus();
    });
}

void TESelColor::Undoreset1Click(TObject *)
{
    const QString File = ExeFilePath(QStringLiteral("LastColors.dat"));
    if (!FileExists(File))
        return;
    // read apart first: a damaged file is said and the colours shown stay as they are
    TFDMemTable Saved(nullptr);
    try {
        Saved.LoadFromFile(File);
        if (!Saved.FindField(QStringLiteral("Cod")))
            throw Exception(QStringLiteral("File '%1' holds no colour table").arg(File));
        // The fields are asked for only so that a missing one raises here, before any colour in
        // the picker has changed.
        for (int C = 0; C < ColorCols; ++C)
            Saved.FieldByName(ColField(C));
    } catch (const Exception &E) {
        VelmMessageDlg(E.Message, {}, mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
        return;
    }
    // Each saved row goes to the first row of its Cod in the table's order, as Locate finds it; for a
    // numeric Cod the rows are looked at once, not once for every saved row. Only colours change,
    // so the rows keep their places meanwhile.
    TField *Cod = CDCulori->FieldByName(QStringLiteral("Cod"));
    QHash<double, int> FirstOf;   // Cod -> record number
    bool Numeric = false;
    switch (Cod->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc: case ftLongWord:
    case ftShortint: case ftByte: case ftFloat: case ftCurrency: case ftSingle: case ftExtended:
        Numeric = true;
        break;
    default:
        break;
    }
    // the grid and the colour fields hear of the whole change once, at its end
    CDCulori->DisableControls();
    // DisableControls and EnableControls must pair up. The normal path enables below and sets T to
    // null, leaving the guard to act only when an exception leaves the method.
    struct TEnable {
        TFDMemTable *T;
        ~TEnable()
        {
            if (T)
                T->EnableControls();
        }
    } Enable{CDCulori.get()};
    if (Numeric)
        for (CDCulori->First(); !CDCulori->Eof(); CDCulori->Next()) {
            const double Value = Cod->AsFloat() + 0.0;   // + 0.0: -0 is 0
            // Keeps the first record of each Cod: rows with Cod 0, 1, 1 give 0 to record 1 and 1
            // to record 2. A null Cod is left out so that it cannot pass for 0.
            if (!Cod->IsNull() && !FirstOf.contains(Value))
                FirstOf.insert(Value, CDCulori->RecNo());
        }
    TField *SavedCod = Saved.FieldByName(QStringLiteral("Cod"));
    // The fields are looked up once here, not for every cell of every row.
    TField *From[ColorCols], *To[ColorCols];
    for (int C = 0; C < ColorCols; ++C) {
        From[C] = Saved.FieldByName(ColField(C));
        To[C] = CDCulori->FieldByName(ColField(C));
    }
    for (Saved.First(); !Saved.Eof(); Saved.Next()) {
        const int Key = SavedCod->AsInteger();
        if (Numeric) {
            // Record numbers start at 1, so the 0 that QHash returns for an absent key means there
            // is no such row; that saved row is skipped.
            const int RecNo = FirstOf.value(double(Key));
            if (RecNo == 0)
                continue;
            CDCulori->SetRecNo(RecNo);
        } else if (!CDCulori->Locate(QStringLiteral("Cod"), Key)) {
            continue;
        }
        CDCulori->Edit();
        for (int C = 0; C < ColorCols; ++C)
            To[C]->SetAsInteger(From[C]->AsInteger());
        CDCulori->Post();
    }
    CDCulori->EnableControls();
    Enable.T = nullptr;
    CDCulori->First();
}

void TESelColor::BColor1Click(TObject *)
{
    const int C = gPaleta->SelectedIndex();
    if (C < 0 || C >= ColorCols)
        return;
    // The base colour is in the first row, so the dialog starts from it and not from the shade
    // that happens to be current.
    CDPaleta->First();
    LastCuloare = TColor(CDPaleta->FieldByName(ColField(C))->AsInteger());
    SetPaletteColumn(C, ExecuteColorDialog(LastCuloare), false);
}

void TESelColor::ICopy1Click(TObject *)
{
    Clipboard()->SetAsText(QString::number(CurrentCell(CDPaleta.get(), gPaleta)));
}

void TESelColor::IPaste1Click(TObject *)
{
    const int Col = gPaleta->SelectedIndex();
    if (Col < 0 || Col >= ColorCols)
        return;
    const QStringList Lines = Clipboard()->AsText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Only the first line that reads as a colour is used, since one base colour fills the whole
    // column: "abc" followed by "#102030" sets the base to $302010.
    for (const QString &Raw : Lines) {
        if (Raw.trimmed().isEmpty())
            continue;
        TColor C;
        try {
            C = PastedColor(Raw);
        } catch (const Exception &) {
            continue;
        }
        CDPaleta->First();
        LastCuloare = TColor(CDPaleta->FieldByName(ColField(Col))->AsInteger());
        SetPaletteColumn(Col, C, false);
        ShowColor(C);
        return;
    }
}

void TESelColor::IUndo1Click(TObject *)
{
    const int C = gPaleta->SelectedIndex();
    // LastCuloare is taken as a base colour, and the whole column is worked out again from it.
    if (C >= 0 && C < ColorCols)
        SetPaletteColumn(C, LastCuloare, false);
}

void TESelColor::Resetculori1Click(TObject *)
{
    if (VelmMessageDlg(QStringLiteral("Resetez nuantele?"), {}, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, mbYes,
                       0) != mrYes)
        return;
    // Focus is left alone for each of the twenty columns and set once afterwards. Unlike the reset
    // of the colour table, no copy of the old palette is saved.
    for (int C = 0; C < ColorCols; ++C)
        SetPaletteColumn(C, PaletteBase[C], true);
    Quietly([this] {
        if (gPaleta->CanFocus())
            gPaleta->SetFocus();
    });
}

void TESelColor::BLeftClick(TObject *)
{
    const int C = GCulori->SelectedIndex();
    if (C >= 1 && C < ColorCols)
        SetCurrentCell(DarkenColor(CurrentCell(CDCulori.get(), GCulori), 10));
}

void TESelColor::BColorClick(TObject *)
{
    // Changes the stored 1 back to real black. Culoare is the value SelectColor returns on OK.
    Culoare = Color() == 1 ? 0 : Color();
}

void TESelColor::BEditClick(TObject *)
{
    // The dialog changes only the form's colour and writes to neither table, so a colour can be
    // chosen without taking up a cell.
    const TColor C = ExecuteColorDialog(Color());
    if (C != Color())
        ShowColor(C);
}

void TESelColor::BPickClick(TObject *) { PickColorPoza(); }

void TESelColor::PButtDblClick(TObject *)
{
    QString Text;
    // Writes the table as decimal numbers, each followed by a comma, with a blank line after each
    // row.
    for (CDCulori->First(); !CDCulori->Eof(); CDCulori->Next()) {
        for (int C = 0; C < ColorCols; ++C)
            Text += QString::number(CDCulori->FieldByName(ColField(C))->AsInteger()) + u',';
        Text += QStringLiteral("\r\n\r\n");
    }
    CDCulori->First();
    QSaveFile F(ExeFilePath(QStringLiteral("DefaultColors.dat")));
    const QByteArray Data = Text.toLatin1();
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size() || !F.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(F.fileName(), F.errorString()));
}

TColor SelectColor(TColor Color, const QString &Text)
{
    TESelColor *F = New<TESelColor>(Application);
    ESelColor = F;
    // Clears the global before the form is freed, also when ShowModal raises.
    struct Free {
        TESelColor *F;
        ~Free()
        {
            ESelColor = nullptr;
            F->Free();
        }
    } Guard{F};
    // Both are set before ShowModal, because the show handler reads them.
    F->Culoare = Color;
    F->Titlu = Text;
    // The result is copied before the guard frees the form. Any ending other than OK returns the
    // colour passed in.
    return F->ShowModal() == mrOk ? F->Culoare : Color;
}

// These names link the form's resource to the members, so they must match it exactly. The grid and
// menu handlers are absent because Loaded and BuildMenus attach them in code.
VL_BEGIN_CLASS(TESelColor, TVelmDBEditForm)
    .Field("PButt", &TESelColor::PButt)
    .Field("BColor", &TESelColor::BColor)
    .Field("BEdit", &TESelColor::BEdit)
    .Field("BClose", &TESelColor::BClose)
    .Field("Panel1", &TESelColor::Panel1)
    .Field("BPick", &TESelColor::BPick)
    .Field("Label1", &TESelColor::Label1)
    .Field("Label2", &TESelColor::Label2)
    .Field("eCuloare", &TESelColor::eCuloare)
    .Field("Hex", &TESelColor::Hex)
    .Field("GCulori", &TESelColor::GCulori)
    .Field("gPaleta", &TESelColor::gPaleta)
    .Field("DSCulori", &TESelColor::DSCulori)
    .Field("DSPaleta", &TESelColor::DSPaleta)
    .Method("VelmTitleFormCreate", &TESelColor::VelmTitleFormCreate)
    .Method("VelmTitleFormDestroy", &TESelColor::VelmTitleFormDestroy)
    .Method("VelmTitleFormResize", &TESelColor::VelmTitleFormResize)
    .Method("VelmDBEditFormShow", &TESelColor::VelmDBEditFormShow)
    .Method("BColorClick", &TESelColor::BColorClick)
    .Method("BEditClick", &TESelColor::BEditClick)
    .Method("BPickClick", &TESelColor::BPickClick)
    .Method("PButtDblClick", &TESelColor::PButtDblClick)
VL_END_CLASS
