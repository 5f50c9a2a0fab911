/*
 * Keeps the marked records as a list of 64-bit keys, read from the field of the data set at index
 * FField. SetField creates or drops the list, DetectField can choose the first field by itself,
 * and Add, Remove, Invert and Contains get the current record's key from CurrentKey. Because keys
 * are held and not positions, a mark stays with its record when the order changes. SaveSelected
 * and AppendSaved carry records through a file by way of a memory table.
 */
#include "dataviews/VelmDBGridsSelection.h"

#include "platform/db/DB.h"
#include "platform/db/FDMemTable.h"

#include <QFile>

#include <algorithm>

void TVelmDBGridSelection::SetField(int Value)
{
    // -1 means no key field and no list. Any other value starts an empty list, so setting the same
    // field again also drops the marks.
    FField = Value;
    if (Value == -1)
        FKeys.reset();
    else
        FKeys = std::make_unique<QList<int64_t>>();
}

int TVelmDBGridSelection::DetectField(TDataSet *DataSet)
{
    if (FField < 0 && !FFieldTested && DataSet) {
        // The first data set given settles the matter, even if it has no fields or its first one
        // is of another type.
        FFieldTested = true;
        if (DataSet->FieldCount() > 0 && DataSet->Fields()->Fields(0)->DataType() == ftFMTBcd) {
            SetField(0);
            return 0;
        }
    }
    return FField;
}

bool TVelmDBGridSelection::CurrentKey(TDataSet *DataSet, int64_t &Key) const
{
    if (!DataSet || !DataSet->Active() || FField < 0 || FField >= DataSet->FieldCount())
        return false;
    Key = DataSet->Fields()->Fields(FField)->AsLargeInt();
    return true;
}

void TVelmDBGridSelection::Add(TDataSet *DataSet)
{
    int64_t key = 0;
    if (!FKeys || !CurrentKey(DataSet, key))
        return;
    if (!FKeys->contains(key))
        FKeys->append(key);
}

void TVelmDBGridSelection::Remove(TDataSet *DataSet)
{
    int64_t key = 0;
    if (!FKeys || FKeys->isEmpty())
        return;
    if (CurrentKey(DataSet, key))
        FKeys->removeOne(key);
}

void TVelmDBGridSelection::Invert(TDataSet *DataSet)
{
    int64_t key = 0;
    if (!FKeys || !CurrentKey(DataSet, key))
        return;
    // removeOne answers False when the key was not marked, so it serves as the test as well.
    if (!FKeys->removeOne(key))
        FKeys->append(key);
}

bool TVelmDBGridSelection::Contains(TDataSet *DataSet) const
{
    int64_t key = 0;
    if (!FKeys || FKeys->isEmpty())
        return false;
    return CurrentKey(DataSet, key) && FKeys->contains(key);
}

bool TVelmDBGridSelection::ContainsNonNull(TDataSet *DataSet) const
{
    // Unlike Contains, this refuses a null key field instead of reading it as a number.
    if (FField == -1 || !FKeys || !DataSet || FField >= DataSet->FieldCount())
        return false;
    TField *key = DataSet->Fields()->Fields(FField);
    return !key->IsNull() && FKeys->contains(key->AsLargeInt());
}

void TVelmDBGridSelection::Toggle(int64_t Key)
{
    // Needs the list to exist, so a key field must have been set first.
    if (FKeys->contains(Key))
        FKeys->removeAll(Key);
    else
        FKeys->append(Key);
}

void TVelmDBGridSelection::Clear()
{
    if (FKeys)
        FKeys->clear();
}

void TVelmDBGridSelection::SaveSelected(TDataSet *DataSet, const QString &FileName) const
{
    if (FField == -1 || Empty() || !DataSet)
        return;
    auto mem = std::make_unique<TFDMemTable>();
    if (DataSet->FieldDefs()->Count() > 0) {
        mem->FieldDefs()->Assign(*DataSet->FieldDefs());
    } else {
        for (int i = 0; i < DataSet->FieldCount(); ++i) {
            const TField *f = DataSet->Fields()->Fields(i);
            mem->FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size);
        }
    }
    mem->CreateDataSet();
    mem->LogChanges = false;
    // The definitions and the fields may differ in number; the smaller count keeps both indexes in
    // range.
    const int count = std::min(mem->FieldDefs()->Count(), DataSet->FieldCount());
    DataSet->DisableControls();
    struct Enable {
        TDataSet *D;
        ~Enable() { D->EnableControls(); }
    } enable{DataSet};
    // Contains tests the current record, so the walk moves DataSet's own cursor, with its controls
    // disabled meanwhile.
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        if (!Contains(DataSet))
            continue;
        mem->Append();
        for (int i = 0; i < count; ++i)
            mem->Fields()->Fields(i)->SetValue(DataSet->Fields()->Fields(i)->AsVariant());
        mem->Post();
    }
    mem->SaveToFile(FileName);
}

void TVelmDBGridSelection::AppendSaved(TDataSet *DataSet, const QString &FileName)
{
    if (!DataSet || !QFile::exists(FileName))
        return;
    // A pending edit is dropped, not posted, before records are appended.
    if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
        DataSet->Cancel();
    auto mem = std::make_unique<TFDMemTable>();
    mem->LoadFromFile(FileName);
    QList<QPair<TField *, TField *>> pairs;   // file field, grid field
    // Fields are paired by name, so their order may differ, and file fields the grid's set lacks
    // are left out.
    for (int i = 0; i < mem->FieldCount(); ++i)
        if (TField *target = DataSet->FindField(mem->Fields()->Fields(i)->FieldName()))
            pairs.append(qMakePair(mem->Fields()->Fields(i), target));
    if (pairs.isEmpty())
        return;
    for (mem->First(); !mem->Eof(); mem->Next()) {
        DataSet->Append();
        for (const auto &[source, target] : pairs) {
            // Checked before each value: a set that has left its edit state in between is put back
            // into it.
            if (DataSet->State() != dsEdit && DataSet->State() != dsInsert && DataSet->State() != dsSetKey)
                DataSet->Edit();
            target->SetValue(source->AsVariant());
        }
        if (DataSet->State() == dsEdit || DataSet->State() == dsInsert || DataSet->State() == dsSetKey)
            DataSet->Post();
    }
}
