#pragma once
// The base of the data modules: the connection that the module's datasets take when they have
// none of their own.
#include "platform/vcl/Forms.h"

class TFDConnection;

class TVelmDBModule : public TDataModule {
public:
    explicit TVelmDBModule(TComponent *AOwner) : TDataModule(AOwner) {}
    TVelmDBModule(TComponent *AOwner, TFDConnection *UseSQLConnection) : TDataModule(AOwner), FSQLConnection(UseSQLConnection) {}

    TFDConnection *SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TFDConnection *Value) { FSQLConnection = Value; }
    int UseCount() const { return FUseCount; }   // users of a shared instance

private:
    TFDConnection *FSQLConnection = nullptr;   // not owned
    int FUseCount = 0;
};
