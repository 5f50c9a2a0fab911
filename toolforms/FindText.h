#pragma once
// The framework's find dialog. Only the tree's two entries are here so far; the dialog itself, its
// history and its other targets come with the tool forms, and until then these find nothing.
class TTreeView;
class TWinControl;

class TFrmFindText {
public:
    // Opens the find dialog on the nodes of Tree, placed by ParentCtrl.
    static void ExecuteTree(TWinControl *ParentCtrl, TTreeView *Tree, void *Reserved = nullptr);
    // Repeats the last search in Tree from its selected node on.
    static void FindTreeNext(TWinControl *ParentCtrl, TTreeView *Tree);
};
