#pragma once
// The menu-tree panel of the main window: a tree of the window's menus, docked at its left while the
// menu button is down, with its state (selected node, width, expanded groups) kept per module and
// window kind in "VLEMenu<Liste|Date>_<module>.ini" beside the program. In translation-editing mode
// it is also shown on its own, to retype or translate the menu captions.
#include "forms/VelmDBEditForm.h"

class TLabel;
class TPanel;
class TSplitter;
class TToolTipFrm;
class TTreeNode;
class TTreeView;
class TVelmGlassButton;
class TVelmTitleBar;

class TTreeHolder : public TVelmDBEditForm {
    VL_CLASS(TTreeHolder)
    explicit TTreeHolder(TComponent *AOwner);
    ~TTreeHolder() override;
    void AfterConstruction() override;

    // Fires OnMakeTree with the tree.
    void MakeTree();
    // Fills the tree through MakeLexTree (else MakeTree) and shows the form on top: modally in
    // translation-editing mode, else modeless.
    void ShowTreeHolder(const TNotifyEvent &MakeLexTree);
    // Fills the tree and moves its panels into aParent.
    void HookTreeHolder(TWinControl *aParent);
    void LoadTree(int ModuleID, bool Liste);
    // Nothing when the tree has no nodes, so an empty tree never wipes a saved state.
    void SaveTree(int ModuleID, bool Liste);
    // "VLEMenu" + "Liste" or "Date" + "_" + the module + ".ini", without the folder.
    static QString TreeFileName(int ModuleID, bool Liste);
    // Selects the first node of Act and scrolls it into view.
    void FindAction(TObject *Act);
    // The picture of a node: 2 selected, else 1 for a leaf and 0 for a group.
    int NodeImage(TTreeNode *Node) const;

    void ReadChild() override;
    void WriteChild() override;

    void PMenuTreeResize(TObject *Sender);
    void MenuTreeDblClick(TObject *Sender);
    void MenuTreeKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void MenuTreeMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void MenuTreeChange(TObject *Sender, TTreeNode *Node);
    void BExpandClick(TObject *Sender);
    void PTitluClick(TObject *Sender);
    void PTitluDblClick(TObject *Sender);
    void BOkClick(TObject *Sender);
    void BTradClick(TObject *Sender);
    void BGenLexClick(TObject *Sender);
    void MenuTree1ImplaceBtnClick(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);
    void VelmDBEditFormClose(TObject *Sender, TCloseAction &Action);

    TVelmTitleBar *TitleBar1 = nullptr;
    TPanel *PTop = nullptr, *PTopX = nullptr, *PMenuTree = nullptr;
    TPanel *PTitlu = nullptr, *PDist = nullptr, *PTrad = nullptr;
    TVelmGlassButton *BExpand = nullptr, *BCollapse = nullptr;
    TVelmGlassButton *BGenLex = nullptr, *BTrad = nullptr, *BOk = nullptr, *VelmGlassButton1 = nullptr;
    TTreeView *MenuTree = nullptr;
    TSplitter *Split = nullptr;
    TNotifyEvent OnMakeTree;
    TLabel *MsgLabel = nullptr;   // the tool-tip's label
    TToolTipFrm *WTXT = nullptr;   // owned by the panel's owner, freed by the panel

private:
    void HideToolTip();
    // Runs the node's action: a leaf with an action.
    void ExecuteNode(TTreeNode *Node);
    // Expands a collapsed group or collapses an expanded one, all levels, and scrolls it to the top.
    void ToggleGroup(TTreeNode *Node);
    void RefreshImages();
};
