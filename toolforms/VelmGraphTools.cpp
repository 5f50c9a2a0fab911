/*
 * Shows a board of icons on a form, lets the user run or redesign them, and keeps them in files or
 * a database table. TVelmGraph is one icon: it paints itself and turns mouse input into clicks,
 * selection, moves and resizes. TABO_Obj is the board: it lists the icons, holds the edit level,
 * menus and inspector, and runs an icon's action or command. Icons point back to the board through
 * FABOObj, and both sides maintain its current icon, selection count and change counter. Loading
 * checks a whole dataset into TIconRecord values before BuildIcons touches the board.
 */
#include "toolforms/VelmGraphTools.h"

#include "controls/VelmImageSource.h"
#include "core/OptiuniVizualizare.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "core/VelmSQLConnection.h"
#include "forms/VelmFileDialogs.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmWindows.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WinApi.h"
#include "toolforms/ActiveBrd.h"
#include "toolforms/VelmABOEdit.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <climits>
#include <cmath>

// SetStare applies this pair to disabled icons. A new value reaches an icon at its next SetStare,
// not at its next repaint.
TColor VelmGraphDisabledColor = 9743717;
TColor VelmGraphDisabledFontColor = 8421504;

namespace {

const QString kFilter = QStringLiteral("VLE ActiveBoard |*.ABO");
const QString kSection = QStringLiteral("VLE_ACTION");
const QString kDesignIni = QStringLiteral("Design.ini");

// Halves to even, as the stored positions are rounded.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// Stored geometry is divided by this factor on saving and multiplied by it on loading. At 144
// pixels per inch it is 1.5, so a Left of 150 is stored as 100 and comes back as 100 on a 96
// screen. Without a Screen the factor is 1.
double ScreenScale() { return (Screen ? Screen->PixelsPerInch() : 96) / 96.0; }

QString TahomaForMsSans(const QString &Name)
{
    return Name.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Tahoma") : Name;
}

// Packs the styles into one integer for the FONTSTYLE field: bold with underline is 1 + 4 = 5.
// FontStyleOf is the exact reverse, so a change to one needs the same change in the other.
int FontStyleBits(const TFont *F)
{
    const TFontStyles S = F->Style();
    return (S.Contains(fsBold) ? 1 : 0) | (S.Contains(fsItalic) ? 2 : 0) | (S.Contains(fsUnderline) ? 4 : 0) |
           (S.Contains(fsStrikeOut) ? 8 : 0);
}

TFontStyles FontStyleOf(int Bits)
{
    TFontStyles S;
    if (Bits & 1)
        S.Include(fsBold);
    if (Bits & 2)
        S.Include(fsItalic);
    if (Bits & 4)
        S.Include(fsUnderline);
    if (Bits & 8)
        S.Include(fsStrikeOut);
    return S;
}

bool ContainsPoint(const QRect &R, const QPoint &P)
{
    // left and top edges belong to a zone, right and bottom ones do not
    return P.x() >= R.left() && P.y() >= R.top() && P.x() < R.left() + R.width() && P.y() < R.top() + R.height();
}

// ---- the record structure of board files and rows

struct TAboField {
    const char *Name;
    bool Text;
};
// In the order of the record; the others hold integers.
const TAboField AboFields[] = {
    {"IndexLocal", false}, {"ActionName", true}, {"Text", true},      {"Command", true},    {"Left", false},
    {"Color", false},      {"Top", false},       {"Width", false},    {"Height", false},    {"FONTNAME", true},
    {"FONTSTYLE", false},  {"FONTSIZE", false},  {"FONTCOLOR", false}, {"Is3D", false},     {"Shape", false},
    {"TxtShadow", false},  {"IsTxtBottom", false}, {"IsTxtTop", false},
};
constexpr int AboFieldCount = int(std::size(AboFields));

// What a record may hold. Positions and sizes are at 96 pixels per inch; beyond them an icon would
// leave what a window can show, and its geometry the int's range on a screen of any scale.
constexpr int MaxBoardExtent = 32767;
// Room left for the icon menu's ToFront and ToBack, which count on from the highest and lowest.
constexpr int MaxIndexLocal = 1000000000;

// One record as an icon is made from it, every value checked.
struct TIconRecord {
    int IndexLocal = 0, Left = 0, Top = 0, Width = 0, Height = 0, FontStyle = 0, FontSize = 0;
    TColor Color = 0, FontColor = 0;
    TGrShape Shape = tsRectangle;
    QString ActionName, Text, Command, FontName;
    bool Is3D = false, Shadow = false, TxtBottom = false, TxtTop = false;
};

bool IsTextKind(TFieldType T)
{
    return T == ftString || T == ftWideString || T == ftFixedChar || T == ftFixedWideChar || T == ftMemo || T == ftWideMemo;
}

bool IsIntegerKind(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftLargeint || T == ftAutoInc || T == ftLongWord ||
           T == ftShortint || T == ftByte;
}

[[noreturn]] void BoardFault(const QString &Why) { throw EDatabaseError(Why); }

// The fields of a board's records in the record's order: by name when the dataset has every name,
// else by seat (the collection editor's tables name them as they like). Raises for a dataset that
// lacks one of them or holds it of another kind.
std::array<TField *, AboFieldCount> AboFieldsOf(TDataSet &D)
{
    std::array<TField *, AboFieldCount> Fields{};
    bool ByName = true;
    // Stops at the first name not found. The array is then partly filled, which does no harm
    // because the branch below overwrites every entry by position.
    for (int i = 0; i < AboFieldCount && ByName; ++i)
        ByName = (Fields[i] = D.FindField(QString::fromLatin1(AboFields[i].Name))) != nullptr;
    if (!ByName) {
        // Reading by position makes sense only with exactly as many fields as a record has. With
        // any other count the error names the first missing field.
        const int Count = D.Fields()->Count();
        if (Count != AboFieldCount) {
            for (const TAboField &F : AboFields)
                if (!D.FindField(QString::fromLatin1(F.Name)))
                    BoardFault(QStringLiteral("the field \"%1\" is missing").arg(QLatin1String(F.Name)));
            BoardFault(QStringLiteral("it has %1 fields, a board's records have %2").arg(Count).arg(AboFieldCount));
        }
        for (int i = 0; i < AboFieldCount; ++i)
            Fields[i] = D.Fields()->Fields(i);
    }
    // Checked for both ways of finding the fields: by position, a text column could stand where a
    // number is expected.
    for (int i = 0; i < AboFieldCount; ++i)
        if (AboFields[i].Text ? !IsTextKind(Fields[i]->DataType()) : !IsIntegerKind(Fields[i]->DataType()))
            BoardFault(QStringLiteral("the field \"%1\" does not hold %2")
                           .arg(Fields[i]->FieldName(), AboFields[i].Text ? QStringLiteral("text") : QStringLiteral("integers")));
    return Fields;
}

// Every record, from the current one on, read and checked: nothing of the board changes before the
// last one is known to be whole.
QList<TIconRecord> ReadIconRecords(TDataSet &D, const std::array<TField *, AboFieldCount> &F)
{
    QList<TIconRecord> Records;
    int Row = 0;
    // Goes back to the first record, so the whole set is read wherever the cursor stood.
    for (D.First(); !D.Eof(); D.Next()) {
        ++Row;
        // The number is compared as 64 bits and narrowed afterwards, so an oversized value cannot
        // wrap into the permitted range. A Width of -1 in the third record raises "record 3: Width
        // -1 is outside 0 to 32767".
        const auto value = [&](int i, qint64 Min, qint64 Max) {
            const qint64 V = F[i]->AsLargeInt();
            if (V < Min || V > Max)
                BoardFault(QStringLiteral("record %1: %2 %3 is outside %4 to %5")
                               .arg(Row).arg(QLatin1String(AboFields[i].Name)).arg(V).arg(Min).arg(Max));
            return int(V);
        };
        // Only 1 means set. SaveIcons leaves the field of a cleared flag unwritten, and that reads
        // as not set.
        const auto flag = [&](int i) { return F[i]->AsLargeInt() == 1; };
        TIconRecord R;
        R.IndexLocal = value(0, -MaxIndexLocal, MaxIndexLocal);
        R.ActionName = F[1]->AsString();
        R.Text = F[2]->AsString();
        R.Command = F[3]->AsString();
        R.Left = value(4, -MaxBoardExtent, MaxBoardExtent);
        R.Color = value(5, INT_MIN, INT_MAX);
        R.Top = value(6, -MaxBoardExtent, MaxBoardExtent);
        R.Width = value(7, 0, MaxBoardExtent);
        R.Height = value(8, 0, MaxBoardExtent);
        R.FontName = TahomaForMsSans(F[9]->AsString());
        // Keeps the four style bits and drops the rest instead of refusing the record: 21 is 16 +
        // 4 + 1 and becomes 5, bold and underline.
        R.FontStyle = int(F[10]->AsLargeInt() & 15);
        R.FontSize = value(11, -MaxFontSize, MaxFontSize);
        R.FontColor = value(12, INT_MIN, INT_MAX);
        R.Is3D = flag(13);
        // The range check comes before the cast, so PaintShape meets no shape number beyond
        // tsNoShape from a file.
        R.Shape = TGrShape(value(14, 0, int(tsNoShape)));
        R.Shadow = flag(15);
        R.TxtBottom = flag(16);
        R.TxtTop = flag(17);
        Records.append(R);
    }
    return Records;
}

}  // namespace

// ---- the icon ---------------------------------------------------------------------------------

