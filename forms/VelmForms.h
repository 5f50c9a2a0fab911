#pragma once
// The framework's base forms and panels. Only what the controls already call is here; the base form's
// lists and translation, the title form's frame, bar and customizers and the panels' capture and
// dragging come with the forms.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QHash>
#include <memory>

// The framework's base form. Only what the controls read of it is here so far: whether it has been
// activated (controls on a title form record no script line before).
class TVelmForm : public TForm {
    VL_CLASS(TVelmForm)
    using TForm::TForm;
    bool Activated = false;   // the first activation while visible sets it; never reset

protected:
    void WndProc(TMessage &Message) override;
};

class TVelmTitleForm : public TVelmForm {
    VL_CLASS(TVelmTitleForm)
    using TVelmForm::TVelmForm;
    // A toggle per control name: the first call lists the name, remembers aColor and gives the
    // marking colour; the next gives the remembered colour back and unlists it.
    TColor GetHiddenColor(const QString &aName, TColor aColor);

private:
    QHash<QString, TColor> FHidden;
};

// A panel that shows the screen behind it. The glass buttons on it read these three.
class TVelmTransparentPanel : public TPanel {
    VL_CLASS(TVelmTransparentPanel)
    explicit TVelmTransparentPanel(TComponent *AOwner);
    ~TVelmTransparentPanel() override;
    TColor AStartColor = 0;
    bool UniColor = false;                 // set: the captured background is not used
    std::unique_ptr<TBitmap> BackgroundBmp;
    TBitmap *Background = nullptr;         // the captured picture, or nil
};

// The screen's scale for the framework's pictures; the main window sets it, 1.0 in this program. The
// labels' load step compares it with 1.0.
extern double PpiScale;
