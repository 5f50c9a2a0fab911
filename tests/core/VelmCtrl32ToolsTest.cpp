/*
 * Checks the tool functions by their visible effects: programs started, messages traced, menus
 * popped up, and tables of inputs with the results expected. For launches, ShellTools sets up two
 * temporary folders and puts one first in PATH, so that a started script leaves its arguments in
 * an .args file, which ArgsOf waits for and reads back. MenuUnderControl nests a button in a panel
 * in a form, so that a popup point can be worked out from known bounds. The environment, the
 * executable folder, the mode flags and the Profiler pointer belong to the whole process, so a
 * test that changes them has to put them back before the next one runs.
 */
#include "core/VelmCtrl32Tools.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/os/OsServices.h"
#include "platform/vcl/TestHarness.h"
#include "controls/VelmImageSource.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/core/coretest.h"
#include "tests/core/tracewindow.h"

#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

using ::testing::ElementsAre;

TEST(Profiler, TimesOnlyStartedKeysAndRestartsOnASecondBegin)
{
    TVelmProfiler p;
    Profiler = &p;
    // Ending a key that was never begun must not create an entry for it.
    ProfilerEnd("never.started");
    EXPECT_FALSE(p.Entries.contains("never.started"));
    ProfilerBegin("T.Open");
    const TDateTime first = p.Entries["T.Open"].Start;
    // The pause keeps the two starts apart; read on the same clock tick they would be equal and
    // the strict comparison below would fail.
    QThread::msleep(5);
    ProfilerBegin("T.Open");
    EXPECT_GT(p.Entries["T.Open"].Start, first);
    ProfilerEnd("T.Open");
    ProfilerEnd("T.Open");
    // Two begins and two ends of one key make two calls, although the second begin came before the
    // first end.
    EXPECT_EQ(p.Entries["T.Open"].Apeluri, 2);
    EXPECT_GE(p.Entries["T.Open"].Timp, 0);
    // p lives only as long as this test, so the global pointer has to be cleared before it goes.
    Profiler = nullptr;
    ProfilerBegin("off");   // no profiler: nothing, no crash
}

// ---- shell and documents: programs are small scripts of the test that write down their arguments

