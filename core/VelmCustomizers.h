#pragma once
// Customizers: objects that adjust a framework object of a given class (a form, a toolbar). A
// process-wide registry maps each class to the customizer classes registered for it; an object that
// supports customizers makes one of each for its own class and lets them adjust it.
#include "platform/rtl/Component.h"

#include <QList>
#include <vector>

struct TClassInfo;
class TForm;

// The base customizer adjusts nothing.
class TVelmCustomizer : public TObject {
public:
    bool FReleaseOnRemove = false;   // kept for the registry's callers; nothing reads it
    virtual void Customize(TObject *Sender) { (void)Sender; }
};

// A customizer class: makes one customizer of its class.
using TVelmCustomizerClass = TVelmCustomizer *(*)();
template <class T> TVelmCustomizer *CustomizerClass() { return new T; }
using TVelmCustomizerClasses = std::vector<TVelmCustomizerClass>;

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
    ~TVelmGlobalCustomizersManager() override;

    // Appends CustomizerClass to those of ObjectClass (the same class may come twice);
    // ReleaseOnDestroy is accepted and not used.
    void RegisterCustomizer(const TClassInfo *ObjectClass, TVelmCustomizerClass CustomizerClass,
                            bool ReleaseOnDestroy);
    // The classes registered for exactly ObjectClass (not for its bases), in order; empty when none.
    const TVelmCustomizerClasses &GetCustomizers(const TClassInfo *ObjectClass) const;

private:
    QList<const TClassInfo *> FObjectClasses;             // in order of first registration
    std::vector<TVelmCustomizerClasses> FCustomizersList;  // parallel to FObjectClasses
};
