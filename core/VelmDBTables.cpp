#include "core/VelmDBTables.h"

#include "platform/db/FDDataSet.h"
#include "platform/rtl/TypInfo.h"

VL_BEGIN_CLASS(TVLDateTimeField, TDateTimeField)
VL_END_CLASS

void TVLDateTimeField::SetAsDateTime(TDateTime Value)
{
    auto *owner = dynamic_cast<TFDDataSet *>(Owner());
    if (Value != 0 || !owner) {
        TDateTimeField::SetAsDateTime(Value);
        return;
    }
    // the inherited setter refuses a browsing dataset, so the edit comes first
    if (TDataSet *ds = DataSet(); ds && ds->State() != dsEdit && ds->State() != dsInsert && ds->State() != dsSetKey)
        ds->Edit();
    Clear();
}

void InitializeVelmDBTables()
{
    RegisterClass(TVLDateTimeField::StaticClass());
    SetDefaultFieldClass(ftDateTime, [](TComponent *Owner) -> TField * { return new TVLDateTimeField(Owner); });
}

void FinalizeVelmDBTables() { SetDefaultFieldClass(ftDateTime, nullptr); }
