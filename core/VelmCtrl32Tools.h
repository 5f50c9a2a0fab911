#pragma once
// The SQL timing profiler, handing links, pictures, programs and documents over to the system,
// and small calendar, text, number, colour and picture helpers.
#include "platform/rtl/Component.h"
#include "platform/rtl/DateUtils.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TControl;
class TCustomForm;
class TPopupMenu;
class TField;
class TGraphic;
struct TClassInfo;
using TColor = int32_t;

class TProcAnaliza : public TObject {
public:
    int Apeluri = 0;       // completed timings
    TDateTime Start = 0;   // start of the running timing
    TDateTime Timp = 0;    // total of the completed timings
};

class TVelmProfiler : public TObject {
public:
    QHash<QString, TProcAnaliza> Entries;
};

// Callers time only while the process-wide Profiler (VelmGlobals.h) exists. A second begin before
// the end restarts the timing; an end without a begin does nothing.
void ProfilerBegin(const QString &Key);
void ProfilerEnd(const QString &Key);

// ---- shell and documents
// Programs are started with an argument list, never through a shell: Params is split into
// arguments as a command line's quoting does.

// A link goes to the browser; a picture, a document or a program of another kind to the program
// that opens it; an EXE or BAT program is brought to the front when it runs, else started. Blob,
// when not null, holds the document, which is first saved under "Documente" beside the executable.
void OpenLinkOrFile(TCustomForm *Form, const QString &Caption, const QString &Path, TField *Blob, const QString &Params);
void OpenDocumentWithProgram(TCustomForm *Form, const QString &Path, TField *Blob, const QString &EXT);
// The program the desktop opens files of the extension (without its dot) with; empty when none.
QString GetAssociatedProgram(const QString &EXT);
// Whether the file could be opened for reading within Timeout seconds of trying.
bool WaitForFileAccess(const QString &FileName, int Timeout);
// The id of the last listed process whose executable's file name or full path is Name (any letter
// case); -1 when none runs.
qint64 FindProcessIdByExeName(const QString &Name);
// The main window of a process; only this program's windows can be reached, nil otherwise.
QWidget *FindProcessWindow(qint64 Pid);
bool ForceForegroundWindow(QWidget *Wnd);
QString GetDefaultBrowser();
void OpenInBrowser(const QString &Url);
// Whether Name exists beside the executable; deleted when it does and Delete is set.
bool FileExistsInExeDir(const QString &Name, bool Delete);

// ---- small helpers
// Shows Menu at the control's bottom-left corner; in touch-screen or test mode through ExecuteTouchMenu.
void PopupMenuUnderControl(TControl *Control, TPopupMenu *Menu);
// The touch menu form's ExecuteMenu (a screen point, the menu), installed by its unit; while none is,
// the plain pop-up menu stands in.
extern std::function<void(int X, int Y, TPopupMenu *Menu)> ExecuteTouchMenu;
int DaysInMonth(int Month, int Year);   // 0 for a month outside 1..12
bool IsLeapYear(int Year);
QString RemoveChar(QChar Ch, const QString &Text);
QString PadNumberLeft(int N, int Width, QChar Fill);
inline int IntMin(int A, int B) { return A < B ? A : B; }
inline int IntMax(int A, int B) { return A > B ? A : B; }
inline double FloatMin(double A, double B) { return A < B ? A : B; }
inline double FloatMax(double A, double B) { return A > B ? A : B; }
int StringToInt(const QString &Text);   // EConvertError on text that is not a whole number
// Hue, saturation and lightness between 0 and 1.
void ColorToHSL(TColor Color, double &H, double &S, double &L);
// White on a dark background, black on a light one.
TColor ContrastTextColor(TColor Color);
// The picture class that the first bytes show, among those the platform can load; false for data
// shorter than 44 bytes, for unknown data and for TIFF and metafiles, which it cannot.
bool DetectGraphicClass(const QByteArray &Buffer, const TClassInfo *&GraphicClass);
// The picture held in a blob field: false for an empty blob, EInvalidGraphic "Format grafic invalid"
// for content that is not a picture.
bool LoadGraphicFromBlob(TField *Blob, std::unique_ptr<TGraphic> &Graphic);