class ShellTools : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        OverrideExeDir(Exe.path());
        // Both variables are read before anything changes them, because TearDown puts these values
        // back.
        OldPath = qgetenv("PATH");
        OldData = qgetenv("XDG_DATA_HOME");
        // the desktop knows one handler: the fake browser, for web pages
        Script(Bin.filePath("xdg-mime"), "[ \"$3\" = text/html ] && echo fakebrowser.desktop\n");
        // The handler is found by its desktop file name under $XDG_DATA_HOME/applications, hence
        // the applications folder inside data, which the variable points to below.
        QDir().mkpath(Bin.filePath("data/applications"));
        Browser = Script(Bin.filePath("browser"));
        // quoted, as the format asks of a path that may hold blanks (the temporary folder's may)
        WriteTextFile(Bin.filePath("data/applications/fakebrowser.desktop"),
                      "[Desktop Entry]\nType=Application\nName=B\nExec=\"" + Browser + "\" %u\n");
        // The fake folder goes in front, so its xdg-mime is found before the system's; the old
        // PATH stays behind it because the scripts still need mv.
        qputenv("PATH", (Bin.path() + ":" + OldPath).toUtf8());
        qputenv("XDG_DATA_HOME", Bin.filePath("data").toUtf8());
        Units.Start("VelmMultiLangDlg");
        InteractiveMode = UnattendedAnswers = true;
        Window();
    }
    void TearDown() override
    {
        qputenv("PATH", OldPath);
        // qgetenv gives an empty array for a variable that was not set, so an empty value is
        // undone by unsetting; putting back an empty string would leave the variable defined.
        if (OldData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", OldData);
        InteractiveMode = UnattendedAnswers = false;
        Units.Stop();
        OverrideExeDir({});
        CoreTest::TearDown();
    }
    // An executable script that writes its arguments, one a line, to <itself>.args.
    static QString Script(const QString &path, const QString &body = {})
    {
        // The default body writes to a .tmp file and renames it at the end, so .args appears only
        // when it is complete and a waiting reader cannot catch half a list. A script given its
        // own body, such as xdg-mime, writes no such record.
        WriteTextFile(path, "#!/bin/sh\n" + (body.isEmpty() ? QString("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n") : body));
        // Without the execute permission the system refuses to start the script.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    // The arguments the script received, once it has run.
    static QStringList ArgsOf(const QString &script)
    {
        // The launched program runs on its own, so its record is awaited for up to 30 seconds. On
        // a timeout the marker text comes back, which makes the failed comparison say that nothing
        // was started.
        if (!TTestHarness::WaitFor([&] { return QFile::exists(script + ".args"); }, 30000))
            return {"<not started>"};
        QStringList l = ReadTextFile(script + ".args").split('\n');
        // The last line end leaves an empty piece after the split. Removing the empty pieces also
        // drops an argument that was itself empty, so such an argument cannot be checked through
        // this list.
        l.removeAll(QString());
        return l;
    }
    // Looks once and does not wait: a program that is still starting counts as not run.
    static bool Ran(const QString &script) { return QFile::exists(script + ".args"); }
    // Programs are looked for by name among all the machine's processes: a name of this process's
    // own, so that another test program running the same test at once is not taken for ours.
    static QString OwnName(const char *Stem, const char *Ext)
    {
        // In a process with id 4321, "tool" and ".bat" give tool4321.bat.
        return QString::fromLatin1(Stem) + QString::number(QCoreApplication::applicationPid()) + QString::fromLatin1(Ext);
    }
    // Exe stands for the folder of the running program, Bin for a folder on the PATH.
    // QTemporaryDir deletes both with the fixture object, after TearDown.
    QTemporaryDir Exe, Bin;
    QByteArray OldPath, OldData;
    QString Browser;
    TTestHarness H;
};

TEST_F(ShellTools, LinksGoToTheBrowserAsOneArgument)
{
    EXPECT_EQ(GetDefaultBrowser(), Browser);
    // Nothing exists at this path. The upper-case extension must still count as a web page, and
    // the blank must not split the name into two arguments.
    OpenLinkOrFile(nullptr, "", "C:\\doc\\page one.HTML", nullptr, "");
    EXPECT_THAT(ArgsOf(Browser), ElementsAre("C:\\doc\\page one.HTML")) << "no quotes: the name is one argument";
    // The record of the earlier run has to go, or the next ArgsOf would return at once with the
    // old arguments.
    QFile::remove(Browser + ".args");
    // The semicolon and the $(...) would act as commands if the link passed through a shell; they
    // have to arrive as plain characters.
    OpenLinkOrFile(nullptr, "", "Www.example.ro/a b;$(touch x)", nullptr, "");
    EXPECT_THAT(ArgsOf(Browser), ElementsAre("Www.example.ro/a b;$(touch x)"));
    QFile::remove(Browser + ".args");
    OpenLinkOrFile(nullptr, "", "", nullptr, "");
    // That nothing was started can only be seen after a while, so a wrong launch gets 100 ms to
    // leave its record.
    QThread::msleep(100);
    EXPECT_FALSE(Ran(Browser));
}

TEST_F(ShellTools, ProgramBesideTheExecutableStartsWithItsArguments)
{
    const QString name = OwnName("tool", ".bat");
    const QString tool = Script(Exe.filePath(name));
    // The name comes without a folder and is found in Exe. The blank inside the quotes does not
    // separate, the quotes themselves are dropped, and the semicolon stays part of "q;rm", which
    // makes three arguments.
    OpenLinkOrFile(nullptr, "", name, nullptr, " -x \"two words\" q;rm");
    EXPECT_THAT(ArgsOf(tool), ElementsAre("-x", "two words", "q;rm")) << "double quotes group, nothing else is special";
}

TEST_F(ShellTools, RunningProgramIsNotStartedTwiceAndTheLastCopyIsFound)
{
    const QString name = OwnName("velmsleep", ".exe");
    const QString sleeper = Exe.filePath(name);
    // A script would run as its interpreter's executable, so a real binary is copied to give the
    // process the name that is looked for.
    ASSERT_TRUE(QFile::copy("/usr/bin/sleep", sleeper));
    QFile::setPermissions(sleeper, QFile::permissions(sleeper) | QFileDevice::ExeOwner);
    // With no such process the answer is -1.
    EXPECT_EQ(FindProcessIdByExeName(name), -1);
    QProcess a, b;
    // Thirty seconds keep both copies alive through the checks; they are killed at the end of the
    // test.
    a.start(sleeper, {"30"});
    b.start(sleeper, {"30"});
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    // Of two matches the higher process id is expected, and the upper-case name shows that letter
    // case does not matter.
    EXPECT_EQ(FindProcessIdByExeName(name.toUpper()), std::max(a.processId(), b.processId()));
    EXPECT_EQ(FindProcessIdByExeName(sleeper), std::max(a.processId(), b.processId())) << "the full path matches too";

    // Counts by the full path of the copy, so other sleep processes on the machine do not enter
    // the number.
    auto count = [&] {
        int n = 0;
        for (const TProcessEntry &p : ProcessSnapshot())
            n += p.ExePath == sleeper;
        return n;
    };
    OpenLinkOrFile(nullptr, "", name, nullptr, " 30");
    // Gives a third copy, if one were started by mistake, time to appear in the process list.
    QThread::msleep(200);
    EXPECT_EQ(count(), 2) << "brought to the front, not started again";
    a.kill();
    b.kill();
    a.waitForFinished();
    b.waitForFinished();
}

TEST_F(ShellTools, DocumentWithoutAProgramAsksOnceAndRemembersThePick)
{
    const QString viewer = Script(Bin.filePath("viewer"));
    const QString doc = Exe.filePath("raport.xyz");
    WriteTextFile(doc, "x");

    // First round: the dialog is dismissed, so no program is known and the message names the
    // extension in upper case, XYZ for raport.xyz.
    H.OnDialog([](QDialog *d) { d->reject(); });
    OpenLinkOrFile(nullptr, "", doc, nullptr, "");
    EXPECT_TRUE(Trace().contains("Nu stiu sa deschid fisiere cu extensie XYZ"));

    // Second round: the pick opens the document at once and is also stored, with the upper-case
    // extension as its key.
    H.OnDialog([&](QDialog *d) { TTestHarness::AcceptFileDialog(d, viewer); });
    OpenLinkOrFile(nullptr, "", doc, nullptr, "");
    EXPECT_THAT(ArgsOf(viewer), ElementsAre(doc));
    EXPECT_EQ(TMemIniFile(Exe.filePath("Defaults.Ini")).ReadString("OPEN_WIDTH", "XYZ", ""), viewer);

    // Third round: the old record is removed so that ArgsOf sees only this launch, and no dialog
    // handler is set, since the stored program should be enough.
    QFile::remove(viewer + ".args");
    OpenLinkOrFile(nullptr, "", doc, nullptr, "");
    EXPECT_THAT(ArgsOf(viewer), ElementsAre(doc));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "the remembered program opens it without asking";
}

TEST_F(ShellTools, ProgramPickOffersProgramsWithoutAnExtension)
{
    const QString viewer = Script(Bin.filePath("viewer"));
    const QString doc = Exe.filePath("plan.abc");
    WriteTextFile(doc, "x");
    QString filter, folder;
    bool listed = false;
    H.OnDialog([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        // The filter and the folder are read before the directory is changed below, because the
        // test checks what the dialog offered at first.
        filter = fd->selectedNameFilter();
        folder = fd->directory().absolutePath();
        fd->setDirectory(Bin.path());   // where the user finds the program
        auto *model = fd->findChild<QFileSystemModel *>();
        listed = model && TTestHarness::WaitFor([&] {
            // The index is looked up again on each poll, since a plain QModelIndex is not meant to
            // be kept while the model changes.
            const QModelIndex dir = model->index(Bin.path());
            for (int r = 0; r < model->rowCount(dir); ++r)
                if (model->index(r, 0, dir).data().toString() == "viewer")
                    return true;
            return false;
        }, 30000);   // the model lists the folder on a thread of its own: slow on a loaded machine
        TTestHarness::AcceptFileDialog(d, "viewer");
    });
    OpenDocumentWithProgram(nullptr, doc, nullptr, "ABC");
    // The filter begins with *.exe, yet "viewer", which has no extension, must appear in the list;
    // that is why the listing itself is checked too.
    EXPECT_TRUE(filter.startsWith("(*.exe)")) << filter.toStdString();
    EXPECT_EQ(folder, "/usr/bin");
    EXPECT_TRUE(listed) << "a program without an extension is shown";
    EXPECT_THAT(ArgsOf(viewer), ElementsAre(doc));
}

TEST_F(ShellTools, MissingProgramOrDocumentIsReported)
{
    // A program is remembered for PDF, so the call goes straight to the document, which does not
    // exist. The program must then not start.
    WriteTextFile(Exe.filePath("Defaults.Ini"), "[OPEN_WIDTH]\nPDF=" + Bin.filePath("viewer") + "\n");
    const QString viewer = Script(Bin.filePath("viewer"));
    OpenDocumentWithProgram(nullptr, Exe.filePath("absent.pdf"), nullptr, "PDF");
    EXPECT_TRUE(Trace().contains("Nu gasesc " + Exe.filePath("absent.pdf")));
    EXPECT_FALSE(Ran(viewer));

    H.OnDialog([&](QDialog *d) { TTestHarness::AcceptFileDialog(d, Bin.filePath("no-such-program")); });
    // No program is remembered for QQQ, so the dialog opens. The path picked there does not exist,
    // and the message has to name the program.
    OpenDocumentWithProgram(nullptr, Exe.filePath("a.qqq"), nullptr, "QQQ");
    EXPECT_TRUE(Trace().contains("Nu gasesc " + Bin.filePath("no-such-program")));
}

TEST_F(ShellTools, BlobDocumentIsSavedUnderDocumenteFirst)
{
    const QString viewer = Script(Bin.filePath("viewer"));
    // The program is stored beforehand, so the save and the launch run without a dialog.
    WriteTextFile(Exe.filePath("Defaults.Ini"), "[OPEN_WIDTH]\nODT=" + viewer + "\n");
    TFDMemTable t;
    t.FieldDefs()->Add("DOC", ftBlob);
    t.CreateDataSet();
    t.Append();
    // The blank after \x04 also ends the escape: directly followed by "content", its c would be
    // read as another hex digit.
    t.FieldByName("DOC")->SetAsBytes(QByteArrayLiteral("PK\x03\x04 content"));
    t.Post();
    // Only the last part of the Windows path is kept: C:\arhiva\contract.odt is saved as
    // Documente/contract.odt beside the executable, and the program receives that saved path.
    OpenLinkOrFile(nullptr, "", "C:\\arhiva\\contract.odt", t.FieldByName("DOC"), "");
    const QString saved = Exe.filePath("Documente/contract.odt");
    EXPECT_THAT(ArgsOf(viewer), ElementsAre(saved));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArrayLiteral("PK\x03\x04 content"));
}

