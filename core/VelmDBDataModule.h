#pragma once
// The base of the data modules: the connection that the module's datasets take when they have
// none of their own.
#include "Component.h"

class TFDConnection;

// Stands on TComponent until the form library's data module is in.
class TVelmDBModule : public TComponent {
public:
    explicit TVelmDBModule(TComponent *AOwner) : TComponent(AOwner) {}
    TVelmDBModule(TComponent *AOwner, TFDConnection *UseSQLConnection) : TComponent(AOwner), FSQLConnection(UseSQLConnection) {}

    TFDConnection *SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TFDConnection *Value) { FSQLConnection = Value; }

private:
    TFDConnection *FSQLConnection = nullptr;   // not owned
};
