/*
 * Passes a field change from the proxy through the stub it points at to that stub's handler;
 * without a stub or a handler the change goes nowhere.
 */
#include "dataviews/VelmDBEventPS.h"

#include "platform/rtl/TypInfo.h"

void TVelmDBEventStub::DoFieldChanged(TObject *Sender, TField *Field)
{
    if (OnFieldChanged)
        OnFieldChanged(Sender, Field);
}

TVelmDBEventProxy::~TVelmDBEventProxy()
{
    SetStub(nullptr);
}

void TVelmDBEventProxy::SetStub(TVelmDBEventStub *Value)
{
    if (FStub == Value)
        return;
    // The old stub forgets this proxy before the pointer changes, and the new one is asked to
    // announce its end, which Notification needs to clear FStub.
    if (FStub)
        FStub->RemoveFreeNotification(this);
    FStub = Value;
    if (FStub)
        FStub->FreeNotification(this);
}

void TVelmDBEventProxy::FieldChanged(TObject *Sender, TField *Field)
{
    if (FStub)
        FStub->DoFieldChanged(Sender, Field);
}

// The stub belongs to a view definition that may go first: the proxy must not call a freed stub.
void TVelmDBEventProxy::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FStub)
        FStub = nullptr;
}

VL_BEGIN_CLASS(TVelmDBEventStub, TComponent)
    .Event("OnFieldChanged", &TVelmDBEventStub::OnFieldChanged)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBEventProxy, TComponent)
VL_END_CLASS