TEST_F(ShellTools, FileAccessAndFilesBesideTheExecutable)
{
    WriteTextFile(Exe.filePath("x.txt"), "x");
    EXPECT_TRUE(WaitForFileAccess(Exe.filePath("x.txt"), 1));
    QElapsedTimer t;
    t.start();
    // The second argument counts seconds: for a file that never appears, the call must hold out at
    // least 1000 ms before it gives up. The upper bound of 3000 ms leaves room for a slow machine.
    EXPECT_FALSE(WaitForFileAccess(Exe.filePath("none.txt"), 1));
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 3000);

    // The second argument asks for the file to be deleted. The answer tells how things stood
    // before that, so the first call with true reports the file and the next one does not.
    EXPECT_TRUE(FileExistsInExeDir("x.txt", false));
    EXPECT_TRUE(QFile::exists(Exe.filePath("x.txt")));
    EXPECT_TRUE(FileExistsInExeDir("x.txt", true)) << "deleted, and still reported as there";
    EXPECT_FALSE(QFile::exists(Exe.filePath("x.txt")));
    EXPECT_FALSE(FileExistsInExeDir("x.txt", true));
}

// ---- a menu under a control

class MenuUnderControl : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Form = CreateNew<TForm>(Application);
        Form->SetBounds(100, 80, 300, 200);
        auto *panel = new TPanel(Form);
        panel->SetParent(Form);
        // Each level has offsets of its own, (100,80), (10,20) and (5,7), so a position taken in
        // the wrong coordinate system gives a different point.
        panel->SetBounds(10, 20, 200, 100);
        Button = new TButton(Form);
        Button->SetParent(panel);
        Button->SetBounds(5, 7, 80, 25);
        Form->Show();
        Menu = new TPopupMenu(Form);
        for (const char *caption : {"Unu", "Doi"}) {
            auto *item = new TMenuItem(Menu);
            item->SetCaption(caption);
            // caption is captured by value because the loop variable is gone when the click comes;
            // the literal it points to lives as long as the program.
            item->OnClick = [this, caption](TObject *) { Clicked << caption; };
            Menu->Items()->Add(item);
        }
    }
    void TearDown() override
    {
        // The form owns the panel, the button and the menu, and the menu owns its items, so this
        // frees them all.
        delete Form;
        // A test's handler captures its local variables, so it must not stay set after that test.
        ExecuteTouchMenu = nullptr;
        CoreTest::TearDown();
    }
    TTestHarness H;
    TForm *Form = nullptr;
    TButton *Button = nullptr;
    TPopupMenu *Menu = nullptr;
    QStringList Clicked;
};

