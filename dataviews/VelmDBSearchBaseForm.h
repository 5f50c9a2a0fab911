#pragma once
// The base of the choose-a-record forms of a data view: one opened view in a type-to-search grid
// (found among the descendant's components by its Tag 101), the add and edit flows through the
// view's edit form, positioning on a start code when shown, the form's layout under "Form@" and the
// translation of its texts per view. The descendants' resources make the grid, filter row and buttons.
#include "core/VelmDBTables.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmForms.h"

class TAction;
class TDataSource;
class TDesignObj;
class TStringGrid;
class TVelmDBDataViewInfo;
class TVelmDBDataViewProps;
class TVelmDBEditForm;
class TVelmActiveLabel;
class TVelmDBSearchGrid;
class TVelmDBTable;
class TVelmGlassButton;
class TVelmStringGrid;
class TVelmTitleBar;

// The action a host application may set before it opens a search form; nothing in this system sets it.
extern TAction *CurrentAction;

class TVelmDBSearchBaseForm : public TVelmTitleForm {
    VL_CLASS(TVelmDBSearchBaseForm)
    explicit TVelmDBSearchBaseForm(TComponent *AOwner);
    ~TVelmDBSearchBaseForm() override;
    void Loaded() override;

    TDataSource *BaseDS() const { return FBaseDS; }
    TVelmDBDataViewInfo *_Info() const { return Get_Info(); }
    // Made on demand; nil without a view. A definition without EditClass: "Nu pot crea editorul !"
    // and a silent abort.
    TVelmDBEditForm *EditForm() { return GetEditForm(); }
    void SetEditForm(TVelmDBEditForm *Value) { FEditForm = Value; }
    // The edit form when there is one now; never makes one.
    TVelmDBEditForm *CurrentEditForm() const { return FEditForm; }
    TDataSet *_View() const;
    TVelmDBDataViewProps *View() const { return FViewProps; }
    TVelmDBSearchGrid *BaseGrid() const { return FBaseGrid; }
    TStringGrid *BaseFilter() const { return FBaseFilter; }
    TVelmDBNetState NetState() const;

    QChar SearchStart = QChar(13);
    int64_t SearchInitCode = -1;
    int HiddenColl = 0;
    TVelmDBDrawTreeIconEvent OnDrawTreeIcon;
    TVelmDBCheckNodeTypeEvent OnCheckNodeType;
    TVelmDBDrawACellEvent OnDrawACell;

    TAction *Action = nullptr;
    bool SkipRaise = false;   // an edit failure is reported and not raised
    bool Checking = false;
    QString FilterBufInf, FilterBufSup, FilterFld, FilterTxt;
    TControl *AlignControl = nullptr;

    virtual void ExtraHook() {}
    virtual void EditCurrentRecord(int HelpCtx);
    // The new record's code, or 0 when none was posted.
    virtual int AddRecord(TObject *Sender, int HelpCtx);
    virtual void SetView(TVelmDBDataViewProps *Value);
    virtual TVelmDBDataViewInfo *Get_Info() const;
    virtual void WriteChild();
    virtual void ReadChild();
    virtual void DisableButtons();
    virtual void EnableButtons();
    virtual void SetEditPos();
    virtual QString GetTextFromGrid();
    virtual void AddCustomizers();
    virtual int ShowForm(TControl *Control, int NewWidth, int NewHeight);

    void ReadObj(IVelmReader *Reader);
    void WriteObj(IVelmWriter *Writer);
    void ExportConfig();
    void ReloadModule();
    void GetTrad();
    void TestViews(TObject *Sender);

    // Layout values under KeySaveName; Booleans as "-1" and "0".
    void WriteIntValue(const QString &Name, int Value);
    void WriteBoolValue(const QString &Name, bool Value);
    QString ReadTextValue(const QString &Name, const QString &Default);
    int ReadIntValue(const QString &Name, int Default);
    bool ReadBoolValue(const QString &Name, bool Default);

    QString KeySaveName;
    QString SaveName;

    // ---- the components both browse forms make from their resources
    TVelmDBSearchGrid *Grid = nullptr;
    TVelmStringGrid *GFilter = nullptr;
    TVelmActiveLabel *LAll = nullptr;
    TVelmGlassButton *BAdaug = nullptr, *BEdit = nullptr;

