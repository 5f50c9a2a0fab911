/*
 * Hands a connection to a module's components, opens its marked tables after construction and
 * closes them on destruction, and shares one instance among several users by a count. AllocModule
 * keeps the address of the caller's variable in the instance, and the destructor sets that
 * variable to null, so the variable must outlive the module. Each AllocModule needs its
 * ReleaseModule: after two allocations the first release leaves a count of 1, the second frees the
 * module.
 */
#include "core/VelmDBDataModule.h"

#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmSQLConnection.h"
#include "core/uCustomStrings.h"
#include "core/VelmEntries.h"

#include "platform/rtl/TypInfo.h"

VL_BEGIN_CLASS(TVelmDBModule, TDataModule)
    .Prop("SQLConnection", &TVelmDBModule::SQLConnection, &TVelmDBModule::SetSQLConnection).NoStore()
VL_END_CLASS

VL_BEGIN_CLASS(TNotPersistentSQLConnection, TFDConnection)
VL_END_CLASS

TNotPersistentSQLConnection::TNotPersistentSQLConnection(TComponent *AOwner) : TFDConnection(AOwner)
{
    ConnectionName.clear();
}

TVelmDBModule::TVelmDBModule(TComponent *AOwner) : TDataModule(AOwner) {}

TVelmDBModule::TVelmDBModule(TComponent *AOwner, TFDConnection *UseSQLConnection)
    : TDataModule(AOwner), FSQLConnection(UseSQLConnection)
{
}

TVelmDBModule::~TVelmDBModule()
{
    try {
        ActivateTables(false);
    } catch (const Exception &) {
        // a table that fails to close is freed with the module all the same
    }
    if (FAddr)
        *FAddr = nullptr;
}

void TVelmDBModule::AfterConstruction()
{
    TDataModule::AfterConstruction();
    // Unlike in the destructor, an error while opening a table is passed on to the code that makes
    // the module.
    ActivateTables(true);
}

void TVelmDBModule::ActivateTables(bool Active)
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *Table = dynamic_cast<TVelmDBTable *>(Components(i)); Table && Table->ModuleOpen())
            Table->SetActive(Active);
}

// LastAdmin stays as it was, so a connection with another admin makes the next AllocModule replace
// the instance.
void TVelmDBModule::SetSQLConnection(TFDConnection *Value)
{
    FSQLConnection = Value;
    for (int i = 0; i < ComponentCount(); ++i) {
        SetObjectPropByName(Components(i), QStringLiteral("SQLConnection"), Value);
        SetObjectPropByName(Components(i), QStringLiteral("DBConnection"), Value);
    }
}

TVelmDBModule *RecordViewerModule = nullptr;

TVelmDBTable *TVelmDBModule::MasterTable() const
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *Master = dynamic_cast<TVelmDBMasterTable *>(Components(i)))
            return Master;
    return nullptr;
}

void TVelmDBModule::AllocModule(TVelmDBModule *&Module, TVelmDBModuleClass ModuleClass, TFDConnection *UseSQLConnection)
{
    auto Create = [&] {
        Module = ModuleClass(Application, UseSQLConnection);
        Module->LastAdmin = AdminOf(Module->SQLConnection());
        Module->FUseCount = 1;
        Module->FAddr = &Module;
    };
    if (!Module) {
        Create();
        return;
    }
    if (Module->LastAdmin != AdminOf(Module->SQLConnection())) {
        // Copied now because the message after a failed rebuild needs it when the old instance is
        // gone.
        const QString Name = Module->Name();
        TVelmDBModule *Old = Module;
        Module = nullptr;
        // The old instance must go before the new one is made: its destructor nulls the shared
        // variable and would wipe out the new pointer.
        Old->Free();
        try {
            Create();
        } catch (const EAbort &) {
            throw;
        } catch (...) {
            Module = nullptr;
            CallVelmMessageDlg(
                MLCtrl32->mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq->Text(),
                Name, mtError, {mbOK}, mbOK, 0);
            throw EAbort(QStringLiteral("Operation aborted"));
        }
        return;
    }
    ++Module->FUseCount;
    if (Module->OnAlloc)
        Module->OnAlloc(Module);
}

void TVelmDBModule::ReleaseModule(TVelmDBModule *&Module)
{
    if (!Module)
        return;
    // A module that did not come from AllocModule has a count of 0; the test keeps it from going
    // negative, and the release frees it.
    if (Module->FUseCount > 0)
        --Module->FUseCount;
    if (Module->FUseCount == 0) {
        TVelmDBModule *Old = Module;
        Module = nullptr;
        Old->Free();
    }
}
