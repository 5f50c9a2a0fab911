/*
 * Keeps interface texts and their translations in one FDS file per form and language, applies them
 * to components and lets the user edit them. A file is a table of object key, kind (1 caption, 2
 * hint, 3 text or items) and text, reached through one shared reader and one shared writer. These
 * open the path last set with SetPersistencePath, so the path comes first, and they must be
 * released before another file can be opened. A registry of classes picks the procedure that
 * translates or edits a component. Lexicons, keyed by normalised Romanian text, carry translations
 * from one file to another.
 */
#include "forms/VelmTranslate.h"
#include "controls/VelmActionMainMenu.h"
#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBSearchBaseForm.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/uCustomStrings.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmProgres.h"
#include "forms/VelmTrad.h"
#include "forms/VelmTradText.h"
#include "forms/VelmTradGrid.h"
#include "controls/VelmTitle.h"
#include "forms/VelmForms.h"
#include "forms/VelmWindows.h"
#include "toolforms/VelmTreeHolder.h"

#include <QDir>

#include <vector>

namespace {

const QString IndexName = QStringLiteral("Unic");
// Obj, Prop and Trad are the columns of a translation file, Key and Text those of a lexicon. The
// names are stored in the files on disk, so a changed one would no longer be found in existing
// files.
const QString ObjField = QStringLiteral("Obj");
const QString PropField = QStringLiteral("Prop");
const QString TradField = QStringLiteral("Trad");
const QString KeyField = QStringLiteral("Key");
const QString TextField = QStringLiteral("Text");
const QString FdsExt = QStringLiteral(".FDS");
const QString Romanian = QStringLiteral("RO");

QString MultilangDir() { return IncludeTrailingPathDelimiter(ExeDir()) + QStringLiteral("Multilang"); }
// Ends in a slash, so a file name can be appended directly: RO gives ".../Multilang/RO/".
QString LanguageDir(const QString &Lang) { return MultilangDir() + u'/' + Lang + u'/'; }

// One of the system's files, by its name or, failing that, by a name differing only in case.
QString ExistingFile(const QString &FileName) { return ResolveFileCase(ToSlashes(FileName)); }

// Texts that are never translations: nothing to say in another language.
bool TrivialText(const QString &S)
{
    // The text is compared as it stands: " - " with its spaces is not trivial, "-" is.
    return S.isEmpty() || S == QLatin1String("...") || S == QLatin1String("=") || S == QLatin1String("%")
           || S == QLatin1String("-");
}

// Accepts what fits an int: "12" passes, "12.5" does not, though IsNumber below takes fractions as
// well. The converted value itself is not used.
bool IsWholeNumber(const QString &S)
{
    int N;
    return TryStrToInt(S, N);
}

bool IsNumber(const QString &S)
{
    double D;
    return TryStrToFloat(S, D);
}

// A translation table: object key and kind to text, indexed on both, the key without letter case.
std::unique_ptr<TFDMemTable> NewTranslationTable(int KeyLen, int ValLen)
{
    // The table comes back without its index; callers add the rows and then call
    // IndexTranslations. The widths must suit the rows to come, since a longer text would be cut.
    auto T = std::make_unique<TFDMemTable>();
    T->FieldDefs()->Add(ObjField, ftString, KeyLen);
    T->FieldDefs()->Add(PropField, ftInteger);
    T->FieldDefs()->Add(TradField, ftWideString, ValLen);
    T->CreateDataSet();
    T->LogChanges = false;
    return T;
}

void AppendTranslation(TFDMemTable &T, const QString &Obj, int Prop, const QString &Trad)
{
    T.Append();
    T.FieldByName(ObjField)->SetAsString(Obj);
    T.FieldByName(PropField)->SetAsInteger(Prop);
    T.FieldByName(TradField)->SetAsString(Trad);
    T.Post();
}

void IndexTranslations(TFDMemTable &T)
{
    // The index asks for no uniqueness despite its name, so it is the lookup in WriteProperty that
    // keeps one row per key and kind. FindKey takes the values in this order, object and then
    // kind.
    T.AddIndex(IndexName, ObjField + u';' + PropField, 0, {}, ObjField);
    T.SetIndexName(IndexName);
}

// Gives the rows as the file holds them. Callers that look rows up by key add the index
// themselves.
std::unique_ptr<TFDMemTable> LoadTable(const QString &FileName)
{
    auto T = std::make_unique<TFDMemTable>();
    T->LoadFromFile(ExistingFile(FileName));
    T->LogChanges = false;
    return T;
}

// The longest text of a field among the table's rows.
int LongestText(TFDMemTable &T, const QString &Field)
{
    // Leaves the table at its end, and returns 0 when there are no rows.
    int Longest = 0;
    TField *F = T.FieldByName(Field);
    for (T.First(); !T.Eof(); T.Next())
        Longest = std::max(Longest, int(F->AsString().size()));
    return Longest;
}

// Lines as the platform's string list splits a text (CR LF, CR or LF; no empty last line).
QStringList TextLines(const QString &S)
{
    TStringList L;
    L.SetText(S);
    QStringList Lines;
    for (int I = 0; I < L.Count(); ++I)
        Lines << L.Strings(I);
    return Lines;
}

// Releases on leaving the scope, also through an exception. A reader left behind would be handed
// to the next caller with the wrong file still open.
struct TReaderRelease {
    ~TReaderRelease() { TVelmPersistenceTrad::ReleaseReader(); }
};
struct TWriterRelease {
    ~TWriterRelease() { TVelmPersistenceTrad::ReleaseWriter(); }
};

struct TProgressClose {
    ~TProgressClose() { CloseProgress(); }
};

// The reference files of a folder: "*.FDS" files whose names do not begin with ".", by name.
QStringList ReferenceFiles(const QString &Folder)
{
    QStringList Files;
    // QDir::Hidden lets in files carrying a hidden attribute, but names beginning with a dot as
    // well, hence the test below. Name filters ignore case by default, so "x.fds" is found too.
    const QStringList All = QDir(Folder).entryList({QStringLiteral("*.FDS")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &F : All)
        if (!F.startsWith(u'.'))
            Files << F;
    return Files;
}

// Covers both "Lexicon_" and "LexiconLocal_" files. They lie in the same folder as the reference
// files but have other columns, so the loops over that folder must pass them by.
bool IsLexiconFile(const QString &Name) { return UpperCase(Name).startsWith(QLatin1String("LEXICON")); }

// The path is used at the moment a reader or writer is opened; setting it again does not move one
// that is already open.
QString TranslationPath;
TVelmReaderClass TradReaderClass = nullptr;
TVelmWriterClass TradWriterClass = nullptr;
IVelmReader *SharedReader = nullptr;
IVelmWriter *SharedWriter = nullptr;

}  // namespace

// ---- writer

TVelmXMLControlWriterT::~TVelmXMLControlWriterT() = default;

// The counters play two parts. On entry they are the field widths of the new table; from the reset
// at the end they gather the longest key and text written. The caller must therefore set them
// before the call.
void TVelmXMLControlWriterT::BuildTable(const std::function<void(TFDMemTable &)> &Fill)
{
    FOutput = NewTranslationTable(tdKeyLen, tdValLen);
    // the rows go in before the index: it is built once, not as each row comes
    if (Fill)
        Fill(*FOutput);
    IndexTranslations(*FOutput);
    tdKeyLen = tdValLen = 0;
}

void TVelmXMLControlWriterT::SetFileName(const QString &FileName)
{
    // Setting the same name again is no reload, so rows written but not yet flushed stay.
    if (FileName == FFileName)
        return;
    TVelmFileWriter::SetFileName(FileName);
    FOutput.reset();
    try {
        std::unique_ptr<TFDMemTable> Old;
        // A file that does not exist yet is no error: the table starts empty, and Flush creates
        // the file.
        if (FileExists(ExistingFile(FileName)))
            Old = LoadTable(FileName);
        // Generous working widths, so that texts longer than those of the old file can be written;
        // Flush narrows the fields again.
        tdKeyLen = 500;
        tdValLen = 3000;
        int KeyLen = 0, ValLen = 0;   // what the rows raise the counters to, once W0 has emptied them
        BuildTable([&](TFDMemTable &Out) {
            if (!Old)
                return;
            TField *O = Old->FieldByName(ObjField), *P = Old->FieldByName(PropField), *T = Old->FieldByName(TradField);
            for (Old->First(); !Old->Eof(); Old->Next()) {
                const QString Obj = O->AsString(), Trad = T->AsString();
                AppendTranslation(Out, Obj, P->AsInteger(), Trad);
                KeyLen = std::max(KeyLen, int(Obj.size()));
                ValLen = std::max(ValLen, int(Trad.size()));
            }
        });
        // Set after BuildTable, which has just zeroed them.
        tdKeyLen = KeyLen;
        tdValLen = ValLen;
    } catch (...) {
        // Nothing of a file that could not be read is kept; setting its name again reads it again.
        FOutput.reset();
        FFileName.clear();
        throw;
    }
}

// Adds or replaces one row in memory. A trivial text or a whole number is passed over, and a row
// already stored under the key then stays as it is.
void TVelmXMLControlWriterT::WriteProperty(const QString &Key, int Prop, const QString &Value)
{
    if (TrivialText(Value) || IsWholeNumber(Value))
        return;
    if (!FOutput)
        throw Exception(QStringLiteral("The translation file \"%1\" is not open").arg(FFileName));
    tdKeyLen = std::max(tdKeyLen, int(Key.size()));
    tdValLen = std::max(tdValLen, int(Value.size()));
    TFDMemTable &T = *FOutput;
    // The key is matched without letter case: "BOK" finds the row filed as "BOk".
    if (!T.FindKey({Key, Prop})) {
        AppendTranslation(T, Key, Prop, Value);
        return;
    }
    T.Edit();
    T.FieldByName(TradField)->SetAsString(Value);
    T.Post();
}

// Rebuilds the table to fit and saves it. With a longest key of 12 characters and a longest text
// of 40, the fields become 12 and 40 wide instead of 500 and 3000.
void TVelmXMLControlWriterT::Flush()
{
    if (!FOutput)
        throw Exception(QStringLiteral("The translation file \"%1\" is not open").arg(FFileName));
    // The widths come from the rows themselves: counters raised by texts since replaced, or reset by
    // an earlier flush, would make a field too wide or cut the rows.
    TFDMemTable &Old = *FOutput;
    auto New = NewTranslationTable(LongestText(Old, ObjField), LongestText(Old, TradField));
    TField *O = Old.FieldByName(ObjField), *P = Old.FieldByName(PropField), *T = Old.FieldByName(TradField);
    for (Old.First(); !Old.Eof(); Old.Next())
        AppendTranslation(*New, O->AsString(), P->AsInteger(), T->AsString());
    IndexTranslations(*New);   // once, after the rows
    const QString Existing = ExistingFile(FFileName);
    // An existing file is overwritten under the name it has on disk; otherwise a name differing in
    // case could leave two files side by side.
    New->SaveToFile(FileExists(Existing) ? Existing : ToSlashes(FFileName), sfBinary);
    // The narrowed table replaces the working one, so Flush belongs after the last WriteProperty.
    FOutput = std::move(New);
    tdKeyLen = tdValLen = 0;
}

// ---- reader

TVelmXMLControlReaderT::~TVelmXMLControlReaderT()
{
    FInput.reset();
    CronoStep(QStringLiteral("DESTROY reader ") + FFileName);
}

void TVelmXMLControlReaderT::SetFileName(const QString &FileName)
{
    if (FileName == FFileName)
        return;
    TVelmFileReader::SetFileName(FileName);
    StartCrono(QStringLiteral(" Reader: SetFilename ") + FileName);
    if (!FInput)
        FInput = std::make_unique<TFDMemTable>();
    FInput->Close();
    const QString Path = ExistingFile(FileName);
    // With no file the table stays closed, and ReadValue answers with the caller's defaults.
    if (!FileExists(Path))
        return;
    try {
        FInput->LoadFromFile(Path);
        // ReadValue searches with FindKey, which needs this index.
        IndexTranslations(*FInput);
    } catch (...) {
        FInput->Close();
        // With the name forgotten, setting it again tries the file anew instead of returning at
        // the first test.
        FFileName.clear();
        throw;
    }
}

QString TVelmXMLControlReaderT::ReadValue(const QString &Key, int Prop, const QString &Value)
{
    // A component without a file or a row keeps the text it already has, since callers pass that
    // text as Value.
    if (!FInput || !FInput->Active() || !FInput->FindKey({Key, Prop}))
        return Value;
    // An empty row says nothing: the default stays.
    const QString Trad = FInput->FieldByName(TradField)->AsString();
    return Trad.isEmpty() ? Value : Trad;
}

// ---- the shared reader and writer

void TVelmPersistenceTrad::SetPersistencePath(const QString &FName)
{
    // The language is read now, so changing it afterwards does not change the path. In language
    // EN, "Main" gives ".../Multilang/EN/Main.FDS".
    QString Path = LanguageDir(CurrentLanguage) + FName;
    if (!Path.contains(FdsExt))
        Path += FdsExt;
    TranslationPath = Path;
}

QString TVelmPersistenceTrad::GetPersistencePath() { return TranslationPath; }

IVelmReader *TVelmPersistenceTrad::GetReader()
{
    // An open reader is returned whatever the path says now. To read another file, release it
    // first and then set the path.
    if (SharedReader)
        return SharedReader;
    TraceMessage(QStringLiteral(" TVelmPersistenceTrad.GetReader "));
    // Stored before the file is opened, so the handler below must release it; otherwise the next
    // call would return a reader whose opening had failed. With no class registered the cast gives
    // nil, and the same exception is raised.
    SharedReader = TradReaderClass ? TradReaderClass() : nullptr;
    try {
        auto *File = dynamic_cast<TVelmFileReader *>(SharedReader);
        if (!File)
            throw Exception(QStringLiteral("Unknown persistence class!"));
        File->SetFileName(TranslationPath);
    } catch (...) {
        ReleaseReader();
        throw;
    }
    return SharedReader;
}

// Works as GetReader does. Opening the writer also loads the rows of an existing file, so a save
// that writes one text keeps the others.
IVelmWriter *TVelmPersistenceTrad::GetWriter()
{
    if (SharedWriter)
        return SharedWriter;
    TraceMessage(QStringLiteral(" TVelmPersistenceTrad.GetWriter "));
    SharedWriter = TradWriterClass ? TradWriterClass() : nullptr;
    try {
        auto *File = dynamic_cast<TVelmFileWriter *>(SharedWriter);
        if (!File)
            throw Exception(QStringLiteral("Unknown persistence class!"));
        File->SetFileName(TranslationPath);
    } catch (...) {
        ReleaseWriter();
        throw;
    }
    return SharedWriter;
}

// The pointer is emptied before the object goes, and deleting nil does nothing, so releasing twice
// does no harm.
void TVelmPersistenceTrad::ReleaseReader() { delete std::exchange(SharedReader, nullptr); }
void TVelmPersistenceTrad::ReleaseWriter() { delete std::exchange(SharedWriter, nullptr); }

void TVelmPersistenceTrad::SetReaderClass(TVelmReaderClass ReaderClass)
{
    if (ReaderClass == TradReaderClass)
        return;
    // A reader made by the former class must not outlive the change, because GetReader would go on
    // returning it.
    ReleaseReader();
    TradReaderClass = ReaderClass;
}

void TVelmPersistenceTrad::SetWriterClass(TVelmWriterClass WriterClass)
{
    if (WriterClass == TradWriterClass)
        return;
    ReleaseWriter();
    TradWriterClass = WriterClass;
}

// ---- lexicon

QString NormaliseLexiconKey(const QString &Text)
{
    // Spaces, line ends and these marks fall away and a to z become capitals, so "&Cod client" and
    // "COD CLIENT..." share the entry CODCLIENT. Letters outside a to z, such as Romanian ones
    // with diacritics, keep their case.
    static const QString Dropped = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    QString Key;
    Key.reserve(Text.size());
    for (QChar C : Text) {
        if (Dropped.contains(C))
            continue;
        Key += C >= u'a' && C <= u'z' ? QChar(C.unicode() - 32) : C;
    }
    // Such a list gets an empty key, which Write and Find take as no entry.
    if (Key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")))
        Key.clear();
    return Key;
}

// Tells whether a translated item list still carries the codes of the reference, line by line.
// "A==Activ" against "A==Active" agrees; "1==Da" against "2==Yes" does not, nor do lists of
// different length. Lines without "==" in the reference are not compared.
bool PickListCodesMatch(const QString &Reference, const QString &Translation)
{
    const QStringList Ro = TextLines(Reference), Tr = TextLines(Translation);
    if (Ro.size() != Tr.size())
        return false;
    for (int I = 0; I < Ro.size(); ++I) {
        const qsizetype P = Ro[I].indexOf(QLatin1String("=="));
        if (P < 0)
            continue;
        if (Tr[I].indexOf(QLatin1String("==")) != P || Tr[I].left(P) != Ro[I].left(P))
            return false;
    }
    return true;
}

// aLang names the folder, not the language translated into: the callers here pass RO and put the
// target language in the file name. LoadEmpty starts blank even if the file exists, Restructure
// copies the rows into a table of the default widths, and otherwise the file's own table is used
// with the widths it was saved with.
TVelmLexicon::TVelmLexicon(const QString &aLang, const QString &aFName, bool Restructure, bool LoadEmpty)
    : Lang(aLang), FName(aFName + FdsExt)
{
    Path = IncludeTrailingPathDelimiter(MultilangDir() + u'/' + Lang);
    const QString File = ExistingFile(Path + FName);
    if (LoadEmpty || !FileExists(File)) {
        LexTbl = NewTable();
    } else if (Restructure) {
        auto Old = LoadTable(File);
        // Left without an index while the rows go in; it is built once after the loop.
        LexTbl = NewTable(false);
        TField *K = Old->FieldByName(KeyField), *T = Old->FieldByName(TextField);
        for (Old->First(); !Old->Eof(); Old->Next()) {
            LexTbl->Append();
            LexTbl->FieldByName(KeyField)->SetAsString(K->AsString());
            LexTbl->FieldByName(TextField)->SetAsString(T->AsString());
            LexTbl->Post();
            // Keeps the longest lengths met, from which Flush takes the new widths.
            MaxKeyLen = std::max(MaxKeyLen, int(K->AsString().size()));
            MaxValLen = std::max(MaxValLen, int(T->AsString().size()));
        }
        Index(*LexTbl);
    } else {
        LexTbl = LoadTable(File);
        Index(*LexTbl);
    }
}

TVelmLexicon::~TVelmLexicon() = default;

std::unique_ptr<TFDMemTable> TVelmLexicon::NewTable(bool Indexed) const
{
    auto T = std::make_unique<TFDMemTable>();
    T->FieldDefs()->Add(KeyField, ftString, KeyLen);
    T->FieldDefs()->Add(TextField, ftWideString, ValLen);
    T->CreateDataSet();
    T->LogChanges = false;
    if (Indexed)
        Index(*T);
    return T;
}

void TVelmLexicon::Index(TFDMemTable &Table)
{
    Table.AddIndex(IndexName, KeyField, 0, {}, KeyField);
    Table.SetIndexName(IndexName);
}

void TVelmLexicon::Flush(bool Restructure)
{
    const QString File = ToSlashes(Path + FName);
    // Saves the table with its present widths; the part below first rebuilds it as narrow as its
    // rows allow.
    if (!Restructure) {
        LexTbl->SaveToFile(File, sfBinary);
        return;
    }
    // As wide as the longest row: a table loaded unchanged has seen none of its rows' lengths.
    KeyLen = std::max(MaxKeyLen, LongestText(*LexTbl, KeyField));
    ValLen = std::max(MaxValLen, LongestText(*LexTbl, TextField));
    auto New = NewTable(false);
    TField *K = LexTbl->FieldByName(KeyField), *T = LexTbl->FieldByName(TextField);
    for (LexTbl->First(); !LexTbl->Eof(); LexTbl->Next()) {
        New->Append();
        New->FieldByName(KeyField)->SetAsString(K->AsString());
        New->FieldByName(TextField)->SetAsString(T->AsString());
        New->Post();
    }
    Index(*New);
    New->SaveToFile(File, sfBinary);
    LexTbl = std::move(New);
}

// Learns one pair. The key is normalised and the translation kept as written; a second pair with
// the same key replaces the first. Unlike the file writer, this refuses fractions too.
void TVelmLexicon::Write(const QString &Key, const QString &Value)
{
    if (TrivialText(Value) || IsNumber(Value))
        return;
    const QString K = NormaliseLexiconKey(Key);
    if (K.isEmpty())
        return;
    MaxKeyLen = std::max(MaxKeyLen, int(K.size()));
    MaxValLen = std::max(MaxValLen, int(Value.size()));
    if (LexTbl->FindKey({K})) {
        LexTbl->Edit();
    } else {
        LexTbl->Append();
        LexTbl->FieldByName(KeyField)->SetAsString(K);
    }
    LexTbl->FieldByName(TextField)->SetAsString(Value);
    LexTbl->Post();
}

// Gives the translation of Key, or Value when there is none. Callers pass the Romanian text as
// both and recognise a miss by getting it back unchanged.
QString TVelmLexicon::Find(const QString &Key, const QString &Value)
{
    if (TrivialText(Value) || IsWholeNumber(Value))
        return Value;
    const QString K = NormaliseLexiconKey(Key);
    if (K.isEmpty() || !LexTbl->FindKey({K}))
        return Value;
    return LexTbl->FieldByName(TextField)->AsString();
}

// Lends the callback the general lexicon of the current language, loaded afresh for this call. The
// table is destroyed on return, so the callback must not keep it, and it has to search with keys
// from NormaliseLexiconKey.
void CallWithLexicon(const TLexiconCallback &Callback)
{
    if (!Callback)
        return;
    auto T = LoadTable(LanguageDir(Romanian) + QStringLiteral("Lexicon_") + CurrentLanguage + FdsExt);
    TVelmLexicon::Index(*T);
    Callback(T.get());
}

namespace {

// Texts that say nothing worth a lexicon entry.
bool UnlearnableText(const QString &Ro)
{
    // These marks are compared with the whole text, so "a-b" can still be learned. A text with
    // "[SHOWRECORD]" stands for a list filled from records.
    static const QStringList Marks = {"-", "!", "'", "?", "\"", "#", "%", "%=", "/", "\\", "|", "^", "||", "@",
                                      "~>", ">", "<", ">>", "<<"};
    return Ro.contains(QLatin1String("[SHOWRECORD]")) || Marks.contains(Ro) || IsNumber(Ro);
}

// Learns the pairs of one reference file and its language file. A language row answers a reference
// row of the same object and kind only; an item list whose codes changed teaches the Romanian list.
void LearnFile(TVelmLexicon &Lexicon, const QString &RefDir, const QString &LangDir, const QString &Name)
{
    auto T = LoadTable(LangDir + Name);
    // Only the language table is searched by key and needs the index; the reference is just walked
    // through.
    IndexTranslations(*T);
    auto R = LoadTable(RefDir + Name);
    TField *RObj = R->FieldByName(ObjField), *RProp = R->FieldByName(PropField), *RTrad = R->FieldByName(TradField);
    for (R->First(); !R->Eof(); R->Next()) {
        const QString Obj = RObj->AsString(), Ro = RTrad->AsString();
        if (Obj.isEmpty() || Ro.isEmpty() || UnlearnableText(Ro))
            continue;
        if (!T->FindKey({Obj, RProp->AsInteger()}))
            continue;
        QString Tr = T->FieldByName(TradField)->AsString();
        // Keeps a list with lost codes out of the lexicon, from where it could spread to other
        // forms.
        if (Obj.contains(QLatin1String(".PickList")) && !PickListCodesMatch(Ro, Tr))
            Tr = Ro;
        Lexicon.Write(Ro, Tr);
    }
}

}  // namespace

// Rebuilds the general lexicon of the current language from the translation files alone: it starts
// empty, so entries whose texts are gone from the files disappear. Romanian is the reference and
// has no lexicon.
void GenerateLexicon()
{
    if (CurrentLanguage == Romanian)
        return;
    if (VelmMessageDlg(QStringLiteral("Refaci lexiconul?"), {}, mtWarning, {mbYes, mbNo}, mbNo, 0) != mrYes)
        return;
    const QString RefDir = LanguageDir(Romanian), LangDir = LanguageDir(CurrentLanguage);
    const QStringList Files = ReferenceFiles(RefDir);
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Generare lexicon"), true);
    TProgressClose Closing;
    StartProgress(QStringLiteral("Parcurgere foldere"), 0, int(Files.size()), QStringLiteral(" "));
    // Filed in the RO folder, where CallWithLexicon and UpdateTranslations look for it.
    TVelmLexicon Lexicon(Romanian, QStringLiteral("Lexicon_") + CurrentLanguage, true, true);
    for (const QString &F : Files) {
        if (!StepProgress(F))
            return;   // cancelled: the old lexicon stays as it was
        if (!IsLexiconFile(F))
            LearnFile(Lexicon, RefDir, LangDir, F);
    }
    // The lexicon file is not touched before this point.
    Lexicon.Flush(true);
}

// ---- translating text modules and regenerating a language

bool EnsureMultilangFolders()
{
    // True means the folder is missing and could not be made, and the user has been told.
    const auto Fails = [](const QString &Dir) {
        if (DirectoryExists(Dir) || ForceDirectories(Dir))
            return false;
        const QString Shown = QString(Dir).replace(u'\\', QLatin1String("\\\\"));
        VelmMessageDlg(Format(MLCtrl32->mlNuPotCreaDirectorulS->Text(), {Shown}), {}, mtInformation, {mbOK}, mbOK, 0);
        return true;
    };
    const QString M = MultilangDir();
    // The parent comes first because the other two lie in it. The chain stops at the first
    // failure, so at most one message appears.
    return !Fails(M) && !Fails(M + QStringLiteral("/RO")) && !Fails(M + u'/' + CurrentLanguage);
}

// Puts the translated texts into a text module, and returns false when the program runs in one
// language. MLCtrl32 has extra duties: its turn creates the folders, may generate the language's
// files and passes the texts on to the dialogs.
bool TranslateTextHolder(TComponent *Holder)
{
    const bool Dialogs = Holder == MLCtrl32;
    if (Dialogs)
        EnsureMultilangFolders();
    if (!MultiLanguage)
        return false;
    TVelmPersistenceTrad::SetPersistencePath(Holder->Name());
    // A language without the file of MLCtrl32 counts as not generated yet, so its files are built
    // from the reference before the module reads its own.
    if (Dialogs && !FileExists(ExistingFile(TVelmPersistenceTrad::GetPersistencePath())) && CurrentLanguage != Romanian
        && !UpdateTranslations())
        return true;
    // the update's progress window translates itself, on the same shared path, as it is shown
    TVelmPersistenceTrad::SetPersistencePath(Holder->Name());
    {
        TReaderRelease Release;
        IVelmReader *Reader = TVelmPersistenceTrad::GetReader();
        for (int I = 0; I < Holder->ComponentCount(); ++I)
            if (auto *Item = dynamic_cast<TmlText *>(Holder->Components(I)))
                Item->SetText(Reader->ReadValue(Item->Name(), 3, Item->Text()));
    }
    // Comes last, once the module's texts are in the new language.
    if (Dialogs)
        CopyDialogTexts();
    return true;
}

// Rebuilds one language file from its Romanian reference. A row takes the lexicon's translation
// first, then the one already in the language file, then the Romanian text. The result holds the
// reference's rows and no others.
void UpdateTranslationFile(TVelmLexicon &Lexicon, const QString &Name)
{
    const QString RefDir = LanguageDir(Romanian), LangDir = LanguageDir(CurrentLanguage);
    try {
        auto R = LoadTable(RefDir + Name);
        std::unique_ptr<TFDMemTable> T;
        if (FileExists(ExistingFile(LangDir + Name))) {
            T = LoadTable(LangDir + Name);
            IndexTranslations(*T);
        }
        // The language file is built apart and written whole at the end: a translation may be longer
        // than the reference's longest text, and an error leaves the old file as it was.
        struct TRow {
            QString Obj;
            int Prop;
            QString Trad;
        };
        std::vector<TRow> Rows;
        TField *RObj = R->FieldByName(ObjField), *RProp = R->FieldByName(PropField), *RTrad = R->FieldByName(TradField);
        for (R->First(); !R->Eof(); R->Next()) {
            const QString Obj = RObj->AsString(), X = RTrad->AsString();
            const int Prop = RProp->AsInteger();
            QString Y = Lexicon.Find(X, X);
            // Y equal to X means the lexicon offered nothing different. For "Salvez" with the
            // lexicon entry "Save", the file's own "Store" is not used; without that entry it is.
            if (T && Y == X && T->FindKey({Obj, Prop})) {
                const QString Own = T->FieldByName(TradField)->AsString();
                if (!Own.isEmpty())
                    Y = Own;
            }
            // A translation that changed the codes would break the link between stored values and
            // items, so such a list goes back to Romanian.
            if (Obj.contains(QLatin1String(".PickList")) && !PickListCodesMatch(X, Y))
                Y = X;
            Rows.push_back({Obj, Prop, Y});
        }
        // Field widths are fixed when the table is created, hence the rows are gathered and
        // measured first.
        int KeyLen = 0, ValLen = 0;
        for (const TRow &Row : Rows) {
            KeyLen = std::max(KeyLen, int(Row.Obj.size()));
            ValLen = std::max(ValLen, int(Row.Trad.size()));
        }
        auto Out = NewTranslationTable(KeyLen, ValLen);
        for (const TRow &Row : Rows)
            AppendTranslation(*Out, Row.Obj, Row.Prop, Row.Trad);
        const QString Existing = ExistingFile(LangDir + Name);
        Out->SaveToFile(FileExists(Existing) ? Existing : ToSlashes(LangDir + Name), sfBinary);
    } catch (const Exception &) {
        // The failure is shown and swallowed here, so the caller goes on with the next file.
        VelmMessageDlg(QStringLiteral("Err: ") + Name, {}, mtError, {mbOK}, mbOK, 0);
    }
}

// Brings the files of the current language up to date with the reference. False means Romanian,
// which has nothing to update; a cancelled run returns true and keeps the files written so far.
bool UpdateTranslations()
{
    if (CurrentLanguage == Romanian)
        return false;
    const QStringList Files = ReferenceFiles(LanguageDir(Romanian));
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Multilanguage update..."), true);
    TProgressClose Closing;
    StartProgress(QStringLiteral("Wait a litle bit!"), 0, int(Files.size()), QStringLiteral(" "));
    // Kept in memory only: wide fields, so that no local key is cut on its way in.
    TVelmLexicon Lexicon(Romanian, QStringLiteral("Lexicon_") + CurrentLanguage, true, false);
    {
        // The local lexicon is laid over the general one, so the user's own translations win where
        // both know a text. The block ends its life before the files are processed.
        TVelmLexicon Local(Romanian, QStringLiteral("LexiconLocal_") + CurrentLanguage, false, false);
        TField *K = Local.LexTbl->FieldByName(KeyField), *T = Local.LexTbl->FieldByName(TextField);
        for (Local.LexTbl->First(); !Local.LexTbl->Eof(); Local.LexTbl->Next())
            Lexicon.Write(K->AsString(), T->AsString());
    }
    for (const QString &F : Files) {
        if (!StepProgress(F))
            return true;
        if (!IsLexiconFile(F))
            UpdateTranslationFile(Lexicon, F);
    }
    return true;
}

// ---- translating components

namespace {

// A nil procedure means the class is not handled that way; ClassRow then looks further for one
// that is.
struct TTranslationClass {
    const TClassInfo *Class;
    TTranslateProc Translate;
    TEditTranslationProc Edit;
};
// Kept with derived classes before their ancestors, because ClassRow takes the first row that
// fits.
std::vector<TTranslationClass> TranslationClasses;

QString Read(IVelmReader *Reader, const QString &Key, int Kind, const QString &Default)
{
    return Reader->ReadValue(Key, Kind, Default);
}

// An item list from its translation row, unless it is filled from records or the translation lost
// the codes of its items.
void TranslateItems(TStrings *Items, const QString &Key, IVelmReader *Reader)
{
    const QString Current = Items->Text();
    if (Current.contains(QLatin1String("[SHOWRECORD]")))
        return;
    const QString Translated = Read(Reader, Key, 3, Current);
    // Items are put back only if the codes survived; otherwise the list stays in its present
    // language.
    if (Translated != Current && PickListCodesMatch(Current, Translated))
        Items->SetText(Translated);
}

void TranslateCaption(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    // The cast is unchecked. It holds because the registry calls this procedure just for the
    // classes it was registered with, so register it for controls alone.
    auto *Control = static_cast<TControl *>(C);
    Control->SetCaption(Read(Reader, C->Name(), 1, Control->Caption()));
}

void EditCaption(TComponent *C)
{
    auto *Control = static_cast<TControl *>(C);
    // A cancelled dialog returns the caption passed in, so setting it either way is harmless.
    Control->SetCaption(EditPropertyTranslation(C, 1, Control->Caption(), true, {}));
}

void TranslateCombo(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Combo = static_cast<TComboBox *>(C);
    TranslateItems(Combo->Items(), C->Name() + QStringLiteral(".PickList"), Reader);
    // The shown text is set after the items, so a change of the list cannot overwrite it.
    Combo->SetText(Read(Reader, C->Name(), 3, Combo->Text()));
}

// The combo's shown text is read from the row (Name, 3), and written there: the item list's row
// (Name.PickList) keeps the list.
void EditCombo(TComponent *C)
{
    auto *Combo = static_cast<TComboBox *>(C);
    // Kind 3 on a combo leads EditPropertyTranslation to the list's row; the shown text needs the
    // separate call below to reach the row under the bare name.
    Combo->Items()->SetText(EditPropertyTranslation(C, 3, Combo->Items()->Text(), true, {}));
    Combo->SetText(EditComboTextTranslation(Combo, Combo->Text()));
}

// A data-aware combo keeps the codes of its items apart from the texts it shows: its translation row
// holds the whole "code==text" list, read against the untranslated one, and the items go back in one
// by one so that the codes are kept apart again; the field's value then shows in the new text. A combo
// whose items carry no codes is translated from the items it shows, as any other combo.
QString DBComboItemsText(TVelmDBActiveCombo *Combo)
{
    TStrings *Orig = Combo->GetOrigItems();
    return (Orig->Count() > 0 ? Orig : Combo->Items())->Text();
}

void SetDBComboItems(TVelmDBActiveCombo *Combo, const QString &Text)
{
    TStringList Lines;
    Lines.SetText(Text);
    Combo->GetOrigItems()->Clear();
    Combo->Items()->Clear();
    for (int I = 0; I < Lines.Count(); ++I)
        Combo->AddItem(Lines.Strings(I));
    Combo->DoDataChange(Combo);
}

void TranslateDBCombo(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Combo = static_cast<TVelmDBActiveCombo *>(C);
    const QString Current = DBComboItemsText(Combo);
    if (Current.contains(QLatin1String("[SHOWRECORD]")))
        return;
    const QString Translated = Read(Reader, C->Name() + QStringLiteral(".PickList"), 3, Current);
    if (Translated != Current && PickListCodesMatch(Current, Translated))
        SetDBComboItems(Combo, Translated);
}

void EditDBCombo(TComponent *C)
{
    auto *Combo = static_cast<TVelmDBActiveCombo *>(C);
    const QString Current = DBComboItemsText(Combo);
    const QString Edited = EditPropertyTranslation(C, 3, Current, true, {});
    // Cancelling returns Current, and the items are then not rebuilt.
    if (Edited != Current)
        SetDBComboItems(Combo, Edited);
}

void TranslateMenuItem(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Item = static_cast<TMenuItem *>(C);
    Item->SetCaption(Read(Reader, C->Name(), 1, Item->Caption()));
}

void EditMenuItem(TComponent *C)
{
    auto *Item = static_cast<TMenuItem *>(C);
    Item->SetCaption(EditPropertyTranslation(C, 1, Item->Caption(), true, {}));
}

void TranslateButton(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Button = static_cast<TButton *>(C);
    // Caption and hint share the component's name as key and differ by kind, 1 and 2.
    Button->SetCaption(Read(Reader, C->Name(), 1, Button->Caption()));
    Button->SetHint(Read(Reader, C->Name(), 2, Button->Hint()));
}

void EditButton(TComponent *C)
{
    auto *Button = static_cast<TButton *>(C);
    Button->SetCaption(EditPropertyTranslation(C, 1, Button->Caption(), true, {}));
    Button->SetHint(EditPropertyTranslation(C, 2, Button->Hint(), true, {}));
}

void TranslateAction(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Action = static_cast<TCustomAction *>(C);
    Action->SetCaption(Read(Reader, C->Name(), 1, Action->Caption()));
}

void TranslateRadioGroup(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    TStrings *Items = static_cast<TVelmCustomRadioGroup *>(C)->Items();
    Items->SetText(Read(Reader, C->Name(), 3, Items->Text()));
}

void EditRadioGroup(TComponent *C)
{
    TStrings *Items = static_cast<TVelmCustomRadioGroup *>(C)->Items();
    Items->SetText(EditPropertyTranslation(C, 3, Items->Text(), true, {}));
}

// A grid's column titles and pick lists, under the grid's name and the column's field. A title that
// shows a live button has the button's caption and hint translated instead (key G.Button.F), and
// the button's caption becomes the title's too.
void TranslateGrid(TCustomForm *, TComponent *C, IVelmReader *Reader)
{
    auto *Grid = static_cast<TVelmDBGrid *>(C);
    // For a grid named G1 and a field NUME the keys are "G1.Title.NUME", "G1.Button.NUME" and
    // "G1.PickList.NUME", so a renamed grid or field loses its translations.
    const QString G = C->Name();
    TDBGridColumns *Columns = Grid->Columns();
    for (int I = 0; I < Columns->Count(); ++I) {
        auto *Column = static_cast<TColumn *>(Columns->Items(I));
        const QString F = Column->FieldName();
        TColumnTitle *Title = Column->Title();
        auto *VelmTitle = dynamic_cast<TVelmDBColumnTitle *>(Title);
        if (VelmTitle && VelmTitle->ControlActive()) {
            TVelmDBColumnTitleCtrlProps *B = VelmTitle->ButtonProps();
            const QString Key = G + QStringLiteral(".Button.") + F;
            // The test for an empty text keeps a button without a caption from blanking the column
            // title.
            if (const QString T = Read(Reader, Key, 1, B->Caption()); !T.isEmpty()) {
                B->SetCaption(T);
                Title->SetCaption(T);
            }
            if (const QString T = Read(Reader, Key, 2, B->Hint()); !T.isEmpty())
                B->SetHint(T);
        } else {
            Title->SetCaption(Read(Reader, G + QStringLiteral(".Title.") + F, 1, Title->Caption()));
        }
        if (Column->PickList()->Count() > 0)
            TranslateItems(Column->PickList(), G + QStringLiteral(".PickList.") + F, Reader);
    }
}

// A grid's titles and pick lists are edited together, in the grid translation editor.
void EditGrid(TComponent *C)
{
    std::unique_ptr<TFrmTradGrid> Editor(New<TFrmTradGrid>(C->Owner()));
    // Set before ShowModal, because the editor works on this grid from the moment it is shown.
    Editor->GridOrig = static_cast<TVelmDBGrid *>(C);
    Editor->ShowModal();
}

// The default navigator's texts are those of the framework's text module, translated with it.
void TranslateNavigator(TCustomForm *, TComponent *C, IVelmReader *)
{
    auto *Nav = static_cast<TVelmDBDefNavigatorToolbar *>(C);
    // The reader is left unused, so MLCtrl32 has to be translated before the forms that hold a
    // navigator.
    Nav->BtnSave()->SetCaption(MLCtrl32->mlSalvez->Text());
    Nav->BtnEdit()->SetCaption(MLCtrl32->mlModific->Text());
    Nav->BtnIesire()->SetCaption(MLCtrl32->mlIesire->Text());
    Nav->BtnRenunt()->SetCaption(MLCtrl32->mlRenunt->Text());
    Nav->BtnPrev()->SetHint(MLCtrl32->mlPrecedentaaltP->Text());
    Nav->BtnAdd()->SetHint(MLCtrl32->mlAdaugaaltA->Text());
    Nav->BtnNext()->SetHint(MLCtrl32->mlUrmatoareaaltU->Text());
}

// Finds the first row that fits the component and has the procedure asked for. The navigator has
// none for editing, so the search passes its row and ends at TPanel's.
const TTranslationClass *ClassRow(const TComponent *C, bool Editing)
{
    for (const TTranslationClass &Row : TranslationClasses)
        if ((Editing ? bool(Row.Edit) : bool(Row.Translate)) && C->InheritsFrom(*Row.Class))
            return &Row;
    return nullptr;
}

}  // namespace

// Inserts the class before the first row that is its ancestor or the class itself. The navigator,
// registered long after TPanel, thus still stands ahead of it, and registering a class again
// overrides the older row. The address of Class is stored, so it must outlive the registry.
void RegisterTranslationClass(const TClassInfo &Class, TTranslateProc Translate, TEditTranslationProc Edit)
{
    auto At = TranslationClasses.begin();
    while (At != TranslationClasses.end() && !Class.InheritsFrom(*At->Class))
        ++At;
    TranslationClasses.insert(At, {&Class, Translate, Edit});
}

QString TranslationFileName(TComponent *Form)
{
    // a search form's texts are filed under the data module of its view
    if (auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(Form))
        if (TVelmDBDataViewInfo *Info = S->_Info(); Info && Info->Owner())
            return Info->Owner()->Name();
    return Form->Name();
}

// Translates one component, or the form's caption when the component bears the form's name. A
// class without a registered procedure is left as it is.
void TranslateComponent(TCustomForm *Form, TComponent *Compon, IVelmReader *Reader)
{
    if (!Reader)
        return;
    if (Compon->Name() == Form->Name()) {
        Form->SetCaption(Read(Reader, Form->Name(), 1, Form->Caption()));
        return;
    }
    if (const TTranslationClass *Row = ClassRow(Compon, false))
        Row->Translate(Form, Compon, Reader);
}

void TranslateFormComponents(TCustomForm *Form)
{
    // The forms carry Romanian texts from the start, so Romanian needs no pass.
    if (!MultiLanguage || CurrentLanguage == Romanian)
        return;
    TVelmPersistenceTrad::SetPersistencePath(TranslationFileName(Form));
    TReaderRelease Release;
    IVelmReader *Reader = TVelmPersistenceTrad::GetReader();
    TranslateComponent(Form, Form, Reader);
    for (int I = 0; I < Form->ComponentCount(); ++I)
        TranslateComponent(Form, Form->Components(I), Reader);
}

// Opens the editor that suits the object clicked. The tests run from the particular to the
// general: main window, a component standing for its owner, title bar, menu bar, and last the
// registry. Without an owner there is no form to file the text under, so the call ends with a
// message.
void EditObjectTranslation(TObject *Obj)
{
    auto *C = dynamic_cast<TComponent *>(Obj);
    if (!C || !C->Owner()) {
        VelmMessageDlg(QStringLiteral("VL_EditForm = nil!"), {}, mtError, {mbOK}, mbOK, 0);
        return;
    }
    if (auto *Main = dynamic_cast<TVelmMainWnd *>(C)) {
        {
            // The block destroys the editor before the window rebuilds its actions and texts from
            // the saved file.
            std::unique_ptr<TVelmTradTextFrm> Editor(New<TVelmTradTextFrm>(Main));
            Editor->FormOwner = Main;
            Editor->ShowModal();
        }
        if (Main->MainActionManager) {
            Main->SolveComponents(false, Main->MainActionManager);
            for (int I = 0; I < Main->ComponentCount(); ++I)
                if (dynamic_cast<TCustomAction *>(Main->Components(I)))
                    Main->SolveComponents(false, Main->Components(I));
        }
        Main->ResetLang();
        Main->Invalidate();
        return;
    }
    if (C->Name() == C->Owner()->Name()) {
        // The component has its owner's name, so the key built from it is the one under which the
        // owner's caption is filed.
        if (auto *Owner = dynamic_cast<TControl *>(C->Owner()))
            Owner->SetCaption(EditPropertyTranslation(C, 1, Owner->Caption(), true, {}));
        return;
    }
    if (dynamic_cast<TVelmTitleBar *>(C)) {
        std::unique_ptr<TVelmTradTextFrm> Editor(New<TVelmTradTextFrm>(C->Owner()));
        Editor->FormOwner = C->Owner();
        Editor->ShowModal();
        // Shows the saved translations on the open form at once.
        if (auto *Form = dynamic_cast<TVelmForm *>(C->Owner()))
            Form->Retranslate();
        return;
    }
    // A bar whose owner is not the main window falls through to the registry below.
    if (auto *Bar = dynamic_cast<TVelmActionMainMenuBar *>(C))
        if (auto *Main = dynamic_cast<TVelmMainWnd *>(Bar->Owner())) {
            // the bar's captions are edited in the menu tree, which lists every item of every bar
            Main->InitMenuTree();
            if (Main->MenuTreeHolder)
                Main->MenuTreeHolder->ShowTreeHolder([Main](TObject *Tree) { Main->MakeMenuTreeLexicon(Tree); });
            return;
        }
    if (const TTranslationClass *Row = ClassRow(C, true))
        Row->Edit(C);
}

namespace {

// Edits text Kind of Obj filed under key K in the object translation dialog. PickList: K is an item
// list whose current translation is shown on the right (the reference text stands on the left).
QString EditKeyedTranslation(TComponent *Obj, int Kind, const QString &Value, bool Save, const QString &K,
                             bool PickList)
{
    // This is what comes back when there is nothing to edit, the owner is no form, the kind is out
    // of range or the dialog is cancelled.
    QString Result = Value;
    auto *Form = dynamic_cast<TCustomForm *>(Obj->Owner());
    if (Value.isEmpty() || !Form)
        return Result;
    const QString F = TranslationFileName(Form);
    static const char *const PropNames[] = {"Caption", "Hint", "Text"};
    if (Kind < 1 || Kind > 3)
        return Result;
    // Frees the dialog on each way out, including the early return after a cancel.
    struct TDialog {
        TFrmVelmTrad *Form = New<TFrmVelmTrad>(Application);
        ~TDialog() { Form->Free(); }
        TFrmVelmTrad *operator->() const { return Form; }
    } Dlg;
    Dlg->PName->SetCaption(K + u'.' + QLatin1String(PropNames[Kind - 1]));

    QString Ro;
    {
        // On leaving the block the reader is released first and the language restored after it.
        // The path is not restored and still points into the RO folder, so it is set again before
        // each later read or write.
        TLanguageGuard Language;
        CurrentLanguage = Romanian;
        TVelmPersistenceTrad::SetPersistencePath(F);
        TReaderRelease Release;
        Ro = TVelmPersistenceTrad::GetReader()->ReadValue(K, Kind, Value);
    }
    QString Cur = Value;
    if (PickList) {
        TVelmPersistenceTrad::SetPersistencePath(F);
        TReaderRelease Release;
        // Without a translated list the right side starts from the Romanian one, so its codes are
        // there to be kept.
        Cur = TVelmPersistenceTrad::GetReader()->ReadValue(K, 3, Ro);
    }
    Dlg->Memo->SetText(Ro);
    Dlg->MemoT->SetText(Cur);
    if (Dlg->ShowModal() != mrOk)
        return Result;
    Result = Dlg->MemoT->Text();
    if (Save) {
        TVelmPersistenceTrad::SetPersistencePath(F);
        TWriterRelease Release;
        IVelmWriter *W = TVelmPersistenceTrad::GetWriter();
        W->WriteProperty(K, Kind, Result);
        W->Flush();
        // Result is compared with the text first shown, so accepting the dialog unchanged teaches
        // the lexicon nothing.
        if (LocalLexicon && Result != Cur)
            LocalLexicon->Write(Ro, Result);
    }
    return Result;
}

}  // namespace

QString EditPropertyTranslation(TComponent *Obj, int Kind, const QString &Value, bool Save, const QString &ItemName)
{
    // For a combo named Cb, kind 3 gives "Cb.PickList" and kind 1 gives "Cb". ItemName "X" on
    // another component gives "Item.X", but on a combo's list it is ignored.
    const bool ComboItems = dynamic_cast<TComboBox *>(Obj) && Kind == 3;
    const QString K = ComboItems ? Obj->Name() + QStringLiteral(".PickList")
                      : !ItemName.isEmpty() ? QStringLiteral("Item.") + ItemName
                                            : Obj->Name();
    return EditKeyedTranslation(Obj, Kind, Value, Save, K, ComboItems);
}

QString EditComboTextTranslation(TComboBox *Combo, const QString &Value)
{
    return EditKeyedTranslation(Combo, 3, Value, true, Combo->Name(), false);
}

// Sets up the file classes and the component registry. Until it has run, GetReader and GetWriter
// raise an exception and ClassRow finds nothing.
void InitializeVelmTranslate()
{
    TranslationPath.clear();
    SharedReader = nullptr;
    SharedWriter = nullptr;
    TradReaderClass = VelmReaderClass<TVelmXMLControlReaderT>;
    TradWriterClass = VelmWriterClass<TVelmXMLControlWriterT>;
    // Emptied first, so running this twice does not double the rows. RegisterTranslationClass
    // orders related classes itself, so the calls below may come in a different order.
    TranslationClasses.clear();
    RegisterTranslationClass(TComboBox::StaticClass(), TranslateCombo, EditCombo);
    RegisterTranslationClass(TMenuItem::StaticClass(), TranslateMenuItem, EditMenuItem);
    RegisterTranslationClass(TLabel::StaticClass(), TranslateCaption, EditCaption);
    RegisterTranslationClass(TButton::StaticClass(), TranslateButton, EditButton);
    RegisterTranslationClass(TPanel::StaticClass(), TranslateCaption, EditCaption);
    RegisterTranslationClass(TAction::StaticClass(), TranslateAction, nullptr);
    RegisterTranslationClass(TVelmCustomCheckBox::StaticClass(), TranslateCaption, EditCaption);
    RegisterTranslationClass(TVelmCustomRadioGroup::StaticClass(), TranslateRadioGroup, EditRadioGroup);
    RegisterTranslationClass(TVelmTabSheet::StaticClass(), TranslateCaption, EditCaption);
    RegisterTranslationClass(TVelmDBGrid::StaticClass(), TranslateGrid, EditGrid);
    // The navigator is edited as the panel it is.
    RegisterTranslationClass(TVelmDBDefNavigatorToolbar::StaticClass(), TranslateNavigator, nullptr);
    RegisterTranslationClass(TVelmDBActiveCombo::StaticClass(), TranslateDBCombo, EditDBCombo);
}

void FinalizeVelmTranslate()
{
    // Releasing does not flush: rows written but not yet saved are lost here.
    TVelmPersistenceTrad::ReleaseReader();
    TVelmPersistenceTrad::ReleaseWriter();
    TranslationPath.clear();
    TranslationClasses.clear();
}

// Remembers the language so that a scope may switch it freely. Only CurrentLanguage comes back at
// the end; a persistence path built meanwhile keeps pointing to the other language.
TLanguageGuard::TLanguageGuard() : FSaved(CurrentLanguage) {}

TLanguageGuard::~TLanguageGuard() { CurrentLanguage = FSaved; }