TEST_F(MenuUnderControl, PopsUpAtTheControlsBottomLeftCorner)
{
    // The corner is the button's left, 5, and its top plus height, 7 + 25 = 32, in the panel's
    // client coordinates, turned into screen coordinates.
    const QPoint corner = Button->Parent()->ClientToScreen(QPoint(5, 7 + 25));
    H.OnMenu([](QMenu *m) { TTestHarness::ChooseMenuItem(m, "Doi"); });
    PopupMenuUnderControl(Button, Menu);
    EXPECT_EQ(Menu->PopupPoint(), corner);
    EXPECT_EQ(Clicked, QStringList{"Doi"});

    // without a parent its own client origin is the reference
    H.OnMenu([](QMenu *m) { TTestHarness::ChooseMenuItem(m, "Unu"); });
    // The form has no parent: its own left, 100, and bottom, 80 + 200 = 280, are added to its
    // client origin.
    PopupMenuUnderControl(Form, Menu);
    EXPECT_EQ(Menu->PopupPoint(), Form->ClientOrigin() + QPoint(100, 80 + 200));
    EXPECT_EQ(Clicked, (QStringList{"Doi", "Unu"}));

    // A missing control or menu opens nothing and raises no error.
    PopupMenuUnderControl(nullptr, Menu);
    PopupMenuUnderControl(Button, nullptr);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MenuUnderControl, TouchAndTestModesUseTheTouchMenu)
{
    const QPoint corner = Button->Parent()->ClientToScreen(QPoint(5, 7 + 25));
    QList<std::pair<QPoint, TPopupMenu *>> touched;
    ExecuteTouchMenu = [&](int X, int Y, TPopupMenu *M) { touched.append({QPoint(X, Y), M}); };
    // Each flag is switched on alone and cleared before the next, so either one must be enough to
    // choose the touch menu.
    for (bool *mode : {&TouchScreenMode, &TestareMode}) {
        *mode = true;
        PopupMenuUnderControl(Button, Menu);
        *mode = false;
    }
    EXPECT_EQ(touched, (QList<std::pair<QPoint, TPopupMenu *>>{{corner, Menu}, {corner, Menu}}));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "no plain menu besides";

    H.OnMenu([](QMenu *m) { TTestHarness::ChooseMenuItem(m, "Unu"); });
    PopupMenuUnderControl(Button, Menu);
    EXPECT_EQ(touched.size(), 2) << "outside those modes the plain menu";
    EXPECT_EQ(Clicked, QStringList{"Unu"});
}