TVelmGraph::TVelmGraph(TComponent *AOwner) : TGraphicControl(AOwner), FBMP(std::make_unique<TBitmap>())
{
    // its action and menus are held through free notifications (the icon menu is its own): a board of
    // many icons loses each without telling all the others
    IgnoreOthersRemovals();
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetSize(9);
    Font()->SetStyle({fsBold});
    SetParentFont(false);
    // Goes through SetColor so that the four edge shades are filled too and the icon can be
    // painted before a colour is assigned.
    SetColor(0);
}

// Takes the icon out of the board's shared state: the inspector, the current icon and the
// selection count. It does not remove itself from IconsColl, so whoever frees a listed icon must
// take it off the list first, as DelNodExecute and ClearIcons do. ClearIcons also resets FABOObj
// beforehand, which skips all of this.
TVelmGraph::~TVelmGraph()
{
    if (FABOObj && FABOObj->FrmActiveBrd)
        FABOObj->FrmActiveBrd->Forget(this);
    if (FABOObj) {
        IncABOObjChanges();
        if (FABOObj->FLastIcon == this)
            FABOObj->FLastIcon = nullptr;
        if (FSelectat)
            --FABOObj->FSelectedCount;
    }
}

void TVelmGraph::IncABOObjChanges()
{
    if (FABOObj)
        ++FABOObj->Changes;
}

void TVelmGraph::SetShape(TGrShape Value)
{
    FShape = Value;
    Invalidate();
}

void TVelmGraph::SetDown(bool Value)
{
    if (FDown == Value)
        return;
    FDown = Value;
    Invalidate();
}

void TVelmGraph::SetInvisibleFrame(bool Value)
{
    if (FInvisibleFrame == Value)
        return;
    FInvisibleFrame = Value;
    Invalidate();
}

// This flag is the icon's design mode. While it is set, Click does nothing, a press prepares a
// drag, a double click leads to the inspector and Paint adds a dotted frame. Clearing it also
// restores the cursor, which a resize zone may have changed.
void TVelmGraph::SetAllowResize(bool Value)
{
    FAllowResize = Value;
    if (!Value)
        SetCursor(crDefault);
    Invalidate();
}

void TVelmGraph::SetSelectat(bool Value)
{
    // The early return keeps the board's count right: selecting a selected icon again must not add
    // a second one.
    if (Value == FSelectat)
        return;
    FSelectat = Value;
    if (FABOObj)
        FABOObj->SetSelectedCount(FABOObj->SelectedCount() + (Value ? 1 : -1));
    Invalidate();
}

void TVelmGraph::SetColor(TColor Value)
{
    FColor = Value;
    TGraphicControl::SetColor(Value);
    // Colour 0 cannot get darker and 0xFFFFFF cannot get lighter, so one edge would vanish into
    // the face. These two take a fixed set of shades instead.
    if (Value != 0 && Value != 0xFFFFFF) {
        FDarkColor = DarkenColor(Value, 15);
        FLightColor = LightenColor(Value, 15);
        FExtraDarkColor = DarkenColor(Value, 5);
        FExtraLightColor = LightenColor(Value, 5);
    } else {
        FLightColor = 12632256;
        FDarkColor = 8421504;
        FExtraDarkColor = 0;
        FExtraLightColor = 16777215;
    }
}

// Switches the colours in use without losing the normal ones, which stay in FEnabledColor and
// FEnabledFontColor. SaveIcons stores the enabled face colour, so the substitute of a disabled
// icon does not reach the file. Font colour and underline are overwritten here, therefore a caller
// with a font of its own must assign it afterwards.
void TVelmGraph::SetStare(TStareVLG Value)
{
    FStare = Value;
    TFontStyles S = Font()->Style();
    switch (Value) {
    case stEnabled:
        SetColor(FEnabledColor);
        Font()->SetColor(FEnabledFontColor);
        Font()->SetStyle(S.Exclude(fsUnderline));
        break;
    case stDisabled:
        SetColor(VelmGraphDisabledColor);
        Font()->SetColor(VelmGraphDisabledFontColor);
        break;
    case stSelected:
        SetColor(FEnabledColor);
        Font()->SetColor(FEnabledFontColor);
        Font()->SetStyle(S.Include(fsUnderline));
        break;
    }
    Invalidate();
}

void TVelmGraph::SetTextAlign(TAlignment Value)
{
    FTextAlign = Value;
    Invalidate();
}

void TVelmGraph::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    Invalidate();
    IncABOObjChanges();
}

void TVelmGraph::SetCommand(const QString &Value)
{
    FCommand = Value;
    // An icon runs either a command or an action. A non-empty command drops the action, and
    // SetAction clears the command in return; an empty command leaves the action alone.
    if (!Value.isEmpty() && FAction) {
        FAction->RemoveFreeNotification(this);
        FAction = nullptr;
    }
}

void TVelmGraph::SetAction(TAction *Value)
{
    // The text follows the action when it is empty or when a different action replaces an existing
    // one. A text already present when the first action arrives is kept, and so is the text when
    // the same action is set again. In ActionByTag mode the name is looked up by the icon's Tag,
    // so the Tag must be current by then.
    if (Value && (FText.isEmpty() || (FAction && FAction != Value))) {
        if (FABOObj && FABOObj->ActionByTag && FABOObj->Owner) {
            if (auto *W = dynamic_cast<TVelmMainWnd *>(FABOObj->Owner))
                FText = W->GetListNameByTag(int(Tag));
        } else {
            FText = Value->Caption();
        }
    }
    // The old registration is removed before the new one is made, which also works when both are
    // the same action. A null action leaves the command as it is.
    if (FAction)
        FAction->RemoveFreeNotification(this);
    FAction = Value;
    if (FAction) {
        FAction->FreeNotification(this);
        FCommand.clear();
    }
    if (FABOObj && FABOObj->FrmActiveBrd)
        FABOObj->FrmActiveBrd->ShowIconBinding(this);
}

void TVelmGraph::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // An action or menu being destroyed elsewhere reports here, and its pointer is dropped before
    // a paint or click could use it.
    if (Operation == TOperation::opRemove) {
        if (AComponent == FAction)
            FAction = nullptr;
        if (AComponent == FIconMenu)
            FIconMenu = nullptr;
    }
}

// The cursor shows the direction of the drag, so opposite sides and opposite corners share one
// shape.
void TVelmGraph::SetResizeMode(TResizeMode Value)
{
    FResizeMode = Value;
    switch (Value) {
    case trsNone: SetCursor(crDefault); break;
    case trsBottom:
    case trsTop: SetCursor(crSizeNS); break;
    case trsRightBottom:
    case trsLeftTop: SetCursor(crSizeNWSE); break;
    case trsRight:
    case trsLeft: SetCursor(crSizeWE); break;
    case tsrRightTop:
    case trsLeftBottom: SetCursor(crSizeNESW); break;
    case trsMove: SetCursor(crSizeAll); break;
    }
}

void TVelmGraph::FontChanged()
{
    // Without word wrap the icon takes the size of its text, so a caller that wants another size
    // must set the bounds after this call.
    if (!FWordWrap) {
        // measured as the canvas would draw it; there is no canvas outside a paint
        TBitmap B(1, 1);
        B.Canvas()->SetFont(Font());
        SetBounds(Left(), Top(), B.Canvas()->TextWidth(FText), B.Canvas()->TextHeight(FText));
    }
    Invalidate();
    IncABOObjChanges();
}

