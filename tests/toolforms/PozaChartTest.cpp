// The picture viewer (fit, JPEG zoom, the missing file, printing's page rule, the colour picker) and
// the chart hosts (their buttons running the library form's actions, the printer list's width rule,
// the page preview emptied on close, printing and exporting to PNG, PDF and the clipboard).
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmMiscCtrl.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmTitle.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TeeCharts.h"
#include "platform/vcl/WinApi.h"
#include "tests/toolforms/toolfixture.h"
#include "toolforms/ChartExport.h"
#include "toolforms/ChartPrintPrev.h"
#include "toolforms/PozaFrm.h"
#include "tests/common/units.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Members are destroyed in reverse order, so KeepInteractive puts the global InteractiveMode back
// last, after the units, the temporary directory and the harness are gone. Tests may therefore
// change the flag freely.
struct Poza : ::testing::Test {
    vltest::TRestore KeepInteractive{InteractiveMode};
    TTestHarness H;
    QTemporaryDir Dir;
    vltest::TUnits Units;
    void SetUp() override { Units.Start("PozaFrm"); }
    // Writes a blue picture with a red centre into the temporary directory and returns its path.
    // The encoding comes from Format, not from the name's extension. The save is checked with
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    QString Picture(const char *Name, int W, int H, const char *Format)
    {
        QImage I(W, H, QImage::Format_RGB32);
        I.fill(QColor(40, 120, 200));
        QPainter P(&I);
        P.fillRect(QRect(W / 4, H / 4, W / 2, H / 2), Qt::red);
        // The painter is ended so that it has let go of the image before the image is saved.
        P.end();
        const QString F = Dir.filePath(QString::fromLatin1(Name));
        EXPECT_TRUE(I.save(F, Format));
        return F;
    }
};

