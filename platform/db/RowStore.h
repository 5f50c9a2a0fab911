#pragma once
// Where a dataset's rows live. A row source holds the rows as the driver received them and
// converts a cell only when it is read; the overlay of a row store holds the rows changed,
// inserted or deleted since; an order is a permutation of row ids, so a cursor, an index and a
// clone cursor are only different orders over one shared store.
#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection,
    ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};

// Typed reads of one cell. Every source answers every getter for every column, converting from
// what it holds; a getter on a NULL cell returns the type's zero.
class TRowSource {
public:
    virtual ~TRowSource() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    virtual bool IsNull(int row, int col) const = 0;
    virtual QString GetString(int row, int col) const = 0;
    virtual int64_t GetInt64(int row, int col) const = 0;
    virtual double GetDouble(int row, int col) const = 0;
    // Exact decimal text with "." ("12.50"), for BCD reads.
    virtual QString GetDecimal(int row, int col) const = 0;
    virtual bool GetBool(int row, int col) const = 0;
    virtual TDateTime GetDateTime(int row, int col) const = 0;
    virtual QByteArray GetBytes(int row, int col) const = 0;
    virtual QVariant GetVariant(int row, int col) const = 0;
};

// Rows held as values: the overlay, the edit buffer, scripted results and memory tables.
// Values are stored by the column's type: qint64, double, QString (text and decimals),
// bool, TDateTime as double, QByteArray; a null QVariant is NULL.
class TVariantRows : public TRowSource {
public:
    explicit TVariantRows(QList<TFieldType> types = {});
    int RowCount() const override { return int(FRows.size()); }
    int ColCount() const override { return int(FTypes.size()); }
    bool IsNull(int row, int col) const override;
    QString GetString(int row, int col) const override;
    int64_t GetInt64(int row, int col) const override;
    double GetDouble(int row, int col) const override;
    QString GetDecimal(int row, int col) const override;
    bool GetBool(int row, int col) const override;
    TDateTime GetDateTime(int row, int col) const override;
    QByteArray GetBytes(int row, int col) const override;
    QVariant GetVariant(int row, int col) const override;

    TFieldType ColType(int col) const { return FTypes.at(col); }
    int AppendRow(QList<QVariant> values = {});   // padded with NULLs; returns its index
    void ReserveRows(int count) { FRows.reserve(count); }
    void SetValue(int row, int col, const QVariant &v) { FRows[row][col] = v; }
    const QVariant &Value(int row, int col) const { return FRows.at(row).at(col); }

private:
    QList<TFieldType> FTypes;
    QList<QList<QVariant>> FRows;
};

// A permutation of row ids. An empty list with an identity count is the order of the source,
// kept without a per-row allocation.
class TRowOrder {
public:
    int Count() const { return FIdentity ? FCount : int(FRows.size()); }
    int RowId(int pos) const { return FIdentity ? pos : FRows[size_t(pos)]; }
    void SetIdentity(int count) { FIdentity = true; FCount = count; FRows.clear(); }
    void SetRows(std::vector<int> rows) { FIdentity = false; FRows = std::move(rows); }
    void InsertAt(int pos, int rowId);
    void RemoveAt(int pos);
    int PosOf(int rowId) const;   // -1 when absent

private:
    bool FIdentity = true;
    int FCount = 0;
    std::vector<int> FRows;
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// Source rows have the ids 0..N-1; inserted rows get ids from N on and live in the overlay. A
// row's status tells what the change log holds for it; committing the log keeps the current
// values and forgets the old ones, cancelling it puts the old ones back.
class TRowStore {
public:
    explicit TRowStore(std::shared_ptr<TRowSource> source);

    TRowSource *Source() const { return FSource.get(); }
    int SourceRowCount() const { return FSourceCount; }
    int RowIdCount() const { return std::max(FSourceCount, int(FStatus.size())); }
    int ColCount() const { return FOverlay.ColCount(); }

    // The source and the row within it that hold a row id's current values.
    const TRowSource *Locate(int rowId, int &row) const
    {
        if (rowId < FSourceCount && FCur.empty()) {
            row = rowId;
            return FSource.get();
        }
        return LocateSlow(rowId, row);
    }
    // The row's values when the log last started (nullptr for an inserted row).
    const TRowSource *LocateOld(int rowId, int &row) const;

    TUpdateStatus UpdateStatus(int rowId) const;
    bool IsLive(int rowId) const;   // neither deleted nor dropped
    // The seams of editing: a row's values to change, a new row, a deleted row. Each returns
    // the overlay row whose values are the row's from now on. Without keepOld the change is
    // committed at once, so a row the overlay holds already is changed where it is.
    int OverlayRow(int rowId, bool keepOld = true);
    // The new row goes before beforeRowId in the store's natural order, at the end for -1.
    int InsertRow(int &rowId, int beforeRowId = -1);
    void DeleteRow(int rowId);
    TVariantRows &Overlay() { return FOverlay; }
    // The row ids in source order: source rows first, then inserted ones; deleted rows left out.
    void LiveRows(TRowOrder &order) const;
    void LiveRows(std::vector<int> &rows) const;

    // The change log.
    int ChangeCount() const;
    std::vector<int> ChangedRows() const;   // row ids in the order of their ids
    void CommitRow(int rowId);
    void CancelRow(int rowId);
    void CommitAll();
    void CancelAll();

    // The datasets that read this store (a dataset and its clone cursors), told of new and
    // dropped rows.
    std::vector<class TDataSet *> Views;

private:
    const TRowSource *LocateSlow(int rowId, int &row) const;
    void Grow();

    std::shared_ptr<TRowSource> FSource;
    int FSourceCount;
    TVariantRows FOverlay;
    std::vector<int> FCur;           // row id -> overlay row of the current values, -1 = source row
    std::vector<int> FOld;           // row id -> overlay row of the old values, -1 = source row
    std::vector<uint8_t> FStatus;    // row id -> TUpdateStatus or kDropped (sized on first use)
    std::vector<int> FNatural;       // row ids in natural order once a row was put between others
};