// Draws one layer of the shape with the pen and brush prepared by Paint. A 3D icon gets passes 0,
// 1 and 2 in that order, the face covering the middle of both edges; a flat one gets 3, or 2 when
// selected. For a rectangle 100 by 40 with a shadow size of 2, the dark layer spans 2 to 100, the
// light one 0 to 98 and the face 2 to 98 across, which leaves a two-pixel light edge on the left
// and a dark one on the right.
void TVelmGraph::PaintShape(TCanvas *C, int Pass)
{
    // Pass 0 the dark edge, 1 the light edge, 2 the face of a 3D or selected icon, 3 a flat face.
    const int W = Width(), H = Height(), S = FShadowSz, R = FRoundSz, h = W / 2, v = H / 2;
    auto line = [C](int X1, int Y1, int X2, int Y2) {
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    auto poly = [C](std::initializer_list<QPoint> P) { C->Polyline(QList<QPoint>(P)); };
    switch (FShape) {
    case tsRectangle:
        if (Pass == 0) C->Rectangle(S, S, W, H);
        else if (Pass == 1) C->Rectangle(0, 0, W - S, H - S);
        else if (Pass == 2) C->Rectangle(S, S, W - S, H - S);
        else C->Rectangle(0, 0, W, H);
        break;
    case tsRoundRect:
        if (Pass == 0) C->RoundRect(S, S, W, H, R, R);
        else if (Pass == 1) C->RoundRect(0, 0, W - S, H - S, R, R);
        else if (Pass == 2) C->RoundRect(S, S, W - S, H - S, R, R);
        else C->Rectangle(0, 0, W, H);
        break;
    case tsCircular:
        if (Pass == 0) C->Ellipse(S, S, W, H);
        else if (Pass == 1) C->Ellipse(0, 0, W - S, H - S);
        else C->Ellipse(S, S, W - S, H - S);
        break;
    case tsLineNS:
        if (Pass == 0) line(2 * S, S, 2 * S, H);
        else if (Pass == 1) line(S, 0, S, H - S);
        else if (Pass == 2) line(S, S, S, H);
        else line(S, S, S, H - S);
        break;
    case tsLineVE:
        if (Pass == 0) line(S, 2 * S, W, 2 * S);
        else if (Pass == 1) line(0, S, W - S, S);
        else if (Pass == 2) line(S, S, W, S);
        else line(S, S, W - S, S);
        break;
    case tsLineNVSE:
        if (Pass == 0 || Pass == 2) line(S, S, W, H);
        else line(0, 0, W - S, H - S);
        break;
    case tsLineSVNE:
        if (Pass == 0 || Pass == 2) line(S, H, W, S);
        else line(0, H - S, W - S, 0);
        break;
    // Frames and links are open or closed lines with literal offsets, so FShadowSz has no effect
    // on them: the dark line lies two pixels down and right, the light one at the corner and the
    // middle one between them.
    case tsFrame:
        if (Pass == 0) poly({{2, 2}, {2, H}, {W, H}, {W, 2}, {2, 2}});
        else if (Pass == 1) poly({{0, 0}, {0, H - 2}, {W - 2, H - 2}, {W - 2, 0}, {0, 0}});
        else if (Pass == 2) poly({{1, 1}, {1, H - 1}, {W - 1, H - 1}, {W - 1, 1}, {1, 1}});
        else poly({{0, 0}, {0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}});
        break;
    // A link runs from one corner to the opposite one with two bends at the halfway mark. Flat and
    // 100 by 60, this one goes (0,0), (50,0), (50,59), (99,59); the other three are its mirrored
    // or turned forms.
    case tsLinkNS:
        if (Pass == 0) poly({{2, 2}, {h + 2, 2}, {h + 2, H}, {W, H}});
        else if (Pass == 1) poly({{0, 0}, {h, 0}, {h, H - 2}, {W - 2, H - 2}});
        else if (Pass == 2) poly({{1, 1}, {h - 1, 1}, {h - 1, H - 1}, {W - 1, H - 1}});
        else poly({{0, 0}, {h, 0}, {h, H - 1}, {W - 1, H - 1}});
        break;
    case tsLinkSN:
        if (Pass == 0) poly({{2, H}, {h + 2, H}, {h + 2, 2}, {W, 2}});
        else if (Pass == 1) poly({{0, H - 2}, {h, H - 2}, {h, 0}, {W - 2, 0}});
        else if (Pass == 2) poly({{1, H - 1}, {h, H - 1}, {h, 1}, {W - 1, 1}});
        else poly({{0, H - 1}, {h, H - 1}, {h, 0}, {W - 1, 0}});
        break;
    case tsLinkEV:
        if (Pass == 0) poly({{W, 2}, {W, v + 2}, {2, v + 2}, {2, H}});
        else if (Pass == 1) poly({{W - 2, 0}, {W - 2, v}, {0, v}, {0, H - 2}});
        else if (Pass == 2) poly({{W - 1, 1}, {W - 1, v}, {1, v}, {1, H - 1}});
        else poly({{W - 1, 0}, {W - 1, v}, {0, v}, {0, H - 1}});
        break;
    case tsLinkVE:
        if (Pass == 0) poly({{2, 2}, {2, v + 2}, {W, v + 2}, {W, H}});
        else if (Pass == 1) poly({{0, 0}, {0, v}, {W - 2, v}, {W - 2, H - 2}});
        else if (Pass == 2) poly({{1, 1}, {1, v}, {W - 1, v}, {W - 1, H - 1}});
        else poly({{0, 0}, {0, v}, {W - 1, v}, {W - 1, H - 1}});
        break;
    default:   // no shape: frames and text only
        break;
    }
}

// Draws three nested dotted rectangles with an inverting pen, which stays visible on light and
// dark ground. The pen must return to pmCopy, or later drawing on this canvas would invert as
// well.
void TVelmGraph::PaintDragFrame(TCanvas *C)
{
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psDot);
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetMode(pmNotXor);
    for (int i = 0; i < 3; ++i)
        C->Rectangle(i, i, Width() - i, Height() - i);
    C->Pen()->SetMode(pmCopy);
}

void TVelmGraph::PaintText(TCanvas *C)
{
    QString s = FText;
    // A # in the stored text is a line break, so "Open#orders" takes two lines.
    s.replace(u'#', u'\r');
    QRect M = ::Rect(0, 0, (Screen ? Screen->Width() : 1024) / 2, 0);
    C->SetFont(Font());
    // DT_CALCRECT draws nothing; the call only supplies the text height used for the vertical
    // placement.
    const int th = DrawText(C, s, M, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    C->Brush()->SetStyle(bsClear);
    const unsigned Format = FTextAlign == taLeftJustify ? DT_LEFT : FTextAlign == taRightJustify ? DT_RIGHT : DT_CENTER;
    const int W = Width(), H = Height();
    // The top flag wins when both are set. With H = 100 and a text 20 high, the text starts at 10
    // for top, at 70 for bottom and at 40 when centred.
    const int Top = FIsTxtTop ? 10 : FIsTxtBottom ? H - th - 10 : (H - th) / 2;
    // Just icons that do something, by action or by command, get the text shadow. It is the same
    // text drawn first, one pixel lower and to the right.
    if (FIsShadow && (FAction || !FCommand.isEmpty())) {
        QRect R = ::Rect(1, Top + 1, W + 1, H + 1);
        C->Font()->SetColor(ContrastTextColor(Font()->Color()) == 0xFFFFFF ? TColor(12632256) : TColor(8421504));
        DrawText(C, s, R, Format);
    }
    // The shadow changed the colour of the canvas font, so the icon's font is set again before the
    // real text.
    C->SetFont(Font());
    QRect R = ::Rect(0, Top, W, H);
    DrawText(C, s, R, Format);
}

void TVelmGraph::Paint()
{
    TCanvas *C = Canvas();
    // During a drag the frame stands for the whole icon, which keeps each mouse step cheap to
    // draw.
    if (inResize) {
        PaintDragFrame(C);
        return;
    }
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetMode(pmCopy);
    C->Brush()->SetStyle(bsSolid);
    auto pass = [&](TColor Colour, int Pass) {
        C->Pen()->SetWidth(1);
        C->Pen()->SetColor(Colour);
        C->Brush()->SetColor(Colour);
        PaintShape(C, Pass);
    };
    // The current icon uses the second pair of shades, which is how it stands out among 3D icons.
    if (is3D) {
        pass(Activ ? FExtraDarkColor : FDarkColor, 0);
        pass(Activ ? FExtraLightColor : FLightColor, 1);
    }
    if (FBMP->Empty()) {
        pass(FColor, is3D || FSelectat ? 2 : 3);
    } else {
        // the picture in place of the face, clipped to the shape; its top-left pixel is transparent
        const int W = Width(), H = Height(), S = FShadowSz;
        // Limits the picture to the shape, inset by a pixel for raised shapes so that the edges
        // drawn before stay visible. Other shapes get the full rectangle.
        QPainterPath Clip;
        const bool Raised = is3D || FSelectat;
        if (FShape == tsCircular)
            Clip.addEllipse(Raised ? QRectF(1, 1, W - 2, H - 2) : QRectF(0, 0, W, H));
        else if (Raised && (FShape == tsRectangle || FShape == tsRoundRect))
            Clip.addRect(QRectF(1, 1, W - S - 1, H - S - 1));
        else
            Clip.addRect(QRectF(0, 0, W, H));
        if (QPainter *P = C->Handle()) {
            // Saved and restored around the picture, because the clip would otherwise also cut off
            // the frames and the text drawn below.
            P->save();
            if (FShape != tsNoShape)
                P->setClipPath(Clip, Qt::IntersectClip);
            FBMP->SetTransparent(true);
            FBMP->SetTransparentColor(FBMP->Canvas()->Pixel(0, 0));
            C->StretchDraw(::Rect(0, 0, W, H), FBMP.get());
            P->restore();
        }
    }
    // From here on only outlines and text follow; a solid brush would fill the rectangles and hide
    // the face.
    C->Brush()->SetStyle(bsClear);
    if (FAllowResize) {
        C->Pen()->SetWidth(1);
        C->Pen()->SetStyle(psDot);
        C->Pen()->SetColor(FExtraLightColor);
        C->Rectangle(2, 2, Width() - 2, Height() - 2);
    }
    if (FSelectat) {
        C->Pen()->SetWidth(2);
        C->Pen()->SetStyle(psDot);
        C->Pen()->SetColor(255);
        C->Rectangle(2, 2, Width() - 2, Height() - 2);
    }
    C->Pen()->SetStyle(psSolid);
    if (!FText.isEmpty() && !FaraAfisareText)
        PaintText(C);
    if (FAllowResize && FMouseOver)
        PaintDragFrame(C);
}

void TVelmGraph::Click()
{
    // Holds the click back in design mode, after a move and on a disabled board, so an action
    // cannot start while icons are being arranged.
    if (!Moved && !FAllowResize && !(FABOObj && FABOObj->Disabled))
        TGraphicControl::Click();
}

void TVelmGraph::DblClick()
{
    if (FAllowResize && FABOObj) {
        if (FABOObj->FrmActiveBrd && FABOObj->FrmActiveBrd->Visible())
            FABOObj->OnClickItem(this);
        else
            FABOObj->RunInspector();
        // The next MouseDown sees this mark, skips preparing a drag and clears it; otherwise a
        // double click would leave the icon stuck to the mouse.
        FDblClick = true;
    }
    TGraphicControl::DblClick();
}

void TVelmGraph::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Comes before anything else because the menu commands, the inspector and the action menu work
    // on the board's current icon.
    if (FABOObj)
        FABOObj->SetLastIcon(this);
    if (Button == mbRight) {
        if (FABOObj && FABOObj->EditLevel() != -1) {
            // The menu is built anew on each right click, so the one from the previous click is
            // freed first. The icon owns it.
            if (FIconMenu)
                FIconMenu->Free();
            FIconMenu = new TPopupMenu(this);
            static const char *const Captions[6] = {"Inspector ActiveBoard", "Selecteaza obiect ActiveBoard",
                                                    "Copy proprietati", "Paste proprietati", "Obiect ToFront",
                                                    "Obiect ToBack"};
            for (int i = 0; i < 6; ++i) {
                auto *Item = new TMenuItem(FIconMenu);
                Item->SetCaption(QString::fromLatin1(Captions[i]));
                // IconMenuClick switches on this number, so the order of the captions and its
                // cases must stay the same.
                Item->Tag = i;
                Item->OnClick = [this](TObject *Sender) { IconMenuClick(Sender); };
                FIconMenu->Items()->Add(Item);
            }
            // A popup menu wants screen coordinates: the icon's corner is converted through the
            // parent and the click position inside the icon is added.
            const QPoint P = Parent() ? Parent()->ClientToScreen(QPoint(Left(), Top())) : QPoint(Left(), Top());
            FIconMenu->Popup(P.x() + X, P.y() + Y);
        }
        return;
    }
    if (FABOObj && FABOObj->EditLevel() >= 0) {
        if (FABOObj->FrmActiveBrd && FABOObj->FrmActiveBrd->Visible())
            FABOObj->FrmActiveBrd->Init(this, &FABOObj->IconsColl);
        // Shift adds or removes this icon and ends here, so a selection can be built up without
        // starting a drag.
        if (Shift.Contains(ssShift)) {
            SetSelectat(!FSelectat);
            return;
        }
        // Pressing an unselected icon drops the selection: an empty band cannot hold an icon that
        // has a width and a height. Pressing a selected one keeps it, which is what makes dragging
        // a group possible.
        if (!FSelectat)
            FABOObj->SelectItems(0, 0, 0, 0);
    }
    if (!FDblClick) {
        SetDown(true);
        // Kept in the parent's coordinates, because the icon itself moves during the drag and its
        // own coordinates would move along.
        OldPoint = QPoint(Left() + X, Top() + Y);
        if (FAllowResize) {
            // Raised by a press, not by hovering. MouseMove ignores an editable icon until then,
            // and CMMouseLeave lowers it again.
            FMouseOver = true;
            BringToFront();
            Invalidate();
            IncABOObjChanges();
            TGraphicControl::MouseDown(Button, Shift, X, Y);
        }
    }
    FDblClick = false;
}

