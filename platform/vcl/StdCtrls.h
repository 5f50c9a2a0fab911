#pragma once
// Standard controls over Qt widgets.
#include "Controls.h"

class TButton : public TWinControl {
    VL_CLASS(TButton)
    explicit TButton(TComponent *AOwner);

    // Copied to the form on a click, before OnClick; a value other than mrNone ends a modal form.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Enter on the form clicks the default button, Escape the cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    void Click() override;

protected:
    void Dispatch(TMessage &Message) override;
    void CMDialogKey(TMessage &Message) override;
    void CMTextChanged(TMessage &Message) override;

private:
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};

enum : UINT { BM_CLICK = 0x00F5 };
enum : WPARAM { BN_CLICKED = 0 };
