#pragma once
// An INI file held in memory: read whole when opened (a missing file reads as empty), written
// only by UpdateFile, whole or not at all. Sections and keys ignore letter case and keep their
// order; values are kept as they stand, without quoting or escaping.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TStrings;

class TMemIniFile {
public:
    // EFOpenError/EReadError when something exists under FileName but cannot be read as a file
    explicit TMemIniFile(const QString &FileName);
    virtual ~TMemIniFile();

    QString FileName() const { return FFileName; }

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;   // Default on bad text
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;    // an integer, 0 = false
    void WriteBool(const QString &Section, const QString &Ident, bool Value);           // "1" / "0"
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;

    void ReadSection(const QString &Section, TStrings &Strings) const;         // its keys
    void ReadSections(TStrings &Strings) const;
    void ReadSectionValues(const QString &Section, TStrings &Strings) const;   // its key=value lines
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Ident);
    void Clear();

    // The file's lines, and replacing the content with lines in the same form.
    void GetStrings(TStrings &List) const;
    void SetStrings(const TStrings &List);

    void UpdateFile();   // EFCreateError; the file on disk is then as it was

private:
    struct TEntry {
        QString Key, Value;
        bool Raw = false;   // a comment or a line without "=", written back as it came
    };
    struct TSection {
        QString Name;
        QList<TEntry> Entries;
    };
    TSection *FindSection(const QString &Section);
    const TSection *FindSection(const QString &Section) const;
    TSection &SectionFor(const QString &Section);   // found or added at the end
    void Reindex();
    static const TEntry *FindEntry(const TSection &S, const QString &Ident);
    void Parse(const QString &Text);
    QString Compose() const;

    QString FFileName;
    QStringList FPreamble;   // lines before the first section
    QList<TSection> FSections;
    QHash<QString, qsizetype> FIndex;   // a section's case-folded name -> its place in FSections
};
