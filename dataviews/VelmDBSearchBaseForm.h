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
class TStringGrid;
class TVelmDBDataViewInfo;
class TVelmDBDataViewProps;
class TVelmDBEditForm;
class TVelmDBSearchGrid;
class TVelmDBTable;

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
