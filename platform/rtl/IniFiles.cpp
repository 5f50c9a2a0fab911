/*
 * Parses INI text into a list of sections, each an ordered list of entries, and writes it back in
 * the same order. FIndex maps the folded name of a section to its position in FSections, so any
 * code that adds or removes sections must keep the two in step. Reads and writes find the section
 * through the index, then scan its entries in order. Changes stay in memory until UpdateFile
 * composes the lines and writes them out.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

TMemIniFile::TMemIniFile(const QString &FileName) : FFileName(FileName)
{
    // Only a missing file reads as empty: a folder in its place is refused like any unreadable file.
    if (QFileInfo::exists(FileName))
        Parse(ReadTextFile(FileName));
}

TMemIniFile::~TMemIniFile() = default;

// The key under which a section is indexed: two names get the same key exactly when
// QString::compare(..., Qt::CaseInsensitive) finds them equal, which folds code point by code
// point (QString::toCaseFolded may fold one character into several, as "ß" into "ss").
static QString FoldedName(const QString &Name)
{
    QString Key;
    Key.reserve(Name.size());
    for (qsizetype I = 0; I < Name.size(); ++I) {
        // A surrogate pair is joined before folding, because its halves have no case of their own:
        // U+10400 folds to U+10428 only as a whole. An unpaired surrogate passes through
        // unchanged.
        char32_t C = Name[I].unicode();
        if (QChar::isHighSurrogate(C) && I + 1 < Name.size() && Name[I + 1].isLowSurrogate()) {
            C = QChar::surrogateToUcs4(Name[I], Name[I + 1]);
            ++I;
        }
        C = QChar::toCaseFolded(C);
        if (QChar::requiresSurrogates(C)) {
            Key += QChar(QChar::highSurrogate(C));
            Key += QChar(QChar::lowSurrogate(C));
        } else {
            Key += QChar(char16_t(C));
        }
    }
    return Key;
}

// The pointer refers into FSections, so it is valid only until a section is added or removed.
TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Section)
{
    const auto It = FIndex.constFind(FoldedName(Section));
    return It == FIndex.cend() ? nullptr : &FSections[*It];
}

TMemIniFile::TSection &TMemIniFile::SectionFor(const QString &Section)
{
    const QString Key = FoldedName(Section);
    if (const auto It = FIndex.constFind(Key); It != FIndex.cend())
        return FSections[*It];
    // The index entry is made before the append, while size() is still the position the new
    // section will take. The section keeps the spelling it was first given.
    FIndex.insert(Key, FSections.size());
    FSections.append(TSection{Section, {}});
    return FSections.last();
}

// Removing a section shifts the ones behind it, so their stored positions must be rebuilt.
void TMemIniFile::Reindex()
{
    FIndex.clear();
    for (qsizetype I = 0; I < FSections.size(); ++I)
        FIndex.insert(FoldedName(FSections[I].Name), I);
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Section) const
{
    return const_cast<TMemIniFile *>(this)->FindSection(Section);
}

// The first match wins. Parse does not merge repeated keys, so a later duplicate stays in the list
// but is not seen here. Raw lines are skipped, which keeps a commented-out key from being found.
const TMemIniFile::TEntry *TMemIniFile::FindEntry(const TSection &S, const QString &Ident)
{
    for (const TEntry &E : S.Entries)
        if (!E.Raw && E.Key.compare(Ident, Qt::CaseInsensitive) == 0)
            return &E;
    return nullptr;
}

static QStringView Trimmed(QStringView S)   // as Trim: blanks and control characters
{
    qsizetype B = 0, E = S.size();
    while (B < E && S[B] <= u' ')
        ++B;
    while (E > B && S[E - 1] <= u' ')
        --E;
    return S.sliced(B, E - B);
}

// Lines end at CR, LF or CR LF, as in a string list's Text. The lines are looked at in place:
// only what is kept is copied.
void TMemIniFile::Parse(const QString &Text)
{
    Clear();
    // Room for every section at once: growing the list and the index step by step in a large
    // file makes the allocator sweep its free blocks again at every step.
    const qsizetype Headers = Text.count(QLatin1String("\n[")) + 1;
    FSections.reserve(Headers);
    FIndex.reserve(Headers);
    TSection *Current = nullptr;
    const QStringView All(Text);
    qsizetype I = 0;
    while (I < All.size()) {
        const qsizetype Start = I;
        while (I < All.size() && All[I] != u'\r' && All[I] != u'\n')
            ++I;
        const QStringView S = Trimmed(All.sliced(Start, I - Start));
        // Steps over the line end. For CR LF the first test consumes the CR and the second the LF,
        // so the pair does not count as two lines.
        if (I < All.size() && All[I++] == u'\r' && I < All.size() && All[I] == u'\n')
            ++I;
        // Blank lines are dropped here; GetStrings puts one after each section instead.
        if (S.isEmpty())
            continue;
        // Both tests passing means at least two characters, so the length below cannot go
        // negative; "[]" gives a section with an empty name. A header followed by other text on
        // its line is not taken as a header.
        if (S.startsWith(u'[') && S.endsWith(u']')) {
            Current = &SectionFor(Trimmed(S.sliced(1, S.size() - 2)).toString());   // a repeat continues the first
            continue;
        }
        // Lines before the first header are kept for writing back, but even a key=value line among
        // them cannot be read through a section.
        if (!Current) {
            FPreamble.append(S.toString());
            continue;
        }
        // The first "=" splits the line, so "path = a=b" gives the key "path" and the value "a=b".
        // Blanks around the sign are lost when the file is written again.
        const qsizetype Eq = S.indexOf(u'=');
        if (S.startsWith(u';') || Eq < 0)
            Current->Entries.append(TEntry{S.toString(), {}, true});
        else
            Current->Entries.append(TEntry{Trimmed(S.first(Eq)).toString(), Trimmed(S.sliced(Eq + 1)).toString(), false});
    }
}

QString TMemIniFile::Compose() const
{
    TStringList L;
    GetStrings(L);
    return L.Text();
}

void TMemIniFile::GetStrings(TStrings &List) const
{
    List.BeginUpdate();
    List.Clear();
    for (const QString &S : FPreamble)
        List.Add(S);
    for (const TSection &S : FSections) {
        List.Add(u'[' + S.Name + u']');
        for (const TEntry &E : S.Entries)
            List.Add(E.Raw ? E.Key : E.Key + u'=' + E.Value);
        List.Add(QString());
    }
    List.EndUpdate();
}

void TMemIniFile::SetStrings(const TStrings &List) { Parse(List.Text()); }

// Default stands in only for a missing section or key; a key with nothing after its "=" returns
// that empty value.
QString TMemIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const TSection *S = FindSection(Section);
    const TEntry *E = S ? FindEntry(*S, Ident) : nullptr;
    return E ? E->Value : Default;
}

void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TSection *S = &SectionFor(Section);
    if (auto *E = const_cast<TEntry *>(FindEntry(*S, Ident))) {
        // The key takes the spelling of the latest write but keeps its place among the entries.
        E->Key = Ident;
        E->Value = Value;
    } else {
        S->Entries.append(TEntry{Ident, Value, false});
    }
}

int TMemIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    // A missing key arrives as empty text, which does not parse, so it ends in Default just as
    // malformed text does. Hexadecimal such as "$1F" is accepted.
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TMemIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TMemIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    // Any non-zero integer is true; words such as "true" are not integers and give Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    // The text is read with the decimal separator in FormatSettings, so the same file can read
    // differently under another setting.
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

void TMemIniFile::ReadSection(const QString &Section, TStrings &Strings) const
{
    Strings.BeginUpdate();
    // The list is emptied first, so a missing section leaves it empty rather than with its old
    // lines.
    Strings.Clear();
    if (const TSection *S = FindSection(Section))
        for (const TEntry &E : S->Entries)
            if (!E.Raw)
                Strings.Add(E.Key);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStrings &Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    for (const TSection &S : FSections)
        Strings.Add(S.Name);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString &Section, TStrings &Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    if (const TSection *S = FindSection(Section))
        for (const TEntry &E : S->Entries)
            if (!E.Raw)
                Strings.Add(E.Key + u'=' + E.Value);
    Strings.EndUpdate();
}

bool TMemIniFile::SectionExists(const QString &Section) const { return FindSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    const TSection *S = FindSection(Section);
    return S && FindEntry(*S, Ident);
}

void TMemIniFile::EraseSection(const QString &Section)
{
    const auto It = FIndex.constFind(FoldedName(Section));
    if (It == FIndex.cend())
        return;
    FSections.removeAt(*It);
    Reindex();
}

void TMemIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    // Removes every duplicate of the key; taking only the first would let the next one show
    // through in later reads. The section itself stays, even when empty.
    if (TSection *S = FindSection(Section))
        S->Entries.removeIf([&](const TEntry &E) { return !E.Raw && E.Key.compare(Ident, Qt::CaseInsensitive) == 0; });
}

void TMemIniFile::Clear()
{
    // All three go together, as index entries left behind would point at sections that no longer
    // exist. The file on disk is not touched.
    FPreamble.clear();
    FSections.clear();
    FIndex.clear();
}

// The output is UTF-8 whatever encoding the file was read in.
void TMemIniFile::UpdateFile() { WriteTextFile(FFileName, Compose()); }
