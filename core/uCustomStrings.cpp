/*
 * Reads and writes a text as a table: lines are rows, and the pieces between single quotes are
 * cells. Nothing is cached, so each access splits the text again, and a write rebuilds it. Cell
 * access goes through Linie and LocateCell, and SetCelula hands the changed line to SetLinie.
 */
#include "core/uCustomStrings.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Where cell Y of Line starts (0-based) and how long it is; false when the line has no such cell.
bool LocateCell(const QString &Line, int Y, int &Start, int &Length)
{
    int Quotes = 0;
    Start = -1;
    for (int i = 0; i < Line.size(); ++i) {
        if (Line[i] == u'\'') {
            ++Quotes;
            if (Quotes % 2 == 1)
                Start = i + 1;
        }
        // True first at the closing quote of cell Y. In 'ab','cd' with Y = 1 the fourth quote, at
        // index 8, ends a cell that starts at 6, so Length is 2. Two adjacent quotes are an empty
        // cell, not an escaped quote.
        if (Quotes % 2 == 0 && Quotes / 2 == Y + 1) {
            Length = i - Start;
            return true;
        }
    }
    Length = 0;
    return false;
}

}  // namespace

void TmlText::SetText(const QString &Value)
{
    FText = Value;
    if (FText.size() > 1 && FText.endsWith(QLatin1String("\r\n")))
        FText.chop(2);
}

int TmlText::RowCount() const
{
    TStringList Lines;
    Lines.SetText(Trim(FText));
    return Lines.Count();
}

int TmlText::ColCount() const
{
    int Quotes = 0;
    for (QChar C : FText) {
        if (C == u'\r' || C == u'\n')
            break;
        if (C == u'\'')
            ++Quotes;
    }
    // Integer division leaves out a quote that is not closed: five quotes count as two cells.
    return Quotes / 2;
}

QString TmlText::Linie(int Index) const
{
    TStringList Lines;
    Lines.SetText(FText);
    return Lines.Strings(Index);
}

void TmlText::SetLinie(int Index, const QString &Value)
{
    TStringList Lines;
    Lines.SetText(FText);
    Lines.SetStrings(Index, Value);
    FText = Lines.Text();   // keeps its final CR LF, unlike SetText
}

QString TmlText::Celula(int X, int Y) const
{
    // X picks the line and Y the cell within it.
    const QString Line = Linie(X);
    int Start, Length;
    return LocateCell(Line, Y, Start, Length) ? Line.mid(Start, Length) : QString();
}

void TmlText::SetCelula(int X, int Y, const QString &Value)
{
    QString Line = Linie(X);
    int Start, Length;
    if (!LocateCell(Line, Y, Start, Length))
        return;
    Line.replace(Start, Length, Value);
    SetLinie(X, Line);
}

VL_BEGIN_CLASS(TmlText, TComponent)
    .Prop("Text", &TmlText::Text, &TmlText::SetText)
VL_END_CLASS
