#pragma once
// A list of equal-sized pictures kept side by side in one strip.
#include "platform/vcl/Graphics.h"

class TImageList : public TComponent {
    VL_CLASS(TImageList)
    explicit TImageList(TComponent *AOwner);
    ~TImageList() override;

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Set when the pictures belong to someone else and outlive the list's handle.
    bool ShareImages() const { return FShareImages; }
    void SetShareImages(bool Value) { FShareImages = Value; }
    int Count() const;
    // Appends the cells of Image, cut Width wide (a narrower rest is dropped); returns the first index.
    int Add(TBitmap *Image);
    void Clear();
    // The picture at Index into Image; false (Image untouched) outside 0..Count-1.
    bool GetBitmap(int Index, TBitmap *Image) const;
    void Draw(TCanvas *Canvas, int X, int Y, int Index) const;

private:
    int FWidth = 16;
    int FHeight = 16;
    bool FShareImages = false;
    std::unique_ptr<TBitmap> FStrip;
};
