#pragma once
// The framework's find dialog: one shared dialog, made on first use and kept for the run, that finds
// a typed text in the records or the columns of a data grid, the rows of a string grid, the nodes of
// a tree or the text of a rich edit. The Execute... operations show it beside the target; the
// ...Next operations repeat the last search without showing it. The searched texts are kept, newest
// first, in its combo box.
#include "forms/VelmForms.h"

class TDataSet;
class TPanel;
class TRichEdit;
class TStringGrid;
class TStringList;
class TTreeView;
class TVelmActiveCombo;
class TVelmActiveLabel;
class TVelmDBCustomGrid;
class TVelmGlassButton;
class TButton;

class TFrmFindText : public TVelmTitleForm {
    VL_CLASS(TFrmFindText)
    explicit TFrmFindText(TComponent *AOwner);
    ~TFrmFindText() override;
    void AfterConstruction() override;

    // Records of a grid, cell by cell and then the grid's extra fields.
    static void Execute(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid, const QString &DefText);
    static void FindNext(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid);
    // Columns of a grid by field name, with "%" freeing the start or the end.
    static void ExecuteCol(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid, const QString &DefText);
    static void FindNextCol(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid);
    // Rows of a string grid, by the text of column 1.
    static void ExecuteString(TComponent *ParentFrm, TStringGrid *aSGrid, const QString &DefText);
    static void FindStringNext(TComponent *ParentFrm, TStringGrid *aSGrid);
    // Node texts; a DefText searches from the first node at once, without the dialog.
    static void ExecuteTree(TWinControl *ParentFrm, TTreeView *aTree, const QString &DefText);
    static void FindTreeNext(TWinControl *ParentFrm, TTreeView *aTree);
    // The text of a rich edit; the match is selected.
    static void ExecuteRich(TWinControl *ParentFrm, TRichEdit *aREdit, const QString &DefText);
    static void FindRichNext(TWinControl *ParentFrm, TRichEdit *aREdit);

    // The shared dialog; nil before the first Execute...
    static TFrmFindText *Shared();
    // Frees the shared dialog (the program's end).
    static void FreeShared();

    void FindText(bool FromStart);
    void FindCol(bool FromStart);
    void FindString(bool FromStart);
    void FindNode(bool FromStart);
    void FindRich(bool FromStart);
    void AddSuplimentare(const QString &FldName);

    void bFindClick(TObject *Sender);
    void BFindNextClick(TObject *Sender);
    void bFindNextAllClick(TObject *Sender);
    void bHomeClick(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void PanelClick(TObject *Sender);

    TPanel *PAll = nullptr, *PText = nullptr, *PButt = nullptr, *PEOF = nullptr;
    TVelmActiveCombo *Combo = nullptr;
    TVelmGlassButton *bFind = nullptr, *BFindNext = nullptr, *bFindNextAll = nullptr, *bHome = nullptr;
    TVelmGlassButton *bclose = nullptr;
    TVelmActiveLabel *VelmActiveLabel1 = nullptr;
    TButton *Button1 = nullptr;

    bool SearchTextMode = false;   // a search runs; every operation is a no-op meanwhile
    // Read by the tests: the current search and where it stands.
    QString Text() const { return FText; }
    int CurrentCol() const { return FCurrentCol; }
    bool TextFound() const { return FTextFound; }

private:
    // Runs the search of the current target kind.
    void Search(bool FromStart);
    // Takes the combo's text into FText and the history; false when it is empty.
    bool TakeText();
    bool Matches(const QString &Value) const;
    bool CellMatches(int Column);
    bool ExtraMatches();
    void BindDataSet();
    void ClearTarget();
    static TFrmFindText *Make();
    void PlaceBy(TControl *Target, int Kind);

    QString FText;
    QString FLastText;
    TDataSet *FDataSet = nullptr;
    int FCurrentCol = 0;
    int FCurrentPos = 0;
    bool FTextFound = false;
    bool FExtraFound = false;   // the last record match was in an extra field
    TRichEdit *FRich = nullptr;
    TRichEdit *FRichSec = nullptr;
    TVelmDBCustomGrid *FColGrid = nullptr;
    TVelmDBCustomGrid *FGrid = nullptr;
    TTreeView *FTree = nullptr;
    TStringGrid *FSGrid = nullptr;
    bool FCursorCloned = false;
    std::unique_ptr<TStringList> Suplimentare;
};

// Frees the shared dialog at the program's end.
void FinalizeFindText();
