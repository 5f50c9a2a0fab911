#pragma once
// The second repository form: the button graphics (most of them PNG pictures) and the faces and
// pieces of title bars, tabs and logos. Never shown.
#include "platform/vcl/Forms.h"

class TVelmImageSource1 : public TForm {
    VL_CLASS(TVelmImageSource1)
    using TForm::TForm;
    void Loaded() override;

    TPicture *NavBtn() const { return PictureOf(QStringLiteral("Nav")); }
    // The picture of one of this form's images, nil when there is no such image.
    TPicture *PictureOf(const QString &ImageName) const;
    // A double-click on an image puts its button kind's identifier on the clipboard ("mkCustom" when
    // no kind names it) and closes the form.
    void EditDblClick(TObject *Sender);
    // The identifier of the kind whose graphic an image of this name is.
    static QString KindOfImage(const QString &ImageName);
};
