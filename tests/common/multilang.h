#pragma once
// The translation files of the tests (tests/fixtures/Multilang, tab-separated text) made into the
// memory tables the program reads.
#include <QString>

namespace vltest {

// Makes ExeDir/Multilang/<LANG>/<name>.FDS of every fixture file; an existing file is replaced.
void MakeMultilang(const QString &ExeDir);
// Makes one table file from tab-separated text (first line: the field names).
void MakeTableFile(const QString &Tsv, const QString &FileName);
// The rows of a fixture file, each as its fields.
QList<QStringList> FixtureRows(const QString &Lang, const QString &Name);

}  // namespace vltest
