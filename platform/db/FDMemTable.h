#pragma once
// Memory tables: datasets whose rows live only in memory, made from field definitions, copied
// from another dataset or loaded from a file.
//
// Files: a binary format of our own, or XML when the name ends in ".xml" (any case). Both carry
// a format version and a CRC-32 of the content; a file that is short, damaged or of another
// kind is refused with EFDException before anything of the table changes. Files are written
// whole or not at all.
#include "platform/db/FDDataSet.h"

enum TFDStorageFormat { sfAuto, sfXML, sfBinary };

class TFDMemTable : public TFDDataSet {
    VL_CLASS(TFDMemTable)
    explicit TFDMemTable(TComponent *AOwner = nullptr);

    // An empty table of FieldDefs, opened. Closing drops the rows.
    void CreateDataSet();
    void EmptyDataSet();
    // Without a log a change is part of the rows at once (only with cached updates on).
    bool LogChanges = true;
    // The fields and rows of Source, from its first row; Source keeps its position.
    void CopyDataSet(TDataSet *Source, bool Structure = true);

    void SaveToFile(const QString &FileName, TFDStorageFormat Format = sfAuto);
    void LoadFromFile(const QString &FileName, TFDStorageFormat Format = sfAuto);

protected:
    bool LogsChanges() const override { return CachedUpdates() && LogChanges; }
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override {}   // the rows are here already

    std::shared_ptr<TRowStore> FData;   // rows made by CreateDataSet or LoadFromFile, until closed
};

// The client dataset: the same table, its change log kept unless LogChanges is off.
class TClientDataSet : public TFDMemTable {
    VL_CLASS(TClientDataSet)
    using TFDMemTable::TFDMemTable;
    void MergeChangeLog() { CommitUpdates(); }

protected:
    bool LogsChanges() const override { return LogChanges; }
};
