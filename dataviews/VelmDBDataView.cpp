#include "dataviews/VelmDBDataView.h"

#include "platform/db/DB.h"

#include "core/VelmDBSQLTable.h"
#include "core/VelmDBTables.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"

#include <algorithm>
#include <limits>

VL_BEGIN_CLASS(TVelmDBDataViewInfo, TComponent)
    .Prop("Package", &TVelmDBDataViewInfo::Package, &TVelmDBDataViewInfo::Package)
    .Prop("Table", &TVelmDBDataViewInfo::Table, &TVelmDBDataViewInfo::SetTable)
VL_END_CLASS

TVelmDBDataViewInfo::~TVelmDBDataViewInfo() { SetTable(nullptr); }

void TVelmDBDataViewInfo::SetTable(TVelmDBTable *Value)
{
    if (FTable)
        FTable->RemoveFreeNotification(this);
    FTable = Value;
    if (FTable)
        FTable->FreeNotification(this);
}

void TVelmDBDataViewInfo::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FTable)
        FTable = nullptr;
}

VL_BEGIN_CLASS(TVelmDBDataViewProps, TComponent)
VL_END_CLASS

TVelmDBDataViewProps::TVelmDBDataViewProps(TComponent *AOwner) : TComponent(AOwner)
{
    FXView = dynamic_cast<TVelmDBSQLTable *>(AOwner);
    if (!FXView)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    if (auto *info = dynamic_cast<TVelmDBDataViewInfo *>(AOwner->Owner()))
        SetInfo(info);
}

TVelmDBDataViewProps::~TVelmDBDataViewProps()
{
    try {
        if (FTable && FTable->CurrentView() == this)
            FTable->SetCurrentView(nullptr);
    } catch (const Exception &) {
    }
}

void TVelmDBDataViewProps::SetInfo(TVelmDBDataViewInfo *Value)
{
    if (Value == FInfo)
        return;
    if (FInfo)
        FInfo->RemoveFreeNotification(this);
    if (FTable)
        FTable->RemoveFreeNotification(this);
    FInfo = Value;
    FTable = FInfo ? FInfo->Table() : nullptr;
    if (FInfo)
        FInfo->FreeNotification(this);
    if (FTable)
        FTable->FreeNotification(this);
}

void TVelmDBDataViewProps::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FTable)
        FTable = nullptr;
    if (AComponent == FInfo)
        FInfo = nullptr;
}

unsigned TVelmDBDataViewProps::FormIdent() const
{
    if (Tag < 0 || uint64_t(Tag) > std::numeric_limits<unsigned>::max())
        throw ERangeError(QStringLiteral("Range check error"));
    return unsigned(Tag);
}

int TVelmDBDataViewProps::CrtRecCod() const
{
    try {
        if (FTable && FTable->NetState() == dsNetInsert)
            return 0;
        if (!FXView->Active())
            FXView->Open();
        if (FXView->RecNo() < 1)
            return 0;
        return FXView->Fields()->Fields(0)->AsInteger();
    } catch (const Exception &) {
        return 0;
    }
}

bool TVelmDBDataViewProps::IsBof() const
{
    return !FXView->Active() || FXView->Bof() || FXView->RecNo() == 1;
}

bool TVelmDBDataViewProps::IsEof() const
{
    return !FXView->Active() || FXView->Eof() || FXView->RecNo() == FXView->RecordCount();
}

void TVelmDBDataViewProps::RefreshCrtRecord(int Code)
{
    const int recNo = FXView->RecNo();
    FXView->Close();
    FXView->Open();
    const bool editing = FTable && (FTable->NetState() == dsNetInsert || FTable->NetState() == dsNetEdit);
    if (Code >= 0 && editing && FXView->Locate(FXView->Fields()->Fields(0)->FieldName(), Code))
        return;
    if (recNo > 0 && FXView->RecordCount() > 0)
        FXView->SetRecNo(std::min(recNo, FXView->RecordCount()));
}

TVelmDBDataViewProps *GetDataViewProps(TDataSet *DataSet)
{
    if (!DataSet)
        return nullptr;
    for (int I = 0; I < DataSet->ComponentCount(); ++I)
        if (auto *P = dynamic_cast<TVelmDBDataViewProps *>(DataSet->Components(I)))
            return P;
    return nullptr;
}
