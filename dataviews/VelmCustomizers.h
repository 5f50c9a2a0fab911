#pragma once
// Customizers: objects that adjust a form of a given class after it is made (the search forms add
// those registered for their class). The registry of customizer classes per framework class is a
// stand-in until the data-views issue lands: the process-wide instance exists and is empty, as its
// constructor leaves it; registering and handing out customizers are missing.
#include "platform/rtl/Component.h"

#include <QList>

struct TClassInfo;
class TForm;

// The base customizer adjusts nothing.
class TVelmCustomizer : public TObject {
public:
    virtual void Customize(TForm *) {}
};

// A form that keeps customizers. The form is never freed through this interface.
class IVelmCustomized {
public:
    virtual TVelmCustomizer *GetCustomizer(int Index) = 0;
    virtual void AddCustomizer(TVelmCustomizer *Customizer) = 0;
    virtual void RemoveCustomizer(TVelmCustomizer *Customizer) = 0;
    virtual void RemoveAll(bool FreeOnRemove) = 0;

protected:
    ~IVelmCustomized() = default;
};

class TVelmGlobalCustomizersManager : public TObject {
public:
    TVelmGlobalCustomizersManager() = default;

    QList<const TClassInfo *> ObjectClasses;                 // empty
    QList<QList<const TClassInfo *>> CustomizerClasses;     // one list per object class; empty
};
