#include "toolforms/VelmGraphTools.h"

#include "platform/rtl/TypInfo.h"

TVelmGraph::TVelmGraph(TComponent *AOwner) : TGraphicControl(AOwner) {}

void TVelmGraph::IncABOObjChanges()
{
    if (FABOObj)
        ++FABOObj->Changes;
}

void TVelmGraph::SetShape(TGrShape Value)
{
    FShape = Value;
    Invalidate();
}

void TVelmGraph::SetAllowResize(bool Value)
{
    FAllowResize = Value;
    Invalidate();
}

void TVelmGraph::SetSelectat(bool Value)
{
    if (Value == FSelectat)
        return;
    FSelectat = Value;
    if (FABOObj)
        FABOObj->FSelectedCount += Value ? 1 : -1;
    Invalidate();
}

void TVelmResizeCursor::Paint()
{
    TCanvas *C = Canvas();
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psDot);
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetMode(pmNotXor);
    for (int i = 0; i < 3; ++i)
        C->Rectangle(i, i, Width() - i, Height() - i);
    C->Pen()->SetMode(pmCopy);
}

TABO_Obj::TABO_Obj(TComponent *aOwner) : Owner(aOwner) {}

TABO_Obj::~TABO_Obj()
{
    for (TVelmGraph *I : std::as_const(IconsColl))
        I->Free();
}

void TABO_Obj::SelectItems(int aL, int aT, int aW, int aH)
{
    if (FEditLevel == -1)
        return;
    if (aW < 0) {
        aL += aW;
        aW = -aW;
    }
    if (aH < 0) {
        aT += aH;
        aH = -aH;
    }
    const QRect Band = ::Rect(aL, aT, aL + aW, aT + aH);
    for (qsizetype i = IconsColl.size() - 1; i >= 0; --i) {
        TVelmGraph *I = IconsColl.at(i);
        const QRect Bounds = ::Rect(I->Left(), I->Top(), I->Left() + I->Width(), I->Top() + I->Height());
        I->SetSelectat(Band.intersected(Bounds) == Bounds);
    }
}

VL_BEGIN_CLASS(TVelmGraph, TGraphicControl)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmResizeCursor, TVelmGraph)
VL_END_CLASS
