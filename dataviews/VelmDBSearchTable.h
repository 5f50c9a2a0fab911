#pragma once
// The query datasets under the view datasets, and a view definition's stored search configuration.
// The plain search table serves the views whose SQL the definition hands over once; the direct
// tables take their SQL from the definition before every open and fill the filter placeholders.
#include "core/VelmDBSQLTable.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"

#include <QVariantList>
#include <memory>

class TStringList;
class TVelmDBSQLProperty;
class TVelmDBPatternSQLProperty;

VL_ENUM(TVelmDBSearchType, stSQL, stTable, stNone)

// Stored and copied with its definition; nothing reads it.
class TVelmDBDataViewCfg : public TComponent {
    VL_CLASS(TVelmDBDataViewCfg)
    explicit TVelmDBDataViewCfg(TComponent *AOwner = nullptr);
    ~TVelmDBDataViewCfg() override;
    void Assign(TPersistent *Source) override;

    TStringList *SearchFields() const { return FSearchFields.get(); }
    TStringList *SearchBookmarks() const { return FSearchBookmarks.get(); }
    TStringList *SearchIndexes() const { return FSearchIndexes.get(); }
    TStringList *Fields() const { return FFields.get(); }
    QString SearchTableName;
    int DefaultBookmarkIdx = -1;
    QString PrimaryKeyField;
    QString PrimaryKeyName;

private:
    std::unique_ptr<TStringList> FSearchFields, FSearchBookmarks, FSearchIndexes, FFields;
};

// A read-only query dataset with its own SQL text holder. Its search and key operations do
// nothing: the grids and search forms that call them keep the dataset where it stands.
class TVelmDBSearchTable : public TVelmDBSQLTable, public IVelmDBOwnSearch {
    VL_CLASS(TVelmDBSearchTable)
    explicit TVelmDBSearchTable(TComponent *AOwner = nullptr);
    ~TVelmDBSearchTable() override;

    // The value written is ignored: the type stays stNone.
    TVelmDBSearchType SearchType() const { return FSearchType; }
    void SetSearchType(TVelmDBSearchType) {}
    TVelmDBSQLProperty *SQLProps() const { return FSQLProps.get(); }
    // Copies the holder (nil is ignored); the dataset's SQL becomes its text.
    void SetSQLProps(const TVelmDBSQLProperty *Value);
    bool IsReloading() const { return false; }

    bool CanModify() const override { return false; }
    bool CheckSwitchToFieldIndex(const QString &) { return false; }
    void SwitchToFieldIndex(const QString &FieldName) override { (void)FieldName; }
    void FindNearest(const QVariantList &KeyValues) override { (void)KeyValues; }
    bool FindKey(const QVariantList &) { return false; }
    void RefreshCrtRecord() {}
    bool IsBOF() const { return !Active() || Bof() || RecNo() <= 1; }
    bool IsEOF() const { return !Active() || Eof() || RecNo() == RecordCount(); }
    // Goes to the record whose key (the first field) is Code; false, and no move, when absent.
    bool LocateByPK(int64_t Code);

protected:
    void DoBeforeOpen() override;

private:
    TVelmDBSearchType FSearchType = stNone;
    std::unique_ptr<TVelmDBSQLProperty> FSQLProps;
};

class TVelmDBDirectSearchTable : public TVelmDBSQLTable {
    VL_CLASS(TVelmDBDirectSearchTable)
    explicit TVelmDBDirectSearchTable(TComponent *AOwner = nullptr);
    ~TVelmDBDirectSearchTable() override;

    TVelmDBSQLProperty *SQLProps() const { return FSQLProps.get(); }
    // Copies the holder (nil is ignored) with the connection's admin schema as its prefix; the SQL
    // becomes the holder's resolved text and an open dataset with a text is opened again.
    void SetSQLProps(const TVelmDBSQLProperty *Value);
    virtual TVelmDBSQLProperty *CreateSQLProperty();
    bool LocateByPK(int64_t Code);

    // Kept on the current record when the dataset is open.
    void SetFiltered(bool Value);
    void SetFilter(const QString &Value);

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    // The filter put into the placeholders; the plain direct table has none.
    virtual bool UsesSQLFilter() const { return false; }
    virtual QString SQLFilter() const { return {}; }

    std::unique_ptr<TVelmDBSQLProperty> FSQLProps;
};

class TVelmDBFilteredDirectSearchTable : public TVelmDBDirectSearchTable {
    VL_CLASS(TVelmDBFilteredDirectSearchTable)
    explicit TVelmDBFilteredDirectSearchTable(TComponent *AOwner = nullptr);
    ~TVelmDBFilteredDirectSearchTable() override;

    QString SimpleSQLFilter() const;
    // Stored; an open dataset with filtering on reopens with it.
    void SetSimpleSQLFilter(const QString &Value);
    bool SQLFilteringEnabled() const { return FSQLFilteringEnabled; }
    void SetSQLFilteringEnabled(bool Value);
    // Brings record Code, read by the key query SQLFilteredByPK, into the view without reopening
    // it: appended while the master inserts, else written over the current row.
    void RefreshAtPK(TVelmDBPatternSQLProperty *SQLFilteredByPK, int Code, TVelmDBNetState MasterState);
    TVelmDBSQLTable *PKDataset() const { return FPKDataset; }

protected:
    bool UsesSQLFilter() const override { return true; }
    QString SQLFilter() const override;

private:
    bool FSQLFilteringEnabled = false;
    TVelmDBSQLTable *FPKDataset = nullptr;   // owned as a component
};

// Set while a direct view opens (from its before-open step to its after-open step).
extern bool ViewOpening;
