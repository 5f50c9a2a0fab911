/*
 * Helper functions for opening links, programs and documents, timing named code sections, placing
 * popup menus, and working with dates, colours and pictures held in database fields. Opening
 * starts in OpenLinkOrFile, which sorts a path by its text and extension to the browser, a
 * program, the picture viewer or OpenDocumentWithProgram. That last route finds a program for the
 * extension, copies a blob to disk if there is one, and starts the program on the file. Pictures
 * from fields pass through DetectGraphicClass, which judges them by their leading bytes, before
 * LoadGraphicFromBlob builds them. The functions share little state beyond the global Profiler,
 * the touch menu hook and the choices remembered in Defaults.Ini.
 */
#include "core/VelmCtrl32Tools.h"

#include "platform/db/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/os/OsServices.h"
#include "platform/rtl/SysUtils.h"
#include "core/TexteCtrl32.h"
#include "platform/rtl/TypInfo.h"
#include "core/VelmGlobals.h"
#include "core/VelmEntries.h"
#include "core/uCustomStrings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QWidget>
#include <QtEndian>

// Creates the entry on first use of Key and restarts its clock. Calls with the same Key must not
// nest: an inner one overwrites Start, so the outer ProfilerEnd would count only from the inner
// begin.
void ProfilerBegin(const QString &Key)
{
    if (!Profiler)
        return;
    TProcAnaliza &e = Profiler->Entries[Key];
    e.Start = Now();
}

void ProfilerEnd(const QString &Key)
{
    if (!Profiler)
        return;
    // A lookup with find, not operator[], so an end without a begin adds no entry.
    auto it = Profiler->Entries.find(Key);
    if (it == Profiler->Entries.end())
        return;
    ++it->Apeluri;
    it->Timp += Now() - it->Start;
}

// ---- shell and documents ---------------------------------------------------------------------

namespace {

// Falls back to the built-in text when the translated item is null, as it is while MLCtrl32 does
// not exist.
QString MlText(TmlText *Item, const char *Given) { return Item ? Item->Text() : QString::fromUtf8(Given); }

void ShowErrorText(const QString &Text) { CallVelmMessageDlg(Text, QString(), mtError, {mbOK}, mbOK, 0); }

QString SingleBackslashes(QString Path) { return Path.replace(QStringLiteral("\\\\"), QStringLiteral("\\")); }

// The document a blob holds, saved whole under "Documente" beside the executable.
QString SaveBlobDocument(TField *Blob, const QString &Path)
{
    const QString folder = ExeDir() + QStringLiteral("/Documente");
    ForceDirectories(folder);
    const QString name = folder + u'/' + ExtractFileName(Path);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // earlier copy of the document intact. A document with the same file name is replaced.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(Blob->AsBytes()) < 0 || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(name, f.errorString()));
    return name;
}

}  // namespace

void OpenLinkOrFile(TCustomForm *Form, const QString &Caption, const QString &Path, TField *Blob, const QString &Params)
{
    if (Path.isEmpty())
        return;
    // The extension without its dot, in capitals: "a.pdf" gives "PDF". It is also the key under
    // which the chosen program is remembered.
    const QString EXT = ExtractFileExt(Path).mid(1).toUpper();
    const QString upper = Path.toUpper();
    // Tested before the extensions below, so a web address ending in ".exe" goes to the browser
    // and is not run as a program.
    if (EXT == QLatin1String("HTML") || upper.contains(QLatin1String("HTTP")) || upper.contains(QLatin1String("WWW."))) {
        OpenInBrowser(Path);
    } else if (EXT == QLatin1String("EXE") || EXT == QLatin1String("BAT")) {
        // A bare file name is taken to lie beside the executable.
        const QString program = ExtractFilePath(Path).isEmpty() ? ExeDir() + u'/' + Path : ToSlashes(Path);
        const qint64 pid = FindProcessIdByExeName(ExtractFileName(program));
        // A program already running is brought to the front instead of started again, and Params
        // then go unused. The match is by file name alone, whatever folder the process came from.
        if (pid >= 0)
            ForceForegroundWindow(FindProcessWindow(pid));
        else
            StartProgram(program, QProcess::splitCommand(Params));
    } else if (EXT == QLatin1String("BMP") || EXT == QLatin1String("JPG") || EXT == QLatin1String("JPEG") ||
               EXT == QLatin1String("PNG")) {
        CallShowPoza(Path, EXT, Caption, Blob);
    } else {
        OpenDocumentWithProgram(Form, Path, Blob, EXT);
    }
}

