/*
 * Supplies the data views' start-up entries and plugs their keyboard dialog into a function
 * pointer of the core, so that lower tiers can call it without depending on this folder.
 */
#include "dataviews/DataViewsUnits.h"

#include "core/VelmEntries.h"
#include "dataviews/VelmDBAlphaKeys.h"
#include "dataviews/VelmDBButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBSearchBaseForm.h"

namespace {

// Adapts the shorter signature of CallDBAlphaKeys to ExecuteDB, fixing the remaining arguments.
int DBAlphaKeys(bool Parola, TWinControl *aAlignControl, TDataSource *aDataSource, const QString &aDataField,
                QString &aDataText, bool CereOra)
{
    return TFrmDBAlphaKeys::ExecuteDB(Parola, -1, aAlignControl, nullptr, aDataSource, aDataField, aDataText, nullptr,
                                      CereOra, QString());
}

// What the lower tiers call of the data views (core/VelmEntries.h).
void FillDataViewsEntries() { CallDBAlphaKeys = DBAlphaKeys; }

void EmptyDataViewsEntries() { CallDBAlphaKeys = NoDBAlphaKeys; }

}  // namespace

std::span<const TVelmUnit> DataViewsUnits()
{
    // Static because the returned span points into the array. The rank -2 starts the entry pointer
    // before this folder's other units and, as stopping runs in reverse, resets it after
    // FinalizeVelmDBAlphaKeys.
    static const TVelmUnit Units[] = {
        {"DataViewsEntries", FillDataViewsEntries, EmptyDataViewsEntries, -2},
        {"VelmDBAlphaKeys", nullptr, FinalizeVelmDBAlphaKeys, 8},
        {"VelmDBGrids", InitializeVelmDBGrids, nullptr, 10},
        {"VelmDBSearchBaseForm", InitializeVelmDBSearchBaseForm, nullptr, 11},
        {"VelmDBDataSource", InitializeVelmDBDataSource, nullptr, 12},
        {"VelmDBButtons", RegisterVelmDBButtons, nullptr, 13},
    };
    return Units;
}
