#pragma once
// Colour shades derived from one base colour, and a readable text colour for a background.
#include "platform/rtl/Set.h"
#include "platform/vcl/Graphics.h"

// Each channel c becomes c + (c + 255) / Factor, at most 255; white comes back as it is.
TColor LightenColor(TColor Color, int Factor);
// Each channel c becomes c - c / Factor, at least 0; black comes back as it is.
TColor DarkenColor(TColor Color, int Factor);
// A light colour (R + G + B above half the maximum) lightened, a dark one darkened; system colours
// come back as they are.
TColor ShadeColor(TColor Color, int LightenFactor, int DarkenFactor);
// Black on a light background, white on a dark one; black for a system colour.
TColor ContrastTextColorRGB(TColor Color);

// The faces of the image repository. Declared ahead of the repository (the controls I issue)
// for the balloon of the dataset helpers.
VL_ENUM(TVelmFacesKindType, faceHatch, faceButton, faceSpeed, faceLookup, faceIcon, faceMijloc, faceHartie,
        faceStopMark, faceListe, faceMain, faceTabCtrl, faceMenuTabCtrl, faceMenuTabCtrlL, faceSiglaVelmora,
        faceSiglaVelmora2, faceSiglaVelmoraL, faceSiglaVelmora2L, faceLookupLight, faceMainTitleBarSliceE,
        faceMainTitleBarSliceEL, faceMainTitleBarSliceD, faceTitleBarSliceE, faceTitleBarSliceD, faceService,
        faceNewTask, faceNoFilter, faceCompuse, faceSerii, faceInfo, faceNewMess, faceAdaugare)
