#pragma once
// The framework's find dialog. Only the tree's two entries are here so far; the dialog itself, its
// history and its other targets come with the tool forms, and until then these find nothing.
class QString;
class TComponent;
class TStringGrid;
class TTreeView;
class TVelmDBCustomGrid;
class TWinControl;

class TFrmFindText {
public:
    // Opens the find dialog on the nodes of Tree, placed by ParentCtrl.
    static void ExecuteTree(TWinControl *ParentCtrl, TTreeView *Tree, void *Reserved = nullptr);
    // Repeats the last search in Tree from its selected node on.
    static void FindTreeNext(TWinControl *ParentCtrl, TTreeView *Tree);
    // Opens the find dialog on the records of Grid, placed by ParentFrm, starting with DefText.
    static void Execute(TWinControl *ParentFrm, TVelmDBCustomGrid *Grid, const QString &DefText);
    // Repeats the last search in Grid from its FindedColumn on.
    static void FindNext(TWinControl *ParentFrm, TVelmDBCustomGrid *Grid);
    // Opens the find dialog over the rows of column 1 of aSGrid, placed by ParentFrm; an empty
    // DefText keeps the dialog's remembered text.
    static void ExecuteString(TComponent *ParentFrm, TStringGrid *aSGrid, const QString &DefText);
    // Repeats the last search in aSGrid from its current row on.
    static void FindStringNext(TComponent *ParentFrm, TStringGrid *aSGrid);
};