void TVelmGraph::MouseMove(TShiftState Shift, int X, int Y)
{
    // Outside design mode, or before a press, the move is only passed on. A TVelmResizeCursor is
    // exempt and looks for zones at any time.
    if (!dynamic_cast<TVelmResizeCursor *>(this) && (!FAllowResize || !FMouseOver)) {
        FResizeMode = trsNone;
        TGraphicControl::MouseMove(Shift, X, Y);
        return;
    }
    const QPoint P(Left() + X, Top() + Y);
    const int L = Left(), T = Top(), W = Width(), H = Height();
    // The zone is chosen before the drag begins and then stays, so a side being pulled does not
    // turn into a corner halfway.
    if (!inResize) {
        // Corners and sides are 20 pixels wide, half inside and half outside the icon, and the
        // first match wins. For an icon at 100,50 sized 80 by 40, the right-bottom zone covers x
        // 170 to 190 and y 80 to 100, so 175,85 resizes both ways while 175,70 lies in the right
        // zone. On icons under 20 pixels the corner zones overlap and the list order decides.
        const std::pair<QRect, TResizeMode> Zones[] = {
            {::Rect(L + 10, T + H - 10, L + W - 10, T + H + 10), trsBottom},
            {::Rect(L - 10, T - 10, L + 10, T + 10), trsLeftTop},
            {::Rect(L + W - 10, T - 10, L + W + 10, T + 10), tsrRightTop},
            {::Rect(L - 10, T + H - 10, L + 10, T + H + 10), trsLeftBottom},
            {::Rect(L + W - 10, T + H - 10, L + W + 10, T + H + 10), trsRightBottom},
            {::Rect(L + W - 10, T + 10, L + W + 10, T + H - 10), trsRight},
            {::Rect(L + 10, T - 10, L + W - 10, T + 10), trsTop},
            {::Rect(L - 10, T + 10, L + 10, T + H - 10), trsLeft},
            {::Rect(L + 10, T + 10, L + W - 10, T + H - 10), trsMove},
        };
        bool Found = false;
        for (const auto &[Zone, Mode] : Zones)
            if (ContainsPoint(Zone, P)) {
                SetResizeMode(Mode);
                Found = true;
                break;
            }
        if (!Found)
            FResizeMode = trsNone;
    }
    if (FDown) {
        // Set on the first move with the button down, so a press without movement never counts as
        // a drag.
        inResize = true;
        DragStep(P);
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

// Applies one mouse step to the bounds, measured from OldPoint to P. With the right side taken at
// x = 178 and moved to 190, a width of 80 becomes 92. A step that breaks a limit is refused whole
// and leaves OldPoint as it was, so the next accepted step also includes the refused distance.
void TVelmGraph::DragStep(const QPoint &P)
{
    if (!Parent() || !ContainsPoint(::Rect(0, 0, Parent()->Width(), Parent()->Height()), P))
        return;
    const QPoint O = OldPoint;
    const int L = Left(), T = Top(), W = Width(), H = Height();
    int nL = L, nT = T, nW = W, nH = H;
    switch (FResizeMode) {
    case trsMove: nL = L + P.x() - O.x(); nT = T + P.y() - O.y(); break;
    case trsBottom: nH = H + P.y() - O.y(); break;
    case trsRightBottom: nW = W + P.x() - O.x(); nH = H + P.y() - O.y(); break;
    case trsRight: nW = W + P.x() - O.x(); break;
    case tsrRightTop: nT = P.y(); nW = W + P.x() - O.x(); nH = H + O.y() - P.y(); break;
    case trsTop: nT = P.y(); nH = H + O.y() - P.y(); break;
    case trsLeftTop: nL = P.x(); nT = P.y(); nW = W + O.x() - P.x(); nH = H + O.y() - P.y(); break;
    case trsLeft: nL = P.x(); nW = W + O.x() - P.x(); break;
    case trsLeftBottom: nL = P.x(); nW = W + O.x() - P.x(); nH = H + P.y() - O.y(); break;
    case trsNone: return;
    }
    const QRect Client = ::Rect(0, 0, Parent()->Width(), Parent()->Height());
    // An icon must stay over 20 pixels in both directions and inside its parent, otherwise it
    // could become too small to grab or drift out of reach.
    if (nW <= 20 || nH <= 20 || nL < 0 || nT < 0 || !Client.contains(::Rect(nL, nT, nL + nW, nT + nH)))
        return;
    // The other selected icons get the same differences. If this icon is selected it is changed
    // too, but SetBounds below takes absolute values computed beforehand, so it does not move
    // twice.
    if (FABOObj && FABOObj->SelectedCount() > 0)
        FABOObj->ReflectDims(nL - L, nT - T, nW - W, nH - H);
    SetBounds(nL, nT, nW, nH);
    OldPoint = P;
}

void TVelmGraph::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    SetDown(false);
    Moved = false;
    if (inResize) {
        // Cleared before the repaint, since Paint would still draw only the drag frame. The
        // inspector then gets the new bounds, and ResetResize brings the other selected icons back
        // to full painting.
        inResize = false;
        if (FABOObj) {
            FABOObj->ReflectState();
            if (FABOObj->SelectedCount() > 0)
                FABOObj->ResetResize();
        }
        Invalidate();
    }
    if (FResizeMode != trsNone)
        SetResizeMode(trsNone);
}

void TVelmGraph::CMMouseLeave(TMessage &Message)
{
    // Leaving the icon ends its drag. FMouseOver stays off until the next press, so later moves
    // over an editable icon change nothing.
    if (FMouseOver) {
        FMouseOver = false;
        inResize = false;
        SetResizeMode(trsNone);
        if (FAllowResize)
            Invalidate();
    }
    TGraphicControl::CMMouseLeave(Message);
}

void TVelmGraph::IconMenuClick(TObject *Sender)
{
    auto *Item = dynamic_cast<TComponent *>(Sender);
    if (!Item || !FABOObj)
        return;
    TABO_Obj *B = FABOObj;
    switch (Item->Tag) {
    case 0:
        B->SetLastIcon(this);
        B->RunInspector();
        IncABOObjChanges();
        Invalidate();
        break;
    case 1:
        SetSelectat(!FSelectat);
        B->RunInspector();
        break;
    // Copies size, shadow, colour, 3D look, shape and font to the board, not to the clipboard.
    // Text, action and position stay with the icon. ADDNODEXECUTE uses the same values for the
    // next new icon.
    case 2:
        B->Width = Width();
        B->Height = Height();
        B->TxtShadow = FIsShadow;
        B->LastColor = FEnabledColor;
        B->LastIS3D = is3D;
        B->LastShape = FShape;
        if (!B->LastFont)
            B->LastFont = std::make_unique<TFont>();
        B->LastFont->Assign(Font());
        break;
    case 3:
        SetBounds(Left(), Top(), B->Width, B->Height);
        FIsShadow = B->TxtShadow;
        // Both colours are set: the enabled one is what SetStare restores and SaveIcons writes,
        // the other is what Paint uses now.
        FEnabledColor = B->LastColor;
        SetColor(B->LastColor);
        is3D = B->LastIS3D;
        FShape = B->LastShape;
        if (B->LastFont)
            Font()->Assign(B->LastFont.get());
        Invalidate();
        IncABOObjChanges();
        break;
    // IndexLocal is the stacking order. With a highest number of 7 the icon becomes 8, and since
    // BuildIcons creates icons in this order and brings each to the front, it is on top after the
    // next load as well.
    case 4:
        IndexLocal = ++B->MaxActionIndex;
        BringToFront();
        IncABOObjChanges();
        Invalidate();
        break;
    case 5:
        IndexLocal = --B->MinActionIndex;
        SendToBack();
        IncABOObjChanges();
        Invalidate();
        break;
    default:
        break;
    }
}

// Shows just the frame, with no face or text.
void TVelmResizeCursor::Paint() { PaintDragFrame(Canvas()); }

// ---- the board --------------------------------------------------------------------------------

TABO_Obj::TABO_Obj(TCustomForm *aOwner, TPopupMenu *aDesignMenu, bool WithLoad, bool aABOLocalStored)
    : Owner(aOwner)
{
    FEnabled = true;
    // every main window of one application of the suite finds the same key and default file
    if (Owner) {
        static const char *const MainNames[8] = {"MainFormA", "MainFormB", "MainFormC", "MainFormD",
                                                 "MainFormE", "MainFormF", "MainFormG", "MainFormH"};
        static const QStringList Kept[8] = {{QStringLiteral("ServiceFormA"), QStringLiteral("ListFormA")},
                                            {},
                                            {},
                                            {QStringLiteral("ListFormD")},
                                            {QStringLiteral("ListFormE")},
                                            {QStringLiteral("ListFormF")},
                                            {},
                                            {}};
        // The name is chosen by ApplicationId, counted from 1; outside 1 to 8, or for a form
        // listed in Kept, it stays. This must precede the reading of OwnerName below, which
        // becomes the key in Design.ini and part of the file names.
        if (ApplicationId >= 1 && ApplicationId <= 8 && !Kept[ApplicationId - 1].contains(Owner->Name()))
            Owner->SetName(QString::fromLatin1(MainNames[ApplicationId - 1]));
    }
    ABOLocalStored = aABOLocalStored;
    LastFont = std::make_unique<TFont>();
    Popup = new TPopupMenu(nullptr);
    // Minus one means locked; the design commands check for it and return.
    FEditLevel = -1;

    // Without a menu from the caller the board makes one and keeps it in FOwnDesignMenu, so it is
    // freed with the board. The items go into whichever menu is used.
    if (!aDesignMenu) {
        FOwnDesignMenu = std::make_unique<TPopupMenu>(nullptr);
        aDesignMenu = FOwnDesignMenu.get();
    }
    auto add = [aDesignMenu](const QString &Caption, std::function<void()> Command) {
        auto *Item = new TMenuItem(nullptr);
        Item->SetCaption(Caption);
        if (Command)
            Item->OnClick = [Command](TObject *) { Command(); };
        // Inserted at the top, so the menu reads in the reverse order of the calls below: the edit
        // switch, added last, comes first.
        aDesignMenu->Items()->Insert(0, Item);
        return Item;
    };
    const QString Line = QStringLiteral("-");
    MyMenuItem[0] = add(Line, nullptr);
    MyMenuItem[1] = add(QStringLiteral("Sterge obiecte selectate"), [this] { DelNodExecute(); });
    MyMenuItem[2] = add(Line, nullptr);
    MyMenuItem[3] = add(QStringLiteral("Salveaza ActiveBoard"), [this] { SaveCurrentPlan(); });
    MyMenuItem[4] = add(QStringLiteral("Colectia ActiveBoard"), [this] { ShowCollExecute(); });
    MyMenuItem[5] = add(Line, nullptr);
    MyMenuItem[6] = SelectItem = add(QStringLiteral("Selecteaza toate obiectele"), [this] { Selecteazatoate(); });
    MyMenuItem[7] = add(Line, nullptr);
    MyMenuItem[8] = add(QStringLiteral("Obiect nou"), [this] { ADDNODEXECUTE(); });
    MyMenuItem[9] = add(QStringLiteral("Inspector ActiveBoard"), [this] { ConfigurarenoduriActiveBoardselectate(); });
    // This separator and the edit switch are not in MyMenuItem, so ShowDesignItems leaves them
    // visible and a locked board can still be opened for editing.
    add(Line, nullptr);
    EditItem = add(QStringLiteral("Editare ActiveBoard"), [this] { EditLevelDEXECUTE(); });
    ShowDesignItems(false);

    auto *Main = dynamic_cast<TVelmMainWnd *>(Owner);
    // In a main window of this kind actions are identified by number, elsewhere by name. Loading
    // depends on it, so it is set before LoadIcons runs.
    ActionByTag = Main && Main->Kind() == mListe;
    Popup->OnPopup = [this](TObject *Sender) { PopupActionPlanPopup(Sender); };
    const QString OwnerName = Owner ? Owner->Name() : QString();
    // A board without an entry gets the "?" default, which SetCfgName turns into a file beside the
    // program, named after the form.
    SetCfgName(ReadIniStringDef(kSection, OwnerName, QStringLiteral("?"), kDesignIni));
    if (WithLoad)
        LoadIcons(ABOLocalStored ? aboLocal : aboOracle, FCfgName, true);
    // The exchange file for copying, pasting and the collection editor. Being separate from
    // FCfgName, it leaves the saved board untouched.
    LocalName = ExeDir() + u'/' + OwnerName + QStringLiteral(".ABO_");
}

TABO_Obj::~TABO_Obj()
{
    // The icons belong to the form, not to the board. They have to go first, as they would
    // otherwise point to a board that no longer exists.
    ClearIcons();
    if (FrmActiveBrd) {   // the owner form keeps the inspector a while longer
        FrmActiveBrd->Coll = nullptr;
        FrmActiveBrd->Board = nullptr;
    }
    delete Popup;
    FLastIcon = nullptr;
}

void TABO_Obj::ShowDesignItems(bool Show)
{
    for (TMenuItem *I : MyMenuItem)
        I->SetVisible(Show);
}

void TABO_Obj::SetSelectedCount(int Value)
{
    if (Value == FSelectedCount)
        return;
    FSelectedCount = Value;
    if (InspectorVisible()) {
        FrmActiveBrd->SetMode(Value != 0);
        FrmActiveBrd->SetPCountCaption(Value);
    }
}

void TABO_Obj::SetLastIcon(TVelmGraph *Value)
{
    // At most one icon is Activ. The previous one is changed here, so it must still exist: set the
    // current icon to null before freeing it.
    if (Value == FLastIcon)
        return;
    if (FLastIcon) {
        FLastIcon->Activ = false;
        FLastIcon->Invalidate();
    }
    FLastIcon = Value;
    if (FLastIcon) {
        FLastIcon->Activ = true;
        FLastIcon->Invalidate();
    }
}

// Ends any selection and makes exactly the icons whose Level equals the new value editable.
// EditLevelDEXECUTE uses just two values, 0 for editing and -1 for locked.
void TABO_Obj::SetEditLevel(int Value)
{
    if (Value == FEditLevel)
        return;
    FEditLevel = Value;
    for (TVelmGraph *I : std::as_const(IconsColl)) {
        I->SetSelectat(false);
        I->SetAllowResize(I->Level == Value);
        I->Invalidate();
    }
}

void TABO_Obj::SetCfgName(const QString &Value)
{
    FCfgName = Value;
    if (Value == u"?")
        FCfgName = ExeDir() + QStringLiteral("/VLE_") + (Owner ? Owner->Name() : QString()) + QStringLiteral(".ABO");
}

bool TABO_Obj::InspectorVisible() const { return FrmActiveBrd && FrmActiveBrd->Visible(); }

void TABO_Obj::CloseInspector()
{
    if (FrmActiveBrd)
        FrmActiveBrd->Close();
}

void TABO_Obj::WriteCfgName()
{
    WriteIniString(kSection, Owner ? Owner->Name() : QString(), FCfgName, kDesignIni);
}

void TABO_Obj::EditLevelDEXECUTE(TObject *)
{
    // A switch: the caption names what the next click will do. LoadIcons calls it too, to leave
    // editing before icons are replaced.
    if (EditLevel() != 0) {
        SetEditLevel(0);
        EditItem->SetCaption(QStringLiteral("Blocare ActiveBoard"));
    } else {
        SetEditLevel(-1);
        EditItem->SetCaption(QStringLiteral("Editare ActiveBoard"));
        CloseInspector();
    }
    // The status controls show only while the board is locked, the design commands only while it
    // is edited.
    for (TControl *C : {StatusInfoControl, OptionStatusControl, ExtraStatusControl})
        if (C)
            C->SetVisible(EditLevel() != 0);
    ShowDesignItems(EditLevel() == 0);
}

// Makes an icon that the form owns and shows and that becomes the current one. It is not in
// IconsColl yet; both callers append it, since only listed icons are saved, selected and cleared
// by the board.
TVelmGraph *TABO_Obj::NewIcon()
{
    auto *I = new TVelmGraph(Owner);
    SetLastIcon(I);
    I->SetParent(Owner);
    I->FABOObj = this;
    I->OnClick = [this](TObject *Sender) { OnClickItem(Sender); };
    I->OnSetAction = [this](TObject *Sender) { DoOnSetAction(Sender); };
    return I;
}

void TABO_Obj::ADDNODEXECUTE(TObject *)
{
    if (EditLevel() == -1)
        return;
    // The new icon appears at the mouse: 237,58 inside the form becomes 230,50 on the grid.
    const QPoint P = Owner ? Owner->ScreenToClient(GetCursorPos()) : GetCursorPos();
    TVelmGraph *I = NewIcon();
    // The look comes from the last icon copied with the icon menu, or from the board's starting
    // values.
    I->FIsShadow = TxtShadow;
    I->SetEnabledColor(LastColor);
    I->SetColor(LastColor);
    I->is3D = LastIS3D;
    I->SetShape(LastShape);
    I->SetAllowResize(true);
    if (LastFont)
        I->Font()->Assign(LastFont.get());
    else
        LastFont = std::make_unique<TFont>();
    LastFont->Assign(I->Font());
    I->Font()->SetColor(LastFont->Color());
    // Before SetBounds, because FontChanged may shrink the icon to its text, which is still empty.
    I->FontChanged();
    // snapped to a 10-pixel grid, truncating toward zero
    I->SetBounds(P.x() / 10 * 10, P.y() / 10 * 10, Width, Height);
    I->IndexLocal = ++MaxActionIndex;
    I->Invalidate();
    I->IncABOObjChanges();
    IconsColl.append(I);
    if (InspectorVisible())
        OnClickItem(I);
}

void TABO_Obj::DelNodExecute(TObject *)
{
    if (EditLevel() == -1)
        return;
    // Deletes the selected icons, or the current one when nothing is selected. The inspector
    // closes first, as it may be showing an icon about to go.
    if (SelectedCount() > 0) {
        CloseInspector();
        for (qsizetype i = 0; i < IconsColl.size();) {
            TVelmGraph *I = IconsColl.at(i);
            SetLastIcon(I);
            if (I->Selectat()) {
                // The current icon, the list and then the object, in this order: SetLastIcon would
                // otherwise touch freed memory later. The index stays where it is, because the
                // next icon has moved into the gap.
                SetLastIcon(nullptr);
                IconsColl.removeAt(i);
                I->Free();
            } else {
                ++i;
            }
        }
        if (!IconsColl.isEmpty())
            ++Changes;
    } else if (FLastIcon) {
        CloseInspector();
        TVelmGraph *I = FLastIcon;
        // An icon that is not on the list is not freed.
        if (IconsColl.removeOne(I)) {
            SetLastIcon(nullptr);
            I->Free();
            ++Changes;
        }
    }
}

void TABO_Obj::Selecteazatoate(TObject *)
{
    if (EditLevel() == -1)
        return;
    // Each call reverses the last one, whatever was selected by hand in between, and the caption
    // follows.
    ToateSelectate = !ToateSelectate;
    SelectItem->SetCaption(ToateSelectate ? QStringLiteral("Deselecteaza toate obiectele")
                                          : QStringLiteral("Selecteaza toate obiectele"));
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        SetLastIcon(IconsColl.at(i));
        IconsColl.at(i)->SetSelectat(ToateSelectate);
    }
}