// ---- small helpers

TEST(SmallHelpers, Calendar)
{
    // Century years are leap years only when divisible by 400, hence 28 days for 1900 and 29 for
    // 2000. A month outside 1 to 12 gives 0, not an error.
    const struct {
        int month, year, days;
    } cases[] = {{1, 2026, 31}, {2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2026, 28}, {4, 2026, 30},
                 {12, 2026, 31}, {13, 2026, 0}, {0, 2026, 0}, {-1, 2026, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(SmallHelpers, TextAndNumbers)
{
    EXPECT_EQ(RemoveChar('.', "1.234.567"), "1234567");
    EXPECT_EQ(PadNumberLeft(7, 3, '0'), "007");
    // A number longer than the width is kept whole, never cut.
    EXPECT_EQ(PadNumberLeft(12345, 3, '0'), "12345");
    // The sign counts towards the width: -5 takes two places, so two blanks fill it up to four.
    EXPECT_EQ(PadNumberLeft(-5, 4, ' '), "  -5");
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(FloatMin(0.5, 0.25), 0.25);
    EXPECT_EQ(FloatMax(0.5, 0.25), 0.5);
    EXPECT_EQ(StringToInt("42"), 42);
    // A fraction is refused, not rounded, and an empty text is an error, not zero.
    EXPECT_THROW(StringToInt("4.2"), EConvertError);
    EXPECT_THROW(StringToInt(""), EConvertError);
}

TEST(SmallHelpers, ContrastFollowsLightness)
{
    // TColor keeps red in the lowest byte, so 0x0000FF is red. Black text needs a lightness above
    // one half: 0x80 is 128/255, just over, and gets black; 0x7F is 127/255, just under, and gets
    // white. Pure red lies at exactly 0.5 and still gets white.
    const struct {
        TColor color, text;
    } cases[] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0}, {0x0000FF, 0xFFFFFF}, {0x808080, 0}, {0x7F7F7F, 0xFFFFFF}};
    for (const auto &c : cases)
        EXPECT_EQ(ContrastTextColor(c.color), c.text) << std::hex << c.color;
    double h, s, l;
    ColorToHSL(0x0000FF, h, s, l);   // pure red
    EXPECT_DOUBLE_EQ(l, 0.5);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(h, 0);
    ColorToHSL(0xFF0000, h, s, l);   // blue
    // Hue is a fraction of the full circle: blue at 240 of 360 degrees is 4/6.
    EXPECT_DOUBLE_EQ(h, 4.0 / 6);
    ColorToHSL(0xFF00FF, h, s, l);   // magenta: red is the max, green - blue negative
    // Green minus blue over the spread is (0 - 1) / 1 = -1; a negative sixth is wrapped round by
    // adding 6, which gives 5/6.
    EXPECT_DOUBLE_EQ(h, 5.0 / 6);
}

// Makes real file bytes in memory, so the detection is tried on what an encoder writes. The
// picture is 8 pixels wide, the width checked after loading from a blob.
QByteArray Encoded(const char *format)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

TEST(SmallHelpers, GraphicClassFromTheFirstBytes)
{
    // Fills a bare signature up to 44 bytes. The "short" case carries the GIF signature in 43
    // bytes and must be refused, so the length is checked as well as the signature. Signatures
    // containing zero bytes are built with an explicit length, since a C string would end at the
    // first zero.
    auto pad = [](QByteArray b) { return b.leftJustified(44, '\0'); };
    const struct {
        const char *name;
        QByteArray data;
        const TClassInfo *cls;
    } cases[] = {
        {"bmp", Encoded("BMP"), &TBitmap::StaticClass()},
        {"jpeg", Encoded("JPEG"), &TJPEGImage::StaticClass()},
        {"png", Encoded("PNG"), &TPngImage::StaticClass()},
        {"gif", pad("GIF89a"), &TGIFImage::StaticClass()},
        {"icon", pad(QByteArray("\0\0\1\0", 4)), &TIcon::StaticClass()},
        {"tiffIntel", pad(QByteArray("II\x2A\0", 4)), nullptr},
        {"tiffMotorola", pad(QByteArray("MM\0\x2A", 4)), nullptr},
        {"wmf", pad(QByteArray("\xD7\xCD\xC6\x9A", 4)), nullptr},
        {"text", pad("hello, this is no picture"), nullptr},
        {"short", QByteArray("GIF89a").leftJustified(43, '\0'), nullptr},
    };
    for (const auto &c : cases) {
        // Starts as a class that no case expects, so a null result shows that the function itself
        // cleared the variable.
        const TClassInfo *cls = &TObject::StaticClass();
        EXPECT_EQ(DetectGraphicClass(c.data, cls), c.cls != nullptr) << c.name;
        EXPECT_EQ(cls, c.cls) << c.name;
    }
}

TEST(SmallHelpers, PictureFromABlob)
{
    TFDMemTable t;
    t.FieldDefs()->Add("P", ftBlob);
    t.CreateDataSet();
    TField *p = t.FieldByName("P");
    std::unique_ptr<TGraphic> g;
    t.Append();
    EXPECT_FALSE(LoadGraphicFromBlob(p, g)) << "an empty blob";
    EXPECT_FALSE(g);
    p->SetAsBytes(Encoded("PNG"));
    ASSERT_TRUE(LoadGraphicFromBlob(p, g));
    EXPECT_TRUE(dynamic_cast<TPngImage *>(g.get()));
    EXPECT_EQ(g->Width(), 8);
    // Long enough to pass the length check, so the refusal comes from the content. Unlike the
    // empty blob, which only returns false, unknown content throws.
    p->SetAsBytes(QByteArray(100, 'z'));
    try {
        LoadGraphicFromBlob(p, g);
        FAIL();
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message, "Format grafic invalid");
    }
    // g still held the PNG before the failed call; it must be empty now, so that no earlier
    // picture passes for the new one.
    EXPECT_FALSE(g);
}