    // ---- the handlers both browse forms bind in their resources
    virtual void BAdaugClick(TObject *) {}
    virtual void BEditClick(TObject *) {}
    virtual void DoGridKeyPress(QChar &) {}
    virtual void DoGridMouseUp(TMouseButton, TShiftState, int, int) {}
    // The grid's OnDoFiltrare: the descendant filters the view on the filter the grid composed.
    virtual void GridDoFiltrare(bool &SQLFiltering, const TVelmDBGridFilter &Filter) = 0;
    void VelmDBSearchBaseFormResize(TObject *Sender);
    void BFindTextClick(TObject *Sender);
    void BFindTextNextClick(TObject *Sender);
    void AratacoloaneClick(TObject *Sender);
    void ImportconfigurariClick(TObject *Sender);
    void BTestViewsClick(TObject *Sender);
    void GridCellClick(TColumn *Column);
    void GridColumnMoved(TObject *Sender, int FromIndex, int ToIndex);
    void GridKeyPress(TObject *Sender, QChar &Key);
    void GridMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Nothing while designing; else the filtering on the filter row as it stands.
    void GridDoToate(bool &SQLFiltering, bool Mes);
    void GFilterClick(TObject *Sender);

protected:
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;
    void Activate() override;
    void Dispatch(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    TVelmDBEditForm *GetEditForm();
    // The grid's drawing events reach the form's own.
    void HookGridEvents();
    // The view dataset's owner module takes the dataset's Tag.
    void TagModule();
    // The flows' common end: table closed, buttons back, edit form freed, cursors restored, focus here.
    void EndEditFlow();
    // The edit form takes the view's Tag, event stub and help context, then shows modally.
    void ShowEditForm(int HelpCtx);
    // The recorder line of a command: the grid's first cell, then the button's own line.
    void RecordStep(TVelmGlassButton *Button, bool RemoveEnter);
    // The touch keypad over the grid (Value 0) or the filter row (1), with the add and edit letters
    // while those buttons are enabled.
    void TouchKeypad(int Value);
    void SetFilterColor(TColor Color);
    // The filter button: no search text, no local filter, empty filter cells; the filter row is
    // enabled for a view filtered in SQL and then coloured Enabled, on a column, with its editor
    // open when EditorOn, and takes the focus; otherwise it is greyed and the grid takes the focus.
    void FilterButtonClick(TColor Enabled, bool EditorOn);
    // The filter row's colour in local filtering, and when it is disabled (the framework's cl3).
    static constexpr TColor LocalFilterColor = 14611192;
    static constexpr TColor DisabledFilterColor = 0xCFCFCF;
    // The module theme of the user's choice of list or data look (the first for a choice out of range).
    static TDesignObj *ViewTheme();
    // The grid's filter row is GFilter and the grid allows inserting and deleting, alike in every
    // browse form once it is made.
    void LinkGridAndFilterRow();
    // The theme's colours of the grid and of the form's title bar Bar, alike in every browse form.
    void ApplyGridAndTitleTheme(TDesignObj *D, TVelmTitleBar *Bar);
    // "Filtru : %s" with "o linie" or "%s linii" for the grid dataset's records.
    QString CountText() const;
    // The view of a definition filtered in SQL takes Where as its filter; an empty filter gives "1=0"
    // (no rows) unless the definition allows it, and the filter row takes the focus. False, and
    // nothing set, for a view not filtered in SQL.
    bool FilterViewInSQL(const QString &Where);
    // The browse forms' layout: the base's values, the translation of the form's texts, the view's
    // extra columns and the grid's columns under "View"; false, and nothing done, in test mode.
    bool ReadBrowseLayout();
    bool WriteBrowseLayout();
    // An empty filter was refused (the view shows no rows): the descendant may say so.
    virtual void EmptyFilterRefused() {}
    bool Designing() const;

    bool DropConfig = false;   // the layout file is deleted at close

    TVelmDBEditForm *FEditForm = nullptr;   // owned by the application; freed after every flow
    TVelmDBSearchGrid *FBaseGrid = nullptr;
    TStringGrid *FBaseFilter = nullptr;
    TDataSource *FBaseDS = nullptr;         // owned sub-component
    TVelmDBTable *FTable = nullptr;
    TVelmDBDataViewProps *FViewProps = nullptr;   // not owned

private:
    void FreeEditForm();
};

// Unit initialisation: the search forms' classes are registered for streaming.
void InitializeVelmDBSearchBaseForm();
