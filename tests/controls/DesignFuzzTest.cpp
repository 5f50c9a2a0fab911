// Theme files cut, changed and crafted, read as "DesignNew.ini" for both key families, as a theme
// file of another name, and as "DESIGN.INI" for the forms' palette. An INI file has no invalid form,
// so every input reads; what it gives must stay within what the painting code takes: font sizes and
// badge kinds within their ranges (a font of each size no larger than a resource's), names of at
// most 100 characters.
#include "controls/VelmTitle.h"
#include "tests/controls/designfixture.h"

#include <QDir>
#include <QFont>

#include <algorithm>
#include <climits>

namespace {

class DesignFuzz : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        SavedFolder = QDir::currentPath();
        QDir::setCurrent(Dir.path());   // where the palette's "DESIGN.INI" is read
    }
    void TearDown() override
    {
        QDir::setCurrent(SavedFolder);
        std::copy(&BuiltInFormsPalette[0][0], &BuiltInFormsPalette[0][0] + 9, &FormsPalette[0][0]);
        DesignTest::TearDown();
    }

    static void Check(TDesignObj &D)
    {
        for (const int Size : {D.MainMenuFontSIZE, D.TabFontSIZE, D.BaraMenuFontSIZE, D.VTitleFontSIZE,
                               D.FirmaLunaFontSIZE, D.ModulFontSIZE}) {
            EXPECT_LE(Size, MaxFontSize);
            EXPECT_GE(Size, -MaxFontSize);
            TFont F;
            F.SetSize(Size);
            EXPECT_LE(ToQFont(F).pixelSize(), MaxFontHeight);
        }
        for (const int Badge : {D.TipBulinaF, D.TipBulinaD}) {
            EXPECT_LE(Badge, 19);
            EXPECT_GE(Badge, -19);
            ImageSource->IconsImg(std::abs(Badge));
        }
        for (const QString *Name : {&D.MainMenuFontName, &D.TabFontNAME, &D.BaraMenuFontName, &D.VTitleFontName,
                                    &D.FirmaLunaFontName, &D.ModulFontName})
            EXPECT_LE(Name->size(), 100);
        // the shades the painting code makes of the colours read
        DarkenColor(D.StartTabColor, 5);
        LightenColor(D.ViewColor, 20);
        ShadeColor(D.EndTabInactivColor, 20, 2);
    }

    void Read(const QByteArray &Input)
    {
        for (const char *Name : {"DesignNew.ini", "Alta.ini", "DESIGN.INI"}) {
            QFile F(Dir.filePath(QLatin1String(Name)));
            ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
            F.write(Input);
        }
        for (const TVelmModuleKind Kind : {mDate, mListe}) {
            TDesignObj D;
            D.ReadDesignValues(Kind, QStringLiteral("DesignNew.ini"));
            Check(D);
        }
        TDesignObj Other;
        Other.TipDesign = 2;
        Other.ReadDesignValues(mDate, Dir.filePath(QStringLiteral("Alta.ini")));
        Check(Other);
        ReadFormsPalette();
    }

    QString SavedFolder;
};

TEST_F(DesignFuzz, EveryFileReadsWithinTheRangesThePaintingTakes)
{
    // a custom theme of both kinds, written by the system, and a palette
    TDesignObj Out;
    Out.TipDesign = 2;
    Out.VTitleFontSIZE = 11;
    Out.TipBulinaF = 5;
    Out.WriteDesignValues(mDate, QStringLiteral("DesignNew.ini"));
    Out.WriteDesignValues(mListe, QStringLiteral("DesignNew.ini"));
    QFile F(Dir.filePath(QStringLiteral("DesignNew.ini")));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Valid = F.readAll() + "[VLE_FORMS_PALETTE]\r\n1.1=255\r\n2.3=65280\r\n";
    F.close();

    vlfuzz::TFuzz Fuzz("theme file", 38201);
    const auto reader = [&](const QByteArray &In) { Read(In); };
    Fuzz.Cuts(Valid, 64, 60, reader);
    Fuzz.Changed(Valid, 250, reader, {}, QByteArray("=[]\r\n-+ 0123456789"));

    // each key of a range with the values around its ends and past the int
    const char *Ranged[] = {"SIZE_MENUFONT_", "SIZE_TAB_", "SIZE_BARA_", "BOLD_LTITFONT_", "SIZE_FLFONT_",
                            "SIZE_ModulFONT_", "TipBulinaF_", "TipBulinaD_"};
    const QString Values[] = {"-2147483648", "2147483647", "2147483648", "-2147483649", "99999999999",
                              QString::number(MaxFontSize + 1), QString::number(-MaxFontSize - 1), "20", "-20", " 12 ",
                              "0x10", "1e3", ""};
    for (const char *Key : Ranged)
        for (const QString &V : Values)
            for (const char *Sfx : {"DATE", "LISTE"}) {
                const QString Text = QStringLiteral("[VLE_DESIGNs]\nTIPDESIGN_%1=2\n%2%1=%3\n[VLE_DESIGN]\n%2DATE=%3\n")
                                         .arg(QLatin1String(Sfx), QLatin1String(Key), V);
                Fuzz.Crafted(Text.toUtf8(), std::string(Key) + Sfx + "=" + V.toStdString(), reader);
            }
    Fuzz.Crafted("[VLE_DESIGNs]\nTIPDESIGN_DATE=2\nNAME_TAB_DATE=" + QByteArray(5000, 'x') + "\n", "a font name of 5,000", reader);
    Fuzz.Crafted("[VLE_DESIGNs]\nTIPDESIGN_DATE=-2147483648\n", "the theme kind -2^31", reader);
    Fuzz.Crafted("[VLE_DESIGNs]\nTIPDESIGN_DATE=13\n", "the last preset", reader);
    Fuzz.Crafted("[VLE_FORMS_PALETTE]\n1.1=-2147483648\n3.3=99999999999\n", "palette colours past the int", reader);
}

}  // namespace
