#pragma once
// Translation: the per-form translation files of a language and their shared reader and writer, the
// lexicon (the translation memory of a language), the translation of text modules and components,
// the regeneration of a language's files, and translation editing. "RO" is the design language;
// nothing is translated while MultiLanguage is off. GUI thread only.
//
// Files beside the executable: Multilang/RO/<name>.FDS (the reference, Romanian texts, and the
// lexicons) and Multilang/<lang>/<name>.FDS (the translations), each a memory table of rows
// "Obj" (object key), "Prop" (kind: 1 caption or text, 2 hint, 3 item list or text item) and
// "Trad" (the text), indexed "Unic" on Obj (without letter case) and Prop.
#include "core/VelmPersistent.h"

#include <QString>

#include <functional>
#include <memory>

class TComponent;
class TCustomForm;
class TFDMemTable;
struct TClassInfo;

// Puts the current language back when an operation that switches it (to read the Romanian texts,
// or to file another language's) ends, however it ends.
class TLanguageGuard {
public:
    TLanguageGuard();
    ~TLanguageGuard();
    TLanguageGuard(const TLanguageGuard &) = delete;
    TLanguageGuard &operator=(const TLanguageGuard &) = delete;

private:
    QString FSaved;
};

class TVelmXMLControlWriterT : public TVelmFileWriter {
public:
    ~TVelmXMLControlWriterT() override;
    // Kind Prop of object Key := Value; empty, "...", "=", "%", "-" and whole numbers are not stored.
    void WriteProperty(const QString &Key, int Prop, const QString &Value) override;
    void WriteProperty(const QString &, TObject *, const QString &) override {}
    void WriteProperty(const QString &, const QString &, const QString &) override {}
    // Saves the rows, each text field exactly as wide as its longest text, whole or not at all.
    void Flush() override;
    // A new name loads its file (a missing one is an empty table).
    void SetFileName(const QString &FileName) override;

    int tdKeyLen = 0;   // the longest key and text seen since the table was last built
    int tdValLen = 0;
    TFDMemTable *Output() const { return FOutput.get(); }

private:
    // W0, with the rows Fill appends before the index is set.
    void BuildTable(const std::function<void(TFDMemTable &)> &Fill = {});
    std::unique_ptr<TFDMemTable> FOutput;
};

class TVelmXMLControlReaderT : public TVelmFileReader {
public:
    ~TVelmXMLControlReaderT() override;
    // The text of kind Prop of object Key (letter case ignored), or Value when there is none.
    QString ReadValue(const QString &Key, int Prop, const QString &Value) override;
    void ReadProperty(const QString &, TObject *, const QString &) override {}
    void ReadProperty(const QString &, const QString &, QString &) override {}
    // A new name loads its file; without one every read gives the default.
    void SetFileName(const QString &FileName) override;

private:
    std::unique_ptr<TFDMemTable> FInput;
};

// The shared reader and writer on the translation file of the current language. Every caller sets
// the path, takes the reader (or writer), reads (or writes and flushes) and releases it. A shared
// object not released keeps its file when the path changes.
class TVelmPersistenceTrad {
public:
    TVelmPersistenceTrad() = delete;
    // Multilang/<CurrentLanguage>/FName beside the executable, ".FDS" added unless FName holds it.
    static void SetPersistencePath(const QString &FName);
    static QString GetPersistencePath();
    // "Unknown persistence class!" for a class of another kind; one whose file cannot be read is
    // not kept.
    static IVelmReader *GetReader();
    static IVelmWriter *GetWriter();
    static void ReleaseReader();
    static void ReleaseWriter();
    static void SetReaderClass(TVelmReaderClass ReaderClass);
    static void SetWriterClass(TVelmWriterClass WriterClass);
};

// The translation memory of one language: normalised Romanian text (field "Key") to its
// translation ("Text"), in Multilang/<aLang>/<aFName>.FDS (an empty aLang: Multilang/).
class TVelmLexicon : public TObject {
public:
    // LoadEmpty (or no file): an empty table. Restructure: the rows copied into wide fields.
    TVelmLexicon(const QString &aLang, const QString &aFName, bool Restructure, bool LoadEmpty);
    ~TVelmLexicon() override;   // nothing is saved
    TVelmLexicon(const TVelmLexicon &) = delete;
    TVelmLexicon &operator=(const TVelmLexicon &) = delete;
    // Saves the table; Restructure makes each field exactly as wide as its longest text.
    void Flush(bool Restructure);
    // Records that Key translates to Value; empty, trivial and numeric values are dropped.
    void Write(const QString &Key, const QString &Value);
    // The translation of Key, or Value when there is none.
    QString Find(const QString &Key, const QString &Value);

