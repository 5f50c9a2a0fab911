#pragma once
// The base of the data modules: holds the connection its datasets use, opens the record-editing
// tables marked for it, and can be shared by several forms through a use count; a shared
// instance is made again when its connection's admin schema changed since it was handed out.
#include "platform/db/FDComp.h"
#include "platform/vcl/Forms.h"

class TVelmDBModule;
class TVelmDBTable;

// How AllocModule makes a module of a class: CreateModule<TMyModule>.
using TVelmDBModuleClass = TVelmDBModule *(*)(TComponent *AOwner, TFDConnection *UseSQLConnection);

class TVelmDBModule : public TDataModule {
    VL_CLASS(TVelmDBModule)
    explicit TVelmDBModule(TComponent *AOwner);
    // The constructor of shared instances; the components are not touched, the query datasets
    // take the connection when they open.
    TVelmDBModule(TComponent *AOwner, TFDConnection *UseSQLConnection);
    ~TVelmDBModule() override;
    // After the resource is read: the tables marked ModuleOpen open.
    void AfterConstruction() override;

    TFDConnection *SQLConnection() const { return FSQLConnection; }
    // Also handed to every component that publishes "SQLConnection" or "DBConnection".
    void SetSQLConnection(TFDConnection *Value);
    int UseCount() const { return FUseCount; }
    TVelmDBModule **Addr() const { return FAddr; }
    void SetAddr(TVelmDBModule **Value) { FAddr = Value; }
    TNotifyEvent OnAlloc;   // an existing instance is handed out again
    QString LastAdmin;      // the connection's Admin when the instance was allocated

    // Shows the record whose field FieldName holds Code; descendants do it.
    virtual void ShowRecord(int Code, const QString &FieldName) { (void)Code; (void)FieldName; }
    // The first master table of the module in component order, nil when there is none.
    TVelmDBTable *MasterTable() const;

    // Module nil: a new instance (owner the application) with use count 1. An instance whose
    // connection's Admin changed since: freed and made again; when that fails the operator is told
    // and the caller's action aborts silently (EAbort), Module nil. Otherwise one more user.
    // UseSQLConnection must be a TVelmSQLConnection.
    static void AllocModule(TVelmDBModule *&Module, TVelmDBModuleClass ModuleClass, TFDConnection *UseSQLConnection);
    // One user less; at none the instance is freed and Module set to nil.
    static void ReleaseModule(TVelmDBModule *&Module);

private:
    void ActivateTables(bool Active);

    int FUseCount = 0;
    TFDConnection *FSQLConnection = nullptr;   // not owned
    TVelmDBModule **FAddr = nullptr;           // the variable holding the shared instance
};

template <class T> TVelmDBModule *CreateModule(TComponent *AOwner, TFDConnection *UseSQLConnection)
{
    return New<T>(AOwner, UseSQLConnection);
}

// The connection a module gets in a form designer so that its datasets can be edited there; it is
// never written into a form resource. This platform has no designer and writes no resources, so
// modules never make one; the class is kept for the resources that name it.
class TNotPersistentSQLConnection : public TFDConnection {
    VL_CLASS(TNotPersistentSQLConnection)
    explicit TNotPersistentSQLConnection(TComponent *AOwner = nullptr);
};

// The module that opens a record for the grids and lookups (ShowRecord); nothing here assigns it.
extern TVelmDBModule *RecordViewerModule;
