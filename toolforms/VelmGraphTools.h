#pragma once
// ActiveBoard: a board of drawn icons laid on a form (TABO_Obj), its icons (TVelmGraph) and the
// rubber band a host window drags out to select icons (TVelmResizeCursor).
//
// The board inserts its design commands into a popup menu of the host, keeps the edit level and the
// selection, binds icons to the host's actions, and keeps its icons in a file beside the program
// ("*.ABO", a client-dataset file) or in the server's ZURIZORIV.ActiveBoard table. Positions and
// sizes are stored at 96 pixels per inch.
#include "platform/vcl/Controls.h"

#include <memory>

VL_ENUM(TGrShape, tsRectangle, tsRoundRect, tsCircular, tsLineNS, tsLineVE, tsLineNVSE, tsLineSVNE, tsFrame, tsLinkNS,
        tsLinkSN, tsLinkEV, tsLinkVE)
// One past the last shape: the inspector's empty item, an icon drawn without a shape.
constexpr TGrShape tsNoShape = TGrShape(12);
VL_ENUM(TStareVLG, stEnabled, stDisabled, stSelected)
VL_ENUM(TResizeMode, trsNone, trsMove, trsBottom, trsRightBottom, trsRight, tsrRightTop, trsTop, trsLeftTop, trsLeft,
        trsLeftBottom)
VL_ENUM(TABOType, aboLocal, aboOracle)
VL_ENUM(TValueMode, tvTop, tvLeft, tvHeight, tvWidth)

class TABO_Obj;
class TAction;
class TBitmap;
class TClientDataSet;
class TDataSet;
class TFrmActiveBrd;
class TMenuItem;
class TPopupMenu;

using TOnSetAction = std::function<void(TObject *Sender)>;

// The colours a disabled icon takes; the host may change them.
extern TColor VelmGraphDisabledColor;       // 9743717
extern TColor VelmGraphDisabledFontColor;   // 8421504

class TVelmGraph : public TGraphicControl {
    VL_CLASS(TVelmGraph)
    explicit TVelmGraph(TComponent *AOwner);
    ~TVelmGraph() override;
    // Counts one change on the board.
    virtual void IncABOObjChanges();

    TABO_Obj *ABOObj() const { return FABOObj; }
    void SetABOObj(TABO_Obj *Value) { FABOObj = Value; }
    TGrShape Shape() const { return FShape; }
    void SetShape(TGrShape Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool InvisibleFrame() const { return FInvisibleFrame; }
    void SetInvisibleFrame(bool Value);
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value);
    // Counted on the board: its SelectedCount follows.
    bool Selectat() const { return FSelectat; }
    void SetSelectat(bool Value);
    // The face colour; its shades for the 3D edges follow (grey ones for black and white).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor EnabledColor() const { return FEnabledColor; }
    void SetEnabledColor(TColor Value) { FEnabledColor = Value; }
    TColor EnabledFontColor() const { return FEnabledFontColor; }
    void SetEnabledFontColor(TColor Value) { FEnabledFontColor = Value; }
    TStareVLG Stare() const { return FStare; }
    void SetStare(TStareVLG Value);
    TAlignment TextAlign() const { return FTextAlign; }
    void SetTextAlign(TAlignment Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // "#" marks a line break.
    QString Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }
    // Opened by a click when the icon has no action; a command clears the action.
    QString Command() const { return FCommand; }
    void SetCommand(const QString &Value);
    // The host's action a click runs; the host owns it. Hides the control's own action, which would
    // make the icon's caption and visibility follow it.
    TAction *Action() const { return FAction; }
    void SetAction(TAction *Value);
    TResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TResizeMode Value);
    TOnSetAction OnSetAction;
    TNotifyEvent OnFocusReceived;   // never fired
    // After the font changed: repaints, and without WordWrap sizes the icon to its text.
    void FontChanged();
    void Click() override;
    // The six entries of the icon's right-click menu, by tag.
    void IconMenuClick(TObject *Sender);
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // The dark, light, extra dark and extra light shades of the face.
    TColor LightColor() const { return FLightColor; }
    TColor DarkColor() const { return FDarkColor; }
    TColor ExtraLightColor() const { return FExtraLightColor; }
    TColor ExtraDarkColor() const { return FExtraDarkColor; }
    TPopupMenu *IconMenu() const { return FIconMenu; }

    TABO_Obj *FABOObj = nullptr;
    TGrShape FShape = tsRectangle;
    bool inResize = false;   // a drag is under way: only the drag frame is painted
    int IndexLocal = 1;
    bool is3D = false;
    bool Moved = false;      // set by a host that moved the icon, to swallow the click that follows
    int TipText = 0;
    bool FForceStretch = false;
    std::unique_ptr<TBitmap> FBMP;   // drawn instead of the face when not empty; the board never loads one
    QPoint OldPoint;   // the last mouse point of a drag, in the parent's coordinates
    double Scara = 1.0;
    bool Activ = false;   // the board's current icon: its 3D edges take the extra shades
    int Level = 0;        // editable when it equals the board's edit level
    int FShadowSz = 2;
    int FRoundSz = 10;
    bool FIsTxtBottom = false, FIsTxtTop = false;
    bool FIsShadow = false;
    bool FaraAfisareText = false;
    bool FDblClick = false;
    bool FMouseOver = false;
    bool FResize = false;

