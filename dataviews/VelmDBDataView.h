#pragma once
// Data views: the definition a data module holds and the run-time properties of an opened view.
// Stand-ins until the data-views issue lands: only what the record-editing tables call of them is
// here (the package of the view's procedures, the current record, the re-read after a post or a
// delete). Missing: view modes and datasets, rights, search forms, the events copied from the
// definition, SQL filters, recent records.
#include "platform/rtl/Component.h"

class TVelmDBSQLTable;
class TVelmDBTable;

class TVelmDBDataViewInfo : public TComponent {
    VL_CLASS(TVelmDBDataViewInfo)
    using TComponent::TComponent;
    ~TVelmDBDataViewInfo() override;

    QString Package;   // the server package holding the view's six record procedures
    bool Detailed = false;   // the view uses the detailed browse form; its datasets hold the module
    TVelmDBTable *Table() const { return FTable; }
    void SetTable(TVelmDBTable *Value);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TVelmDBTable *FTable = nullptr;   // the edit table; not owned
};

class TVelmDBDataViewProps : public TComponent {
    VL_CLASS(TVelmDBDataViewProps)
    // AOwner is the view dataset (a TVelmDBSQLTable; anything else raises EInvalidCast); when its
    // owner is a view definition, that becomes Info.
    explicit TVelmDBDataViewProps(TComponent *AOwner);
    ~TVelmDBDataViewProps() override;

    bool MustResetCache = false;   // set by a master table after a post: cached texts are stale

    TVelmDBDataViewInfo *Info() const { return FInfo; }
    void SetInfo(TVelmDBDataViewInfo *Value);
    TVelmDBTable *Table() const { return FTable; }
    TVelmDBSQLTable *View() const { return FXView; }
    TComponent *EditForm() const { return nullptr; }   // no search form yet
    unsigned FormIdent() const;                          // ERangeError outside 32 bits
    // The key (field 0) of the view's current row; 0 while the edit table inserts, for an empty
    // view and on any failure. The view is opened when it is closed.
    int CrtRecCod() const;
    bool IsBof() const;
    bool IsEof() const;
    // Re-reads the view after record Code was posted or deleted: reopens it and, while the edit
    // table inserts or edits, goes to Code; otherwise back to the row number it had.
    void RefreshCrtRecord(int Code);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TVelmDBDataViewInfo *FInfo = nullptr;   // not owned
    TVelmDBTable *FTable = nullptr;         // not owned
    TVelmDBSQLTable *FXView = nullptr;      // the owner
};

class TDataSet;
// The view properties of a dataset (those it owns), or nil. The data views issue gives every view
// dataset its generic interface; until then the properties are found among its components.
TVelmDBDataViewProps *GetDataViewProps(TDataSet *DataSet);
