#pragma once
// The object model everything else stands on: persistent objects and components owned by components.
#include "platform/rtl/Exceptions.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <new>

struct TClassInfo;

// Put first in the body of a class that publishes properties; its builder is written in the .cpp with
// VL_BEGIN_CLASS. Leaves the access at public.
#define VL_CLASS(Class)                                                     \
public:                                                                     \
    static const TClassInfo &StaticClass();                                 \
    const TClassInfo &ClassType() const override { return StaticClass(); }

class TObject {
public:
    virtual ~TObject() = default;
    // The dynamic class name, as code tests it ("TMessageForm").
    QString ClassName() const;
    // The nearest class in this object's chain that publishes its properties.
    static const TClassInfo &StaticClass();
    virtual const TClassInfo &ClassType() const { return StaticClass(); }
    bool InheritsFrom(const TClassInfo &AClass) const;
    // Runs while the whole object still exists, before any destructor: what a class must do with all
    // of itself alive (a form's OnDestroy) goes here. Every delete of an object runs it first (below);
    // it must bear being called again.
    virtual void BeforeDestruction() {}
    // Destroys an object made with new.
    void Free();
    // A delete expression on any object runs its BeforeDestruction before the destructors, so that
    // what runs there (a handler bound to a derived form's method) finds the whole object.
    static void operator delete(TObject *Object, std::destroying_delete_t);
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

class TPersistent : public TObject {
    VL_CLASS(TPersistent)
    // Copies another object's state into this one; raises EConvertError when the classes don't fit.
    virtual void Assign(TPersistent *Source);

protected:
    virtual void AssignTo(TPersistent *Dest);
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,   // never set here: there is no form designer
    csAncestor = 1u << 5,
    csUpdating = 1u << 6,
    csFreeNotification = 1u << 7,
};
using TComponentState = uint32_t;

class TComponent : public TPersistent {
    VL_CLASS(TComponent)
    explicit TComponent(TComponent *AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int Index) const { return FComponents.at(Index); }
    int ComponentIndex() const;
    TComponent *FindComponent(const QString &AName) const;   // case-insensitive, owned components only

    QString Name() const { return FName; }
    virtual void SetName(const QString &NewName);
    intptr_t Tag = 0;

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag f) const { return (FComponentState & f) != 0; }

    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);
    void DestroyComponents();

    // The other component is told by Notification(this, opRemove) when this one is destroyed.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    // Streaming hooks: a reader sets loading before it assigns properties and calls Loaded after.
    void SetLoading(bool on);
    // The reader is done with this component's own data (before Loaded runs).
    void EndReading() { FComponentState &= ~csReading; }
    virtual void Loaded();
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    virtual void Destroying();
    void BeforeDestruction() override;
    // Runs once the whole constructor chain is done (New<T>, Application->CreateForm, FindClass(..)->Create):
    // forms and data modules read their resources here.
    virtual void AfterConstruction() {}
    // The reader's hook to place a component under its container (a control's Parent).
    virtual void SetParentComponent(TComponent *) {}
    virtual TComponent *GetParentComponent() const { return nullptr; }

protected:
    virtual void ValidateRename(TComponent *AComponent, const QString &CurName, const QString &NewName);
    void SetComponentState(TComponentState s) { FComponentState = s; }
    // For a component that never acts on another's insertion (its own components' it still hears):
    // its owner stops forwarding the insertions of its other components to it, so that an owner of
    // many such components gains each one without telling all the others.
    void IgnoreOthersInserts();
    // The same for removals, for a component that holds others only through FreeNotification (which
    // tells it of their end whoever owns them): an owner of many such components loses each one
    // without telling all the others.
    void IgnoreOthersRemovals();

private:
    TComponent *FOwner = nullptr;
    QString FName;
    QList<TComponent *> FComponents;
    QList<TComponent *> FInsertHearers;   // the components forwarded insertions, in their order
    QList<TComponent *> FRemovalHearers;  // and removals
    bool FHearsInserts = true;
    bool FHearsRemovals = true;
    QList<TComponent *> FFreeNotifies;
    TComponentState FComponentState = 0;
};

VL_DECLARE_EXCEPTION(EComponentError, Exception)

// Creates a component and finishes it as the original's constructor did: AfterConstruction runs after the
// whole constructor chain, so a form's resource is read into a complete object. What AfterConstruction
// raises frees the half-made component and passes on.
template <class T, class... Args>
T *New(Args &&...args)
{
    T *obj = new T(std::forward<Args>(args)...);
    try {
        obj->AfterConstruction();
    } catch (...) {
        delete obj;
        throw;
    }
    return obj;
}
