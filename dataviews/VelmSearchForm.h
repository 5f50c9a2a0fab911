#pragma once
// The standard browse form of a data view: the view in a search grid under a filter row, the view's
// add and detail commands and its optional extra commands, and the choice of a record (mrOk, the view
// standing on it) or mrCancel; below the grid an information panel the view's owner writes.
#include "dataviews/VelmDBSearchBaseForm.h"

#include "platform/rtl/DateUtils.h"

#include <array>

class TDateTimePicker;
class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTimer;
class TVelmActiveCheckBox;
class TVelmActiveCombo;
class TVelmActiveLabel;
class TVelmDBSearchGrid;
class TVelmGlassButton;
class TVelmStringGrid;
class TVelmTitleBar;
class TVelmTitleMovePanel;

class TVelmSForm : public TVelmDBSearchBaseForm {
    VL_CLASS(TVelmSForm)
    explicit TVelmSForm(TComponent *AOwner);

    // ---- components
    TPanel *PTot = nullptr;
    TVelmTitleMovePanel *PTitle = nullptr;
    TVelmGlassButton *BTestViews = nullptr;
    TVelmTitleBar *VelmTitleBar1 = nullptr;
    TPanel *PSys = nullptr;
    TVelmGlassButton *BarhivaDoc = nullptr, *BPU = nullptr, *BObj = nullptr, *EkivB = nullptr, *SpeedB = nullptr,
                     *BClose = nullptr;
    TPanel *PFilter = nullptr, *PSpeedBtn = nullptr, *PFindText = nullptr, *Panel4 = nullptr, *PScanare = nullptr;
    TVelmGlassButton *BFindText = nullptr, *BFindTextNext = nullptr, *BSelectAll = nullptr, *BSearch = nullptr,
                     *BFilter = nullptr;
    TButton *BTouchScreen = nullptr;
    TVelmActiveCheckBox *CScanare = nullptr;
    TPanel *Panel8 = nullptr, *PGrid = nullptr;
    TMemo *RichEdit1 = nullptr;
    TSplitter *Splitter = nullptr;
    TPanel *PInfo = nullptr, *PTopInfo = nullptr, *PDate = nullptr, *Panel1 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr;
    TDateTimePicker *XD = nullptr;
    TVelmActiveCheckBox *CDoarGestiunea = nullptr, *CDoarContul = nullptr, *DetaliatStoc = nullptr,
                        *DetaliatRezervari = nullptr, *AlteSubunitati = nullptr, *DetaliuPrevizionat = nullptr;
    TVelmActiveCombo *CmbDoarGestiunea = nullptr, *CmbDoarContul = nullptr;
    TVelmGlassButton *BNesosite = nullptr, *BPromise = nullptr;
    TMemo *InfoText = nullptr;   // the platform has no rich edit: a read-only memo
    TPopupMenu *PopupMenu1 = nullptr;
    TMenuItem *Adaug1 = nullptr, *Detalii1 = nullptr, *Cautare1 = nullptr, *Aratacoloane1 = nullptr,
              *Importconfigurari1 = nullptr, *Resetconfigurari1 = nullptr, *N2 = nullptr, *Selecteazatoate1 = nullptr;
    TTimer *ShowInfoTimer = nullptr;

    // ---- fields
    int FocusIndex = 0;   // the control the touch keypad serves: 0 the grid, 1 the filter row
    int BArhivaDocleft = 0, BPULeft = 0, EkivBLeft = 0, SpeedBLeft = 0, BObjLeft = 0;
    int OldTop = 0, OldLeft = 0;
    int SaveTop = -1, SaveLeft = -1;   // where the user moved the form; -1 none
    int BAdaugLeft = 0;
    TColor FilterColor = 0;
    bool AllreadyResized = false;
    bool IsEkivView = false;   // the grid shows the equivalents of a record
    bool ListPanelLansat = false, WithListPanel = false;

    bool UseDate() const { return FUseDate; }
    void SetUseDate(bool Value) { FUseDate = Value; }
    bool UseInfo() const { return FUseInfo; }
    void SetUseInfo(bool Value) { FUseInfo = Value; }
    bool UseEkiv() const { return FUseEkiv; }
    void SetUseEkiv(bool Value) { FUseEkiv = Value; }
    bool UseArhivaDoc() const { return FUseArhivaDoc; }
    void SetUseArhivaDoc(bool Value) { FUseArhivaDoc = Value; }
    TNotifyEvent OnSearch;   // after the complex-search toggle, with the grid

