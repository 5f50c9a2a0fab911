/*
 * A button whose enabled state follows a dataset through a state link it owns; the data source and
 * the inversion are passed on to that link. While the owner form is in play mode with its
 * AccelPanel, Click also recolours the button and the panel around the normal click.
 */
#include "dataviews/VelmDBButtons.h"

#include "dataviews/VelmDBDataLink.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmDBEditForm.h"

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

TVelmDBGlassButton::TVelmDBGlassButton(TComponent *AOwner) : TVelmGlassButton(AOwner)
{
    // made as a plain nice button: the touch button's own defaults do not apply
    SkipOverButton = false;
    FNumGlyphs = 3;
    IsColorButton = true;
    FDataLink = std::make_unique<TVelmDBButtonStateDataLink>(this);
}

// The link holds a bare pointer to this button, so it goes before the base class is torn down.
TVelmDBGlassButton::~TVelmDBGlassButton() { FDataLink.reset(); }

TDataSource *TVelmDBGlassButton::DataSource() const { return FDataLink->DataSource(); }

void TVelmDBGlassButton::SetDataSource(TDataSource *Value) { FDataLink->SetDataSource(Value); }

void TVelmDBGlassButton::SetInvertDSState(bool Value)
{
    FInvertDSState = Value;
    FDataLink->Inverted = Value;
}

void TVelmDBGlassButton::Click()
{
    auto *Form = dynamic_cast<TVelmDBEditForm *>(Owner());
    TVelmAccelPanelFrm *Panel = Form && Form->VL_PlayMODE && Form->IsAccelPanel() ? Form->AccelPanel() : nullptr;
    if (!Panel) {
        TVelmGlassButton::Click();
        return;
    }
    Panel->PData->SetColor(13230052);
    SetColor(13230052);
    // Runs even if the click handler throws: it sets the fixed colour 8438396, not the one found
    // before, and makes BNext the active control. Button and panel must both outlive the click.
    struct Played {
        TVelmDBGlassButton *B;
        TVelmAccelPanelFrm *P;
        ~Played()
        {
            P->PData->SetColor(8438396);
            B->SetColor(8438396);
            P->SetActiveControl(P->BNext);
        }
    } After{this, Panel};
    TVelmGlassButton::Click();
}

VL_BEGIN_CLASS(TVelmDBGlassButton, TVelmGlassButton)
    .Prop("DataSource", &TVelmDBGlassButton::DataSource, &TVelmDBGlassButton::SetDataSource)
    .Prop("InvertDSState", &TVelmDBGlassButton::InvertDSState, &TVelmDBGlassButton::SetInvertDSState)
VL_END_CLASS

void RegisterVelmDBButtons() { RegisterClasses({&TVelmDBGlassButton::StaticClass()}); }
