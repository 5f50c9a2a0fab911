#pragma once
// Shared helpers of the framework: button kinds, a form's button list, the token list that fills
// "<<name>>" marks in texts, one-line message wrappers, the hourglass, and a published object
// property set by name.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

class TButton;

// Kinds 0 to 107 carry a caption, modal result, width and name (BtnInfoTable, VelmButtons.h); the
// others only name pictures.
VL_ENUM(TVelmButtonKind, mkFirst, mkPrev, mkNext, mkLast, mkAdd, mkDelete, mkRecord, mkView, mkPrint, mkOK,
        mkCancel, mkHelp, mkCustom, mkYes, mkNo, mkClose, mkAbort, mkRetry, mkIgnore, mkAll, mkEdit, mkAnalitic,
        mkDetalii, mkVelmora, mkSave, mkPlus, mkUnelte, mkConfig, mkStoc, mkSold, mkIntr, mkTransf, mkIes,
        mkBani, mkMail, mkBigExit, mkPlusAdd, mkMinusDel, mkFirstPag, mkLastPag, mkPrevPag, mkNextPag, mknPrev,
        mknNext, mkFind, mkFindNext, mkGrafic, mkSaveAs, mkAddMic, mkDetaliiMic, mkDeleteMic, mkFoaie, mkSplit,
        mkCeas, mkBlueClose, mkBlueSearch, mkBlueAdd, mkBlueDetalii, mkBlueEkiv, mkBlueInfo, mkYesToAll,
        mkNoToAll, mkSagLeft, mkSagRight, mkSagDown, mkSagUp, mkCodBare, mkBalanta, mkGuys, mkSemafor, mkLupa,
        mkDiskIn, mkDiskOut, mkDocStar, mkCertif, mkContract, mkDocIn, mkSuport, mkSubunit, mkFileIn, mkFileOut,
        mkClasif, mkFilesBlue, mkTools, mkAngrenaj, mkBlocaj, mkKeie, mkSteag, mkBlitz, mkClock, mkDosare,
        mkExpert, mkRubic, mkBluePlay, mkBlueRec, mkConstante, mkMainExit, mkExit, mkWord, mkExcel, mkPivot,
        mkSuplim, mkColor1, mkColor2, mkLupa1, mkEtaj, mkPie, mkX1, mkPrint1, mkPrint2, mkPrint3, mkDiskIn1,
        mkDiskOut1, mkSave1, mkSaveAs1, mkCancel1, mkBlueClose1, mkExit1, mkVelmora1, mkSteag1, mkWord1,
        mkExcel1, mkRetry1, mkRetry2, mkRetry3, mkRetry4, mkRetry5, mkEdit1, mkEdit2, mkEdit3, mkBani1, mkBani2,
        mkBani3, mkBani4, mkBani5, mkBalanta1, mkRubic1, mkNo1, mkSuport1, mkCeas1, mkCeas2, mkCeas3, mkCeas4,
        mkCeas5, mkClock1, mkClock2, mkClock3, mkDetalii1, mkDetalii2, mkDetalii3, mkDetalii4, mkDetalii5,
        mkTools1, mkTools2, mkIntr1, mkIes1, mkTransf1, mkUnelte1, mkUnelte2, mkGrafic1, mkGrafic2, mkGrafic3,
        mkView1, mkBlueSearch1, mkFindNext1, mkDeleteMic1, mkRubic2, mkBluePlay1, mkBlueRec1, mkUnelte3,
        mkDetaliiMic1, mkAddMic1, mkFoaie1, mkFoaie2, mkHelp1, mkFind1, mkAngrenaj1, mkAngrenaj2, mkClasif1,
        mkClasif2, mkClasif3, mkCodBare1, mkCodBare2, mkCodBare3, mkSold1, mkBlueInfo1, mkContract1, mkGuys1,
        mkStoc1, mkMail1, mkMail2, mkMail3, mkFilesBlue1, mkDosare1, mkDosare2, mkDosare3, mkCalendar1,
        mkCalendar2, mkCalendarBack1, mkCalendarBack2, mkCalendarBlocat1, mkCalendarBlocat2, mkCalendarNext1,
        mkCalendar2Next, mkCasaIn1, mkChecklist1, mkChecklist2, mkChecklist3, mkChecklist4, mkCutie1, mkCutie2,
        mkCutii1, mkCutii2, mkDocHelp1, mkDocHelp2, mkDocMin1, mkDocMin2, mkDocOut1, mkDocOut2, mkDocX1,
        mkDocX2, mkFolder1, mkFolder2, mkFolder3, mkFolder4, mkFolder5, mkFolder6, mkLacat1, mkLacat2, mkLacat3,
        mkLacat4, mkLacat5, mkLacat6, mkList1, mkList2, mkPivot1, mkPivot2, mkPivot3, mkPivot4, mkPlic1,
        mkPlic2, mkPuncte1, mkPuncte2, mkRefresh1, mkRefresh2, mkZar1, mkZar2, mkInfoAdanc, mkInfoStroke,
        mkCustodie, mkDiscount, mkEchiv, mkFactura, mkMinusOrange, mkPlusAlbastru, mkPlusVerde, mkPromo,
        mkSold2, mkStea, mkTaxe, mkTransfer, mkXRosu, mkLimba, mkLimba1, mkLimba2, mkbArhiva, mkbAsoc,
        mkbExpert, mkbJurnal, mkbList2D, mkbMail, mkbPrint, mkbToate, mkbToWord, mkCamion, mkColorPicker)

