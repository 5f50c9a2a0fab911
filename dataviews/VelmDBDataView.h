#pragma once
// Data views: the definition a data module holds (how rows are fetched, the browse columns, the
// edit form and table, the rights that guard it, the search form), the view datasets it makes, and
// the run-time properties of one opened view (its search form, current record, SQL filter).
#include "core/VelmDBTables.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBSearchTable.h"

#include "platform/rtl/Component.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TDBGridColumns;
class TFDConnection;
class TForm;
class TParams;
class TVelmDBDataViewInfo;
class TVelmDBDataViewProps;
class TVelmDBEditForm;
class TVelmDBEventStub;
class TVelmDBModule;
class TVelmDBPatternSQLProperty;
class TVelmDBSQLProperty;
class TWinControl;

VL_ENUM(TVelmDBViewMode, vmTable, vmSQLTable, vmSQL, vmQuery, vmUnknown)
// The navigator's options (its toolbar is in VelmDBNavigatorToolBar): each member permits something,
// noEdit the Edit button, noNavigate Prev and Next, noInsert Add and Plus. The one-record operations
// are given them and do not use them.
VL_ENUM(TVelmDBNavigateOption, noEdit, noNavigate, noInsert)
using TVelmDBNavigateOptions = TSet<TVelmDBNavigateOption>;

using TOnInfoEvent = std::function<void(TDataSet *DataSet, TObject *InfoText, TDateTime RefDate, bool DetaliatStoc,
                                        bool DetaliatRezervari, bool DetaliuPrevizionat, bool AlteSubunitati,
                                        int DoarGestiunea, int DoarContul)>;
using TOnEkivEvent = std::function<void(TDataSet *DataSet)>;
using TOnObjEvent = TOnEkivEvent;
using TOnChooseEvent = std::function<void(QChar &Key, TDataSet *DataSet, bool &CanChoose)>;
using TVelmBeforeShowSearchEvent = std::function<void(TObject *Sender, TDataSet *DataSet)>;
using TOnCustomizeSearchGridProps = std::function<void(TControl *Grid, TDataSet *DataSet)>;
using TOnInfoComenzi = std::function<void(TDataSet *DataSet, TDateTime RefDate, bool AlteSubunitati)>;

// What a dataset answers when it is a view: its properties, and the move to a record by key.
class IVelmDBGenericDataView {
public:
    virtual TVelmDBDataViewProps *GetProps() = 0;
    virtual bool MoveToPK(int64_t Code) = 0;

protected:
    ~IVelmDBGenericDataView() = default;
};

// The index of the key field in a view dataset.
constexpr int PrimaryKeyFieldIndex = 0;
constexpr int DefaultSearchHelpContext = 10197;

// The entries of the last records added and edited through a search form, newest first, "?" for
// an empty slot; each at most 100 characters.
extern std::array<QString, 11> RecentAddedRecords;
extern std::array<QString, 11> RecentEditedRecords;
void PushRecentRecord(const QString &Entry, std::array<QString, 11> &List);

class TVelmDBDataViewInfo : public TComponent {
    VL_CLASS(TVelmDBDataViewInfo)
    explicit TVelmDBDataViewInfo(TComponent *AOwner = nullptr);
    ~TVelmDBDataViewInfo() override;
    void Assign(TPersistent *Source) override;
    void Loaded() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool NoTitle = false;
    int Width = 0;
    int Height = 0;
    TDBGridColumns *Columns() const { return FColumns.get(); }   // of TVelmDBColumn
    QString IndexName;
    QString SearchFormName;
    bool EditOnDblClick = false;
    bool Detailed = false;
    TVelmDBEditMode EditMode;
    bool FiltruVid = false;
    const TClassInfo *EditClass = nullptr;   // a TVelmDBEditForm class
    QString Package;
    TVelmDBTable *Table() const { return FTable; }
    void SetTable(TVelmDBTable *Value);
    TVelmDBViewMode ViewMode = vmSQL;
    // The owning data module's connection; the stored one when the owner is no module.
    TFDConnection *SQLConnection() const;
    void SetSQLConnection(TFDConnection *Value);
    TVelmDBDataViewCfg *ViewConfig() const { return FViewConfig; }
    TVelmDBSQLProperty *SQL() const { return FSQL.get(); }
    void SetSQL(const TVelmDBSQLProperty *Value);
    bool SQLFiltered = false;
    TVelmDBPatternSQLProperty *SQLFilteredByPK() const { return FSQLFilteredByPK.get(); }
    void SetSQLFilteredByPK(const TVelmDBPatternSQLProperty *Value);
    bool GetViewClosed = false;
    QString InfoDecodeTable;
    QString InfoDecodePackage;
    QString PermissionName;
    TVelmDBEventStub *EventStub() const { return FEventStub; }
    bool PersistanceEnabled = false;
    bool DecodeFromServerObj = false;
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseSelectAll = false, UseObj = false,
         UseArhivaDoc = false;

