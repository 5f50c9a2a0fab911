/*
 * Owns the cloned database sessions and lends them out through their Busy flag. GetaFreeConnection
 * reuses an idle session or prepares a new one; the holder clears Busy to give it back, while
 * ReleaseConection destroys it. The Reset methods tell every pooled session, lent or idle, that
 * the user, company, month or subunit has changed.
 */
#include "core/VelmVora32Global.h"

#include "core/VelmGlobals.h"

#include <memory>

TConnectionList::~TConnectionList() { Emptylist(); }

void TConnectionList::Emptylist()
{
    // The list is emptied before anything closes, so code that runs during a Close finds no
    // half-freed entries. Lent connections are deleted as well; their holders must have finished
    // with them.
    const QList<TConnectionInstance *> all = FConnectionList;
    FConnectionList.clear();
    for (TConnectionInstance *c : all) {
        c->Close();
        delete c;
    }
}

void TConnectionList::ReleaseConection(TConnectionInstance *aConnection)
{
    const qsizetype i = FConnectionList.lastIndexOf(aConnection);
    if (i < 0)
        return;
    FConnectionList.removeAt(i);
    aConnection->Close();
    delete aConnection;
}

void TConnectionList::ResetUserChanged()
{
    // Despite the name this raises the flag; the holder lowers it after reacting.
    for (TConnectionInstance *c : FConnectionList)
        c->UserChanged = true;
}

void TConnectionList::ResetFirmaChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->FirmaChanged = true;
}

void TConnectionList::ResetLunaChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->LunaChanged = true;
}

void TConnectionList::ResetSubunitChanged()
{
    for (TConnectionInstance *c : FConnectionList)
        c->SubunitChanged = true;
}

void TConnectionList::ResetAllChanged()
{
    ResetUserChanged();
    ResetFirmaChanged();
    ResetLunaChanged();
    ResetSubunitChanged();
}

TConnectionInstance *TConnectionList::GetaFreeConnection()
{
    for (TConnectionInstance *c : FConnectionList) {
        if (c->Busy)
            continue;
        c->Busy = true;
        if (OnGetAFreeConnection)
            OnGetAFreeConnection(c);
        return c;
    }
    if (!MainConnection)
        throw Exception(QStringLiteral("GetaFreeConnection: there is no main connection to clone"));
    // a connection that fails its session set-up is not lent out and not kept
    auto c = std::make_unique<TConnectionInstance>();
    c->CloneProperties(MainConnection);
    for (const char *name : {"User_Name", "Password"})
        c->Params()->SetValues(QString::fromLatin1(name), MainConnection->Params()->Values(QString::fromLatin1(name)));
    // All four change flags start raised, so the first holder treats user, company, month and
    // subunit as new.
    c->Busy = c->FirmaChanged = c->LunaChanged = c->SubunitChanged = c->UserChanged = true;
    // The handler sees the connection before its session set-up and before it is counted in the
    // pool.
    if (OnNewConnectioAdded)
        OnNewConnectioAdded(c.get());
    c->SetSessionSetings();
    // Sets where names without a schema are looked up, which statements rely on once
    // ApplySQLPlaceholders has removed "<owner>.".
    if (IsPostgres)
        c->ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + c->Admin() + QStringLiteral(", ZURIZORIV"), true);
    else
        c->ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + c->Admin());
    // Ownership passes to the list here; until then the unique_ptr frees the connection if a step
    // above raises.
    FConnectionList.append(c.get());
    c->VL_ConnectionIndex = int(FConnectionList.size()) - 1;
    return c.release();
}

void VelmVora32GlobalInitialization() { ConnectionPool = new TConnectionList; }

void VelmVora32GlobalFinalization()
{
    delete ConnectionPool;
    ConnectionPool = nullptr;
}
