#pragma once
// The date-time field of every dataset: the zero date is kept as NULL.
#include "platform/db/DB.h"

class TVLDateTimeField : public TDateTimeField {
    VL_CLASS(TVLDateTimeField)
    using TDateTimeField::TDateTimeField;
    // On a field a FireDAC dataset made itself, the zero date clears the field, putting a
    // browsing dataset into edit first; any other value, and a persistent field, is stored.
    void SetAsDateTime(TDateTime Value) override;
};

// Registers the field class for streaming and makes it the class of every date-time field;
// the finalisation puts the platform's class back.
void InitializeVelmDBTables();
void FinalizeVelmDBTables();
