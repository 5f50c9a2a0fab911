// The function table "VLE_Functions.fds" cut and changed. Every input is read whole or refused; an
// input whose checksum was left as the change made it gives the fixture's rows, and one made
// consistent again may give other rows, but none with a parameter count no call can have, and a
// script calling the fixture's routines is converted with it at once.
#include "tests/oratopg/oratopgtest.h"

#include "tests/common/fuzz.h"
#include "tests/db/memfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// The rows of a function table, field by field, in the order of its index.
QStringList Rows(TFDMemTable &T)
{
    QStringList rows;
    for (T.First(); !T.Eof(); T.Next()) {
        QStringList row;
        for (int i = 0; i < T.FieldCount(); ++i)
            row << T.Fields()->Fields(i)->AsString();
        rows << row.join(u';');
    }
    return rows;
}

const QString Calls = QStringLiteral("BEGIN v := PKG_DOCUMENTE.TotalDocumente(1, 2); PKG_DOCUMENTE.InchideLuna(1, 2, 3);\n"
                                     "v := FNC_FARA_PARAMETRI; PRC_FARA_PARAMETRI; v := PKG_GLOBALS.GetAnLucru; END;");

}  // namespace

TEST(OraToPGTablesFuzz, EveryFunctionTableIsReadWithCallableCountsOrRefused)
{
    ExeFolder exe(true);
    const QString file = exe.Path() + QStringLiteral("/VLE_Functions.fds");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray valid = f.readAll();
    f.close();
    QStringList expected;
    {
        TestConverter c;
        expected = Rows(*c.FFunctii);
    }
    ASSERT_EQ(expected.size(), 14);

    vlfuzz::TFuzz fuzz("function table", 51035);
    const auto read = [&](const QByteArray &Input) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Input);
        out.close();
        TestConverter c;   // raises for a file it refuses
        const vlfuzz::TFuzz::TInput kind = fuzz.Current();
        if (kind == vlfuzz::TFuzz::inCut || kind == vlfuzz::TFuzz::inChanged) {
            EXPECT_EQ(Rows(*c.FFunctii), expected) << "other rows read past the checksum";
        }
        for (TFDMemTable *t : {c.FFunctii.get(), c.FFunctiiSet.get()})
            for (t->First(); !t->Eof(); t->Next())
                for (const char *count : {"OraParams", "PGParams"}) {
                    const qint64 n = t->FieldByName(QLatin1String(count))->AsLargeInt();
                    EXPECT_TRUE(n >= 0 && n <= 100) << count << " " << n;
                }
        c.SkemaOraMartor = QStringLiteral("MARTOR");
        const QString pg = Convert(c, Calls);
        EXPECT_LE(pg.count(QLatin1String("NULL")), 5 * 101) << pg.left(300).toStdString();
    };
    fuzz.Cuts(valid, 200, 40, read);
    fuzz.Changed(valid, 400, read, FixBinaryChecksum, QByteArray("\x00\x01\x02\x64\x65\x7f\x80\xff", 8));
}