protected:
    void Paint() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage &Message) override;
    // The three inverted dotted rectangles of a drag.
    void PaintDragFrame(TCanvas *C);

    bool FDown = false;
    bool FInvisibleFrame = false;
    bool FAllowResize = false;
    bool FSelectat = false;
    TAlignment FTextAlign = taCenter;
    bool FWordWrap = true;
    QString FCommand, FText;
    TColor FEnabledColor = 0, FEnabledFontColor = 0, FColor = 0;
    TColor FLightColor = 0, FDarkColor = 0, FExtraLightColor = 0, FExtraDarkColor = 0;
    TStareVLG FStare = stEnabled;
    TResizeMode FResizeMode = trsNone;
    TAction *FAction = nullptr;
    TPopupMenu *FIconMenu = nullptr;

private:
    void PaintShape(TCanvas *C, int Pass);
    void PaintText(TCanvas *C);
    void DragStep(const QPoint &P);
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
    // A board on aOwner, locked. Its design items go on top of aDesignMenu (a menu of the board's
    // own when none is given). The owner may be renamed after the suite's main form (ApplicationId).
    // WithLoad loads the board from its file, or from the server first when not aABOLocalStored.
    explicit TABO_Obj(TCustomForm *aOwner, TPopupMenu *aDesignMenu = nullptr, bool WithLoad = false,
                      bool aABOLocalStored = true);
    ~TABO_Obj() override;

    // ---- commands of the design menu (Sender ignored)
    void ADDNODEXECUTE(TObject *Sender = nullptr);
    void DelNodExecute(TObject *Sender = nullptr);
    void SaveCurrentPlan(TObject *Sender = nullptr);
    void ShowCollExecute(TObject *Sender = nullptr);
    void Selecteazatoate(TObject *Sender = nullptr);
    void ConfigurarenoduriActiveBoardselectate(TObject *Sender = nullptr);
    void EditLevelDEXECUTE(TObject *Sender = nullptr);
    // Offered to the host; no menu item of the board runs them.
    void SaveActiveBoardExecute(TObject *Sender = nullptr);
    void LoadActiveBoardExecute(TObject *Sender = nullptr);

    // ---- files and the table
    void LoadFile(const QString &aName);
    // AllIcons replaces the board; otherwise the records come as new selected icons (paste). From
    // the server first with aboOracle, the file IName being the fallback. Only a file is reported:
    // one that cannot be taken whole (unreadable, a field missing or of another kind, a value out
    // of its range) is refused with a message and leaves the board as it was.
    void LoadIcons(TABOType Tip, const QString &IName, bool AllIcons);
    // All icons or the selected ones into IName (deleted when there is none); with aboOracle the
    // board's rows of the table are replaced first, all or none: a failure is shown, nothing is
    // written and Changes is kept.
    void SaveIcons(TABOType Tip, const QString &IName, bool AllIcons);
    // A new open empty record structure; the caller frees it.
    std::unique_ptr<TClientDataSet> CreateAboStruct();
    // The module code of the table's rows and the server procedure.
    int ModuleCode() const;

    // ---- selection and geometry
    // In edit mode, selects the icons lying wholly inside the rectangle (edges included) and unselects
    // the others; a negative width or height counts from the other side.
    void SelectItems(int aL, int aT, int aW, int aH);
    void ModifyValue(TValueMode What, int Value);
    void ReflectDims(int Dx, int Dy, int Dw, int Dh);
    void ResetResize();
    void ReflectState();
    void CopyIcons();
    void PasteIcons();
    void RunInspector();
    void ReloadActions();
    // Frees every icon; LastIcon is forgotten without its setter.
    void ClearIcons();
    void ShowDesignItems(bool Show);

    // ---- actions
    // None when the owner is no main window (aTag untouched); by tag with ActionByTag ("?", empty
    // or no integer reading as 0), else by name.
    virtual TAction *GetActionByText(int &aTag, const QString &aName);
    QString Optiune(int i) const;
    void PopupActionPlanPopup(TObject *Sender);
    void SetActionToPlan(TObject *Sender);
    void DoOnSetAction(TObject *Sender);
    void OnClickItem(TObject *Sender);

    // ---- properties
    int SelectedCount() const { return FSelectedCount; }
    void SetSelectedCount(int Value);
    TVelmGraph *LastIcon() const { return FLastIcon; }
    void SetLastIcon(TVelmGraph *Value);
    QString CfgName() const { return FCfgName; }
    void SetCfgName(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int EditLevel() const { return FEditLevel; }
    void SetEditLevel(int Value);

    TPopupMenu *Popup = nullptr;   // the action menu, rebuilt each time it pops up; owned
    int MaxActionIndex = 0;
    int MinActionIndex = 0;
    int Width = 250, Height = 60;
    TColor LastColor = 9743717;
    std::unique_ptr<TFont> LastFont;
    bool LastIS3D = true;
    bool TxtShadow = true;
    TGrShape LastShape = tsRoundRect;
    TVelmGraph *FLastIcon = nullptr;
    TVelmGraph *ClonaIcon = nullptr;
    QList<TVelmGraph *> IconsColl;   // the board's icons, freed with it
    TCustomForm *Owner;
    QString FCfgName;
    int Changes = 0;
    bool ActionByTag = false;
    TFrmActiveBrd *FrmActiveBrd = nullptr;   // owned by Owner
    bool ToateSelectate = false;
    bool FEnabled = true;
    int FEditLevel = -1;
    TMenuItem *EditItem = nullptr;
    TMenuItem *SelectItem = nullptr;
    TMenuItem *MyMenuItem[10] = {};
    int FSelectedCount = 0;
    QString LocalName;
    bool ABOLocalStored = true;
    bool Disabled = false;

private:
    bool CopyRecords(TDataSet *Source, TClientDataSet &Struct);
    // The icons of Struct's records, read by name or by seat; raises, before the board changes, for
    // records that are not a board's.
    bool BuildIcons(TClientDataSet &Struct, bool AllIcons, int &dx, int &dy, const QRect &Free);
    TVelmGraph *NewIcon();
    bool InspectorVisible() const;
    void CloseInspector();
    void WriteCfgName();
    std::unique_ptr<TPopupMenu> FOwnDesignMenu;   // when the host gave none
    QString FLastSaveError;
};
