#include "tests/oratopg/oratopgtest.h"
#include "platform/rtl/Files.h"
#include <gtest/gtest.h>
#include <cstdio>
using namespace oratopgtest;
TEST(ZzScratch, Print)
{
    const QString in = qEnvironmentVariable("SCRATCH_IN");
    if (in.isEmpty()) GTEST_SKIP();
    ExeFolder exe{qEnvironmentVariable("SCRATCH_TABLE") == QLatin1String("1")};
    ExchangeFolder folder;
    ParserProgram parser{folder.Path()};
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    QString all;
    for (const QString &part : ReadTextFile(in).split(QStringLiteral("--NEXT\n"))) {
        if (part.startsWith(QLatin1String("--PACKAGE "))) {
            const QString name = part.section(u'\n', 0, 0).mid(10).trimmed();
            const QString rest = part.section(u'\n', 1);
            auto spec = std::make_unique<TStringList>(), body = std::make_unique<TStringList>();
            spec->SetText(rest.section(QStringLiteral("--BODY\n"), 0, 0));
            body->SetText(rest.section(QStringLiteral("--BODY\n"), 1));
            c.FVarGlobale->EmptyDataSet();
            bool ok = c.OraPackageToPGFunctions(name, QStringLiteral("MARTOR"), spec, body);
            if (!ok) printf("PACKAGE FAILED\n");
            all += c.FPGOutput->Text();
        } else {
            c.FPGOutput->Clear();
            all += Convert(c, part);
        }
    }
    printf("%s\n", all.toUtf8().constData());
}