void TABO_Obj::SelectItems(int aL, int aT, int aW, int aH)
{
    if (FEditLevel == -1)
        return;
    // A band may be pulled to the left or upwards. From 100 with a width of -30 it becomes 70 with
    // a width of 30.
    if (aW < 0) {
        aL += aW;
        aW = -aW;
    }
    if (aH < 0) {
        aT += aH;
        aH = -aH;
    }
    const QRect Band = ::Rect(aL, aT, aL + aW, aT + aH);
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        TVelmGraph *I = IconsColl.at(i);
        const QRect Bounds = ::Rect(I->Left(), I->Top(), I->Left() + I->Width(), I->Top() + I->Height());
        // An icon must lie wholly inside the band; one that is merely touched is deselected like
        // those outside.
        I->SetSelectat(Band.intersected(Bounds) == Bounds);
    }
}

void TABO_Obj::ConfigurarenoduriActiveBoardselectate(TObject *)
{
    if (EditLevel() != -1)
        RunInspector();
}

void TABO_Obj::RunInspector()
{
    if (IconsColl.isEmpty())
        return;
    // The inspector always needs an icon to show, so the first one stands in when none is current.
    if (!FLastIcon)
        SetLastIcon(IconsColl.first());
    // Created at first use and kept for later calls. The form owns it, which is why the destructor
    // only unlinks it and LoadFile frees it explicitly.
    if (!FrmActiveBrd)
        FrmActiveBrd = New<TFrmActiveBrd>(Owner);
    FrmActiveBrd->Board = this;
    FrmActiveBrd->Show();
    FrmActiveBrd->BringToFront();
    FrmActiveBrd->SetMode(SelectedCount() != 0);
    FrmActiveBrd->Init(FLastIcon, &IconsColl);
}

