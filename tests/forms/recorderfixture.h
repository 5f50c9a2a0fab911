/*
 * Gives recorder tests a real form to act on and a private folder to work in. A test based on
 * RecorderTest has its folders and units set up first, then asks MakeForm for a TTestEditForm on
 * which Build has already run. AddDataControls and AddLookup come after that, because they put
 * their controls on the pages Build makes, and the bound ones share the form's MainSource. Modal
 * dialogs are answered by hooks installed beforehand through the harness, and TearDown fails the
 * test if an unexpected one was recorded.
 */
#pragma once
// A data-entry form built in code (an edit, a check box, a radio group, a tab control of two pages
// and a save button) in a folder of the test's own that is both the program's folder and the
// layout folder, with the units the form, its recorder and its editor stand on started.
#include "controls/VelmActives.h"
#include "dataviews/VelmListDlg.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/VelmDBCtrl32Global.h"
#include "forms/VelmDBCtrl32GlobalRecorder.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmPersistent.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBLookup.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMemoEdit.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmWindows.h"
#include "platform/vcl/Messages.h"
#include "platform/db/DBClasses.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The using lines make the constructors, DoClose and KeyDown callable from a test. The control
// pointers stay null until the method that creates them runs: Build, AddDataControls or AddLookup.
// The form owns the controls, so they are freed with it and the pointers must not be used
// afterwards.
class TTestEditForm : public TVelmDBEditForm {
public:
    using TVelmDBEditForm::TVelmDBEditForm;
    using TVelmDBEditForm::DoClose;
    using TVelmDBEditForm::KeyDown;
    TVelmActiveEdit *ENume = nullptr;
    TVelmActiveCheckBox *CActiv = nullptr;
    TVelmRadioGroup *RTip = nullptr;
    TVelmTabCtrl32 *Tabs = nullptr;
    TTabSheet *PagGeneral = nullptr, *PagDetalii = nullptr;
    TVelmGlassButton *BSalveaza = nullptr;
    TPanel *PInfo = nullptr;
    TVelmActiveLabel *LPartener = nullptr, *LObs = nullptr, *LMoneda = nullptr;
    TVelmDBActiveEdit *DPartener = nullptr;
    TVelmDBActiveMemo *DObs = nullptr;
    TVelmDBActiveCombo *DMoneda = nullptr;
    TVelmDBActiveRadioGroup *DTip = nullptr;
    TVelmDBActiveCheckBox *DActiv = nullptr;
    TVelmDBLookup *LCodPart = nullptr;