    TNotifyEvent OnGetHints;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj, OnShowArhivaDoc;
    TOnChooseEvent OnChoose;
    TVelmBeforeShowSearchEvent AfterChoose, BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;
    TNotifyEvent OnCustomizeSqlText;
    TDataSetNotifyEvent AfterFilterApplied;
    TNotifyEvent AfterRecordAdded;
    TVelmDBBindParams OnBindParams;
    TVelmDBDrawTreeIconEvent OnDrawTreeIcon;
    TVelmDBCheckNodeTypeEvent OnCheckNodeType;
    TVelmDBDrawACellEvent OnDrawACell;
    TNotifyEvent OnProcessCodBare;
    // Read by the browse forms and the search grid.
    TNotifyEvent OnResizeInfo, BeforeShowInfo, OnAddConfigColumns, BeforeRefreshView;
    TOnEkivEvent OnShowPretIntrare;
    TOnInfoComenzi OnShowInfoPromise, OnShowInfoNesosite;
    bool ForteazaToate = false, InSelectAll = false, ForceAddRecord = false, ScanareCodBare = false;

    TVelmDBModule *Module() const;

    // A view dataset for Ident: a new one on every call (the caller owns it), or for a detailed
    // view the one cached for Ident. "Master table not set!" for edit operations without a table.
    TDataSet *GetView(int Ident);
    virtual TDataSet *CreateView(int Ident);
    TDataSet *FindView(int Ident) const;
    void RemoveView(int Ident);
    void ReleaseView(int Ident);
    // Reduces EditMode and FiltruVid to the user's rights; false when the user may not use the view.
    bool InitDrepturi();
    void EditOneRecord(TVelmDBNavigateOptions NavigateOptions, int Ident, TForm *AllignForm, int LocateIndex,
                       int64_t Code, bool AutoEdit);
    // The key of the record added, -1 when none was posted.
    int64_t AddOneRecord(TVelmDBNavigateOptions NavigateOptions, int Ident, TForm *AllignForm);
    void DeleteOneRecord(int LocateIndex, int64_t Code);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TVelmDBDataViewProps;
    void CheckMasterTable() const;
    // The edit form of the one-record operations, bound to the table and the view's stub.
    TVelmDBEditForm *MakeEditForm(int Ident);
    void DoBindParams(TObject *Sender, TParams *Params);
    bool FDestroying = false;

    QString FCaption;
    std::unique_ptr<TDBGridColumns> FColumns;
    TVelmDBTable *FTable = nullptr;              // not owned
    TFDConnection *FSQLConnection = nullptr;     // not owned
    TVelmDBDataViewCfg *FViewConfig = nullptr;   // owned sub-component
    TVelmDBEventStub *FEventStub = nullptr;      // owned sub-component
    std::unique_ptr<TVelmDBSQLProperty> FSQL;
    std::unique_ptr<TVelmDBPatternSQLProperty> FSQLFilteredByPK;
    std::vector<TDataSet *> FViewList;          // owned, detailed views only
};

class TVelmDBDataViewProps : public TComponent, public IVelmDBCurrentView {
    VL_CLASS(TVelmDBDataViewProps)
    // AOwner is the view dataset (a TVelmDBSQLTable; anything else raises EInvalidCast); when its
    // owner is a view definition, that becomes Info.
    explicit TVelmDBDataViewProps(TComponent *AOwner);
    ~TVelmDBDataViewProps() override;

    bool MustResetCache = false;      // cleared when the search form is shown
    bool MessageDenied_DONE = false;  // set once CreateSearch has run

