/*
 * Gives the repository form its compiled-in pictures and links image names with button kinds in
 * both directions, through component lookup and the name table.
 */
#include "controls/VelmImageSource1.h"

#include "controls/VelmImageSource.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

#include <QClipboard>
#include <QGuiApplication>

void TVelmImageSource1::Loaded()
{
    TForm::Loaded();
    // Must follow the inherited call: only images still without a picture after streaming are
    // filled.
    LoadRepositoryPictures(this, QStringLiteral("VelmImageSource1"));
}

TPicture *TVelmImageSource1::PictureOf(const QString &ImageName) const
{
    auto *img = dynamic_cast<TImage *>(FindComponent(ImageName));
    return img ? img->Picture() : nullptr;
}

QString TVelmImageSource1::KindOfImage(const QString &ImageName)
{
    // Kinds are tried in ascending order, so the lowest wins when several share one image name.
    for (int k = 0; k <= mkColorPicker; ++k)
        if (GrafImageNames[k].toUpper() == ImageName.toUpper())
            return ButtonKindName(TVelmButtonKind(k));
    return QStringLiteral("mkCustom");
}

void TVelmImageSource1::EditDblClick(TObject *Sender)
{
    auto *img = dynamic_cast<TComponent *>(Sender);
    QGuiApplication::clipboard()->setText(KindOfImage(img ? img->Name() : QString()));
    Close();
}

VL_BEGIN_CLASS(TVelmImageSource1, TForm)
    .Method("EditDblClick", &TVelmImageSource1::EditDblClick)
VL_END_CLASS
