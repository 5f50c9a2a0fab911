#include "tests/common/multilang.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "tests/common/testenv.h"

#include <QDir>
#include <QFile>

namespace vltest {

namespace {

QString Unescape(const QString &S)
{
    QString Out;
    for (int I = 0; I < S.size(); ++I) {
        if (S[I] != u'\\' || I + 1 == S.size()) {
            Out += S[I];
            continue;
        }
        const QChar C = S[++I];
        Out += C == u'n' ? QChar(u'\n') : C == u'r' ? QChar(u'\r') : C == u't' ? QChar(u'\t') : C;
    }
    return Out;
}

QList<QStringList> ReadRows(const QString &Tsv)
{
    QFile F(Tsv);
    if (!F.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1").arg(Tsv));
    QList<QStringList> Rows;
    for (const QString &Line : QString::fromUtf8(F.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList Fields = Line.split(u'\t');
        for (QString &Field : Fields)
            Field = Unescape(Field);
        Rows << Fields;
    }
    return Rows;
}

}  // namespace

void MakeTableFile(const QString &Tsv, const QString &FileName)
{
    QList<QStringList> Rows = ReadRows(Tsv);
    const QStringList Names = Rows.takeFirst();
    TFDMemTable T;
    for (const QString &N : Names) {
        int Width = 1;
        for (const QStringList &R : Rows)
            Width = std::max(Width, int(R.value(int(Names.indexOf(N))).size()));
        if (N == QLatin1String("Prop"))
            T.FieldDefs()->Add(N, ftInteger);
        else
            T.FieldDefs()->Add(N, N == QLatin1String("Obj") || N == QLatin1String("Key") ? ftString : ftWideString, Width);
    }
    T.CreateDataSet();
    for (const QStringList &R : Rows) {
        T.Append();
        for (int I = 0; I < Names.size(); ++I)
            T.Fields()->Fields(I)->SetAsString(R.value(I));
        T.Post();
    }
    T.SaveToFile(FileName, sfBinary);
}

void MakeMultilang(const QString &ExeDir)
{
    const QString Source = fixturesDir() + QStringLiteral("/Multilang");
    for (const QString &Lang : QDir(Source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString Target = ExeDir + QStringLiteral("/Multilang/") + Lang;
        ForceDirectories(Target);
        for (const QString &F : QDir(Source + u'/' + Lang).entryList({QStringLiteral("*.tsv")}, QDir::Files))
            MakeTableFile(Source + u'/' + Lang + u'/' + F, Target + u'/' + F.chopped(4) + QStringLiteral(".FDS"));
    }
}

QList<QStringList> FixtureRows(const QString &Lang, const QString &Name)
{
    QList<QStringList> Rows = ReadRows(fixturesDir() + QStringLiteral("/Multilang/") + Lang + u'/' + Name + QStringLiteral(".tsv"));
    Rows.removeFirst();
    return Rows;
}

}  // namespace vltest