    TForm *SearchForm() const { return FSearchForm; }
    void SetSearchForm(TForm *Value);
    TVelmDBDataViewInfo *Info() const { return FInfo; }
    void SetInfo(TVelmDBDataViewInfo *Value);
    TVelmDBTable *Table() const { return FTable; }
    TVelmDBSQLTable *View() const override { return FXView; }
    QString ViewPackage() const override;
    void ResetCacheOnShow() override { MustResetCache = true; }
    bool Allocated() const { return FAllocated; }
    void SetAllocated(bool Value);
    bool ForceRefresh = false;
    bool MultiSelect = false;
    TControl *CurrentAlignControl = nullptr;
    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TOnEkivEvent OnEkiv;
    TOnObjEvent OnObj, OnShowArhivaDoc;
    TVelmBeforeShowSearchEvent AfterChoose, BeforeShowSearch, AfterShowSearch;
    TOnCustomizeSearchGridProps OnCustomizeSearchGridProps;
    QString SQLFilterText() const { return FSQLFilterText; }
    void SetSQLFilterText(const QString &Value);
    bool SQLFilteringEnabled() const { return FSQLFilteringEnabled; }
    void SetSQLFilteringEnabled(bool Value);

    TComponent *EditForm() const override;
    TVelmDBViewMode ViewMode() const { return FInfo ? FInfo->ViewMode : vmUnknown; }
    TVelmDBEditMode EditMode() const { return FInfo ? FInfo->EditMode : TVelmDBEditMode(); }
    void SetEditMode(TVelmDBEditMode Value);
    unsigned FormIdent() const override;   // ERangeError outside 32 bits
    // The key (field 0) of the view's current row; 0 while the edit table inserts, for an empty
    // view and on any failure to read it. The view is opened when it is closed. A key beyond 32
    // bits is no failure to hide: ERangeError naming it, never another record's key.
    int CrtRecCod() const override;
    void SetCrtRecCod(int Value);
    bool IsBof() const override;
    bool IsEof() const override;

    bool SetToPos(QChar Key, int64_t Code);
    int ShowSearch(QChar &Key, TControl *Control, int aHiddenColl, int64_t InitCode, int aHelpContext);
    void CreateSearch();
    virtual void CreateSearchForm();
    bool DeleteCode(int64_t Code);
    // Re-reads the view after record Code was posted or deleted and remembers it among the recent
    // records.
    void RefreshCrtRecord(int Code) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FreeSearchForm();
    TForm *FSearchForm = nullptr;           // owned by the application; freed with the allocation
    TVelmDBTable *FTable = nullptr;         // not owned
    TVelmDBDataViewInfo *FInfo = nullptr;   // not owned
    TComponent *FGrandpa = nullptr;         // the owner of the view dataset
    bool FAllocated = false;
    TVelmDBSQLTable *FXView = nullptr;      // the owner
    QString FSQLFilterText;
    bool FSQLFilteringEnabled = false;
};

// The view datasets: one per kind of query dataset, each owning its properties.
class TVelmDBDataView : public TVelmDBSearchTable, public IVelmDBGenericDataView {
    VL_CLASS(TVelmDBDataView)
    explicit TVelmDBDataView(TComponent *AOwner = nullptr);
    ~TVelmDBDataView() override;
    TVelmDBDataViewProps *Props() const { return FProps; }
    TVelmDBDataViewProps *GetProps() override { return FProps; }
    bool MoveToPK(int64_t Code) override;

protected:
    virtual void CreateProps();
    TVelmDBDataViewProps *FProps = nullptr;   // owned as a component
};

class TVelmDBDirectDataView : public TVelmDBDirectSearchTable, public IVelmDBGenericDataView {
    VL_CLASS(TVelmDBDirectDataView)
    explicit TVelmDBDirectDataView(TComponent *AOwner = nullptr);
    ~TVelmDBDirectDataView() override;
    TVelmDBDataViewProps *Props() const { return FProps; }
    TVelmDBDataViewProps *GetProps() override { return FProps; }
    bool MoveToPK(int64_t Code) override;

protected:
    virtual void CreateProps();
    TVelmDBDataViewProps *FProps = nullptr;
};

class TVelmDBFilteredDirectDataView : public TVelmDBFilteredDirectSearchTable, public IVelmDBGenericDataView {
    VL_CLASS(TVelmDBFilteredDirectDataView)
    explicit TVelmDBFilteredDirectDataView(TComponent *AOwner = nullptr);
    ~TVelmDBFilteredDirectDataView() override;
    TVelmDBDataViewProps *Props() const { return FProps; }
    TVelmDBDataViewProps *GetProps() override { return FProps; }
    bool MoveToPK(int64_t Code) override;

protected:
    virtual void CreateProps();
    TVelmDBDataViewProps *FProps = nullptr;
};

// The view properties of a dataset, or nil for nil and for a dataset that is no view.
TVelmDBDataViewProps *GetDataViewProps(TDataSet *DataSet);
