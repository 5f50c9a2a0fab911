/*
 * Keeps settings as rows in a client dataset, indexed on key and property, and hands out one
 * shared writer and one shared reader over them. GetWriter and GetReader make the object from the
 * configured class on first use and open it on PersistencePath; changing the path or the class
 * releases it, so the next call starts anew. Writes change rows in memory and reach the disk
 * through Flush. A reader loads its file once, so it does not see a later Flush until it is
 * released and taken again.
 */
#include "core/VelmPersistent.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

const QString IndexName = QStringLiteral("Unic");
const QString KeyField = QStringLiteral("Key");
const QString PropertyField = QStringLiteral("Property");
const QString ValueField = QStringLiteral("Value");

void SelectIndex(TClientDataSet &Table)
{
    Table.AddIndex(IndexName, KeyField + u';' + PropertyField);
    Table.SetIndexName(IndexName);
    // With a change log the dataset would keep old and deleted row versions and save them along;
    // without it an edit simply replaces the row.
    Table.LogChanges = false;
}

// The file's rows, or a new empty table when there is no file. A file that cannot be read raises
// before anything is made.
std::unique_ptr<TClientDataSet> OpenSettings(const QString &FileName)
{
    auto Table = std::make_unique<TClientDataSet>();
    const QString Path = ToSlashes(FileName);
    if (FileExists(Path)) {
        Table->LoadFromFile(Path);
    } else {
        Table->FieldDefs()->Add(KeyField, ftString, 200);
        Table->FieldDefs()->Add(PropertyField, ftString, 50);
        Table->FieldDefs()->Add(ValueField, ftString, 250);
        Table->CreateDataSet();
    }
    SelectIndex(*Table);
    return Table;
}

[[noreturn]] void NoFileOpen(const QString &FileName)
{
    throw Exception(QStringLiteral("The settings file \"%1\" is not open").arg(FileName));
}

QString PersistencePath;
TVelmWriterClass CurrentWriterClass = nullptr;
TVelmReaderClass CurrentReaderClass = nullptr;
IVelmWriter *CurrentWriter = nullptr;
IVelmReader *CurrentReader = nullptr;

}  // namespace

// ---- writer

TVelmXMLControlWriter::~TVelmXMLControlWriter() = default;

void TVelmXMLControlWriter::SetFileName(const QString &FileName)
{
    // The same name keeps the unsaved rows. A new writer's name is empty, so an empty FileName
    // also stops here: nothing is opened and a later write raises through NoFileOpen.
    if (FileName == FFileName)
        return;
    TVelmFileWriter::SetFileName(FileName);
    FOutput.reset();
    try {
        FOutput = OpenSettings(FileName);
    } catch (...) {
        // A name whose file could not be read is not taken: setting it again tries again.
        FFileName.clear();
        throw;
    }
}

void TVelmXMLControlWriter::WriteProperty(const QString &, int, const QString &) {}

void TVelmXMLControlWriter::WriteProperty(const QString &Key, TObject *Obj, const QString &Prop)
{
    WriteProperty(Key, Prop, GetPropText(Obj, Prop));
}

void TVelmXMLControlWriter::WriteProperty(const QString &Key, const QString &Prop, const QString &Value)
{
    if (!FOutput)
        NoFileOpen(FFileName);
    // Both parts are folded to upper case, so "Grid"/"Width" and "GRID"/"width" reach one row. The
    // reader folds the same way and must keep doing so.
    const QString K = UpperCase(Key), P = UpperCase(Prop);
    TClientDataSet &T = *FOutput;
    if (T.FindKey({K, P})) {
        if (Value.isEmpty()) {
            T.Delete();
        } else {
            T.Edit();
            T.FieldByName(ValueField)->SetAsString(Value);
            T.Post();
        }
    } else if (!Value.isEmpty()) {
        T.Append();
        T.FieldByName(KeyField)->SetAsString(K);
        T.FieldByName(PropertyField)->SetAsString(P);
        T.FieldByName(ValueField)->SetAsString(Value);
        T.Post();
    }
}

void TVelmXMLControlWriter::Flush()
{
    if (!FOutput)
        NoFileOpen(FFileName);
    FOutput->SaveToFile(ToSlashes(FFileName));
}

// ---- reader

TVelmXMLControlReader::~TVelmXMLControlReader() = default;