TEST_F(Poza, AJpegWiderThanTheScreenOpensAtTheFirstScaleThatFits)
{
    // Sizes are derived from the actual screen, so the choice of scale does not depend on the
    // machine running the test.
    const int SW = Screen->Width();
    const QString F = Picture("big.jpg", SW * 3, SW * 2, "JPEG");   // full and half too wide, quarter fits
    H.OnModal([&](TCustomForm *Form) {
        ASSERT_EQ(Form, FrmPoza);
        // Index 0 is full size, 1 half and 2 a quarter. At three screen widths the picture needs
        // 3, 1.5 and 0.75 widths, so index 2 is the first that fits.
        EXPECT_EQ(PozaScaleIndex, 2);
        // Scaled sizes round up: with a screen 1366 wide the picture has 4098 columns, and a
        // quarter of that, 1024.5, becomes 1025.
        EXPECT_EQ(FrmPoza->Poza->Picture()->Width(), (SW * 3 + 3) / 4);
        EXPECT_LE(FrmPoza->Width(), SW);
        EXPECT_EQ(FrmPoza->PDoc->Caption(), QStringLiteral("CTRL+Scroll mouse pentru redimensionare"));
        EXPECT_EQ(FrmPoza->GetCaption(), QStringLiteral("Poza mare"));
        bool Handled = false;
        FrmPoza->MouseWheelUp(FrmPoza->ScrollArea, {}, QPoint(), Handled);   // no Ctrl: nothing
        EXPECT_EQ(PozaScaleIndex, 2);
        // Wheel up with Ctrl lowers the index and so enlarges the picture, here from a quarter to
        // a half.
        FrmPoza->MouseWheelUp(FrmPoza->ScrollArea, {ssCtrl}, QPoint(), Handled);
        EXPECT_TRUE(Handled);
        EXPECT_EQ(PozaScaleIndex, 1);
        EXPECT_EQ(FrmPoza->Poza->Picture()->Width(), (SW * 3 + 1) / 2);
        EXPECT_EQ(FrmPoza->Width(), SW) << "too wide: the window takes the screen's width";
        // From index 1 two steps reach 3; the other two must have no effect, as 3 is the smallest
        // scale.
        for (int i = 0; i < 4; ++i)
            FrmPoza->MouseWheelDown(FrmPoza->ScrollArea, {ssCtrl}, QPoint(), Handled);
        EXPECT_EQ(PozaScaleIndex, 3);
        TTestHarness::SaveToPng(Form, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/picture_viewer.png"));
        Form->SetModalResult(mrOk);
    });
    ShowPoza(F, QStringLiteral("JPG"), QStringLiteral("Poza mare"), nullptr);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_EQ(FrmPoza, nullptr) << "released after the call";
}

TEST_F(Poza, APngKeepsItsSizeAndATallOneTakesTheScreenHeight)
{
    const int SW = Screen->Width(), SH = Screen->Height();
    const QString Wide = Picture("wide.png", SW + 300, 100, "PNG");
    const QString Tall = Picture("tall.png", 100, SH + 300, "PNG");
    // The two handlers are used in the order they are registered, so this one serves the wide
    // picture and the next one the tall picture.
    H.OnModal([&](TCustomForm *Form) {
        EXPECT_EQ(FrmPoza->Poza->Picture()->Width(), SW + 300) << "full size";
        EXPECT_EQ(FrmPoza->Width(), SW);
        EXPECT_EQ(FrmPoza->PDoc->Caption(), QStringLiteral("Click Ctrl & Mouse to color..."));
        bool Handled = false;
        FrmPoza->MouseWheelDown(FrmPoza->ScrollArea, {ssCtrl}, QPoint(), Handled);
        EXPECT_FALSE(Handled) << "no zoom for a PNG";
        EXPECT_EQ(PozaScaleIndex, 0);
        Form->SetModalResult(mrOk);
    });
    H.OnModal([&](TCustomForm *Form) {
        EXPECT_EQ(FrmPoza->Poza->Picture()->Height(), SH + 300);
        // The picture keeps its full height while the window stops 40 pixels short of the
        // screen's.
        EXPECT_EQ(FrmPoza->Height(), SH - 40);
        EXPECT_LT(FrmPoza->Width(), SW);
        Form->SetModalResult(mrOk);
    });
    ShowPoza(Wide, QString(), QString(), nullptr);
    ShowPoza(Tall, QString(), QString(), nullptr);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(Poza, AMissingFileIsAnErrorAndNoWindow)
{
    QStringList Shown;
    H.OnModal([&](TCustomForm *Form) {
        Shown << Form->ClassName();
        Form->SetModalResult(mrOk);
    });
    // With InteractiveMode on, the error is shown to the user, where the test can count it.
    InteractiveMode = true;
    ShowPoza(Dir.filePath(QStringLiteral("nu.png")), QString(), QString(), nullptr);
    // The message may appear as a modal form or as a message box; both are counted and together
    // must give one.
    EXPECT_EQ(Shown.size() + H.MessageBoxes.size(), 1) << "one message";
    EXPECT_FALSE(Shown.contains(QStringLiteral("TFrmPoza")));
    EXPECT_EQ(FrmPoza, nullptr);
}

TEST_F(Poza, PrintedSizeFollowsThePage)
{
    struct Row {
        int W, H, PW, PH, EW, EH;
    };
    // Proportions are kept and fractions cut off. Fitting 100x200 to the width would give a height
    // of 8000 on a page of 6000, so the height decides and the width is 3000. For 1000x9000 the
    // width is 1000*6000/9000 = 666.67, stored as 666.
    const Row Rows[] = {
        {200, 100, 4000, 6000, 4000, 2000},   // smaller both ways: to the page's width
        {100, 200, 4000, 6000, 3000, 6000},   // taller than wide: to the page's height
        {8000, 1000, 4000, 6000, 4000, 500},  // too wide: shrunk
        {1000, 9000, 4000, 6000, 666, 6000},  // too high: shrunk
        {4000, 6000, 4000, 6000, 4000, 6000}, // the page itself
    };
    for (const Row &R : Rows) {
        const QSize S = PozaPrintSize(R.W, R.H, R.PW, R.PH);
        EXPECT_EQ(S, QSize(R.EW, R.EH)) << R.W << "x" << R.H;
    }
    // printing into a PDF through the print dialog
    const QString Pdf = Dir.filePath(QStringLiteral("poza.pdf"));
    // The output file name sends the print job into a file. The printer object is shared, so the
    // name is taken back once the viewer has closed.
    Printer()->SetOutputFileName(Pdf);
    const QString F = Picture("p.png", 200, 100, "PNG");
    H.OnModal([&](TCustomForm *Form) {
        // The answer to the print dialog has to be registered before the click, because the click
        // does not return until that dialog is closed.
        H.OnDialog([](QDialog *D) { D->accept(); });
        FrmPoza->BPRintClick(FrmPoza->BPrint);
        Form->SetModalResult(mrOk);
    });
    ShowPoza(F, QString(), QString(), nullptr);
    Printer()->SetOutputFileName(QString());
    QFile Out(Pdf);
    ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so a file that was merely created does not
    // pass.
    EXPECT_TRUE(Out.read(5) == "%PDF-");
}

TEST_F(Poza, ThePickerCollectsColoursAndOffersThemToTheClipboard)
{
    // The clipboard is emptied first, so the colours found at the end come from this run.
    Clipboard()->SetAsText(QString());
    H.MessageBoxAnswer = IDYES;
    InteractiveMode = true;
    H.OnModal([&](TCustomForm *Form) {
        EXPECT_EQ(Form->Caption(), QStringLiteral("Pick color: Ctrl Mouse!"));
        EXPECT_TRUE(FrmPoza->BPick->Visible());
        EXPECT_FALSE(FrmPoza->BPrint->Visible());
        EXPECT_TRUE(FrmPoza->MsgMemo->Visible());
        EXPECT_EQ(FrmPoza->WindowState(), wsMaximized);
        // a picture with a pure red pixel at 3,4
        auto B = std::make_unique<TBitmap>();
        B->SetSize(10, 10);
        B->Image().fill(Qt::white);
        B->Image().setPixel(3, 4, qRgb(255, 0, 0));
        B->Image().setPixel(5, 5, qRgb(0x12, 0x34, 0x56));
        // The viewer's picture is replaced by one with known pixels, so the expected colours are
        // exact.
        FrmPoza->Poza->Picture()->SetGraphic(B.get());
        FrmPoza->PozaMouseUp(FrmPoza->Poza, mbLeft, {}, 3, 4);   // no Ctrl: nothing
        EXPECT_EQ(FrmPoza->MsgMemo->Lines()->Count(), 0);
        FrmPoza->PozaMouseUp(FrmPoza->Poza, mbLeft, {ssCtrl}, 3, 4);
        FrmPoza->PozaMouseUp(FrmPoza->Poza, mbLeft, {ssCtrl}, 5, 5);
        // Colours are written in the order blue, green, red: pure red becomes $0000FF, and red 12,
        // green 34, blue 56 becomes $563412.
        EXPECT_EQ(FrmPoza->MsgMemo->Lines()->Strings(0), QStringLiteral("$0000FF"));
        EXPECT_EQ(FrmPoza->MsgMemo->Lines()->Strings(1), QStringLiteral("$563412"));
        // The form takes on the colour picked last.
        EXPECT_EQ(FrmPoza->Color(), 0x563412);
        // Position 2 lies within the seven characters of the first line, so the click has to bring
        // back the first colour, not the latest.
        FrmPoza->MsgMemo->SetSelStart(2);   // a click on the first line
        FrmPoza->MsgMemoClick(FrmPoza->MsgMemo);
        EXPECT_EQ(FrmPoza->Color(), 0x0000FF);
        Form->SetModalResult(mrOk);
    });
    // Asked stays empty unless a second modal form appears, which is the question put when the
    // picker closes.
    QString Asked;
    H.OnModal([&](TCustomForm *Form) {   // "Copy colors to clipboard?"
        Asked = Form->ClassName();
        Form->SetModalResult(mrYes);
    });
    PickColorPoza();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_FALSE(Asked.isEmpty());
    // Splitting on white space makes the comparison independent of the kind of line break and of a
    // trailing one.
    EXPECT_EQ(Clipboard()->AsText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("$0000FF"), QStringLiteral("$563412")}))
        << "asked on closing and copied";
}