QString GetAssociatedProgram(const QString &EXT) { return AssociatedProgram(EXT); }

// Looks for the program in three places, going on when one yields nothing or a file that no longer
// exists: the system association, Defaults.Ini, then a dialog.
void OpenDocumentWithProgram(TCustomForm *Form, const QString &Path, TField *Blob, const QString &EXT)
{
    (void)Form;
    const QString ini = QStringLiteral("Defaults.Ini"), section = QStringLiteral("OPEN_WIDTH");
    QString program = GetAssociatedProgram(EXT);
    if (program.isEmpty() || !FileExists(program))
        program = ReadIniString(section, EXT, ini);
    bool picked = false;
    if (program.isEmpty() || !FileExists(program)) {
        // programs here have no extension: the description stays, every file is offered
        TOpenDialog dialog(nullptr);
        dialog.SetFilter(QStringLiteral("(*.exe)|*"));
        dialog.SetFileName(QStringLiteral("/usr/bin/"));
        program = dialog.Execute() ? dialog.FileName() : QString();
        picked = true;
    }
    // Also the way out when the user cancels the dialog, so nothing is stored for the extension.
    if (program.isEmpty()) {
        ShowErrorText(Format(MlText(MLCtrl32 ? MLCtrl32->mlNuStiuSaDeschidFisiereCuExtensieS : nullptr,
                                    "Nu stiu sa deschid fisiere cu extensie %s"), {EXT}));
        return;
    }
    const QString notFound = MlText(MLCtrl32 ? MLCtrl32->mlNuGasescS : nullptr, "Nu gasesc %s");
    if (!FileExists(program)) {
        ShowErrorText(Format(notFound, {SingleBackslashes(program)}));
        return;
    }
    // A blob with content wins over the file on disk; Path then only supplies the document's name.
    const QString document = Blob && !Blob->IsNull() ? SaveBlobDocument(Blob, Path) : ToSlashes(Path);
    if (WaitForFileAccess(document, 1))
        StartProgram(program, {document});
    else
        ShowErrorText(Format(notFound, {SingleBackslashes(document)}));
    // Reached only with a program that exists, so a wrong path from the dialog is never
    // remembered.
    if (picked)
        WriteIniString(section, EXT, program, ini);
}

// Timeout is in seconds and the caller is blocked meanwhile. The file is tried at least once, even
// with a Timeout of 0.
bool WaitForFileAccess(const QString &FileName, int Timeout)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QFile f(FileName);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            return true;
    } while (clock.elapsed() < qint64(Timeout) * 1000);
    return false;
}

qint64 FindProcessIdByExeName(const QString &Name)
{
    // Stays -1 when nothing matches, which is why callers test for >= 0. With several matches the
    // last in the snapshot wins.
    qint64 found = -1;
    for (const TProcessEntry &p : ProcessSnapshot())
        if (p.ExeName.compare(Name, Qt::CaseInsensitive) == 0 || (!p.ExePath.isEmpty() && p.ExePath.compare(Name, Qt::CaseInsensitive) == 0))
            found = p.Pid;
    return found;
}

QWidget *FindProcessWindow(qint64 Pid) { return MainWindowOfProcess(Pid); }

bool ForceForegroundWindow(QWidget *Wnd) { return BringToFront(Wnd); }

// The browser is whatever program is associated with "htm". A failed lookup gives an empty string,
// on which OpenInBrowser does nothing.
QString GetDefaultBrowser()
{
    try {
        return AssociatedProgram(QStringLiteral("htm"));
    } catch (...) {
        return {};
    }
}

void OpenInBrowser(const QString &Url)
{
    const QString browser = GetDefaultBrowser();
    if (!browser.isEmpty())
        StartProgram(browser, {Url});
}

bool FileExistsInExeDir(const QString &Name, bool Delete)
{
    const QString file = ExeDir() + u'/' + Name;
    const bool exists = FileExists(file);
    if (exists && Delete)
        DeleteFile(file);
    // Tells whether the file was there before the deletion.
    return exists;
}

// ---- small helpers ---------------------------------------------------------------------------

std::function<void(int X, int Y, TPopupMenu *Menu)> ExecuteTouchMenu;

