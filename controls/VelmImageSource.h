#pragma once
// The framework's colour routines and its image repository: two never-shown forms that hold every
// picture the controls paint, and the providers that index those pictures by kind.
#include "platform/vcl/Forms.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmEntries.h"

#include <functional>
#include <memory>

class TDesignObj;
class TImage;
class TImageList;
class TOpenDialog;
class TPopupMenu;
class TVelmImageSource1;

// Each channel c becomes c + (c + 255) / Factor, at most 255; white comes back as it is. Never raises:
// a factor of 0, or one that drives a channel out of 0..255, returns the colour unchanged.
TColor LightenColor(TColor Color, int Factor);
// Each channel c becomes c - c / Factor, at least 0; black comes back as it is.
TColor DarkenColor(TColor Color, int Factor);
// A light colour (R + G + B above half the maximum) lightened, a dark one darkened; system colours
// come back as they are.
TColor ShadeColor(TColor Color, int LightenFactor, int DarkenFactor);
// Black on a light background, white on a dark one; black for a system colour.
TColor ContrastTextColorRGB(TColor Color);
// Text in Color, "&" hidden and nothing underlined.
void DrawColoredText(TCanvas *Canvas, QRect Rect, const QString &Text, unsigned Format, TColor Color);
// Text in the canvas's font colour with the character after the first "&" in AccelColor; centred and
// right-aligned texts are placed by measuring them.
void DrawAccelText(TCanvas *Canvas, const QString &Text, const QRect &Rect, uint16_t Format, TColor AccelColor);
// Every pixel of OldColor becomes NewColor, in place.
void ReplaceBitmapColor(TBitmap *Bitmap, TColor OldColor, TColor NewColor);
void ReplaceImageColor(TImage *Image, TColor OldColor, TColor NewColor);
// Every pixel of the top-left pixel's colour becomes NewColor.
void ReplaceTransparentColor(TBitmap *Bitmap, TColor NewColor);

// Indexes one repository form's pictures by an enumeration. The entries are the repository's own
// pictures, never copies: a change through an entry shows for every user of that picture.
class TVelmCustomImageProvider : public TObject {
public:
    explicit TVelmCustomImageProvider(TForm *AOwner);
    TVelmCustomImageProvider(const TVelmCustomImageProvider &) = delete;
    TVelmCustomImageProvider &operator=(const TVelmCustomImageProvider &) = delete;
    virtual void Load() = 0;
    // "?" restores the built-in picture of faceListe, faceMain and faceService; a file that exists is
    // loaded into the face's bitmap itself; a missing file changes nothing.
    void ChangeFaceBmp(TVelmFacesKindType btnKind, const QString &FileIni);

    TForm *Parent;   // not owned
    TGraphic *BtnImageListNew[mkColorPicker + 1] = {};
    TBitmap *BtnImageList[mkColorPicker + 1] = {};
    TBitmap *GlifeImageList[glSelector + 1] = {};
    TBitmap *DlgImageList[mtCustom + 1] = {};
    TBitmap *FacesImageList[faceAdaugare + 1] = {};
    TImageList *AnimatedImageList[animBuline + 1] = {};

protected:
    // Every image child of Form whose name matches an entry of Names gives its bitmap to that entry.
    template <size_t N> static void LoadBitmaps(TForm *Form, const QString (&Names)[N], TBitmap *(&Into)[N]);
};

class TVelmBtnImageProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    // The kind's glyph, or mkVelmora's when the kind has none.
    TBitmap *BtnGetImage(TVelmButtonKind btnKind) const;
};

class TVelmBtnGrafProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    TGraphic *BtnGetGraphic(TVelmButtonKind btnKind) const;
};

class TVelmGlifeImageProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    TBitmap *GlifeGetImage(TVelmGlifeKind btnKind) const { return GlifeImageList[btnKind]; }
};

class TVelmDlgImageProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    TBitmap *DlgGetImage(TMsgDlgType btnKind) const { return DlgImageList[btnKind]; }
};

class TVelmFacesImageProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    TBitmap *FacesGetImage(TVelmFacesKindType btnKind) const { return FacesImageList[btnKind]; }
};