TEST(ColourShades, TableOfShades)
{
    // Darkening by n takes one n-th off each channel: with 4, 200, 150 and 100 become 150, 112 and
    // 75, that is 0x96704B. Factor 1 therefore ends in black, or in white when lightening, while
    // zero and negative factors leave the colour alone. ShadeColor lightens 0x808080 but darkens
    // 0x7F7F7F. LightenColor resolves a system colour to RGB first, while ShadeColor hands
    // clBtnFace back unchanged.
    const struct {
        const char *name;
        TColor got, want;
    } cases[] = {
        {"Lighten", LightenColor(0xC89664, 4), 0xFFFBBC},
        {"Darken", DarkenColor(0xC89664, 4), 0x96704B},
        {"DarkenGray", DarkenColor(0x414141, 5), 0x343434},
        {"DarkenLight", DarkenColor(0xCCCCCC, 5), 0xA3A3A3},
        {"ShadeLight", ShadeColor(0x808080, 20, 2), 0x939393},
        {"ShadeDark", ShadeColor(0x7F7F7F, 20, 2), 0x3F3F3F},
        {"WhiteStays", LightenColor(0xFFFFFF, 4), 0xFFFFFF},
        {"BlackStays", DarkenColor(0, 4), 0},
        {"FactorOneWhite", LightenColor(0x123456, 1), 0xFFFFFF},
        {"FactorOneBlack", DarkenColor(0x123456, 1), 0},
        {"FactorZero", LightenColor(0x123456, 0), 0x123456},
        {"NegativeFactorFails", LightenColor(0x123456, -1), 0x123456},
        {"SystemColourResolved", LightenColor(clWindow, 4), LightenColor(ColorToRGB(clWindow), 4)},
        {"ShadeSystem", ShadeColor(clBtnFace, 20, 2), clBtnFace},
        {"ContrastSystem", ContrastTextColorRGB(clBtnFace), 0},
        {"ContrastLight", ContrastTextColorRGB(0x808080), 0},
        {"ContrastDark", ContrastTextColorRGB(0x7F7F7F), 0xFFFFFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
