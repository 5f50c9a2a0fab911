/*
 * Implements object destruction, assignment and the ownership tree in which a component frees what
 * it owns. Insertion and removal go through the owner, which keeps its component list, the hearer
 * lists and the child's FOwner in step and tells the hearers through Notification. Components that
 * don't own each other are linked in FFreeNotifies on both sides, so whichever ends first can
 * reach the other. A dying component drops those links, then frees its own components, and leaves
 * its owner last.
 */
#include "platform/rtl/Component.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

QString TObject::ClassName() const
{
    // Inside a constructor or destructor this is the class whose body is running, not the final
    // one.
    const char *mangled = typeid(*this).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return result;
}

void TObject::Free() { delete this; }

void TObject::operator delete(TObject *Object, std::destroying_delete_t)
{
    void *memory = dynamic_cast<void *>(Object);   // the whole object's start, whatever its class
    Object->BeforeDestruction();
    // A destroying delete leaves the destructor call to this operator; being virtual, it runs the
    // whole chain.
    Object->~TObject();
    ::operator delete(memory);
}

// Double dispatch: a pair of classes is supported by overriding Assign in the target or AssignTo
// in the source. When neither does, the base AssignTo raises.
void TPersistent::Assign(TPersistent *Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignTo(this);   // nil source: let the class say it cannot be cleared this way
}

void TPersistent::AssignTo(TPersistent *Dest)
{
    const QString src = ClassName();
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(src, Dest ? Dest->ClassName() : QStringLiteral("nil")));
}

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // An object that ends without a delete, such as a local, never ran BeforeDestruction, so the
    // state is set here too.
    Destroying();
    // Whoever asked to be told of our end must drop its reference before we go.
    while (!FFreeNotifies.isEmpty()) {
        TComponent *c = FFreeNotifies.takeLast();
        c->FFreeNotifies.removeAll(this);
        c->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

int TComponent::ComponentIndex() const
{
    return FOwner ? int(FOwner->FComponents.indexOf(const_cast<TComponent *>(this))) : -1;
}

TComponent *TComponent::FindComponent(const QString &AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (TComponent *c : FComponents)
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::SetName(const QString &NewName)
{
    if (FName == NewName)
        return;
    if (!NewName.isEmpty()) {
        // "Grid_1" passes and "1Grid" fails here; the loop then limits every character, the first
        // included, to ASCII.
        bool valid = NewName.at(0).isLetter() || NewName.at(0) == QLatin1Char('_');
        for (QChar ch : NewName)
            valid = valid && (ch.isLetterOrNumber() || ch == QLatin1Char('_')) && ch.unicode() < 128;
        if (!valid)
            throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    }
    // The owner checks the name against its other components. Without an owner there are none to
    // clash with, and the nil component skips that search.
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent *AComponent, const QString &CurName, const QString &NewName)
{
    if (AComponent && NewName.compare(CurName, Qt::CaseInsensitive) != 0 && !NewName.isEmpty()) {
        TComponent *other = FindComponent(NewName);
        if (other && other != AComponent)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
    }
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    // Checked before anything changes: a name clash raises while the component still belongs to
    // its old owner.
    if (!AComponent->FName.isEmpty())
        ValidateRename(AComponent, QString(), AComponent->FName);
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.append(AComponent);
    if (AComponent->FHearsInserts)
        FInsertHearers.append(AComponent);
    if (AComponent->FHearsRemovals)
        FRemovalHearers.append(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, TOperation::opInsert);
}

namespace {

// Removes one entry, looked for from the end: components mostly go newest first.
void removeFromEnd(QList<TComponent *> &List, TComponent *C)
{
    for (qsizetype i = List.size() - 1; i >= 0; --i)
        if (List.at(i) == C) {
            List.removeAt(i);
            return;
        }
}

}  // namespace

void TComponent::RemoveComponent(TComponent *AComponent)
{
    if (AComponent->FOwner != this)
        return;
    // Hearers are told while the component is still listed and still has its owner.
    Notification(AComponent, TOperation::opRemove);
    removeFromEnd(FComponents, AComponent);
    if (AComponent->FHearsInserts)
        removeFromEnd(FInsertHearers, AComponent);
    if (AComponent->FHearsRemovals)
        removeFromEnd(FRemovalHearers, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::IgnoreOthersInserts()
{
    if (!FHearsInserts)
        return;
    // The flag and the owner's list must change together, since insertion and removal consult the
    // flag to decide which lists to touch.
    FHearsInserts = false;
    if (FOwner)
        removeFromEnd(FOwner->FInsertHearers, this);
}

void TComponent::IgnoreOthersRemovals()
{
    if (!FHearsRemovals)
        return;
    FHearsRemovals = false;
    if (FOwner)
        removeFromEnd(FOwner->FRemovalHearers, this);
}

void TComponent::DestroyComponents()
{
    // Last created goes first, so a component never outlives one created before it by the same owner.
    while (!FComponents.isEmpty()) {
        TComponent *c = FComponents.last();
        // Detached first, so the child's destructor finds no owner to call back and the loop is
        // sure to advance.
        RemoveComponent(c);
        c->Free();
    }
}

// Each side stores the other once, so either destructor can undo the pair.
void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (!FFreeNotifies.contains(AComponent))
        FFreeNotifies.append(AComponent);
    if (!AComponent->FFreeNotifies.contains(this))
        AComponent->FFreeNotifies.append(this);
    FComponentState |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    FFreeNotifies.removeAll(AComponent);
    if (AComponent)
        AComponent->FFreeNotifies.removeAll(this);
}

void TComponent::SetLoading(bool on)
{
    if (on)
        FComponentState |= csLoading | csReading;
    else
        FComponentState &= ~(csLoading | csReading);
}

void TComponent::Loaded()
{
    FComponentState &= ~csLoading;
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    // links are made both ways: a component with none has nothing to drop (and an owner of many
    // components tells each of them)
    if (Operation == TOperation::opRemove && AComponent && !FFreeNotifies.isEmpty())
        RemoveFreeNotification(AComponent);
    const QList<TComponent *> &Told = Operation == TOperation::opInsert ? FInsertHearers : FRemovalHearers;
    // Told is the live list, and a hearer may shrink it while being told. If three hearers become
    // one during i = 2, then i = 1 is skipped and 0 is still told.
    for (int i = int(Told.size()) - 1; i >= 0; --i)
        if (i < Told.size())
            Told.at(i)->Notification(AComponent, Operation);
}

void TComponent::Destroying()
{
    FComponentState |= csDestroying;
}

void TComponent::BeforeDestruction()
{
    if (!HasState(csDestroying))
        Destroying();
}
