// Board files cut, changed and crafted. Every input either loads whole, or is refused while the
// board keeps the icons it had and its window no icon of the input (the message it shows is the
// board's tests' concern: here no user is present, which keeps the thousand inputs quick).
// An input whose checksum was left as the change made it loads as the original board or is refused;
// one made consistent again, or crafted, may load other values, but every icon then lies within the
// ranges a board file may give, and the window paints it.
#include "tests/toolforms/boardfixture.h"

#include "tests/common/fuzz.h"
#include "tests/db/memfiles.h"

#include <QImage>

#include <climits>

namespace {

class BoardFuzz : public BoardTest {
protected:
    // The board's icons as text, in list order.
    QStringList Icons() const
    {
        QStringList L;
        for (TVelmGraph *I : Board->IconsColl)
            L << QStringLiteral("%1 %2,%3 %4x%5 %6 s%7 f%8 %9 c%10 %11")
                     .arg(I->IndexLocal)
                     .arg(I->Left())
                     .arg(I->Top())
                     .arg(I->Width())
                     .arg(I->Height())
                     .arg(I->Text())
                     .arg(int(I->Shape()))
                     .arg(I->Font()->Size())
                     .arg(I->Font()->Name())
                     .arg(I->EnabledColor())
                     .arg(I->Command());
        return L;
    }
    int IconsOnWindow() const
    {
        int N = 0;
        for (int i = 0; i < W->ComponentCount(); ++i)
            N += dynamic_cast<TVelmGraph *>(W->Components(i)) != nullptr;
        return N;
    }
    // Loads one input as a full load (or a paste), and checks what it left.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Input, bool Full = true)
    {
        const QString File = vlfuzz::WriteInput(Dir, Input, QStringLiteral(".ABO"));
        const QList<TVelmGraph *> Before = Board->IconsColl;
        Board->LoadIcons(aboLocal, File, Full);
        // a load replaces the board's icons, a paste adds to them: a board as it was is a refusal
        if (Board->IconsColl == Before) {
            EXPECT_EQ(IconsOnWindow(), Before.size()) << "an icon of a refused file is left on the window";
            throw Exception(QStringLiteral("refused"));
        }
        ASSERT_EQ(IconsOnWindow(), Board->IconsColl.size());
        const double s = Screen->PixelsPerInch() / 96.0;
        for (TVelmGraph *I : Board->IconsColl) {
            EXPECT_LE(int(I->Shape()), int(tsNoShape));
            EXPECT_LE(std::abs(qint64(I->Width())), qint64(32767 * s) + 1);
            EXPECT_LE(std::abs(qint64(I->Height())), qint64(32767 * s) + 1);
            EXPECT_LE(std::abs(I->Font()->Size()), MaxFontSize);
            EXPECT_LE(std::abs(qint64(I->IndexLocal)), 1000000000 + qint64(Board->IconsColl.size()));
        }
        const vlfuzz::TFuzz::TInput Kind = Fuzz.Current();
        if (Full && (Kind == vlfuzz::TFuzz::inCut || Kind == vlfuzz::TFuzz::inChanged))
            EXPECT_EQ(Icons(), Expected) << "other icons read past the checksum";
        else if (Painted++ < 40)
            TTestHarness::Grab(W);   // painting every shape, size and colour the input gave
        // the board as it was, for the next input
        Board->ClearIcons();
        Original();
    }
    void Original()
    {
        if (!Action)
            Action = W->AddAction(QStringLiteral("ActPlan"), QStringLiteral("Plan"), 7);
        TVelmGraph *P = Icon({30, 40, 200, 60}, QStringLiteral("Plan#vanzari"), 4);
        P->SetShape(tsCircular);
        P->is3D = true;
        P->FIsShadow = true;
        P->Font()->SetStyle({fsBold, fsItalic});
        P->Font()->SetSize(12);
        P->SetAction(Action);
        TVelmGraph *Q = Icon({260, 40, 120, 45}, QStringLiteral("Doc"), 2);
        Q->SetShape(tsLinkEV);
        Q->SetCommand(QStringLiteral("doc.pdf"));
        Q->FIsTxtTop = true;
        TVelmGraph *R = Icon({400, 200, 90, 90}, QStringLiteral("Fara"), 9);
        R->SetShape(tsNoShape);
        R->FIsTxtBottom = true;
    }

    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
    QStringList Expected;
    TAction *Action = nullptr;
    int Painted = 0;
};

TEST_F(BoardFuzz, EveryFileLoadsWholeOrIsRefusedLeavingTheBoard)
{
    Make();
    InteractiveMode = false;
    Original();
    Expected = Icons();
    const QString Valid = Dir.filePath(QStringLiteral("valid.ABO"));
    Board->SaveIcons(aboLocal, Valid, true);
    QFile F(Valid);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Bytes = F.readAll();
    Board->LoadIcons(aboLocal, Valid, true);   // the board as a load leaves it: sorted by IndexLocal
    Expected = Icons();

    vlfuzz::TFuzz Fuzz("ActiveBoard file", 38101);
    const auto reader = [&](const QByteArray &In) { Read(Fuzz, In); };
    Fuzz.Cuts(Bytes, 300, 40, reader);
    Fuzz.Changed(Bytes, 250, reader, FixBinaryChecksum);

    // every integer field of a record at the ends of the int, and just past its range
    std::unique_ptr<TClientDataSet> Shape = Board->CreateAboStruct();
    const auto crafted = [&](const char *Field, const QVariant &Value, bool Full) {
        TClientDataSet T;
        T.FieldDefs()->Assign(*Shape->FieldDefs());
        T.CreateDataSet();
        T.Append();
        T.FieldByName(QStringLiteral("Width"))->SetAsInteger(50);
        T.FieldByName(QStringLiteral("Height"))->SetAsInteger(30);
        T.FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("X"));
        T.FieldByName(QString::fromLatin1(Field))->SetValue(Value);
        T.Post();
        const QString File = Dir.filePath(QStringLiteral("crafted.ABO"));
        T.SaveToFile(File);
        QFile C(File);
        EXPECT_TRUE(C.open(QIODevice::ReadOnly));
        Fuzz.Crafted(C.readAll(), std::string(Field) + " " + Value.toString().toStdString() + (Full ? "" : ", pasted"),
                     [&](const QByteArray &In) { Read(Fuzz, In, Full); });
    };
    const struct {
        const char *Field;
        qint64 Low, High;   // the range; INT_MIN and INT_MAX when any int is taken
    } Ranges[] = {
        {"IndexLocal", -1000000000, 1000000000}, {"Left", -32767, 32767}, {"Top", -32767, 32767},
        {"Width", 0, 32767}, {"Height", 0, 32767}, {"FONTSIZE", -MaxFontSize, MaxFontSize},
        {"Shape", 0, 12}, {"Color", INT_MIN, INT_MAX}, {"FONTCOLOR", INT_MIN, INT_MAX},
        {"FONTSTYLE", INT_MIN, INT_MAX}, {"Is3D", INT_MIN, INT_MAX}, {"TxtShadow", INT_MIN, INT_MAX},
        {"IsTxtBottom", INT_MIN, INT_MAX}, {"IsTxtTop", INT_MIN, INT_MAX},
    };
    for (const auto &R : Ranges)
        for (const qint64 V : {qint64(INT_MIN), R.Low - 1, R.Low, R.High, R.High + 1, qint64(INT_MAX)})
            if (V >= INT_MIN && V <= INT_MAX)
                for (const bool Full : {true, false})
                    crafted(R.Field, int(V), Full);
    crafted("FONTNAME", QString(150, u'W'), true);
    crafted("Text", QStringLiteral("#&#&") + QString(146, u'#'), true);
    crafted("ActionName", QStringLiteral("ActPlan"), true);
    crafted("ActionName", QStringLiteral("?"), true);
}

}  // namespace