void PopupMenuUnderControl(TControl *Control, TPopupMenu *Menu)
{
    if (!Control || !Menu)
        return;
    // Left and Top are relative to the parent, so the parent converts the lower left corner to
    // screen coordinates.
    const QPoint corner(Control->Left(), Control->Top() + Control->Height());
    const QPoint p = Control->Parent() ? Control->Parent()->ClientToScreen(corner) : Control->ClientToScreen(corner);
    // The hook is tested because calling an empty std::function throws; without one the ordinary
    // menu appears.
    if ((TouchScreenMode || TestareMode) && ExecuteTouchMenu)
        ExecuteTouchMenu(p.x(), p.y(), Menu);
    else
        Menu->Popup(p.x(), p.y());
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Month, int Year)
{
    switch (Month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(Year) ? 29 : 28;
    // A month outside 1 to 12 has 0 days and raises nothing.
    default: return 0;
    }
}

QString RemoveChar(QChar Ch, const QString &Text) { return QString(Text).remove(Ch); }

// 7 with width 3 and fill "0" gives "007"; a number already wider than Width is returned whole,
// never cut.
QString PadNumberLeft(int N, int Width, QChar Fill)
{
    QString s = QString::number(N);
    if (s.size() < Width)
        s.prepend(QString(Width - s.size(), Fill));
    return s;
}

int StringToInt(const QString &Text) { return StrToInt(Text); }

// H, S and L all come out in the range 0 to 1. Red is the lowest byte of the colour, so 0xFF0000
// is pure blue: L = 0.5, S = 1 and H = 4 / 6, about 0.67.
void ColorToHSL(TColor Color, double &H, double &S, double &L)
{
    const quint32 c = quint32(Color < 0 ? -qint64(Color) : qint64(Color)) & 0xFFFFFF;
    const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    // Greys have no hue, and leaving here also avoids dividing by a zero d below.
    if (mx == mn) {
        H = S = 0;
        return;
    }
    const double d = mx - mn;
    S = L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        H = (g - b) / d;
    else if (g == mx)
        H = (b - r) / d + 2;
    else
        H = (r - g) / d + 4;
    H /= 6;
    // With red the largest and blue above green the hue is negative: r = 1, g = 0, b = 1 gives
    // -1/6, which wraps to about 0.83.
    if (H < 0)
        H += 1;
}

TColor ContrastTextColor(TColor Color)
{
    double h, s, l;
    ColorToHSL(Color, h, s, l);
    // White on dark colours, black on light ones; a lightness of exactly 0.5, such as pure blue,
    // takes white.
    return l <= 0.5 ? 0xFFFFFF : 0;
}

bool DetectGraphicClass(const QByteArray &Buffer, const TClassInfo *&GraphicClass)
{
    GraphicClass = nullptr;
    // The metafile test reads four bytes at offset 40, so 44 bytes are needed; shorter data is
    // refused whatever it holds.
    if (Buffer.size() < 44)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(Buffer.constData());
    // Read as little-endian, so the constants show the file's bytes reversed: "BM" (42 4D) is
    // 0x4D42.
    const quint16 w0 = qFromLittleEndian<quint16>(p), w1 = qFromLittleEndian<quint16>(p + 2);
    const quint32 d0 = qFromLittleEndian<quint32>(p);
    if (w0 == 0x4D42)
        GraphicClass = &TBitmap::StaticClass();
    else if (w0 == 0xD8FF)
        GraphicClass = &TJPEGImage::StaticClass();
    else if ((w0 == 0x4949 && w1 == 0x002A) || (w0 == 0x4D4D && w1 == 0x2A00))
        return false;   // TIFF: no reader on this platform
    else if (qFromLittleEndian<quint64>(p) == 0x0A1A0A0D474E5089ULL)
        GraphicClass = &TPngImage::StaticClass();
    else if (d0 == 0x9AC6CDD7 || (d0 == 1 && qFromLittleEndian<quint32>(p + 40) == 0x464D4520))
        return false;   // metafiles: no reader on this platform
    else if (Buffer.startsWith("GIF"))
        GraphicClass = &TGIFImage::StaticClass();
    else if (w1 == 1)
        GraphicClass = &TIcon::StaticClass();
    return GraphicClass != nullptr;
}

// Blob must not be null. An empty field gives false and a null Graphic, while data of an
// unrecognised or unreadable kind raises EInvalidGraphic, so callers must expect both.
bool LoadGraphicFromBlob(TField *Blob, std::unique_ptr<TGraphic> &Graphic)
{
    Graphic.reset();
    const QByteArray data = Blob->AsBytes();
    if (data.isEmpty())
        return false;
    const TClassInfo *cls = nullptr;
    // The class found serves only as a check; GraphicFromData builds the picture from the bytes
    // themselves.
    if (!DetectGraphicClass(data, cls))
        throw EInvalidGraphic(QStringLiteral("Format grafic invalid"));
    Graphic = GraphicFromData(data);
    return true;
}
