#pragma once
// Process-wide services of the dataset layer: the SQL text holders of the data views, the
// lookup-text cache, the change audit written to Pass_MODIF, and the customizers manager.
#include "platform/rtl/Classes.h"

#include <QString>
#include <cstdint>

class TDataSet;
class TVelmGlobalCustomizersManager;

// SQL text of a data view, handed out with its placeholders resolved. The plain holder names an
// object: a bare name gets DBOwnerPrefix in front, a qualified one has "<owner>" and "<admin>"
// resolved.
class TVelmDBSQLProperty : public TStringList {
public:
    TVelmDBSQLProperty() = default;

    QString DBOwnerPrefix() const { return FDBOwnerPrefix; }
    void SetDBOwnerPrefix(const QString &Value) { FDBOwnerPrefix = Value; }
    QString SQLWithOwner() const { return GetSQLWithOwner(); }
    QString SimpleFilter() const { return FSimpleFilter; }
    void SetSimpleFilter(const QString &Value);
    bool FilteringEnabled() const { return FFilteringEnabled; }
    void SetFilteringEnabled(bool Value) { FFilteringEnabled = Value; }
    bool IsSQL() const { return FIsSQL; }   // the text is a marked statement

    virtual QString GetSQLWithOwner() const;
    virtual QString GetSQLExtra() const { return {}; }
    virtual void TextChanged() {}

protected:
    void Changed() override;

    QString FSimpleFilter;
    QString FDBOwnerPrefix;
    bool FIsSQL = false;
    bool FFilteringEnabled = false;
};

// A whole statement marked with "<owner>" (the prefix as stored, no dot added) and "<admin>".
class TVelmDBMarkedSQLProperty : public TVelmDBSQLProperty {
public:
    QString GetSQLWithOwner() const override;
    void TextChanged() override { FIsSQL = true; }
};

// A marked statement with a simple filter for "<where_filter>", "<and_filter>" and "<pk_code>";
// with filtering off the three are removed.
class TVelmDBPatternSQLProperty : public TVelmDBMarkedSQLProperty {
public:
    TVelmDBPatternSQLProperty();
    ~TVelmDBPatternSQLProperty() override;

    TStringList *Patterns() const { return FPatterns; }   // kept for the holder's users
    QString GetSQLWithOwner() const override;

private:
    TStringList *FPatterns;   // owned
};

// A holder class as the view definitions keep it: creates an empty holder of its class.
using TVelmDBSQLPropertyClass = TVelmDBSQLProperty *(*)();
template <class T> TVelmDBSQLProperty *CreateSQLProperty() { return new T; }

TVelmGlobalCustomizersManager *GlobalCustomizersManager();

// ---- lookup texts
// The display text of record Id of TableName: Fields (";"-separated) joined by the server with a
// carriage return (Separator "#") or ";". Asked once per table, id and field list; empty when the
// server call failed, which is not cached.
QString GetTextFromServer(const QString &TableName, const QString &KeyField, const QString &Fields, int64_t Id,
                          const QString &Separator, bool UpperCaseNames);
// Forgets every text of one record (the table name is compared upper-cased).
void InvalidateLookupText(const QString &TableName, int64_t Id);
void ClearLookupTextCache();
// Whether the cache exists (for the unit's users and tests).
bool LookupTextCacheExists();
// PostgreSQL's numbers in a decoded text: a real number loses the trailing zeros of its fraction
// and takes the process's decimal separator; every other piece stays as it is.
QString CleanPgNumbers(const QString &Text);

// ---- change audit
// Pending audit rows (person, table, field, old value, new value, explanation by position); nil
// unless the application provides them.
extern TDataSet *PendingModifRows;
extern bool NotifyModifDebug;
// Writes the pending rows of TableName (without its "TMP_" prefix) to Pass_MODIF for record Id, in
// one block, then takes them out of PendingModifRows. A failure is shown and the rows stay.
// ERangeError when Id does not fit 32 bits.
void NotifyModif(const QString &TableName, int64_t Id);
QString IntToStr11(int32_t Value);
// Key as the 32-bit record key a view or a table keeps. A key that does not fit is never cut into
// another one: ERangeError "<Whose> (<Key>) is beyond the 32-bit range of record keys".
int32_t RecordKey32(int64_t Key, const QString &Whose);

// Unit initialisation: the customizers manager; the finalisation frees it and the cache.
void InitializeVelmDBCtrl32Global();
void FinalizeVelmDBCtrl32Global();
