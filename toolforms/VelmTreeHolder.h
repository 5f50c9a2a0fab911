#pragma once
// The menu-tree panel of the main window: a tree of the window's menus, docked at its left while the
// menu button is down, with its state (selected node, width, expanded groups) kept per module and
// window kind in "VLEMenu<Liste|Date>_<module>.ini" beside the program.
//
// Only what the main window uses is here: the tree and the panels it docks, its filling, docking,
// loading and saving. Still missing (they come with the tool forms): the title strip with the expand
// and collapse buttons, the translation panel and ShowTreeHolder, the tool-tip strip, the node
// pictures, running an action by double click, Enter or right click, FindAction, the panel's resize
// rule and the form's own persisted width and transparency (ReadChild, WriteChild).
#include "forms/VelmDBEditForm.h"

class TPanel;
class TSplitter;
class TTreeView;

class TTreeHolder : public TVelmDBEditForm {
    VL_CLASS(TTreeHolder)
    explicit TTreeHolder(TComponent *AOwner);

    // Fires OnMakeTree with the tree.
    void MakeTree();
    // Fills the tree and moves its panels into aParent.
    void HookTreeHolder(TWinControl *aParent);
    void LoadTree(int ModuleID, bool Liste);
    // Nothing when the tree has no nodes, so an empty tree never wipes a saved state.
    void SaveTree(int ModuleID, bool Liste);
    // "VLEMenu" + "Liste" or "Date" + "_" + the module + ".ini", without the folder.
    static QString TreeFileName(int ModuleID, bool Liste);

    TPanel *PTop = nullptr, *PTopX = nullptr, *PMenuTree = nullptr;
    TTreeView *MenuTree = nullptr;
    TSplitter *Split = nullptr;
    TNotifyEvent OnMakeTree;
};
