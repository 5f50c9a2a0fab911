/*
 * Converts between text and numbers, and provides string helpers with 1-based positions,
 * placeholder and printf-like formatting, and Base64. Integer parsing runs through ParseInteger
 * with the range of the target type, while the Try, Def and throwing variants differ only in how
 * they report failure. Float output goes through ToDecimal, RoundedDigits and FixedText, so
 * FloatToStr, FormatFloat and Format round alike. The separators in the global FormatSettings
 * affect both float parsing and float output.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

// Shared by the whole process: changing a separator here affects every later float conversion,
// including text that was written under the previous setting.
TFormatSettings FormatSettings;

// ---------------------------------------------------------------- case and blanks

QString UpperCase(const QString &S)
{
    QString R = S;
    // Only a to z change; accented letters stay as they are, and the length never changes.
    for (QChar &C : R)
        if (C >= u'a' && C <= u'z')
            C = QChar(C.unicode() - 32);
    return R;
}

QString LowerCase(const QString &S)
{
    QString R = S;
    for (QChar &C : R)
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + 32);
    return R;
}

// These two follow Unicode, so the result may be longer than the input: "ß" becomes "SS".
QString AnsiUpperCase(const QString &S) { return S.toUpper(); }
QString AnsiLowerCase(const QString &S) { return S.toLower(); }

QString Trim(const QString &S) { return TrimLeft(TrimRight(S)); }

QString TrimLeft(const QString &S)
{
    qsizetype I = 0;
    while (I < S.size() && S[I] <= u' ')
        ++I;
    return S.mid(I);
}

QString TrimRight(const QString &S)
{
    qsizetype N = S.size();
    while (N > 0 && S[N - 1] <= u' ')
        --N;
    return S.left(N);
}

// Orders by UTF-16 code unit after raising a to z to capitals, so "_" sorts after the letters.
// Only the sign of the result matters; when one text is the beginning of the other, the shorter
// comes first.
int CompareText(const QString &S1, const QString &S2)
{
    const qsizetype N = std::min(S1.size(), S2.size());
    for (qsizetype I = 0; I < N; ++I) {
        char16_t A = S1[I].unicode(), B = S2[I].unicode();
        if (A >= u'a' && A <= u'z')
            A -= 32;
        if (B >= u'a' && B <= u'z')
            B -= 32;
        if (A != B)
            return int(A) - int(B);
    }
    return int(S1.size() - S2.size());
}

bool SameText(const QString &S1, const QString &S2)
{
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

QString QuotedStr(const QString &S)
{
    QString R = S;
    // Inner quotes are doubled before the outer ones are added, so it's becomes 'it''s'.
    R.replace(u'\'', QStringLiteral("''"));
    return u'\'' + R + u'\'';
}

// ---------------------------------------------------------------- replace and positions

QString StringReplace(const QString &S, const QString &OldPattern, const QString &NewPattern,
                      TReplaceFlags Flags)
{
    // An empty pattern would match at every position without moving forward, and the loop below
    // would not end.
    if (OldPattern.isEmpty())
        return S;
    const Qt::CaseSensitivity CS = (Flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString R;
    qsizetype From = 0;
    for (;;) {
        const qsizetype At = S.indexOf(OldPattern, From, CS);
        if (At < 0)
            break;
        R += QStringView(S).mid(From, At - From);
        R += NewPattern;
        // The search goes on behind the match in the original text, so a replacement that contains
        // the pattern is not replaced again.
        From = At + OldPattern.size();
        if (!(Flags & rfReplaceAll))
            break;
    }
    R += QStringView(S).mid(From);
    return R;
}

int Pos(const QString &Substr, const QString &S) { return PosEx(Substr, S, 1); }

int PosEx(const QString &Substr, const QString &S, int Offset)
{
    if (Substr.isEmpty() || Offset < 1 || Offset > S.size())
        return 0;
    // Positions count from 1, and indexOf's -1 for "not found" becomes 0. PosEx("a", "banana", 3)
    // searches from index 2, finds index 3 and returns 4.
    return int(S.indexOf(Substr, Offset - 1)) + 1;
}

QString Copy(const QString &S, int Index, int Count)
{
    if (Count <= 0)
        return {};
    // An Index below 1 starts at the first character without shortening Count: Copy("abcdef", 0,
    // 2) gives "ab". A Count past the end is cut, so Copy("abcdef", 5, 9) gives "ef".
    const qsizetype Start = Index < 1 ? 0 : qsizetype(Index) - 1;
    if (Start >= S.size())
        return {};
    return S.mid(Start, std::min<qsizetype>(Count, S.size() - Start));
}

void Delete(QString &S, int Index, int Count)
{
    // Unlike Copy, an Index below 1 removes nothing.
    if (Index < 1 || Index > S.size() || Count <= 0)
        return;
    S.remove(Index - 1, std::min<qsizetype>(Count, S.size() - (Index - 1)));
}

void Insert(const QString &Source, QString &S, int Index)
{
    // An Index out of range is pulled to the nearest end, so the text is always inserted
    // somewhere.
    const qsizetype At = std::clamp<qsizetype>(qsizetype(Index) - 1, 0, S.size());
    S.insert(At, Source);
}

// ---------------------------------------------------------------- integers

QString IntToStr(qint64 Value) { return QString::number(Value); }

// Leading blanks, a sign, then decimal digits or "$"/"0x" and hex digits; nothing after them.
static bool ParseInteger(const QString &S, qint64 Min, qint64 Max, qint64 &Out)
{
    qsizetype I = 0;
    const qsizetype N = S.size();
    while (I < N && S[I] == u' ')
        ++I;
    bool Negative = false;
    if (I < N && (S[I] == u'-' || S[I] == u'+'))
        Negative = S[I++] == u'-';
    int Base = 10;
    if (I < N && S[I] == u'$') {
        Base = 16;
        ++I;
    } else if (I + 1 < N && S[I] == u'0' && (S[I + 1] == u'x' || S[I + 1] == u'X')) {
        Base = 16;
        I += 2;
    }
    // A sign or a hexadecimal prefix with no digit behind it is not a number.
    if (I >= N)
        return false;
    // The largest magnitude allowed, one higher on the negative side. Min + 1 is negated rather
    // than Min, because -Min does not fit in a qint64 for the smallest value.
    const quint64 Limit = Negative ? quint64(-(Min + 1)) + 1 : quint64(Max);
    quint64 V = 0;
    for (; I < N; ++I) {
        const int D = S[I].isDigit() && S[I].unicode() < 128 ? S[I].unicode() - u'0'
                      : Base == 16 && S[I].unicode() < 128 && isxdigit(S[I].unicode())
                          ? (S[I].unicode() | 0x20) - u'a' + 10
                          : -1;
        if (D < 0)
            return false;
        // Tests for overflow before it can happen. For int, "2147483648" reaches V = 214748364
        // with D = 8; (2147483647 - 8) / 10 is 214748363, so it is refused. With a minus sign the
        // limit is 2147483648, the quotient is 214748364, and the number passes.
        if (V > (Limit - quint64(D)) / quint64(Base))
            return false;
        V = V * quint64(Base) + quint64(D);
    }
    // Subtracting as unsigned keeps the smallest value, whose magnitude has no positive qint64,
    // free of signed overflow.
    Out = Negative ? qint64(0 - V) : qint64(V);
    return true;
}

bool TryStrToInt64(const QString &S, qint64 &Value)
{
    return ParseInteger(S, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), Value);
}

// Value is left untouched on failure.
bool TryStrToInt(const QString &S, int &Value)
{
    qint64 V;
    if (!ParseInteger(S, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), V))
        return false;
    Value = int(V);
    return true;
}

static EConvertError NotAnInteger(const QString &S)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

int StrToInt(const QString &S)
{
    int V;
    if (!TryStrToInt(S, V))
        throw NotAnInteger(S);
    return V;
}

qint64 StrToInt64(const QString &S)
{
    qint64 V;
    if (!TryStrToInt64(S, V))
        throw NotAnInteger(S);
    return V;
}

int StrToIntDef(const QString &S, int Default)
{
    int V;
    return TryStrToInt(S, V) ? V : Default;
}

// ---------------------------------------------------------------- floats

bool TryStrToFloat(const QString &S, double &Value)
{
    const QString T = Trim(S);
    if (T.isEmpty())
        return false;
    // Only the process decimal separator counts as one; thousand separators are not accepted.
    QByteArray C;
    C.reserve(T.size());
    bool SeenPoint = false, SeenExp = false, SeenDigit = false;
    for (qsizetype I = 0; I < T.size(); ++I) {
        const QChar Ch = T[I];
        if (Ch.unicode() < 128 && Ch.isDigit()) {
            SeenDigit = true;
            C += char(Ch.unicode());
        } else if (Ch == FormatSettings.DecimalSeparator && !SeenPoint && !SeenExp) {
            SeenPoint = true;
            // A separator is accepted once and only before the exponent; with "," as the
            // separator, "1,5" is passed on as "1.5".
            C += '.';
        } else if ((Ch == u'+' || Ch == u'-') && (I == 0 || C.endsWith('E'))) {
            // A sign may stand only at the very start or directly after the exponent letter.
            C += char(Ch.unicode());
        } else if ((Ch == u'e' || Ch == u'E') && SeenDigit && !SeenExp) {
            SeenExp = true;
            C += 'E';
        } else {
            return false;
        }
    }
    // Rejects a lone sign or separator, and an exponent without digits such as "1E" or "1E+".
    if (!SeenDigit || C.endsWith('E') || C.endsWith('+') || C.endsWith('-'))
        return false;
    bool Ok = false;
    const double V = C.toDouble(&Ok);
    // Numbers too large for a double, such as "1E999", count as failures rather than as infinity.
    if (!Ok || !std::isfinite(V))
        return false;
    Value = V;
    return true;
}

double StrToFloat(const QString &S)
{
    double V;
    if (!TryStrToFloat(S, V))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    return V;
}

double StrToFloatDef(const QString &S, double Default)
{
    double V;
    return TryStrToFloat(S, V) ? V : Default;
}

namespace {

// |Value| as 15 significant decimal digits: Value = 0.Digits * 10^Exponent. Rounding starts from
// these digits, so 2.675 rounds to 2.68 as a reader expects, not to the 2.67 its binary value gives.
struct TDecimal {
    QByteArray Digits;   // no trailing zeros; empty for zero
    int Exponent = 0;
};

TDecimal ToDecimal(double Value)
{
    TDecimal D;
    if (Value == 0)
        return D;
    // One digit before the point and 14 after it make the 15. For 2.675 this gives
    // 2.67500000000000e+00, hence Digits "2675" and Exponent 1.
    const QByteArray E = QByteArray::number(std::fabs(Value), 'e', 14);   // d.dddddddddddddde+XX
    const qsizetype EPos = E.indexOf('e');
    D.Digits = E.left(1) + E.mid(2, EPos - 2);
    // One more than the printed exponent, because here the point stands before the first digit
    // instead of after it.
    D.Exponent = E.mid(EPos + 1).toInt() + 1;
    while (D.Digits.endsWith('0'))
        D.Digits.chop(1);
    return D;
}

// Digits of round-half-up(|Value| * 10^Decimals), without leading zeros ("" for zero).
QByteArray RoundedDigits(const TDecimal &D, int Decimals)
{
    const int Keep = D.Exponent + Decimals;   // digits of Digits that stay
    // With Keep below zero the value is less than a tenth of the last decimal place and rounds to
    // nothing. Keep of exactly 0 must go on, because the first digit may still round up: 0.005 at
    // two decimals becomes "1", that is 0.01.
    if (Keep < 0 || D.Digits.isEmpty())
        return {};
    QByteArray R = D.Digits.left(Keep);
    // Restores zeros stripped from Digits: 1200 at two decimals has "12" and Keep 6, giving
    // "120000".
    if (R.size() < Keep)
        R.append(Keep - R.size(), '0');
    // The first dropped digit decides. 2.675 at two decimals keeps "267", sees 5 and becomes
    // "268". The carry runs through nines: 9.995 keeps "999", turns to "000" and gains a leading
    // 1, giving "1000" for 10.00.
    if (Keep < D.Digits.size() && D.Digits[Keep] >= '5') {
        qsizetype I = R.size() - 1;
        while (I >= 0 && R[I] == '9')
            R[I--] = '0';
        if (I < 0)
            R.prepend('1');
        else
            R[I] = char(R[I] + 1);
    }
    qsizetype Lead = 0;
    while (Lead < R.size() && R[Lead] == '0')
        ++Lead;
    return R.mid(Lead);
}

QString Group(const QString &IntDigits, QChar Separator)
{
    QString R;
    for (qsizetype I = 0; I < IntDigits.size(); ++I) {
        // A separator goes in wherever the number of digits still to come is a multiple of three,
        // so 1234567 is split before the 2 and before the 5.
        if (I > 0 && (IntDigits.size() - I) % 3 == 0)
            R += Separator;
        R += IntDigits[I];
    }
    return R;
}

// Fixed notation of |Value| with MinInt..∞ integer digits and MinDec..MaxDec decimals.
QString FixedText(double Value, int MinInt, int MinDec, int MaxDec, bool Thousands)
{
    const QByteArray R = RoundedDigits(ToDecimal(Value), MaxDec);
    // The last MaxDec digits are the decimals. A small number may have fewer digits than that, so
    // the decimals are filled from the left: 0.05 at two decimals arrives as "5" and becomes "05",
    // with no integer digits.
    QString Int = QString::fromLatin1(R.left(std::max<qsizetype>(0, R.size() - MaxDec)));
    QString Dec = QString::fromLatin1(R.right(std::min<qsizetype>(R.size(), MaxDec)))
                      .rightJustified(MaxDec, u'0');
    while (Dec.size() > MinDec && Dec.endsWith(u'0'))
        Dec.chop(1);
    // With MinInt 0 the integer part of a number below one stays empty, giving ".05". Padding
    // comes before grouping, so added zeros are grouped too.
    if (Int.size() < MinInt)
        Int = Int.rightJustified(MinInt, u'0');
    if (Thousands)
        Int = Group(Int, FormatSettings.ThousandSeparator);
    return Dec.isEmpty() ? Int : Int + FormatSettings.DecimalSeparator + Dec;
}

}  // namespace

QString FloatToStr(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const TDecimal D = ToDecimal(Value);
    if (D.Digits.isEmpty())
        return QStringLiteral("0");
    const QString Sign = Value < 0 ? QStringLiteral("-") : QString();
    // Plain notation covers exponents -4 to 15: 0.00001 is written out while 0.000001 becomes
    // "1E-6", and 1E15 is the first power of ten in scientific form.
    if (D.Exponent > 15 || D.Exponent < -4) {
        QString M = QString::fromLatin1(D.Digits.left(1));
        if (D.Digits.size() > 1)
            M += FormatSettings.DecimalSeparator + QString::fromLatin1(D.Digits.mid(1));
        return Sign + M + u'E' + QString::number(D.Exponent - 1);
    }
    return Sign + FixedText(Value, 1, 0, 15, false);
}

QString FormatFloat(const QString &Format, double Value)
{
    if (Format.isEmpty() || !std::isfinite(Value))
        return FloatToStr(Value);

    // Splits the format at ";" outside quotes. Quoted runs are copied with their quotes, since the
    // scan of the chosen section needs them to tell literals from placeholders. A quote left open
    // runs to the end.
    QStringList Sections{QString()};
    for (qsizetype I = 0; I < Format.size(); ++I) {
        const QChar C = Format[I];
        if (C == u'"' || C == u'\'') {
            const qsizetype End = Format.indexOf(C, I + 1);
            const qsizetype Stop = End < 0 ? Format.size() : End + 1;
            Sections.last() += Format.mid(I, Stop - I);
            I = Stop - 1;
        } else if (C == u';') {
            Sections.append(QString());
        } else {
            Sections.last() += C;
        }
    }

    QString Section = Sections[0];
    bool ShowMinus = Value < 0;
    // A section of its own for negative values is expected to show the sign itself, so the
    // automatic minus is dropped. An empty or absent section falls back to the first, with the
    // minus kept.
    if (Value < 0 && Sections.size() > 1 && !Sections[1].isEmpty()) {
        Section = Sections[1];
        ShowMinus = false;
    } else if (Value == 0 && Sections.size() > 2 && !Sections[2].isEmpty()) {
        Section = Sections[2];
    }

    // The number goes where the placeholders are; literals before the last integer placeholder
    // are written before it, the others after it.
    int MinInt = 0, MinDec = 0, MaxDec = 0;
    bool Thousands = false, InFraction = false, AnyPlaceholder = false;
    // Literals wait in Pending until the next placeholder shows which side they belong to. With
    // "#,##0.00 'kg'", 1234.5 gets MinInt 1, two fixed decimals and the suffix " kg", giving
    // "1,234.50 kg" when the separators are "," and ".".
    QString Prefix, Suffix, Pending;
    for (qsizetype I = 0; I < Section.size(); ++I) {
        const QChar C = Section[I];
        if (C == u'"' || C == u'\'') {
            const qsizetype End = Section.indexOf(C, I + 1);
            const qsizetype Stop = End < 0 ? Section.size() : End;
            Pending += Section.mid(I + 1, Stop - I - 1);
            I = Stop;
        } else if (C == u'0' || C == u'#') {
            AnyPlaceholder = true;
            if (InFraction) {
                ++MaxDec;
                // Every place up to the last "0" in the fraction is mandatory; "#" places behind
                // it appear only when their digits are needed.
                if (C == u'0')
                    MinDec = MaxDec;
                Suffix += Pending;
            } else {
                if (C == u'0')
                    ++MinInt;
                Prefix += Pending;
            }
            Pending.clear();
        } else if (C == u'.' && !InFraction) {
            InFraction = AnyPlaceholder = true;
        } else if (C == u',' && !InFraction) {
            Thousands = true;
        } else {
            Pending += C;
        }
    }
    Suffix += Pending;
    // A section without placeholders is pure literal text, so the value is not shown.
    if (!AnyPlaceholder)
        return Prefix + Suffix;

    QString Number = FixedText(Value, MinInt, MinDec, MaxDec, Thousands);
    // The minus depends on the digits after rounding, so -0.001 under "0.00" gives "0.00" and not
    // "-0.00".
    const bool AllZero = std::all_of(Number.begin(), Number.end(), [](QChar C) { return !C.isDigit() || C == u'0'; });
    return (ShowMinus && !AllZero ? QStringLiteral("-") : QString()) + Prefix + Number + Suffix;
}

// ---------------------------------------------------------------- Format

QString Format(const QString &Fmt, std::initializer_list<TVarRec> Args)
{
    const auto Bad = [&Fmt] {
        return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
    };
    QString R;
    size_t ArgIndex = 0;
    const auto NextArg = [&]() -> const TVarRec & {
        // Too few arguments is an error, while surplus arguments are ignored.
        if (ArgIndex >= Args.size())
            throw Bad();
        return Args.begin()[ArgIndex++];
    };
    const qsizetype N = Fmt.size();
    for (qsizetype I = 0; I < N; ++I) {
        if (Fmt[I] != u'%') {
            R += Fmt[I];
            continue;
        }
        if (++I >= N)
            throw Bad();
        if (Fmt[I] == u'%') {
            R += u'%';
            continue;
        }
        // Reads a decimal number, or with "*" takes it from the next argument, which must be an
        // integer. Star arguments are therefore consumed before the value they format.
        const auto ReadNumber = [&](int &Out, bool AllowStar) {
            if (AllowStar && I < N && Fmt[I] == u'*') {
                const TVarRec &A = NextArg();
                if (A.FKind != TVarRec::vtInt)
                    throw Bad();
                Out = int(A.FInt);
                ++I;
                return true;
            }
            bool Any = false;
            Out = 0;
            while (I < N && Fmt[I].isDigit()) {
                Out = Out * 10 + Fmt[I++].digitValue();
                Any = true;
            }
            return Any;
        };
        int Width = 0, Precision = -1, Number = 0;
        bool Left = false;
        // optional "index:"
        const qsizetype Save = I;
        // Digits are an index only when ":" follows. Otherwise the position is restored and they
        // are read again as the width, as in "%5d". After an explicit index, later specifiers
        // continue from the argument behind it.
        if (ReadNumber(Number, false) && I < N && Fmt[I] == u':') {
            ArgIndex = size_t(Number);
            ++I;
        } else {
            I = Save;
        }
        if (I < N && Fmt[I] == u'-') {
            Left = true;
            ++I;
        }
        ReadNumber(Width, true);
        if (I < N && Fmt[I] == u'.') {
            ++I;
            ReadNumber(Precision, true);
        }
        if (I >= N)
            throw Bad();
        const QChar Type = Fmt[I].toLower();
        QString Text;
        const TVarRec &A = NextArg();
        if (Type == u'd' || Type == u'u' || Type == u'x') {
            if (A.FKind != TVarRec::vtInt)
                throw Bad();
            const qint64 V = A.FInt;
            if (Type == u'x') {
                // A negative number within the range of int is shown as 32 bits, so -1 gives
                // FFFFFFFF and not sixteen digits; a lower one is shown with all 64 bits.
                const quint64 Bits = V < 0 && V >= std::numeric_limits<int>::min() ? quint64(quint32(V)) : quint64(V);
                Text = QString::number(Bits, 16).toUpper();
            } else {
                const quint64 Magnitude = V < 0 ? quint64(0) - quint64(V) : quint64(V);
                Text = Type == u'u' && V < 0 ? QString::number(quint32(V)) : QString::number(Magnitude);
            }
            if (Precision > Text.size())
                Text = Text.rightJustified(Precision, u'0');
            // The sign is added after the zeros, so precision counts digits only: -42 with "%.4d"
            // gives "-0042".
            if (Type == u'd' && V < 0)
                Text.prepend(u'-');
        } else if (Type == u'f' || Type == u'n') {
            if (A.FKind != TVarRec::vtFloat && A.FKind != TVarRec::vtInt)
                throw Bad();
            const double V = A.FKind == TVarRec::vtFloat ? A.FFloat : double(A.FInt);
            const int Dec = Precision < 0 ? 2 : Precision;
            Text = FixedText(V, 1, Dec, Dec, Type == u'n');
            // FixedText works on the absolute value, so the sign is added here, and only when some
            // digit survives rounding.
            if (V < 0 && RoundedDigits(ToDecimal(V), Dec).size() > 0)
                Text.prepend(u'-');
        } else if (Type == u's') {
            if (A.FKind != TVarRec::vtString)
                throw Bad();
            // For strings the precision is the maximum length.
            Text = Precision >= 0 ? A.FStr.left(Precision) : A.FStr;
        } else {
            throw Bad();
        }
        // Width is a minimum: longer text is not cut.
        if (Text.size() < Width)
            Text = Left ? Text.leftJustified(Width) : Text.rightJustified(Width);
        R += Text;
    }
    return R;
}

// ---------------------------------------------------------------- misc

QString EncodeBase64(const QString &S)
{
    const QByteArray B = S.toUtf8().toBase64();
    QString R;
    // Lines of 76 characters are joined by CR LF, with none after the last one.
    for (qsizetype I = 0; I < B.size(); I += 76) {
        if (I > 0)
            R += QStringLiteral("\r\n");
        R += QString::fromLatin1(B.mid(I, 76));
    }
    return R;
}

QString DecodeBase64(const QString &S)
{
    QByteArray B;
    // Blanks and line breaks are dropped, so wrapped text decodes. A character beyond ASCII
    // becomes "!", which is not in the Base64 alphabet and makes decoding fail; cutting it to one
    // byte could turn it into a valid letter, as U+0141 would become "A".
    for (QChar C : S)
        if (C > u' ')
            B += char(C.unicode() < 128 ? C.unicode() : '!');
    const auto Result = QByteArray::fromBase64Encoding(B, QByteArray::AbortOnBase64DecodingErrors);
    if (!Result)
        throw EConvertError(QStringLiteral("Invalid Base64 text"));
    return QString::fromUtf8(*Result);
}

void Sleep(int Milliseconds)
{
    // A negative time cast to unsigned would become an enormous wait, so zero and below return at
    // once.
    if (Milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(Milliseconds));
}