class TVelmAnimatedImageProvider : public TVelmCustomImageProvider {
public:
    using TVelmCustomImageProvider::TVelmCustomImageProvider;
    void Load() override;
    TImageList *AnimatedGetImage(TVelmAnimatedKindType btnKind) const { return AnimatedImageList[btnKind]; }
};

// Component names by kind, compared without regard to case; "?" names nothing.
extern QString BtnImageNames[mkColorPicker + 1];    // filled from the kinds' identifiers at start
extern QString GrafImageNames[mkColorPicker + 1];
extern const QString GlifeImageNames[glSelector + 1];
extern const QString DlgImageNames[mtCustom + 1];
extern const QString FacesImageNames[faceAdaugare + 1];
extern const QString AnimatedImageNames[animBuline + 1];
// The kind's identifier ("mkSave").
QString ButtonKindName(TVelmButtonKind Kind);

// The first repository form; its pictures come with its resource.
class TVelmImageSource : public TForm {
    VL_CLASS(TVelmImageSource)
    explicit TVelmImageSource(TComponent *AOwner);
    ~TVelmImageSource() override;
    void AfterConstruction() override;
    void Loaded() override;

    // The second repository form, made on the first read and freed with this one.
    TVelmImageSource1 *GrafSource();
    TVelmImageSource1 *GetGrafSource() { return GrafSource(); }
    // One icon strip (51 icons of 32 x 32): -1 disabled, 0 dark blue ... 6 yellow, any other blue.
    TBitmap *IconsImg(int Care);

    TVelmBtnImageProvider *BtnImg() const { return FBtnImgProvider.get(); }
    TVelmBtnImageProvider *NiceBtnImg() const { return FBtnImgProvider.get(); }
    TVelmBtnGrafProvider *BtnGraf() const { return FBtnGrafProvider.get(); }
    TVelmGlifeImageProvider *GlifeImg() const { return FGlifeImgProvider.get(); }
    TVelmDlgImageProvider *DlgImg() const { return FDlgImgProvider.get(); }
    TVelmFacesImageProvider *FacesImg() const { return FFacesImgProvider.get(); }
    TVelmAnimatedImageProvider *AnimatedImg() const { return FAnimatedImgProvider.get(); }

    // The picture of one of this form's images, nil when there is no such image.
    TPicture *PictureOf(const QString &ImageName) const;

    // At a main window's start: the themes of its kind, of mDate and of mListe from "DesignNew.ini",
    // the form palette, and the two background pictures the themes name in the FUNDAL folder.
    void InitNewDesign();
    // The user picks a background picture for a face from the FUNDAL folder beside the program (made,
    // with its "Default.bmp", when missing). sBMP: the picture's file name, "?" for the built-in one.
    // A picture chosen elsewhere is copied into FUNDAL under its upper-case name.
    void DesignExecute(TForm *Sender, TVelmFacesKindType btnKind, TOpenDialog *PozeOpen, QString &sBMP);

private:
    void TintFaces();
    std::unique_ptr<TVelmImageSource1> fGrafSource;
    std::unique_ptr<TVelmBtnImageProvider> FBtnImgProvider;
    std::unique_ptr<TVelmBtnGrafProvider> FBtnGrafProvider;
    std::unique_ptr<TVelmGlifeImageProvider> FGlifeImgProvider;
    std::unique_ptr<TVelmDlgImageProvider> FDlgImgProvider;
    std::unique_ptr<TVelmFacesImageProvider> FFacesImgProvider;
    std::unique_ptr<TVelmAnimatedImageProvider> FAnimatedImgProvider;
    bool bIsAlreadyLoaded = false;
};

extern TVelmImageSource *ImageSource;
extern TPopupMenu *EmptyPopupMenu;
extern TDesignObj *DesignObjects[mRestaurant + 1];
// Title bars paint their gradient while this is set, a solid fill otherwise.
extern bool UseGradients;
extern bool &GradientTitleBars;

// Gives every image of a repository form without a picture the one compiled in under
// resources/images/<Folder>/<name>.png (or .bmp), and every image list its strip; IsBitmap names the
// images whose picture is kept as a bitmap whatever its file.
void LoadRepositoryPictures(TForm *Form, const QString &Folder,
                            const std::function<bool(const QString &)> &IsBitmap = {});

void InitializeVelmImageSource();
void FinalizeVelmImageSource();