// ---- chart hosts -----------------------------------------------------------------------------------

struct Charts : HostFixture {
    // a "chart": any windowed control; a coloured panel here
    TPanel *Chart = nullptr;
    QTemporaryDir Dir;
    void SetUp() override
    {
        HostFixture::SetUp();
        Chart = new TPanel(Host);
        Chart->SetParent(Host);
        Chart->SetBounds(10, 40, 300, 150);
        Chart->SetColor(0x3050C0);
        Chart->SetCaption(QStringLiteral("Vanzari 2026"));
        Host->Show();
    }
};

TEST_F(Charts, PrintPreviewHostsTheLibraryFormAndPrintsItsCharts)
{
    auto *P = New<TFrmChartPrintPreview>(nullptr);
    ASSERT_NE(P->Prev(), nullptr);
    TChartPreview *L = P->Prev();
    // The chart is handed over before the form is shown; the preview draws and prints what is in
    // this list.
    P->Prev()->TeePreviewPanel1->Panels << Chart;
    P->Show();
    // The library form's controls are moved into the host's own panels, so the host is what the
    // user sees while the library form still does the work.
    EXPECT_EQ(L->CBPrinters->Parent(), P->PTitlu);
    EXPECT_EQ(L->Label1->Parent(), P->PTitlu);
    EXPECT_EQ(L->Panel2->Parent(), P->PAll);
    EXPECT_EQ(L->TeePreviewPanel1->Parent(), P->PAll);
    EXPECT_EQ(L->CBPrinters->Width(), P->PTitlu->Width() / 3);
    // The resize makes sure the width is computed again; a value left over from the first showing
    // would no longer be a third.
    P->SetWidth(P->Width() + 301);
    EXPECT_EQ(L->CBPrinters->Width(), P->PTitlu->Width() / 3) << "a third of the strip after a resize";
    P->Repaint();
    TTestHarness::SaveToPng(P, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/chart_print_preview.png"));

    // the host's print button prints as the library's own
    const QString Pdf = Dir.filePath(QStringLiteral("chart.pdf"));
    Printer()->SetOutputFileName(Pdf);
    P->BPrint->Click();
    Printer()->SetOutputFileName(QString());
    QFile Out(Pdf);
    ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Out.read(5) == "%PDF-");
    // The size check rules out a file that has a PDF header but hardly any content.
    EXPECT_GT(Out.size(), 1000);

    P->Close();
    EXPECT_TRUE(L->TeePreviewPanel1->Panels.isEmpty()) << "closing empties the page preview";
    // Showing the form again does not bring the charts back, so a caller has to fill the list
    // before each showing.
    P->Show();
    EXPECT_TRUE(L->TeePreviewPanel1->Panels.isEmpty());
    P->Close();
    // Close leaves the form alive, as the second Show proves, so it has to be freed explicitly.
    P->Free();
}

