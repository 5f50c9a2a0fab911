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

// ---- the form-input recorder
// A template of input steps per data-entry form, kept as a memory-table file in the form's
// recorder folder (beside the program: "Accel/" + the form's name + "_" + its caption's letters),
// with the current template's name in that folder's "Wizzard.ini".
class TComponent;
class TFDMemTable;
class TForm;
class TTimer;

// One tick of the recorder forms' fade: in by 50 up to opaque (the tick past it stops the timer), or
// out by 50 until transparent, when the form closes with mrOk.
void RecorderFadeTick(TForm *Form, TTimer *Timer, bool FadingIn);

enum recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio, recCombobox, recTab };

class TRecordObj : public TObject {
public:
    // The kind; 0 for no control. A radio button stands for its radio group.
    int InitForRec(TComponent *aCtrl);
    // The control of that name on Owner (or on its first navigator toolbar holding one, for a button
    // step); a step whose control is gone becomes recNone and is skipped on playback.
    int InitForPlay(TComponent *Owner, const QString &aCtrlName, const QString &aLabel, const QString &aValue,
                    int aCtrlType, bool xIsValueDefault, bool xIsValueModify);
    // Asks the user what the step does (the pick list at the control); the kind, or 0 when cancelled.
    int ExecuteRec();
    // 1 to go on, -1 to go back one step.
    int PlayRec();

    TComponent *Ctrl = nullptr;   // not owned
    QString CtrlName;
    QString Value;
    QString sLabel;
    bool IsValueDefault = false;
    bool IsValueModify = false;
    recType CtrlType = recNone;
    bool AbortRec = false;
};

class TAccellObj : public TObject {
public:
    explicit TAccellObj(TForm *AOwner);
    ~TAccellObj() override;
    TAccellObj(const TAccellObj &) = delete;
    TAccellObj &operator=(const TAccellObj &) = delete;

    void DoRec(TComponent *aCtrl);
    // The template editor chooses the template; true when recording goes on (an existing template
    // is continued, a missing one started).
    bool MakeStruct();
    // The current template's steps; false when its file is missing or cannot be read.
    bool Load();
    // Plays the steps while PlayMode stays set.
    void Execute(bool &PlayMode);
    // Writes the recorded steps (when there are any) and shows them in the template editor; its
    // modal result, or 2 when nothing was being recorded.
    int Save();
    void EmptyColl();
    // The folder of a form, ending in "/", from its name and its caption's letters A-Z and a-z.
    static QString RecorderFolder(const TForm *AForm);
    QString TemplateFileName() const { return TablePath + TableName + QStringLiteral(".FDS"); }

    TForm *Form;   // not owned
    TFDMemTable *Table = nullptr;   // owned
    QString TablePath;
    QString TableName;
    QList<TRecordObj *> AccelColl;   // owned
    TRecordObj *RecObj = nullptr;
};

// Put before a form's name in its recorder folder; nothing in this system sets it.
extern QString RecorderUserPrefix;
// The template file's table: Order, Name, Type, Label, Value, IsDefault, IsModify, with the index
// "Order"; Wide makes Label and Value wide strings (a recording), else 8-bit ones (the editor).
void DefineTemplateTable(TFDMemTable *Table, bool Wide);
// Loads a template file into Table and makes "Order" its current index; EFDException for a damaged
// file, EDatabaseError (Table then closed) for a table of another structure than a template's.
void LoadTemplateTable(TFDMemTable *Table, const QString &FileName);
