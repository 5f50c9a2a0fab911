#pragma once
// The pool of further database sessions, cloned from the main connection on demand.
#include "core/VelmSQLConnection.h"

#include <QList>

class TConnectionInstance : public TVelmSQLConnection {
public:
    using TVelmSQLConnection::TVelmSQLConnection;

    bool Busy = false;             // lent out; cleared by its holder
    int VL_ConnectionIndex = 0;    // where it was added; kept when earlier entries go
    bool FirmaChanged = false;     // the four flags: set by the pool, cleared by the holder
    bool LunaChanged = false;
    bool SubunitChanged = false;
    bool UserChanged = false;
};

class TConnectionList : public TObject {
public:
    TConnectionList() = default;
    ~TConnectionList() override;
    TConnectionList(const TConnectionList &) = delete;
    TConnectionList &operator=(const TConnectionList &) = delete;

    bool IsEmpty() const { return FConnectionList.isEmpty(); }
    int Count() const { return int(FConnectionList.size()); }
    TConnectionInstance *Items(int Index) const { return FConnectionList.at(Index); }

    void Emptylist();
    // Closes, frees and removes it; a connection not in the pool changes nothing.
    void ReleaseConection(TConnectionInstance *aConnection);
    void ResetUserChanged();
    void ResetFirmaChanged();
    void ResetLunaChanged();
    void ResetSubunitChanged();
    void ResetAllChanged();
    // The first connection not busy, or a new one cloned from MainConnection; it comes back busy.
    TConnectionInstance *GetaFreeConnection();

    TNotifyEvent OnNewConnectioAdded;
    TNotifyEvent OnGetAFreeConnection;

private:
    QList<TConnectionInstance *> FConnectionList;   // owned
};

// The unit's initialisation creates ConnectionPool (VelmGlobals.h), its finalisation frees it.
void VelmVora32GlobalInitialization();
void VelmVora32GlobalFinalization();
