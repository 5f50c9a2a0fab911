#pragma once
// ActiveBoard: a board of drawn icons laid on a form (TABO_Obj), its icons (TVelmGraph) and the
// rubber band a host window drags out to select icons (TVelmResizeCursor).
//
// Only what the main window's rubber band needs is here: the board's edit level, its icon list and
// the selection by rectangle; an icon's board, shape, look flags, pressed and selected states; the
// band's dotted inverting frame. Still missing (they come with the tool forms): the board's
// construction with its design menu, its commands, action binding, loading and saving; the icons'
// painting, text, shades, mouse moving and sizing, actions and commands; the inspector and the
// collection editor.
#include "platform/vcl/Controls.h"

VL_ENUM(TGrShape, tsRectangle, tsRoundRect, tsCircular, tsLineNS, tsLineVE, tsLineNVSE, tsLineSVNE, tsFrame, tsLinkNS,
        tsLinkSN, tsLinkEV, tsLinkVE)

class TABO_Obj;

class TVelmGraph : public TGraphicControl {
    VL_CLASS(TVelmGraph)
    explicit TVelmGraph(TComponent *AOwner);
    // Counts one change on the board.
    virtual void IncABOObjChanges();

    TABO_Obj *ABOObj() const { return FABOObj; }
    void SetABOObj(TABO_Obj *Value) { FABOObj = Value; }
    TGrShape Shape() const { return FShape; }
    void SetShape(TGrShape Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value) { FDown = Value; }
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value);
    // Counted on the board: its SelectedCount follows.
    bool Selectat() const { return FSelectat; }
    void SetSelectat(bool Value);

    TABO_Obj *FABOObj = nullptr;
    TGrShape FShape = tsRectangle;
    bool is3D = false;
    bool FIsShadow = false;
    QPoint OldPoint;   // the last mouse point of a drag, in the parent's coordinates

protected:
    bool FDown = false;
    bool FAllowResize = false;
    bool FSelectat = false;
};

// The rubber band: a dotted frame that inverts what lies under it; it counts no changes. The mouse
// passes through it to the window that drags it out, also when the band is dragged up or left.
class TVelmResizeCursor : public TVelmGraph {
    VL_CLASS(TVelmResizeCursor)
    using TVelmGraph::TVelmGraph;
    void IncABOObjChanges() override {}

protected:
    void Paint() override;
    void CMHitTest(TMessage &Message) override { Message.Result = HTNOWHERE; }
};

class TABO_Obj : public TObject {
public:
    // A board on aOwner, in its locked state.
    explicit TABO_Obj(TComponent *aOwner);
    ~TABO_Obj() override;

    // In edit mode, selects the icons lying wholly inside the rectangle (edges included) and unselects
    // the others; a negative width or height counts from the other side.
    void SelectItems(int aL, int aT, int aW, int aH);
    // -1 locked, 0 editing.
    int EditLevel() const { return FEditLevel; }
    void SetEditLevel(int Value) { FEditLevel = Value; }
    int SelectedCount() const { return FSelectedCount; }

    QList<TVelmGraph *> IconsColl;   // the board's icons, freed with it
    TComponent *Owner;
    int Changes = 0;
    int FEditLevel = -1;
    int FSelectedCount = 0;
};
