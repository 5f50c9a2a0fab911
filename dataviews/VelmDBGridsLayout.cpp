/*
 * Turns the grid's column layout into text properties and back. WriteChild and ReadChild walk the
 * columns and let each one write or read its own record, while Read, Write, ReadFile and WriteFile
 * put the key prefix, the test-mode check and the release of the reader or writer around that
 * walk. Reading has two stages: each column first takes its own values and only notes its recorded
 * place in FInternalIndex, then ReadChild moves the columns and settles which single column is
 * sorted. An empty text means that nothing was recorded, and the column keeps what it has.
 */
#include "dataviews/VelmDBGridsLayout.h"

#include "dataviews/VelmDBGrids.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmPersistent.h"

#include "platform/rtl/SysUtils.h"

#include <climits>

namespace {

// Booleans of the layout record: "True"/"False" in any case, or a number (0 is False).
bool LayoutBool(const QString &Text, bool &Value)
{
    // Value is written only when the text is understood, so the caller's variable is untouched on
    // failure. "0" gives False and "-1" gives True.
    if (Text.compare(u"true", Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (Text.compare(u"false", Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    qint64 n = 0;
    if (TryStrToInt64(Text, n)) {
        Value = n != 0;
        return true;
    }
    return false;
}

QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// An integer of the layout record within its range; one outside it is damage, skipped as one that
// is no number is.
bool LayoutInt(const QString &Text, qint64 Min, qint64 Max, int &Value)
{
    qint64 n = 0;
    // The number is compared as 64 bits before the cast: 4294967297 is refused here, where a bare
    // cast would turn it into 1.
    if (Text.isEmpty() || !TryStrToInt64(Text, n) || n < Min || n > Max)
        return false;
    Value = int(n);
    return true;
}

// The widest column a layout gives: wider is no screen's, and the grid's sums of widths stay far
// from the int's end.
constexpr int MaxLayoutWidth = 32767;

}  // namespace

// ---- a column's record ---------------------------------------------------------------------------------

void TVelmDBColumn::WriteChildObj(const QString &ParentKey, IVelmWriter *Writer)
{
    // For ParentKey "Grid@G" and the field F the key is "Grid@G@F". ReadChildObj must build the
    // same text, or nothing written here is found again.
    const QString key = ParentKey + u'@' + FieldName();
    const int width = Width();
    Writer->WriteProperty(key, QStringLiteral("Index"), QString::number(Index()));
    // A hidden column writes the width remembered in FInvisibleWidth, so the width to use when it
    // is shown again is not lost.
    Writer->WriteProperty(key, QStringLiteral("Width"), QString::number(Visible() && width > 0 ? width : FInvisibleWidth));
    Writer->WriteProperty(key, QStringLiteral("SortedWay"), QString::number(FSortedWay));
    Writer->WriteProperty(key, QStringLiteral("Visible"), BoolText(Visible()));
    Writer->WriteProperty(key, QStringLiteral("OldVisible"), BoolText(FOldVisible));
    Writer->WriteProperty(key, QStringLiteral("IsSecondary"), BoolText(FIsSecondary));
    Writer->WriteProperty(key, QStringLiteral("IsTertiary"), BoolText(FIsTertiary));
    Writer->WriteProperty(key, QStringLiteral("Observatii"), FObservatii);
    // -1 is the unset state and goes out as an empty text, which LayoutInt refuses on reading, so
    // the boldness is then left alone.
    Writer->WriteProperty(key, QStringLiteral("TitluBold"), FTitluBold == -1 ? QString() : QString::number(FTitluBold));
    Writer->WriteProperty(key, QStringLiteral("ColBold"), FColBold == -1 ? QString() : QString::number(FColBold));
    Writer->WriteProperty(key, QStringLiteral("Titlu"), FTitlu);
    Writer->WriteProperty(key, QStringLiteral("DisplayFormat"), FDisplayFormat);
    // A colour that still equals the remembered one is written empty and so is not forced on the
    // column later. The signed cast keeps the number inside the INT_MIN to INT_MAX range the
    // reading accepts.
    Writer->WriteProperty(key, QStringLiteral("Color"), Color() == FOldColColor ? QString() : QString::number(qint32(Color())));
    Writer->WriteProperty(key, QStringLiteral("TitleColor"),
                          Title()->Color() == FOldTitleColor ? QString() : QString::number(qint32(Title()->Color())));
}

// One malformed value is skipped alone: the rest of the column and of the grid is still read.
void TVelmDBColumn::ReadChildObj(const QString &ParentKey, IVelmReader *Reader)
{
    const QString key = ParentKey + u'@' + FieldName();
    // v starts empty, so a property the reader does not fill in counts as absent below.
    auto read = [&](const char *Prop) {
        QString v;
        Reader->ReadProperty(key, QString::fromLatin1(Prop), v);
        return v;
    };
    if (FLookupField != FLookupField.toUpper())
        SetLookupField(FLookupField);
    if (FLookupDisplay != FLookupDisplay.toUpper())
        SetLookupDisplay(FLookupDisplay);
    const QString visible = read("Visible"), index = read("Index"), width = read("Width"),
                  sortedWay = read("SortedWay"), oldVisible = read("OldVisible"), observatii = read("Observatii"),
                  titlu = read("Titlu"), displayFormat = read("DisplayFormat"), titluBold = read("TitluBold"),
                  colBold = read("ColBold");
    // Under the "View" prefix both recorded colours are passed over and the column keeps its own.
    const bool view = key.startsWith(u"View@", Qt::CaseInsensitive);
    int n = 0;
    if (!view && LayoutInt(read("Color"), INT_MIN, INT_MAX, n))
        SetColor(TColor(n));
    if (!view && LayoutInt(read("TitleColor"), INT_MIN, INT_MAX, n))
        Title()->SetColor(TColor(n));
    // Remembers the boldness, title and remark as they were before the record. This has to stay
    // ahead of the setters below, or the loaded values would be kept as the old ones.
    FOldColBold = Font()->Style().Contains(fsBold) ? 1 : 0;
    FOldTitluBold = Title()->Font()->Style().Contains(fsBold) ? 1 : 0;
    FOldTitlu = Title()->Caption();
    FOldObservatii = FObservatii;
    if (LayoutInt(titluBold, -1, 1, n))
        SetTitluBold(n);
    if (LayoutInt(colBold, -1, 1, n))
        SetColBold(n);
    if (!observatii.isEmpty())
        SetObservatii(observatii);
    if (!titlu.isEmpty())
        SetTitlu(titlu);
    if (!displayFormat.isEmpty())
        SetDisplayFormat(displayFormat);
    bool b = false;
    if (!oldVisible.isEmpty() && LayoutBool(oldVisible, b))
        FOldVisible = b;
    TVelmDBCustomGrid *g = VelmGrid();
    // The kind of grid decides which properties count. A column without a grid, or in a grid that
    // is no TVelmDBGrid, takes Visible; a TVelmDBGrid with separators takes IsSecondary and
    // IsTertiary; one without separators takes OldVisible. velmGrid is true only for a non-null g,
    // so the later branches may use g.
    const bool velmGrid = dynamic_cast<TVelmDBGrid *>(g) != nullptr;
    if (!velmGrid) {
        if (!visible.isEmpty() && LayoutBool(visible, b))
            SetVisible(b);
    } else if (g->SeparatorMode != smsNone) {
        const QString secondary = read("IsSecondary"), tertiary = read("IsTertiary");
        if (!secondary.isEmpty() && LayoutBool(secondary, b))
            SetIsSecondary(b);
        if (!tertiary.isEmpty() && LayoutBool(tertiary, b))
            SetIsTertiary(b);
    } else if (!oldVisible.isEmpty() && LayoutBool(oldVisible, b)) {
        FOldVisible = b;
        SetVisible(b);
    } else if (oldVisible.isEmpty()) {
        // Only an absent OldVisible takes over the present visibility; a malformed one reaches
        // neither branch and changes nothing.
        FOldVisible = Visible();
    }
    // Has to follow the visibility above: the width is remembered in either case but set only on a
    // column that is shown.
    if (LayoutInt(width, 0, MaxLayoutWidth, n)) {
        FInvisibleWidth = n;
        if (Visible())
            SetWidth(n);
    }
    // Ten is the narrowest width left here: a visible column recorded with 5 is raised to 10.
    if (Width() < 10)
        SetWidth(10);
    // The place is only noted. Moving the column now would shift the others while ReadChild is
    // still walking them by index.
    if (LayoutInt(index, 0, INT_MAX, n))
        FInternalIndex = n;
    // Only the first character of the sort way counts, and anything but 1 or 2 means unsorted. An
    // exception from the sorting is dropped so that the remaining columns are still read.
    if (FSortable && g && (sortedWay.startsWith(u'1') || sortedWay.startsWith(u'2'))) {
        try {
            g->SetSortedColumn(this);
            SetSortedWay(sortedWay.startsWith(u'1') ? 1 : 2);
        } catch (const Exception &) {
        }
    }
    // A selector column is 14 wide whatever its record says, so this comes after the recorded
    // width.
    if (FIsSelector) {
        FInvisibleWidth = 14;
        SetWidth(14);
    }
}

// ---- the grid's record ---------------------------------------------------------------------------------

void TVelmDBGridLayoutStore::Read(IVelmReader *Reader)
{
    if (TestareMode)
        return;
    // An exception stops the reading where it happens: columns already read keep their new values,
    // and the reordering in ReadChild may not have run.
    try {
        ReadChild(QStringLiteral("Grid"), Reader);
    } catch (const Exception &) {
    }
}

// Unlike Read, this lets an exception through to the caller; WriteFile catches it.
void TVelmDBGridLayoutStore::Write(IVelmWriter *Writer)
{
    if (TestareMode)
        return;
    WriteChild(QStringLiteral("Grid"), Writer);
    Writer->Flush();
}

void TVelmDBGridLayoutStore::WriteChild(const QString &ParentKey, IVelmWriter *Writer)
{
    const QString prefix = ParentKey + u'@' + FGrid.Name();
    for (int i = 0; i < FGrid.Columns()->Count(); ++i)
        FGrid.VelmColumns()->Items(i)->WriteChildObj(prefix, Writer);
}

void TVelmDBGridLayoutStore::ReadChild(const QString &ParentKey, IVelmReader *Reader)
{
    const int count = FGrid.Columns()->Count();
    // Done before the records are read, because ReadChildObj restores a sort only on a column with
    // FSortable set.
    if (ParentKey == u"View")
        for (int i = 0; i < count; ++i)
            FGrid.VelmColumns()->Items(i)->SetSortable(true);
    const QString prefix = ParentKey + u'@' + FGrid.Name();
    for (int i = 0; i < count; ++i)
        FGrid.VelmColumns()->Items(i)->ReadChildObj(prefix, Reader);
    // Fills the places from left to right, so a move never disturbs a place already settled. With
    // A, B, C recorded at 2, 0, 1, place 0 gives B, A, C, place 1 gives B, C, A, and place 2 finds
    // A there. The search starts again for each place because SetIndex changes the order Items is
    // read in. Of columns with the same number only the first found is moved.
    for (int pos = 0; pos < count; ++pos)
        for (int j = 0; j < count; ++j)
            if (FGrid.VelmColumns()->Items(j)->InternalIndex() == pos) {
                FGrid.VelmColumns()->Items(j)->SetIndex(pos);
                break;
            }
    // One column stays sorted: if several came back with a sort way, the last in the new order
    // wins. Each way is cleared in the loop, so the winner's is kept in way.
    TVelmDBColumn *sorted = nullptr;
    uint8_t way = 0;
    for (int i = 0; i < count; ++i) {
        TVelmDBColumn *c = FGrid.VelmColumns()->Items(i);
        c->SetDynamicWidth(true);
        if (c->SortedWay() != 0) {
            sorted = c;
            way = c->SortedWay();
        }
        c->SetSortedWay(0);
    }
    if (sorted) {
        sorted->SetSortedWay(0);
        // Emptied so that SetSortedColumn starts with no sorted column, even when ReadChildObj had
        // already chosen this one. The way is set after it.
        FGrid.FSortedColumn = nullptr;
        FGrid.SetSortedColumn(sorted);
        sorted->SetSortedWay(way);
    }
    FGrid.ResetVisibleColls();
}

void TVelmDBGridLayoutStore::ReadFile(const QString &FileName)
{
    try {
        // The path must be set before the reader is asked for. Release stands ahead of GetReader,
        // so the reader is released even when GetReader or Read throws.
        TVelmPersistenceConfig::SetPersistencePath(FileName);
        struct Release {
            ~Release() { TVelmPersistenceConfig::ReleaseReader(); }
        } release;
        Read(TVelmPersistenceConfig::GetReader());
    } catch (const Exception &) {
        // a missing or unreadable layout leaves the grid as it is
    }
}

void TVelmDBGridLayoutStore::WriteFile(const QString &FileName)
{
    try {
        TVelmPersistenceConfig::SetPersistencePath(FileName);
        // Leaving the block by an exception releases the writer before the catch below runs.
        struct Release {
            ~Release() { TVelmPersistenceConfig::ReleaseWriter(); }
        } release;
        Write(TVelmPersistenceConfig::GetWriter());
    } catch (const Exception &) {
        // an unwritable layout is not the user's concern at this point: the grid stays as it is
    }
}

// ---- the grid's layout members -----------------------------------------------------------------------

void TVelmDBCustomGrid::ReadObj(IVelmReader *Reader) { FLayout->Read(Reader); }
void TVelmDBCustomGrid::WriteObj(IVelmWriter *Writer) { FLayout->Write(Writer); }
void TVelmDBCustomGrid::WriteChildObj(const QString &ParentKey, IVelmWriter *Writer) { FLayout->WriteChild(ParentKey, Writer); }
void TVelmDBCustomGrid::ReadChildObj(const QString &ParentKey, IVelmReader *Reader) { FLayout->ReadChild(ParentKey, Reader); }
void TVelmDBCustomGrid::ReadConfigFile(const QString &FileName) { FLayout->ReadFile(FileName); }
void TVelmDBCustomGrid::WriteConfigFile(const QString &FileName) { FLayout->WriteFile(FileName); }
