#pragma once
// The settings store: named settings kept as rows of key, property and value, one file per subject
// (a form's or a grid's layout). Callers set the file through TVelmPersistenceConfig, take its
// current writer or reader, speak only to IVelmWriter / IVelmReader and release the object.
// GUI thread only.
#include "platform/rtl/Component.h"

#include <QString>

#include <memory>

class TClientDataSet;

class IVelmWriter : public TObject {
public:
    virtual void WriteProperty(const QString &Key, int Prop, const QString &Value) = 0;
    virtual void WriteProperty(const QString &Key, TObject *Obj, const QString &Prop) = 0;
    virtual void WriteProperty(const QString &Key, const QString &Prop, const QString &Value) = 0;
    virtual void Flush() = 0;
};

class TVelmFileWriter : public IVelmWriter {
public:
    QString FileName() const { return FFileName; }
    // Stores the name; descendants call it first and then open their own file.
    virtual void SetFileName(const QString &FileName) { FFileName = FileName; }

protected:
    QString FFileName;
};

class IVelmReader : public TObject {
public:
    // The third argument is the default.
    virtual QString ReadValue(const QString &Key, int Prop, const QString &Value) = 0;
    virtual void ReadProperty(const QString &Key, TObject *Obj, const QString &Prop) = 0;
    virtual void ReadProperty(const QString &Key, const QString &Prop, QString &Value) = 0;
};

class TVelmFileReader : public IVelmReader {
public:
    QString FileName() const { return FFileName; }
    virtual void SetFileName(const QString &FileName) { FFileName = FileName; }

protected:
    QString FFileName;
};

// The rows (Key 200, Property 50, Value 250 characters; key and property upper-cased, at most one
// row a pair, no empty value) in a client-dataset file: its binary packet, or its XML packet for a
// name ending in ".xml" in any case; a file is read in either format. A damaged file is refused
// with the dataset's error and nothing of it is kept.
class TVelmXMLControlWriter : public TVelmFileWriter {
public:
    ~TVelmXMLControlWriter() override;   // unsaved rows are lost
    // A new name drops the rows of the previous file unsaved and opens the new one.
    void SetFileName(const QString &FileName) override;
    void WriteProperty(const QString &Key, int Prop, const QString &Value) override;   // nothing
    // The published property Prop of Obj as text (EPropertyError when there is none).
    void WriteProperty(const QString &Key, TObject *Obj, const QString &Prop) override;
    // An empty value removes the pair's row.
    void WriteProperty(const QString &Key, const QString &Prop, const QString &Value) override;
    // Rewrites the whole file, whole or not at all.
    void Flush() override;

    TClientDataSet *Output() const { return FOutput.get(); }

private:
    std::unique_ptr<TClientDataSet> FOutput;
};

class TVelmXMLControlReader : public TVelmFileReader {
public:
    ~TVelmXMLControlReader() override;
    // Loads the file when it exists; without one every read gives the empty text.
    void SetFileName(const QString &FileName) override;
    QString ReadValue(const QString &Key, int Prop, const QString &Value) override;   // Value
    void ReadProperty(const QString &Key, TObject *Obj, const QString &Prop) override;  // nothing
    void ReadProperty(const QString &Key, const QString &Prop, QString &Value) override;

private:
    std::unique_ptr<TClientDataSet> FInput;
};

// Class references: a writer or reader class is the routine that makes one.
using TVelmWriterClass = IVelmWriter *(*)();
using TVelmReaderClass = IVelmReader *(*)();
template <class T>
IVelmWriter *VelmWriterClass()
{
    return new T;
}
template <class T>
IVelmReader *VelmReaderClass()
{
    return new T;
}

// Class state only; never instantiated.
class TVelmPersistenceConfig {
public:
    TVelmPersistenceConfig() = delete;
    // A new path releases the current reader and writer (unsaved rows are lost).
    static void SetPersistencePath(const QString &Path);
    static QString GetPersistencePath();
    // The current writer, made on first use and opened on the path; "Unknown persistence class!"
    // when the configured class is no file writer. A writer that fails to open is not kept.
    static IVelmWriter *GetWriter();
    static IVelmReader *GetReader();
    // Frees the current object; releasing never flushes.
    static void ReleaseWriter();
    static void ReleaseReader();
    static void SetWriterClass(TVelmWriterClass WriterClass);
    static void SetReaderClass(TVelmReaderClass ReaderClass);
    static TVelmWriterClass WriterClass();
    static TVelmReaderClass ReaderClass();
};

// Unit initialisation (the XML-control classes configured, nothing held) and finalisation (the
// current objects freed unflushed, the path emptied).
void InitializeVelmPersistent();
void FinalizeVelmPersistent();