// The small glyphs, faces and animations of the image repository, and the modules a theme belongs to.
VL_ENUM(TVelmGlifeKind, glPermis, glInterzis, glSurub, glLinii, glCheck, glRadio, glAnulat, glGrupX, glGrup0,
        glCrescator, glDescrescator, glToolVert, glToolOriz, glImgEsc, glSCLogo, glPag, glVelmora, glBuget,
        glExpert, glRubic, glMainExit, glGridSortDown, glGridSortUp, glGridSortUpDown, glOperat, glHand,
        glBlocat, glSelector)
VL_ENUM(TVelmFacesKindType, faceHatch, faceButton, faceSpeed, faceLookup, faceIcon, faceMijloc, faceHartie,
        faceStopMark, faceListe, faceMain, faceTabCtrl, faceMenuTabCtrl, faceMenuTabCtrlL, faceSiglaVelmora,
        faceSiglaVelmora2, faceSiglaVelmoraL, faceSiglaVelmora2L, faceLookupLight, faceMainTitleBarSliceE,
        faceMainTitleBarSliceEL, faceMainTitleBarSliceD, faceTitleBarSliceE, faceTitleBarSliceD, faceService,
        faceNewTask, faceNoFilter, faceCompuse, faceSerii, faceInfo, faceNewMess, faceAdaugare)
VL_ENUM(TVelmAnimatedKindType, animLeftHand, animBuline)
VL_ENUM(TVelmModuleKind, mDate, mListe, mDocument, mService, mRetail, mRestaurant)

// The main window (forms/VelmWindows.h) as the controls on it see it: the module kind it shows and
// the place its menu tree leaves free. A control that finds no such window stands on another form.
class IVelmMainWindow {
public:
    virtual TVelmModuleKind Kind() const = 0;
    virtual QRect TreeMenuRect() = 0;

protected:
    ~IVelmMainWindow() = default;
};

struct TVelmButtonInfo {
    TButton *Button = nullptr;   // not owned
    bool Enabled = false;
};

// Which of a form's buttons were enabled. Grows in steps of 16 and holds at most 8193 entries.
class TVelmButtonList : public TObject {
public:
    TVelmButtonList() = default;
    ~TVelmButtonList() override;
    TVelmButtonList(const TVelmButtonList &) = delete;
    TVelmButtonList &operator=(const TVelmButtonList &) = delete;

    static constexpr int MaxEntries = 8193;
    void Add(TButton *AButton, bool AEnabled);   // ERangeError when full
    // An index at or past Count gives nil / false / no change; a negative one raises ERangeError.
    TButton *GetButton(int Index) const;
    bool GetEnabled(int Index) const;
    void SetEnabled(int Index, bool Value);
    // Entries of the button AButton hold nil from now on (it is being freed, so it is no longer a
    // button to ask).
    void Forget(const TComponent *AButton);
    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

private:
    std::unique_ptr<TVelmButtonInfo[]> FArray;
    uint16_t FCount = 0;
    uint16_t FCapacity = 0;
};