    // ---- operations
    int ShowForm(TControl *Control, int NewWidth, int NewHeight) override;
    void BlockControls() override;
    void WriteChild() override;
    void ReadChild() override;
    void DisableButtons() override {}
    void EnableButtons() override;
    void SetEditPos() override;
    void DoGridKeyPress(QChar &Key) override;
    virtual void DoCloseClick(TObject *) {}
    virtual void DoFormClose() {}
    virtual void ChooseRecord();
    void DoSkipRaise(bool How) { SkipRaise = How; }
    void HideTitle();
    void ApplyDesign();
    // An SQL filter set by code, with the column and condition shown in the label.
    void DoFiltru(const QString &F, const QString &Col, const QString &Cond);
    void DoOnInfo(bool aDetaliatStoc, bool aDetaliatRezervari, bool aDetaliuPrevizionat, bool aAlteSubunitati);
    int GetGestInfoStoc() const;
    int GetContInfoStoc() const;
    bool InfoShown() const;

    // ---- form resource handlers
    void VelmDBSearchBaseFormCreate(TObject *Sender);
    void VelmDBSearchBaseFormShow(TObject *Sender);
    void VelmDBSearchBaseFormHide(TObject *Sender);
    void VelmDBSearchBaseFormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void VelmDBSearchBaseFormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void VelmDBSearchBaseFormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BAdaugClick(TObject *Sender) override;
    void BEditClick(TObject *Sender) override;
    void BCloseClick(TObject *Sender);
    void SpeedBClick(TObject *Sender);
    void EkivBClick(TObject *Sender);
    void BObjClick(TObject *Sender);
    void BPUClick(TObject *Sender);
    void BarhivaDocClick(TObject *Sender);
    void Selecteazatoate1Click(TObject *Sender);
    void BSearchClick(TObject *Sender);
    void BFilterClick(TObject *Sender);
    void ResetconfigurariClick(TObject *Sender);
    void BTouchScreenClick(TObject *Sender);
    void GridDblClick(TObject *Sender);
    void GridDoFiltrare(bool &SQLFiltering, const TVelmDBGridFilter &Filter) override;
    void GridCreateFiltered(const QString &WhereBuf);
    void GFilterDblClick(TObject *Sender);
    void CScanareClick(TObject *Sender);
    void XDChange(TObject *Sender);
    void DetaliatStocChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool &AllowChange);
    void DetaliatRezervariChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState,
                                   bool &AllowChange);
    void DetaliuPrevizionatChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState,
                                    bool &AllowChange);
    void AlteSubunitatiChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool &AllowChange);
    void CDoarGestiuneaClick(TObject *Sender);
    void CDoarContulClick(TObject *Sender);
    void CmbDoarGestiuneaChange(TObject *Sender);
    void CmbDoarGestiuneaKeyPress(TObject *Sender, QChar &Key);
    void BNesositeClick(TObject *Sender);
    void BPromiseClick(TObject *Sender);
    void SplitterMoved(TObject *Sender);
    void ShowInfoTimerTimer(TObject *Sender);
    // The grid dataset's AfterScroll while the form shows.
    void GridAfterScroll(TDataSet *DataSet);

    // The information panel follows the record after a pause: raised by a scroll while it shows,
    // lowered by the timer once it refreshed the text (public for the tests' clock).
    bool NeedShowInfo = false;
    TDateTime LastAfterScroll = 0;

protected:
    void Dispatch(TMessage &Message) override;
    bool FUseDate = false, FUseInfo = false, FUseEkiv = false, FUseArhivaDoc = false;
    std::array<TVelmGlassButton *, 9> Btn{};   // the PSys buttons by Tag 1 to 8 (0 unused)

private:
    void PlaceAtAlignControl();
    void PackSysButtons();
    void ShowInfoPanel(bool Visible);
    void CallOnInfo(bool aDetaliatStoc, bool aDetaliatRezervari, bool aDetaliuPrevizionat, bool aAlteSubunitati);
    void PrepareFilterRow();
    void LocalLook();
    void EmptyFilterRefused() override;
};
