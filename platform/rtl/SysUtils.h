#pragma once
// String, number and format routines with the semantics the system's algorithms were written
// against. Positions are 1-based wherever a routine takes or returns one (Pos, PosEx, Copy,
// Delete, Insert); everything else counts from 0 like Qt.
#include <QString>

#include <cstdint>
#include <initializer_list>

// Process-wide formats, fixed at start-up and not following later changes of the system's.
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
};
extern TFormatSettings FormatSettings;

// ---- case and blanks
QString UpperCase(const QString &S);       // a-z only; other letters are left as they are
QString LowerCase(const QString &S);       // A-Z only
QString AnsiUpperCase(const QString &S);   // every letter
QString AnsiLowerCase(const QString &S);
QString Trim(const QString &S);            // blanks and control characters (<= ' ') on both ends
QString TrimLeft(const QString &S);
QString TrimRight(const QString &S);
bool SameText(const QString &S1, const QString &S2);      // ignoring a-z/A-Z case only
int CompareText(const QString &S1, const QString &S2);    // <0, 0, >0 after ASCII upper-casing
QString QuotedStr(const QString &S);                      // 'it''s'

// ---- replace and positions
using TReplaceFlags = unsigned;
enum : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString StringReplace(const QString &S, const QString &OldPattern, const QString &NewPattern,
                      TReplaceFlags Flags = 0);

int Pos(const QString &Substr, const QString &S);                       // 1-based, 0 when absent
int PosEx(const QString &Substr, const QString &S, int Offset = 1);     // search from Offset
QString Copy(const QString &S, int Index, int Count);                   // Index < 1 counts as 1
void Delete(QString &S, int Index, int Count);                          // nothing when Index is out of 1..Length
void Insert(const QString &Source, QString &S, int Index);              // clamped to 1..Length+1

// ---- numbers
QString IntToStr(qint64 Value);
int StrToInt(const QString &S);                 // decimal or $/0x hex, leading blanks allowed; EConvertError
int StrToIntDef(const QString &S, int Default);
bool TryStrToInt(const QString &S, int &Value);
qint64 StrToInt64(const QString &S);
bool TryStrToInt64(const QString &S, qint64 &Value);

double StrToFloat(const QString &S);            // with FormatSettings.DecimalSeparator; EConvertError
double StrToFloatDef(const QString &S, double Default);
bool TryStrToFloat(const QString &S, double &Value);
QString FloatToStr(double Value);               // 15 significant digits, general format
// Patterns of 0 # . , and quoted literals, up to three sections "pos;neg;zero".
QString FormatFloat(const QString &Format, double Value);

// ---- Format: %s %d %u %x %f %n %%, with "index:", "-", width, ".precision" and "*"
class TVarRec {
public:
    enum Kind { vtInt, vtFloat, vtString };
    TVarRec(int V) : FKind(vtInt), FInt(V) {}
    TVarRec(unsigned V) : FKind(vtInt), FInt(V) {}
    TVarRec(long V) : FKind(vtInt), FInt(V) {}
    TVarRec(long long V) : FKind(vtInt), FInt(V) {}
    TVarRec(unsigned long V) : FKind(vtInt), FInt(qint64(V)) {}
    TVarRec(double V) : FKind(vtFloat), FFloat(V) {}
    TVarRec(const QString &V) : FKind(vtString), FStr(V) {}
    TVarRec(const char *V) : FKind(vtString), FStr(QString::fromUtf8(V)) {}
    TVarRec(const char16_t *V) : FKind(vtString), FStr(QString::fromUtf16(V)) {}
    TVarRec(QChar V) : FKind(vtString), FStr(V) {}

    Kind FKind;
    qint64 FInt = 0;
    double FFloat = 0;
    QString FStr;
};
// Raises EConvertError when a directive has no argument or one of the wrong kind.
QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args);

// ---- misc
// MIME Base64 of the text's UTF-8 bytes, lines of 76 characters joined with CR LF.
QString EncodeBase64(const QString &S);
QString DecodeBase64(const QString &S);         // EConvertError on bad input
void Sleep(int Milliseconds);
