#pragma once
// The detailed browse form of a data view: a working window over the view with a toolbar (add,
// detail, delete, and on demand navigator, change log and three caller-defined buttons) over the
// same filter row and search grid. Docked in a control the caller passes (normally the main
// window), it frees itself and its view dataset when closed; without one it is modal, screen-wide.
#include "controls/VelmButtons.h"
#include "dataviews/VelmDBSearchBaseForm.h"

class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TVelmActiveCheckBox;
class TVelmActiveLabel;
class TVelmDBSearchGrid;
class TVelmGlassButton;
class TVelmPaintedPanel;
class TVelmPaperPanel;
class TVelmStringGrid;
class TVelmTitleBar;
class TVelmTitleMovePanel;

// What a host application shows for the navigator and change-log commands; nothing in this system
// sets them.
extern std::function<void(TDataSet *View)> NavigatorHook;
extern std::function<void(TComponent *Module, const QString &TableName, int Code, int Kind)> DocumentLogHook;

class TVelmSFormExt : public TVelmDBSearchBaseForm {
    VL_CLASS(TVelmSFormExt)
    explicit TVelmSFormExt(TComponent *AOwner);
    ~TVelmSFormExt() override;

    // ---- components
    TVelmPaintedPanel *PLeft = nullptr;
    TVelmPaperPanel *VelmPaperPanel1 = nullptr;
    TPanel *PMain = nullptr, *Panel2 = nullptr, *Toolbar = nullptr, *PTester = nullptr;
    TVelmTitleMovePanel *PTitle = nullptr;
    TVelmTitleBar *TitleBarExt = nullptr;   // the resource's "TitleBar"
    TVelmGlassButton *BMin = nullptr, *BMAx = nullptr, *BClose = nullptr;
    TVelmGlassButton *BLog = nullptr, *BNav = nullptr, *BDelete = nullptr,
                     *BSpecial1 = nullptr, *BSpecial2 = nullptr, *BSpecial3 = nullptr, *BTestViews = nullptr,
                     *BMark = nullptr, *BUnmark = nullptr;
    TVelmActiveCheckBox *BQA = nullptr;
    TPanel *PFilter = nullptr, *PSpeedBtn = nullptr, *PFindText = nullptr, *PAll = nullptr, *Panel4 = nullptr,
           *PGrid = nullptr;
    TVelmGlassButton *BFindText = nullptr, *BFindTextNext = nullptr, *BSearch = nullptr, *BFilter = nullptr;
    TButton *BTouchScreen = nullptr;
    TMemo *RichEdit1 = nullptr;
    TPopupMenu *PopupMenu1 = nullptr;
    TMenuItem *Adaug1 = nullptr, *Detalii1 = nullptr, *NAvigator1 = nullptr, *Log1 = nullptr, *Cautare1 = nullptr,
              *Sterg1 = nullptr, *Anulare1 = nullptr, *Aratacoloane1 = nullptr, *Iesire1 = nullptr;

    bool FMaximized = false;
    bool FMinimized = false;
    bool HasFocus() const { return FHasFocus; }
    void SetHasFocus(bool Value);
    QString FldZeroName() const { return FldZero; }

    // ---- operations
    int ShowForm(TControl *Control, int NewWidth, int NewHeight) override;
    void BlockControls() override;
    void ExtraHook() override { TVelmDBSearchBaseForm::ExtraHook(); }
    void SetView(TVelmDBDataViewProps *Value) override { TVelmDBSearchBaseForm::SetView(Value); }
    void WriteChild() override;
    void ReadChild() override;
    void DisableButtons() override;
    void EnableButtons() override;
    void SetEditPos() override;
    void AddCustomizers() override;
    virtual void CloseSearch(TObject *Sender);
    virtual void DoGridDblClick(const QPoint &Point);
    void DoGridKeyPress(QChar &Key) override;
    void MakeSpecialBtn(int Ind, const QString &aHint, TNotifyEvent aClickProcedure, bool Menu, TVelmButtonKind BtnKind,
                        int Glyphs);
    // Asks, then deletes the current record through the view's table; Deleted says whether it went.
    void GridDeleteCurrentRecord(bool &Deleted);
    bool GridDeleteCurrentRecord()
    {
        bool Deleted = false;
        GridDeleteCurrentRecord(Deleted);
        return Deleted;
    }
    void GridDeleteRecords();
    void ApplyDesign();

    // ---- form resource handlers
    void VelmDBSearchBaseFormCreate(TObject *Sender);
    void VelmDBSearchBaseFormShow(TObject *Sender);
    void VelmDBSearchBaseFormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BAdaugClick(TObject *Sender) override;
    void BEditClick(TObject *Sender) override;
    void BDeleteClick(TObject *Sender);
    void BNavClick(TObject *Sender);
    void BLogClick(TObject *Sender);
    void BCloseClick(TObject *Sender);
    void BCloseMicClick(TObject *Sender) { CloseSearch(Sender); }
    void BMaxClick(TObject *Sender);
    void BMinClick(TObject *Sender);
    void PTitleDblClick(TObject *Sender);
    void VelmPaperPanel1DblClick(TObject *Sender);
    void BSearchClick(TObject *Sender);
    void BFilterClick(TObject *Sender);
    void ResetconfigurariClick(TObject *Sender);
    void BMarkClick(TObject *Sender);
    void BUnmarkClick(TObject *Sender);
    void BQAClick(TObject *Sender);
    void GFilterContextPopup(TObject *Sender, const QPoint &MousePos, bool &Handled);
    void GFilterDblClick(TObject *Sender);
    void GridDblClickInPoint(TObject *Sender, const QPoint &Point);
    void GridDoFiltrare(bool &SQLFiltering, const TVelmDBGridFilter &Filter) override;
    void GridCreateFiltered(const QString &WhereBuf);
    void IndecsiChange(TObject *) {}
    void GridEnter(TObject *) {}
    void GridExit(TObject *) {}

protected:
    void Activate() override;
    void DoClose(TCloseAction &Action) override;
    void Dispatch(TMessage &Message) override;
    bool FModalShow = false;
    bool FIsRuntime = false;
    TColor FilterColor = 0;
    QString FldZero;
    bool FHasFocus = false;
    bool PGTester = false;

private:
    void GenerationPass();
    void UpdateDeleteButton();
    bool DeleteAllowed() const;
    void MarkAction(bool Advance);
    TVelmDBGridFilter FFilter;   // as the grid handed it at the last filtering
};
