#pragma once
// The searchable query datasets of the data views. Stand-in until the data-views issue lands:
// only the two searches the database tools hand over, which do nothing in the finished class
// too. Missing: search types, the SQL holder, the record buffers, key location, BOF and EOF.
#include "core/VelmDBSQLTable.h"

#include <QVariantList>

class TVelmDBSearchTable : public TVelmDBSQLTable {
public:
    using TVelmDBSQLTable::TVelmDBSQLTable;
    void SwitchToFieldIndex(const QString &FieldName) { (void)FieldName; }
    void FindNearest(const QVariantList &KeyValues) { (void)KeyValues; }
};
