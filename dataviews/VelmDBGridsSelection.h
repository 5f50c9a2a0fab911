#pragma once
// The grid's multi-selection: the keys of the selected records, read as 64-bit integers from one key
// field of the grid's dataset (-1: no selection). The grid owns it; its selection members delegate here.
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class TDataSet;

class TVelmDBGridSelection {
public:
    int Field() const { return FField; }
    // Any field but -1 starts an empty selection; -1 ends it.
    void SetField(int Value);
    // The field, after switching the selection on by itself once, on field 0, for an open dataset
    // whose first field is an exact numeric (a key column). DataSet: the grid's, nil when not active.
    int DetectField(TDataSet *DataSet);
    QList<int64_t> *Keys() const { return FKeys.get(); }
    int Count() const { return FKeys ? int(FKeys->size()) : 0; }
    bool Empty() const { return Count() == 0; }

    // The current record of DataSet joins, leaves or toggles the selection.
    void Add(TDataSet *DataSet);
    void Remove(TDataSet *DataSet);
    void Invert(TDataSet *DataSet);
    // Whether the current record of DataSet is selected; a null key never is.
    bool Contains(TDataSet *DataSet) const;
    bool ContainsNonNull(TDataSet *DataSet) const;
    void Toggle(int64_t Key);
    void Clear();

    // The selected records of DataSet written to FileName; nothing while none is selected.
    void SaveSelected(TDataSet *DataSet, const QString &FileName) const;
    // Appends the records of FileName to DataSet, filling the fields of the same name; nothing when
    // the file is missing.
    static void AppendSaved(TDataSet *DataSet, const QString &FileName);

private:
    bool CurrentKey(TDataSet *DataSet, int64_t &Key) const;
    int FField = -1;
    bool FFieldTested = false;
    std::unique_ptr<QList<int64_t>> FKeys;
};