    int KeyLen = 3000, ValLen = 3000;   // widths of the next table built
    int MaxKeyLen = 0, MaxValLen = 0;   // the longest key and text seen
    QString Lang, Path, FName;
    std::unique_ptr<TFDMemTable> LexTbl;
    // Makes the lexicon's index (the key without letter case) current on a table of its rows.
    static void Index(TFDMemTable &Table);

private:
    // An empty lexicon table of the current widths, indexed unless its rows are still to come.
    std::unique_ptr<TFDMemTable> NewTable(bool Indexed = true) const;
};

// The lexicon key of a text: blanks and punctuation removed, a-z upper-cased; a text beginning
// with "SHOWRECORDCODEFIELD=" has the empty key.
QString NormaliseLexiconKey(const QString &Text);
// Whether a translated item list keeps the codes of the reference: the same number of lines, and
// in every reference line "code==text" the same code, with its "==" at the same place.
bool PickListCodesMatch(const QString &Reference, const QString &Translation);

using TLexiconCallback = std::function<void(TFDMemTable *Lexicon)>;
// Calls Callback with the lexicon of the current language (Multilang/RO/Lexicon_<lang>.FDS), open
// and indexed on "Key"; a missing file raises the access layer's error.
void CallWithLexicon(const TLexiconCallback &Callback);
// Rebuilds that lexicon from the pairs of reference and language files, after asking.
void GenerateLexicon();

// Makes Multilang, Multilang/RO and Multilang/<lang>; false, after a message, when one cannot be.
bool EnsureMultilangFolders();
// Reads every text item of a text module from its translation file; false while translation is
// off. For MLCtrl32 the dialog captions and titles follow, and a missing language file is first
// regenerated (UpdateTranslations).
bool TranslateTextHolder(TComponent *Holder);
// Regenerates Multilang/<lang>/*.FDS from the reference files and the lexicons; false for "RO".
bool UpdateTranslations();
// Regenerates one language file (Name, with its extension) from its reference file, the lexicon
// and the file's own rows. The file is replaced only when the whole update succeeded; an error is
// shown as "Err: " and the name, and the old file stays as it was.
void UpdateTranslationFile(TVelmLexicon &Lexicon, const QString &Name);

// The translation file a form's texts are filed under.
QString TranslationFileName(TComponent *Form);

// The classes whose texts translation knows, each with how a form translates it (through the
// reader, from the rows of its file) and how a translator edits it. A component takes the first
// row whose class it is of; a row registered for a class is put before the rows of its ancestors.
// Either procedure may be missing: the component then goes on to the next row that has one.
using TTranslateProc = void (*)(TCustomForm *Form, TComponent *Compon, IVelmReader *Reader);
using TEditTranslationProc = void (*)(TComponent *Compon);
void RegisterTranslationClass(const TClassInfo &Class, TTranslateProc Translate, TEditTranslationProc Edit);
// Translates one component of Form (or Form itself) through Reader; nothing without a reader.
void TranslateComponent(TCustomForm *Form, TComponent *Compon, IVelmReader *Reader);
// Translates Form and every component it owns from its file, when translation is on.
void TranslateFormComponents(TCustomForm *Form);

// Translation editing of a clicked object (translation-edit mode).
void EditObjectTranslation(TObject *Obj);
// Edits text Kind (1 caption, 2 hint, 3 item list) of Obj in the object translation dialog and
// returns the text to show: Value unless the dialog was confirmed. Save writes the translation
// file and, for a changed text, the local lexicon.
QString EditPropertyTranslation(TComponent *Obj, int Kind, const QString &Value, bool Save, const QString &ItemName);
class TComboBox;
// Edits a combo box's shown text under the row it is read from (its Name, kind 3), saved.
QString EditComboTextTranslation(TComboBox *Combo, const QString &Value);

// Unit initialisation (the reader and writer classes, the known component classes) and
// finalisation (the shared objects freed, the path emptied).
void InitializeVelmTranslate();
void FinalizeVelmTranslate();