void TABO_Obj::ReflectState()
{
    if (FLastIcon && InspectorVisible())
        OnClickItem(FLastIcon);
}

// Value is a difference: tvTop with -1 moves an icon from 40 to 39. It goes to the selected icons
// or, when there are none, to the current one.
void TABO_Obj::ModifyValue(TValueMode What, int Value)
{
    if (EditLevel() == -1)
        return;
    auto apply = [What, Value](TVelmGraph *I) {
        switch (What) {
        case tvTop: I->SetTop(I->Top() + Value); break;
        case tvLeft: I->SetLeft(I->Left() + Value); break;
        case tvHeight: I->SetHeight(I->Height() + Value); break;
        case tvWidth: I->SetWidth(I->Width() + Value); break;
        }
    };
    if (SelectedCount() > 0) {
        for (TVelmGraph *I : std::as_const(IconsColl))
            if (I->Selectat())
                apply(I);
    } else if (FLastIcon) {
        apply(FLastIcon);
    }
}

void TABO_Obj::ReflectDims(int Dx, int Dy, int Dw, int Dh)
{
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        TVelmGraph *I = IconsColl.at(i);
        if (!I->Selectat())
            continue;
        I->SetBounds(I->Left() + Dx, I->Top() + Dy, I->Width() + Dw, I->Height() + Dh);
        // Makes the followers paint only their frame during the drag; ResetResize must follow or
        // they would stay that way.
        I->inResize = true;
        I->Invalidate();
    }
}

void TABO_Obj::ResetResize()
{
    for (TVelmGraph *I : std::as_const(IconsColl))
        if (I->Selectat()) {
            I->inResize = false;
            I->Invalidate();
        }
}

void TABO_Obj::CopyIcons()
{
    // Copying goes through a file rather than the clipboard: the selected icons alone are written,
    // in the same format as a board.
    if (EditLevel() != -1 && SelectedCount() > 0)
        SaveIcons(aboLocal, LocalName, false);
}

void TABO_Obj::PasteIcons()
{
    if (EditLevel() == -1)
        return;
    // With nothing selected this makes one new icon at the mouse instead of reading the exchange
    // file.
    if (SelectedCount() > 0)
        LoadIcons(aboLocal, LocalName, false);
    else
        ADDNODEXECUTE();
}

void TABO_Obj::SaveCurrentPlan(TObject *)
{
    if (EditLevel() == -1)
        return;
    SaveIcons(aboLocal, FCfgName, true);
    // Records the file under the form's name in Design.ini, where the constructor looks at the
    // next start.
    WriteCfgName();
}

void TABO_Obj::SaveActiveBoardExecute(TObject *)
{
    QString Name = FCfgName;
    // A cancelled dialog leaves the current file name and the change counter as they are.
    if (!ExecuteSaveFileDialog(kFilter, Name))
        return;
    FCfgName = Name;
    SaveIcons(aboLocal, FCfgName, true);
    Changes = 0;
    WriteCfgName();
}

void TABO_Obj::LoadActiveBoardExecute(TObject *)
{
    QString Name = FCfgName;
    if (ExecuteOpenFileDialog(kFilter, Name))
        LoadFile(Name);
}

void TABO_Obj::LoadFile(const QString &aName)
{
    FCfgName = aName;
    if (FrmActiveBrd) {
        FrmActiveBrd->Close();
        // The pointer is cleared before the inspector is freed, so nothing that runs meanwhile can
        // reach it through the board.
        std::exchange(FrmActiveBrd, nullptr)->Free();
    }
    LoadIcons(aboLocal, FCfgName, true);
    Changes = 0;
    WriteCfgName();
}

void TABO_Obj::ShowCollExecute(TObject *)
{
    if (EditLevel() == -1)
        return;
    // The editor works on files, so the present icons are first written to the exchange file.
    // After OK they are rebuilt from what the editor saved there.
    SaveIcons(aboLocal, LocalName, true);
    if (TVelmABOEditFrm::Execute(this, LocalName) == mrOk)
        LoadIcons(aboLocal, LocalName, true);
}

void TABO_Obj::ClearIcons()
{
    // The list is emptied before the first icon is freed, so code that runs meanwhile finds an
    // empty board and not one with dead entries.
    const QList<TVelmGraph *> Icons = std::exchange(IconsColl, {});
    FLastIcon = nullptr;
    // newest first, as their owner finds them soonest
    for (auto It = Icons.crbegin(); It != Icons.crend(); ++It) {
        TVelmGraph *I = *It;
        if (FrmActiveBrd)
            FrmActiveBrd->Forget(I);
        I->FABOObj = nullptr;   // the board is not told of icons it frees itself
        I->Free();
    }
    // Set by hand, because the destructors of icons cut off from the board no longer count down.
    FSelectedCount = 0;
}

// ---- actions ----------------------------------------------------------------------------------

TAction *TABO_Obj::GetActionByText(int &aTag, const QString &aName)
{
    auto *W = dynamic_cast<TVelmMainWnd *>(Owner);
    if (!W)
        return nullptr;
    aTag = 0;
    if (ActionByTag) {
        // An empty name or "?" counts as number 0, and so does text that is not a number: "12"
        // gives 12, "12x" gives 0. In name mode aTag is set to 0 and the name alone decides.
        // Without a main window the result is null and aTag is not changed.
        const QString Name = aName.isEmpty() || aName == u"?" ? QStringLiteral("0") : aName;
        bool Ok = false;
        const int T = Name.trimmed().toInt(&Ok);
        aTag = Ok ? T : 0;
        return W->GetActionByTag(aTag);
    }
    return W->GetActionByName(aName);
}

QString TABO_Obj::Optiune(int i) const
{
    if (!OptObj || i < 0 || i > 10)
        return QStringLiteral("?");
    QString R = OptObj->vectRecentActionD[i];
    const int L = OptObj->vectRecentActionL[i];
    if (ActionByTag && L != 0 && L != 179)
        R = QString::number(L);
    // An empty entry returns the same "?" as an index out of range, so callers have one value to
    // compare with.
    return R.isEmpty() ? QStringLiteral("?") : R;
}