// Lines of name=value, unsorted, names compared without regard to case. A marked name is
// "<<" + name + ">>".
class TCstParsingTokens : public TObject {
public:
    TCstParsingTokens();
    ~TCstParsingTokens() override;

    // Raises Exception "TCstParsingTokens.Add: Item already exists!" for a name already there.
    void Add(const QString &AItem, const QString &AValue, bool Mark);
    void Del(const QString &AItem, bool Mark);
    QString GetItemValue(const QString &AItem) const;
    // A new name is added even with an empty value; an existing one with an empty value goes.
    void SetItemValue(const QString &AItem, const QString &AValue);
    QString GetItems(int Index) const;   // empty outside 0..Count-1
    int Count() const { return FItems->Count(); }
    void Clear() { FItems->Clear(); }

    // Every name of the process-wide list replaced in ATarget by its value, case-insensitively,
    // the lines in order.
    static void ReplaceTokens(QString &ATarget);

private:
    std::unique_ptr<TStringList> FItems;
};

extern TCstParsingTokens *CstParsingTokens;   // the process-wide list

// Unit initialisation and finalisation: the process-wide token list.
void InitializeVelmCtrl32Global();
void FinalizeVelmCtrl32Global();

// The message dialog with no caption and help context 0.
bool ConfirmYesNo(const QString &Msg);   // Yes and No, Yes the default
void ShowError(const QString &Msg);      // error, the single button Cancel
// The platform's plain message box, then a silent abort (EAbort): never returns.
[[noreturn]] void ShowMessageAndAbort(const QString &Msg);
// Hooks a data view calls around opening its table; they show nothing here.
void ShowWaitText(const QString &Text);
void HideWaitText();

// The screen's cursor; no nesting.
void HourglassOn();
void HourglassOff();

// True and no change when Obj has no published property PropName; otherwise Value is assigned
// and the result says whether that worked (a value of the wrong class fails).
bool SetObjectPropByName(TObject *Obj, const QString &PropName, TObject *Value);

// ---- action-script helpers and QA utilities
class TAction;
class TCanvas;
class TComponent;
class TControl;
class TFont;
class TStrings;
class QRect;

// 1-based: PixelSizes[i] holds i for i in 1..50 ([0] is unused); forms read pixel distances from it.
extern int32_t PixelSizes[51];
extern QString PGActionsFolder;           // the shared status files' folder
extern const QString QADoneMarker;        // "...Done"

// The script alias of the forms around Control: "Aliases.VLE" (or "Aliases.VelmService" for the
// service main form) + "." + each form's name, outermost first.
QString RecorderFormAlias(const TComponent *Control);
// A test-script line naming Component (with its parents' names and its class), into List, else
// into ScriptMemo; nothing unless ScriptMemo is set and the component has a name.
void RecorderListComponent(const TComponent *Component, TStrings *List, bool AsLogMessage);
QString RecorderControlPath(const TComponent *Control);
int DrawTextStr(TCanvas *Canvas, const QString &Text, QRect &Rect, unsigned Format);
void SetGridFontSize(TControl *Grid, TFont *Font);

// Completes a date typed in short form with the given default year and month, with the process's
// date separator: "5.6" is day 5 of June, "5." day 5 of the default month, a missing year (or one
// holding a blank) is the default one, a typed year stays; the time, from the blank before its
// first time separator, is kept whole, and a masked edit's blanks inside the date do no harm. A
// text of separators and blanks becomes empty; one that begins with a separator is left alone.
void CompleteDateText(QString &Text, uint16_t DefaultYear, uint16_t DefaultMonth);
// The text between the first "[" and the next "]", or the whole text without such a pair.
QString StripBrackets(const QString &Caption);

// A marker file (FileName + "$$$", its first line the holder) keeps two users from changing one
// shared file at once. True when the caller holds the lock; asks while another user holds it.
bool LockFile(const QString &FileName);
void UnlockFile(const QString &FileName);
// Moves an option of the suite (Kind 1: a list, by its Tag; else by the action's Name) through
// programming, ready for testing, testing and done in the shared status file, with the user's
// confirmation; QA: the caller is a tester.
void AdvanceOptionStatus(int Kind, TAction *Action, bool QA);
void ReleaseOptionStatus(int Kind, TAction *Action, bool QA);
