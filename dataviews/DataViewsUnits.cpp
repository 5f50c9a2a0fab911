#include "dataviews/DataViewsUnits.h"

#include "dataviews/VelmDBButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBSearchBaseForm.h"

std::span<const TVelmUnit> DataViewsUnits()
{
    static const TVelmUnit Units[] = {
        {"VelmDBGrids", InitializeVelmDBGrids, nullptr, 10},
        {"VelmDBSearchBaseForm", InitializeVelmDBSearchBaseForm, nullptr, 11},
        {"VelmDBDataSource", InitializeVelmDBDataSource, nullptr, 12},
        {"VelmDBButtons", RegisterVelmDBButtons, nullptr, 13},
    };
    return Units;
}
