#pragma once
// The registry of customizer classes per framework class. Stand-in until the data-views issue
// lands: the process-wide instance exists and is empty, as its constructor leaves it; registering
// and handing out customizers are missing.
#include "platform/rtl/Component.h"

#include <QList>

struct TClassInfo;

class TVelmGlobalCustomizersManager : public TObject {
public:
    TVelmGlobalCustomizersManager() = default;

    QList<const TClassInfo *> ObjectClasses;                 // empty
    QList<QList<const TClassInfo *>> CustomizerClasses;     // one list per object class; empty
};