    void Build()
    {
        // Both the name and the caption go into the path that Folder returns, so a change to
        // either must be made there too.
        SetName(QStringLiteral("FrmClient"));
        SetCaption(QStringLiteral("Factură nr. 12 (test)"));
        SetBorderStyle(bsSizeable);
        SetDynamicWidth(true);
        SetBounds(100, 80, 520, 330);
        SetColor(0xC8D0D4);
        CreateTitleParts();
        Tabs = new TVelmTabCtrl32(this);
        Tabs->SetName(QStringLiteral("Tabs"));
        Tabs->SetParent(this);
        Tabs->SetBounds(10, 40, 490, 190);
        Tabs->SetMiddleColor(0xE0E0E0);
        PagGeneral = new TTabSheet(this);
        PagGeneral->SetName(QStringLiteral("PagGeneral"));
        PagGeneral->SetCaption(QStringLiteral("General"));
        // Setting the page control, rather than just a parent, is what makes the sheet a page of
        // Tabs; General is attached first and so becomes the first tab.
        PagGeneral->SetPageControl(Tabs);
        PagDetalii = new TTabSheet(this);
        PagDetalii->SetName(QStringLiteral("PagDetalii"));
        PagDetalii->SetCaption(QStringLiteral("Detalii"));
        PagDetalii->SetPageControl(Tabs);
        Tabs->SetActivePage(PagGeneral);
        ENume = new TVelmActiveEdit(this);
        ENume->SetName(QStringLiteral("ENume"));
        ENume->SetParent(PagGeneral);
        ENume->SetBounds(10, 10, 200, 21);
        CActiv = new TVelmActiveCheckBox(this);
        CActiv->SetName(QStringLiteral("CActiv"));
        CActiv->SetCaption(QStringLiteral("Activ"));
        CActiv->SetParent(PagGeneral);
        CActiv->SetBounds(10, 40, 120, 20);
        RTip = new TVelmRadioGroup(this);
        RTip->SetName(QStringLiteral("RTip"));
        RTip->SetCaption(QStringLiteral("Tip"));
        RTip->SetParent(PagDetalii);
        RTip->SetBounds(10, 10, 200, 80);
        RTip->Items()->Add(QStringLiteral("Persoana"));
        RTip->Items()->Add(QStringLiteral("Firma"));
        // The panel and the button are children of the form, not of a page, so switching pages
        // does not hide them. Tabs ends at 40 + 190 = 230, and starting at 240 keeps them clear of
        // it.
        PInfo = new TPanel(this);
        PInfo->SetName(QStringLiteral("PInfo"));
        PInfo->SetParent(this);
        PInfo->SetBounds(10, 240, 300, 30);
        PInfo->SetCaption(QStringLiteral("Informatii"));
        BSalveaza = new TVelmGlassButton(this);
        BSalveaza->SetName(QStringLiteral("BSalveaza"));
        BSalveaza->SetParent(this);
        BSalveaza->SetBounds(400, 240, 100, 34);
        BSalveaza->SetCaption(QStringLiteral("&Salveaza"));
    }
    // The data-aware controls, each on a field of the form's own source: an edit, a memo and a combo
    // box of coded currencies with their labels on the first page, a check box storing "D" or "N"
    // and a radio group storing the choice's text on the second. Fields maps a control's usual field
    // to the one of the dataset at hand; a control whose field it leaves out stays unbound.
    void AddDataControls(const QHash<QString, QString> &Fields = {{"partener", "partener"}, {"obs", "obs"},
                                                                  {"moneda", "moneda"}, {"tip", "tip"}, {"activ", "activ"}})
    {
        // Labels span x 230 to 300, where the data controls begin, and are given a Top two pixels
        // below their control's, as 12 against 10. Keep names and captions ASCII: fromLatin1 reads
        // one byte per character, so a UTF-8 "ă" would come out as two.
        auto Label = [this](const char *Name, const char *Caption, int Top) {
            auto *L = new TVelmActiveLabel(this);
            L->SetName(QString::fromLatin1(Name));
            L->SetCaption(QString::fromLatin1(Caption));
            L->SetParent(PagGeneral);
            L->SetBounds(230, Top, 70, 17);
            return L;
        };
        // Field is the key looked up in Fields and the mapped value is the name handed to the
        // control: {"tip", "category"} would bind DTip to category. A missing key skips both the
        // source and the field. The control is returned with its own type, so it can go straight
        // into its member.
        auto Bind = [this, &Fields](auto *C, const char *Name, const QString &Field, TWinControl *Page, QRect R) {
            C->SetName(QString::fromLatin1(Name));
            C->SetParent(Page);
            C->SetBounds(R.x(), R.y(), R.width(), R.height());
            if (Fields.contains(Field)) {
                C->SetDataSource(MainSource());
                C->SetDataField(Fields.value(Field));
            }
            return C;
        };
        LPartener = Label("LPartener", "&Partener", 12);
        DPartener = Bind(new TVelmDBActiveEdit(this), "DPartener", QStringLiteral("partener"), PagGeneral, {300, 10, 170, 17});
        DPartener->SetAssocLabel(LPartener);
        LObs = Label("LObs", "Observatii", 36);
        DObs = Bind(new TVelmDBActiveMemo(this), "DObs", QStringLiteral("obs"), PagGeneral, {300, 34, 170, 40});
        DObs->SetAssocLabel(LObs);
        LMoneda = Label("LMoneda", "Moneda", 82);
        DMoneda = Bind(new TVelmDBActiveCombo(this), "DMoneda", QStringLiteral("moneda"), PagGeneral, {300, 80, 170, 21});
        DMoneda->SetAssocLabel(LMoneda);
        DMoneda->SetStyle(csDropDownList);
        DMoneda->SetTranslateValue(true);
        DMoneda->AddItem(QStringLiteral("RON==Lei"));
        DMoneda->AddItem(QStringLiteral("EUR==Euro"));
        // This check box sits on PagGeneral under CActiv, which ends at y 60; of the data controls
        // only DTip goes on PagDetalii.
        DActiv = Bind(new TVelmDBActiveCheckBox(this), "DActiv", QStringLiteral("activ"), PagGeneral, {10, 70, 150, 20});
        DActiv->SetCaption(QStringLiteral("Activ (D/N)"));
        DActiv->SetValueChecked(QStringLiteral("D"));
        DActiv->SetValueUnchecked(QStringLiteral("N"));
        DTip = Bind(new TVelmDBActiveRadioGroup(this), "DTip", QStringLiteral("tip"), PagDetalii, {220, 10, 200, 80});
        DTip->SetCaption(QStringLiteral("Tip partener"));
        TStringList Items;
        // The line break separates the entries, so this text gives two choices, the same two that
        // RTip offers.
        Items.SetText(QStringLiteral("Persoana\r\nFirma"));
        DTip->SetItems(&Items);
    }
    // A lookup button on the first page, on the integer code Field of the form's own source when one
    // is given; it has no view to choose from, so a click opens no search form.
    void AddLookup(const QString &Field = {})
    {
        LCodPart = new TVelmDBLookup(this);
        LCodPart->SetName(QStringLiteral("LCodPart"));
        LCodPart->SetParent(PagGeneral);
        // DActiv ends at 70 + 20 = 90, so the lookup at 100 fits below it when a test adds both.
        LCodPart->SetBounds(10, 100, 200, 41);
        LCodPart->SetCaption(QStringLiteral("Partener"));
        if (!Field.isEmpty()) {
            LCodPart->SetDataSource(MainSource());
            LCodPart->SetDataField(Field);
        }
    }
    void SetWriter(IVelmWriter *W) { CurrentWriter = W; }
    void PressKey(uint16_t Key)
    {
        // Calls the key handler directly with no shift keys, so the form needs neither focus nor a
        // message loop. Whatever the handler writes back into K is dropped.
        uint16_t K = Key;
        KeyDown(K, {});
    }
};

class RecorderTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        // The trailing slash is added because path() returns none. Both folders are set before the
        // units start, so that starting them already sees the test's own directory.
        ConfigFolder = Dir.path() + u'/';
        Units.Start("VelmPersistent");
    }
    void TearDown() override
    {
        // The hook and these flags are shared by the whole process, so a value left by one test
        // would change how the next one behaves.
        Application->ModalHook = nullptr;
        InteractiveMode = false;
        HideModeActive = false;
        HideModeForm = nullptr;
        TestareMode = false;
        // The units stop while both folders still point into Dir, so anything they write on
        // stopping stays inside the test's directory.
        Units.Stop();
        ConfigFolder.clear();
        OverrideExeDir({});
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
    }
    std::unique_ptr<TTestEditForm> MakeForm()
    {
        // The form has no owner, so the unique_ptr alone frees it. Held as a local in the test
        // body, it is gone before TearDown stops the units.
        std::unique_ptr<TTestEditForm> F(CreateNew<TTestEditForm>(nullptr));
        F->Build();
        return F;
    }
    // The last part is the form's name, an underscore and the caption's ASCII letters alone:
    // "Factură nr. 12 (test)" loses the ă, spaces, digits and punctuation and leaves
    // "Facturnrtest".
    QString Folder() const { return Dir.path() + QStringLiteral("/Accel/FrmClient_Facturnrtest/"); }
    // Answers the next modal list with item Index.
    void ChooseFromList(int Index)
    {
        // Must be called before the action that opens the list. Index is captured by value because
        // the hook runs after this function has returned.
        H.OnModal([Index](TCustomForm *F) {
            auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
            // The assertion leaves only the lambda, so with another kind of form the test is
            // marked failed and no row is chosen.
            ASSERT_NE(L, nullptr) << F->ClassName().toStdString();
            L->Grid->SetRow(Index);
            L->ChooseCurrentRow();
        });
    }
    static void SaveShot(TControl *C, const char *Name)
    {
        // Only an empty image fails the test; the saved picture is compared with nothing here.
        const QImage Img = TTestHarness::Grab(C);
        EXPECT_FALSE(Img.isNull());
        Img.save(vltest::outputDir(QStringLiteral("forms")) + u'/' + QString::fromLatin1(Name));
    }
    static QStringList Rows(TDataSet *T, int Field)
    {
        // Field is a column position, not a name. The loop moves the dataset's own cursor and
        // leaves it at the end, so a caller that needs a current row must move back. An empty
        // dataset gives an empty list.
        QStringList R;
        for (T->First(); !T->Eof(); T->Next())
            R << T->Fields()->Fields(Field)->AsString();
        return R;
    }

    // Members are destroyed in reverse order, Units, Dir, then H, so the directory is removed only
    // after the units object is gone.
    TTestHarness H;
    QTemporaryDir Dir;
    vltest::TUnits Units;
};