void TABO_Obj::PopupActionPlanPopup(TObject *)
{
    TMenuItem *Items = Popup->Items();
    // The list is rebuilt each time the menu opens. Freeing an item removes it from the menu, so
    // the first position is freed until none is left.
    while (Items->Count() > 0)
        Items->Items(0)->Free();
    if (!OptObj)
        return;
    auto add = [this, Items](const QString &Caption, int Tag) {
        auto *Item = new TMenuItem(Popup);
        Item->SetCaption(Caption);
        Item->Tag = Tag;
        Item->OnClick = [this](TObject *Sender) { SetActionToPlan(Sender); };
        Items->Add(Item);
    };
    // Tag -1 marks the choice that takes away action, text and command; SetActionToPlan tests for
    // it first.
    add(QStringLiteral("...nedefinit..."), -1);
    auto *W = dynamic_cast<TVelmMainWnd *>(Owner);
    for (int i = 0; i < 10; ++i) {
        if (ActionByTag) {
            const int t = OptObj->vectRecentActionL[i];
            if (t == 0 || t == 179 || !W)
                continue;
            TAction *a = W->GetActionByTag(t);
            // Numbers from 0 up get their caption from the list names, negative ones from the
            // action itself. Entries leading to NullAction or without a caption are left out.
            if (t >= 0) {
                const QString Caption = W->GetListNameByTag(t);
                if (a != W->NullAction && !Caption.isEmpty())
                    add(Caption, t);
            } else if (a && a != W->NullAction && !a->Caption().isEmpty()) {
                add(a->Caption(), t);
            }
        } else if (Optiune(i) != u"?") {
            add(Optiune(i), 0);
        }
    }
}

void TABO_Obj::SetActionToPlan(TObject *Sender)
{
    auto *Item = dynamic_cast<TMenuItem *>(Sender);
    if (!FLastIcon || !Item)
        return;
    FLastIcon->IncABOObjChanges();
    if (Item->Tag == -1) {
        FLastIcon->SetAction(nullptr);
        FLastIcon->SetText(QString());
        FLastIcon->SetCommand(QString());
        return;
    }
    int Tag = int(Item->Tag);
    // In number mode the key is the item's Tag, in name mode its caption. Accelerator marks are
    // removed from the caption, as the name would not be found with them.
    const QString Text = ActionByTag ? QString::number(Tag) : QString(Item->Caption()).remove(u'&');
    TAction *A = GetActionByText(Tag, Text);
    // Before SetAction, which may look up the icon's text by this number.
    FLastIcon->Tag = Tag;
    FLastIcon->SetAction(A);
}

void TABO_Obj::DoOnSetAction(TObject *Sender)
{
    if (auto *C = dynamic_cast<TControl *>(Sender))
        PopupMenuUnderControl(C, Popup);
}

void TABO_Obj::OnClickItem(TObject *Sender)
{
    auto *I = dynamic_cast<TVelmGraph *>(Sender);
    if (!I)
        return;
    // With the inspector open a click only shows the current icon there and runs nothing.
    if (InspectorVisible()) {
        FrmActiveBrd->Init(FLastIcon, FrmActiveBrd->Coll);
        return;
    }
    if (AutoClosing)
        return;
    // Without an action the command is opened as a link or file. FEnabled is checked after this
    // point, so it holds back actions and not commands.
    if (!I->Action()) {
        if (!I->Command().isEmpty())
            OpenLinkOrFile(Owner, QString(), I->Command(), nullptr, QString());
        return;
    }
    if (!FEnabled)
        return;
    TAction *A = I->Action();
    const intptr_t SavedTag = A->Tag;
    if (ActionByTag) {
        // Icons can share one action object, so it is lent this icon's number while it runs. The
        // previous number is kept in SavedTag for the way out.
        A->Tag = I->Tag;
        if (auto *W = dynamic_cast<TVelmMainWnd *>(Owner))
            I->SetAction(W->GetActionByTag(int(I->Tag)));
    }
    // the action may be another one by now; it gets the remembered tag back, also after a failure
    struct Restore {
        TVelmGraph *Icon;
        intptr_t Tag;
        ~Restore()
        {
            if (Icon->Action())
                Icon->Action()->Tag = Tag;
        }
    } R{I, SavedTag};
    if (I->Action())
        I->Action()->Execute();
}

void TABO_Obj::ReloadActions()
{
    if (!dynamic_cast<TVelmMainWnd *>(Owner))
        return;
    auto *W = static_cast<TVelmMainWnd *>(Owner);
    for (TVelmGraph *I : std::as_const(IconsColl))
        if (I->Tag > 0 && I->Action() == W->NullAction) {
            int Discarded = 0;
            I->SetAction(GetActionByText(Discarded, QString::number(I->Tag)));
        }
}

// ---- files and the table ----------------------------------------------------------------------

std::unique_ptr<TClientDataSet> TABO_Obj::CreateAboStruct()
{
    auto S = std::make_unique<TClientDataSet>();
    // The order of AboFields becomes the order of the columns. CopyRecords fills them by position,
    // so both depend on that table. Texts hold up to 150 characters.
    for (const TAboField &F : AboFields)
        S->FieldDefs()->Add(QString::fromLatin1(F.Name), F.Text ? ftString : ftInteger, F.Text ? 150 : 0);
    S->CreateDataSet();
    return S;
}

int TABO_Obj::ModuleCode() const
{
    int Code = 0;
    if (auto *W = dynamic_cast<TVelmMainWnd *>(Owner))
        Code = int(W->Kind());
    // From number 2 on, each module gets codes of its own: number 3 adds 24 to the window kind.
    // Saving and loading both use this value, so they address the same rows.
    if (ModuleNumber > 1)
        Code += 8 * ModuleNumber;
    return Code;
}

void TABO_Obj::SaveIcons(TABOType Tip, const QString &IName, bool AllIcons)
{
    // An empty name, "?" or a missing folder ends the save at once, the database part included,
    // and Changes keeps its count.
    if (IName.isEmpty() || IName == u"?" || !DirectoryExists(ExtractFilePath(ToSlashes(IName))))
        return;
    const QString FileName = ToSlashes(IName);
    std::unique_ptr<TClientDataSet> S = CreateAboStruct();
    const double s = ScreenScale();
    for (TVelmGraph *I : std::as_const(IconsColl)) {
        SetLastIcon(I);
        if (!AllIcons && !I->Selectat())
            continue;
        S->Append();
        auto F = [&S](const char *Name) { return S->FieldByName(QString::fromLatin1(Name)); };
        F("IndexLocal")->SetAsInteger(I->IndexLocal);
        // Written in the form GetActionByText expects: a number in ActionByTag mode, otherwise the
        // action's name.
        if (I->Action())
            F("ActionName")->SetAsString(ActionByTag ? QString::number(I->Tag) : I->Action()->Name());
        F("Text")->SetAsString(I->Text());
        F("Command")->SetAsString(I->Command());
        // Back to 96 pixels per inch, with halves going to the even neighbour: at a factor of 2,
        // 101 is stored as 50 and 103 as 52.
        F("Left")->SetAsInteger(RoundEven(I->Left() / s));
        F("Color")->SetAsInteger(int(I->EnabledColor()));
        F("Top")->SetAsInteger(RoundEven(I->Top() / s));
        F("Width")->SetAsInteger(RoundEven(I->Width() / s));
        F("Height")->SetAsInteger(RoundEven(I->Height() / s));
        // the old system font exists nowhere else: the icon takes its successor too
        I->Font()->SetName(TahomaForMsSans(I->Font()->Name()));
        F("FONTNAME")->SetAsString(I->Font()->Name());
        F("FONTSTYLE")->SetAsInteger(FontStyleBits(I->Font()));
        F("FONTSIZE")->SetAsInteger(I->Font()->Size());
        F("FONTCOLOR")->SetAsInteger(int(I->Font()->Color()));
        // Flags are written only when set; otherwise the field stays null.
        if (I->is3D)
            F("Is3D")->SetAsInteger(1);
        F("Shape")->SetAsInteger(int(I->Shape()));
        if (I->FIsShadow)
            F("TxtShadow")->SetAsInteger(1);
        if (I->FIsTxtBottom)
            F("IsTxtBottom")->SetAsInteger(1);
        if (I->FIsTxtTop)
            F("IsTxtTop")->SetAsInteger(1);
        S->Post();
    }
    if (Tip == aboOracle && MainConnection) {
        // One transaction: the board's old rows go only when every new row is written. A failure
        // leaves the server and the file as they were and the changes counted, so nothing is lost.
        QString Error;
        bool Started = false;
        try {
            TVelmDBSQLTable Q(nullptr);
            Q.SetConnection(MainConnection);
            // With cached updates the deletions and additions below stay in memory until
            // ApplyUpdates sends them inside the transaction.
            Q.SetCachedUpdates(true);
            Q.UpdateOptions.UpdateTableName = QStringLiteral("ZURIZORIV.ActiveBoard");
            Q.SetSQL(QStringLiteral("SELECT * FROM ZURIZORIV.ActiveBoard WHERE CodGrup = %1 AND Modul = %2")
                         .arg(CurrentGroupCode)
                         .arg(ModuleCode()));
            // Keeps the first error, as later ones may just follow from it.
            Q.OnUpdateError = [&Error](TDataSet *, EDatabaseError &E, int, TFDUpdateRequest, TFDErrorAction &) {
                if (Error.isEmpty())
                    Error = E.Message;
            };
            Q.Open();
            Q.Last();
            while (!Q.IsEmpty())
                Q.Delete();
            static const char *const Texts[] = {"ActionName", "Text", "Command", "FONTNAME"};
            for (S->First(); !S->Eof(); S->Next()) {
                Q.Append();
                Q.FieldByName(QStringLiteral("CodGrup"))->SetAsInteger(CurrentGroupCode);
                Q.FieldByName(QStringLiteral("Modul"))->SetAsInteger(ModuleCode());
                for (TField *F : S->Fields()->List()) {
                    const bool IsText = std::any_of(std::begin(Texts), std::end(Texts), [F](const char *N) {
                        return F->FieldName() == QLatin1String(N);
                    });
                    if (IsText)
                        Q.FieldByName(F->FieldName())->SetAsString(F->AsString());
                    else
                        Q.FieldByName(F->FieldName())->SetAsInteger(F->AsInteger());
                }
                Q.Post();
            }
            MainConnection->StartTransaction();
            Started = true;
            // Zero errors are tolerated. On failure Error must not stay empty, since the test
            // after the block recognises a failed save by it.
            if (Q.ApplyUpdates(0) > 0) {
                MainConnection->Rollback();
                Started = false;
                if (Error.isEmpty())
                    Error = QStringLiteral("?");
            } else {
                MainConnection->Commit();
                Started = false;
            }
        } catch (Exception &E) {
            // Rolls back only a transaction this call began and has not ended yet.
            if (Started && MainConnection->InTransaction())
                MainConnection->Rollback();
            Error = E.Message;
        }
        if (!Error.isEmpty()) {
            FLastSaveError = Error;
            VelmMessageDlg(Error, QString(), mtError, {mbOK}, mbOK, 0);
            return;
        }
    }
    // A board without icons has no file: the old one is deleted, and LoadIcons passes over a file
    // that does not exist. After a successful database save this also writes the local copy used
    // when the server cannot deliver.
    if (S->IsEmpty())
        DeleteFile(FileName);
    else
        S->SaveToFile(FileName);
    Changes = 0;
}