void TVelmXMLControlReader::SetFileName(const QString &FileName)
{
    if (FileName == FFileName)
        return;
    TVelmFileReader::SetFileName(FileName);
    if (!FInput)
        FInput = std::make_unique<TClientDataSet>();
    // The old rows go first, so that a missing file leaves the reader inactive and ReadProperty
    // cannot answer from the previous one.
    FInput->Close();
    const QString Path = ToSlashes(FileName);
    // The name stays taken without a file: setting it again returns early and does not look for a
    // file made in the meantime.
    if (!FileExists(Path))
        return;
    try {
        FInput->LoadFromFile(Path);
        SelectIndex(*FInput);
    } catch (...) {
        FInput->Close();
        FFileName.clear();
        throw;
    }
}

QString TVelmXMLControlReader::ReadValue(const QString &, int, const QString &Value) { return Value; }

void TVelmXMLControlReader::ReadProperty(const QString &, TObject *, const QString &) {}

void TVelmXMLControlReader::ReadProperty(const QString &Key, const QString &Prop, QString &Value)
{
    // Cleared before the search, so a default the caller put in Value does not survive a missing
    // row.
    Value.clear();
    if (FInput && FInput->Active() && FInput->FindKey({UpperCase(Key), UpperCase(Prop)}))
        Value = FInput->FieldByName(ValueField)->AsString();
}

// ---- configuration

void TVelmPersistenceConfig::SetPersistencePath(const QString &Path)
{
    if (Path == PersistencePath)
        return;
    ReleaseReader();
    ReleaseWriter();
    PersistencePath = Path;
}

QString TVelmPersistenceConfig::GetPersistencePath() { return PersistencePath; }

IVelmWriter *TVelmPersistenceConfig::GetWriter()
{
    if (CurrentWriter)
        return CurrentWriter;
    CurrentWriter = CurrentWriterClass ? CurrentWriterClass() : nullptr;
    // The cast gives null both for a missing class and for a writer that is not file-based, so one
    // test covers the two.
    auto *File = dynamic_cast<TVelmFileWriter *>(CurrentWriter);
    try {
        if (!File)
            throw Exception(QStringLiteral("Unknown persistence class!"));
        File->SetFileName(PersistencePath);
    } catch (...) {
        // Frees the half-made object and clears the pointer; otherwise the next call would return
        // a writer without an open file.
        ReleaseWriter();
        throw;
    }
    return CurrentWriter;
}

IVelmReader *TVelmPersistenceConfig::GetReader()
{
    if (CurrentReader)
        return CurrentReader;
    CurrentReader = CurrentReaderClass ? CurrentReaderClass() : nullptr;
    auto *File = dynamic_cast<TVelmFileReader *>(CurrentReader);
    try {
        if (!File)
            throw Exception(QStringLiteral("Unknown persistence class!"));
        File->SetFileName(PersistencePath);
    } catch (...) {
        ReleaseReader();
        throw;
    }
    return CurrentReader;
}

void TVelmPersistenceConfig::ReleaseWriter()
{
    // The pointer is cleared before the destructor runs, and deleting null does nothing, so a
    // second release is harmless.
    delete std::exchange(CurrentWriter, nullptr);
}

void TVelmPersistenceConfig::ReleaseReader()
{
    delete std::exchange(CurrentReader, nullptr);
}

void TVelmPersistenceConfig::SetWriterClass(TVelmWriterClass WriterClass)
{
    if (WriterClass == CurrentWriterClass)
        return;
    ReleaseWriter();
    CurrentWriterClass = WriterClass;
}

void TVelmPersistenceConfig::SetReaderClass(TVelmReaderClass ReaderClass)
{
    if (ReaderClass == CurrentReaderClass)
        return;
    ReleaseReader();
    CurrentReaderClass = ReaderClass;
}

TVelmWriterClass TVelmPersistenceConfig::WriterClass() { return CurrentWriterClass; }
TVelmReaderClass TVelmPersistenceConfig::ReaderClass() { return CurrentReaderClass; }

void InitializeVelmPersistent()
{
    // The pointers are cleared without freeing, so this has to run before the first GetWriter or
    // GetReader.
    PersistencePath.clear();
    CurrentReader = nullptr;
    CurrentWriter = nullptr;
    CurrentReaderClass = VelmReaderClass<TVelmXMLControlReader>;
    CurrentWriterClass = VelmWriterClass<TVelmXMLControlWriter>;
}

void FinalizeVelmPersistent()
{
    TVelmPersistenceConfig::ReleaseReader();
    TVelmPersistenceConfig::ReleaseWriter();
    PersistencePath.clear();
}