TEST_F(Charts, ExportHostWritesPngPdfAndTheClipboard)
{
    auto *E = New<TFrmChartExport>(nullptr);
    TTeeExportForm *L = E->Exp();
    ASSERT_NE(L, nullptr);
    // The export works on whatever control is set here, so it has to be set before copying or
    // saving.
    L->ExportPanel = Chart;
    E->Show();
    EXPECT_EQ(L->PageControl1->Parent(), E->PAll);
    EXPECT_EQ(L->PageControl1->Style(), tsButtons) << "the library's tabs show as buttons";
    for (int i = 0; i < L->PageControl1->PageCount(); ++i)
        EXPECT_EQ(L->PageControl1->TabRect(i).width(), 150) << i;
    E->Repaint();
    TTestHarness::SaveToPng(E, vltest::outputDir(QStringLiteral("toolforms")) + QStringLiteral("/chart_export.png"));

    // Text is put on the clipboard first, so an image found afterwards can only come from the copy
    // button. Its size is that of the chart panel, 300x150.
    Clipboard()->SetAsText(QStringLiteral("-"));
    E->BCopy->Click();
    const QImage Copied = Clipboard()->AsImage();
    EXPECT_EQ(Copied.size(), QSize(300, 150));

    // Format 0 is PNG and 1 is PDF. The first four bytes of each file are compared, so a wrong
    // encoding under the right name is noticed. The escape \x89 ends before the P, which is no hex
    // digit.
    for (const auto &[Index, Name, Magic] : {std::tuple{0, "c.png", QByteArray("\x89PNG")}, {1, "c.pdf", QByteArray("%PDF")}}) {
        L->LBFormat->SetItemIndex(Index);
        const QString F = Dir.filePath(QString::fromLatin1(Name));
        // The file dialog opens inside the click on Save, so its answer is registered first, with
        // the path captured by value.
        H.OnDialog([F](QDialog *D) { TTestHarness::AcceptFileDialog(D, F); });
        E->BSave->Click();
        QFile Out(F);
        ASSERT_TRUE(Out.open(QIODevice::ReadOnly)) << Name;
        EXPECT_EQ(Out.read(4), Magic) << Name;
    }
    // a chart that is gone: a clear error and no file
    L->ExportPanel = nullptr;
    // The loop left PDF selected; PNG is chosen again to match the name of the file below.
    L->LBFormat->SetItemIndex(0);
    const QString None = Dir.filePath(QStringLiteral("none.png"));
    // With no chart set, SaveTo has to raise the error before it creates the file, so that no
    // empty file is left behind.
    EXPECT_THROW(L->SaveTo(None), EInOutError);
    EXPECT_FALSE(QFile::exists(None));
    E->Close();
    E->Free();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

}  // namespace