bool TABO_Obj::CopyRecords(TDataSet *Source, TClientDataSet &Struct)
{
    try {
        // Columns are matched by position. A source with fewer fields is accepted and the rest
        // stay null; one with more is refused.
        if (Source->Fields()->Count() > Struct.Fields()->Count())
            return false;
        Source->First();
        while (!Source->Eof()) {
            Struct.Append();
            const int N = Source->Fields()->Count();
            for (int i = 0; i < N; ++i)
                Struct.Fields()->Fields(i)->SetValue(Source->Fields()->Fields(i)->AsVariant());
            Struct.Post();
            Source->Next();
        }
        return true;
    } catch (Exception &) {
        // Drops the half-filled record. The caller treats false as a failed load and turns to the
        // file.
        if (Struct.State() != dsBrowse)
            Struct.Cancel();
        return false;
    }
}

// Turns checked records into icons, either replacing the board or adding to it. dx and dy return
// how far icons reach beyond the Free area, for LoadIcons to correct.
bool TABO_Obj::BuildIcons(TClientDataSet &Struct, bool AllIcons, int &dx, int &dy, const QRect &Free)
{
    const std::array<TField *, AboFieldCount> Fields = AboFieldsOf(Struct);
    // Sorted by stacking number, so that bringing each new icon to the front rebuilds the saved
    // order.
    Struct.AddIndex(QStringLiteral("IndexLocal"), Fields[0]->FieldName());
    Struct.SetIndexName(QStringLiteral("IndexLocal"));
    // Read completely before ClearIcons: a bad record raises here while the old icons are still in
    // place.
    const QList<TIconRecord> Records = ReadIconRecords(Struct, Fields);
    int ox = 0, oy = 0;
    if (AllIcons) {
        MinActionIndex = 0;
        MaxActionIndex = 0;
        ClearIcons();
    } else {
        // Added icons are shifted by 10 pixels so that they do not cover their originals exactly.
        ox = oy = 10;
        ToateSelectate = true;
        Selecteazatoate();
    }
    // When the board is being replaced it is already empty by now. The false result lets LoadIcons
    // try the file after an empty answer from the server.
    if (Records.isEmpty())
        return false;
    const double s = ScreenScale();
    for (const TIconRecord &R : Records) {
        TVelmGraph *I = NewIcon();
        // the icon is in the list before anything can fail on it, so that the board frees it
        IconsColl.append(I);
        // At 144 pixels per inch a stored Left of 101 gives 151.5 and is rounded to 152.
        const int L = RoundEven(s * R.Left) + ox, T = RoundEven(s * R.Top) + oy;
        const int W = RoundEven(s * R.Width), H = RoundEven(s * R.Height);
        I->SetBounds(L, T, W, H);
        // An overhang of 100 pixels yields 95, and up to 5 pixels are let pass. The largest value
        // counts, since all icons are later shifted together and keep their distances.
        if (L + W > Free.width())
            dx = std::max(dx, L + W - Free.width() - 5);
        if (T + H > Free.height())
            dy = std::max(dy, T + H - Free.height() - 5);
        I->SetEnabledColor(R.Color);
        I->SetShape(R.Shape);
        // Copies the enabled colours into use and removes the underline, so the record's font has
        // to be assigned after it.
        I->SetStare(stEnabled);
        // Collected in a temporary font so that the icon's own font changes once and not for each
        // property.
        TFont Tmp;
        Tmp.SetName(R.FontName);
        Tmp.SetStyle(FontStyleOf(R.FontStyle));
        Tmp.SetSize(R.FontSize);
        Tmp.SetColor(R.FontColor);
        I->Font()->Assign(&Tmp);
        I->is3D = R.Is3D;
        I->FIsShadow = R.Shadow;
        I->FIsTxtBottom = R.TxtBottom;
        I->FIsTxtTop = R.TxtTop;
        I->SetText(R.Text);
        // Before the action: if the record has both and the action is found, SetAction clears the
        // command; if it is not found, the command remains.
        I->SetCommand(R.Command);
        if (!R.ActionName.isEmpty()) {
            int Tag = int(I->Tag);
            TAction *A = GetActionByText(Tag, R.ActionName);
            I->SetAction(A);
            I->Tag = Tag;
        }
        if (AllIcons) {
            I->SetAllowResize(false);
            I->IndexLocal = R.IndexLocal;
            // The limits start at 0 and only widen, so the next new icon gets a number above every
            // loaded one.
            MaxActionIndex = std::max(MaxActionIndex, I->IndexLocal);
            MinActionIndex = std::min(MinActionIndex, I->IndexLocal);
        } else {
            // Added icons get fresh numbers, because the stored ones may already be in use on this
            // board.
            I->IndexLocal = ++MaxActionIndex;
            I->SetSelectat(true);
            I->SetAllowResize(true);
        }
        I->BringToFront();
        I->Invalidate();
    }
    Struct.Close();
    return true;
}

void TABO_Obj::LoadIcons(TABOType Tip, const QString &IName, bool AllIcons)
{
    int dx = 0, dy = 0;
    // The room for icons is the screen, or the main window's child area measured from its origin
    // when there is one.
    QRect Free(0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0);
    if (auto *M = dynamic_cast<TVelmMainWnd *>(Application ? Application->MainForm() : nullptr)) {
        const QRect R = M->ChildrenRect();
        Free = QRect(0, 0, R.x() + R.width(), R.y() + R.height());
    }
    if (EditLevel() == 0)
        EditLevelDEXECUTE();
    bool Done = false;
    if (Tip == aboOracle && MainConnection) {
        try {
            TVelmDBStoredProc P(nullptr);
            P.SetConnection(MainConnection);
            P.SetProcName(QStringLiteral("ZURIZORIV.PKG_USERFIRME.GET_ABO_USER"));
            P.Params()->Items(1)->SetAsBCD(CurrentUserId);
            P.Params()->Items(2)->SetAsBCD(ModuleCode());
            P.Open();
            P.FetchAll();
            std::unique_ptr<TClientDataSet> S = CreateAboStruct();
            // Icons are built only from a complete copy. A refused copy, an empty answer or an
            // exception all end with Done false, and the file is tried next.
            Done = CopyRecords(&P, *S) && BuildIcons(*S, AllIcons, dx, dy, Free);
        } catch (Exception &) {
            Done = false;
        }
        if (!Done)
            Changes = AllIcons ? 0 : 1;
    }
    const QString FileName = ToSlashes(IName);
    if (!Done && IName != u"?" && FileExists(FileName)) {
        // One encoding serves the board and the collection editor, whose memory-table files may hold
        // the same fields under names of their own (read by seat).
        try {
            TClientDataSet C;
            C.LoadFromFile(FileName);
            BuildIcons(C, AllIcons, dx, dy, Free);
        } catch (Exception &E) {
            // a file that cannot be taken whole is damaged: the board stays as it was and the user is told
            QString Message = E.Message;
            // Adds the file name unless the message already contains it.
            if (!Message.contains(FileName))
                Message = QStringLiteral("File '%1' is not an ActiveBoard file: %2").arg(FileName, Message);
            VelmMessageDlg(Message, QString(), mtError, {mbOK}, mbOK, 0);
        }
    }
    // Every icon moves by the same amount, so the layout is kept while the farthest one comes back
    // into view.
    if (dx != 0)
        for (TVelmGraph *I : std::as_const(IconsColl))
            I->SetLeft(I->Left() - dx);
    if (dy != 0)
        for (TVelmGraph *I : std::as_const(IconsColl))
            I->SetTop(I->Top() - dy);
    // A full load matches its source and counts as unchanged; added icons count as one change
    // still to be saved.
    Changes = AllIcons ? 0 : 1;
}

VL_BEGIN_CLASS(TVelmGraph, TGraphicControl)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmResizeCursor, TVelmGraph)
VL_END_CLASS
