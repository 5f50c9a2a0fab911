#pragma once
// The relay of field changes from an edit form to the handlers a view definition declares: the
// form owns a proxy, the definition a stub, and the proxy is pointed at the stub of the view that
// opened the form.
#include "platform/rtl/Component.h"

class TField;

using TVelmDBFieldChanged = std::function<void(TObject *Sender, TField *Field)>;

class TVelmDBEventStub : public TComponent {
    VL_CLASS(TVelmDBEventStub)
    using TComponent::TComponent;
    void DoFieldChanged(TObject *Sender, TField *Field);
    TVelmDBFieldChanged OnFieldChanged;
};

class TVelmDBEventProxy : public TComponent {
    VL_CLASS(TVelmDBEventProxy)
    using TComponent::TComponent;
    ~TVelmDBEventProxy() override;
    TVelmDBEventStub *Stub() const { return FStub; }
    void SetStub(TVelmDBEventStub *Value);
    void FieldChanged(TObject *Sender, TField *Field);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TVelmDBEventStub *FStub = nullptr;   // not owned
};
