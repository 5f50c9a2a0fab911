/*
 * Keeps pictures of one size as cells of a single bitmap strip, cell i starting at x = i * FWidth.
 * The count is worked out from the strip's width, so adding, reading and drawing all rest on
 * FWidth matching the strip. A change of cell size therefore drops the pictures.
 */
#include "platform/vcl/ImgList.h"

#include "platform/rtl/TypInfo.h"

#include <QImage>
#include <QPainter>

TImageList::TImageList(TComponent *AOwner) : TComponent(AOwner), FStrip(std::make_unique<TBitmap>()) {}
TImageList::~TImageList() = default;

void TImageList::SetWidth(int Value)
{
    if (Value != FWidth)
        Clear();
    FWidth = std::max(Value, 1);
}

void TImageList::SetHeight(int Value)
{
    if (Value != FHeight)
        Clear();
    FHeight = std::max(Value, 1);
}

// With 16-wide cells a 48-wide strip counts 3. The setter holds FWidth at 1 or more, so the
// division is defined.
int TImageList::Count() const { return FStrip->Empty() ? 0 : FStrip->Width() / FWidth; }

void TImageList::Clear() { FStrip = std::make_unique<TBitmap>(); }

int TImageList::Add(TBitmap *Image)
{
    const int First = Count();
    if (!Image || Image->Empty())
        return First;
    const int Cells = Image->Width() / FWidth;
    if (Cells == 0)
        return First;
    // The old strip is copied to the left of a wider one, so earlier indexes stay valid. With 2
    // cells of 16 and a 40-wide Image, the strip becomes 64 wide.
    QImage strip(FWidth * (First + Cells), FHeight, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    if (First > 0)
        p.drawImage(0, 0, FStrip->ToImage());
    p.drawImage(FWidth * First, 0, Image->ToImage(), 0, 0, FWidth * Cells, FHeight);
    p.end();
    FStrip->Image() = strip;
    return First;
}

bool TImageList::GetBitmap(int Index, TBitmap *Image) const
{
    if (!Image || Index < 0 || Index >= Count())
        return false;
    Image->Image() = FStrip->ToImage().copy(Index * FWidth, 0, FWidth, FHeight);
    return true;
}

void TImageList::Draw(TCanvas *Canvas, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= Count())
        return;
    const QImage cell = FStrip->ToImage().copy(Index * FWidth, 0, FWidth, FHeight);
    Canvas->WithPainter([&](QPainter &p) { p.drawImage(X, Y, cell); });
}

VL_BEGIN_CLASS(TImageList, TComponent)
    .Prop("Width", &TImageList::Width, &TImageList::SetWidth).Default(qint64(16))
    .Prop("Height", &TImageList::Height, &TImageList::SetHeight).Default(qint64(16))
    .Prop("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages).Default(qint64(false))
VL_END_CLASS
