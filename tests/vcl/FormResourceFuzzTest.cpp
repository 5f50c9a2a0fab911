// Form resources cut, changed and crafted. Each read either ends in EReadError or builds a form,
// its problems with single properties reported with the resource's name and line; a resource cut
// before its root's "end" is never read. Forms that were read are shown and painted, so that
// every value that reached a control is used.
#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/fuzz.h"
#include "tests/common/testenv.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>

namespace {

class TFuzzDlg : public TForm {
    VL_CLASS(TFuzzDlg)
    using TForm::TForm;
    void FormCreate(TObject *) {}
    void ButtonClick(TObject *) {}
    void TickTimer(TObject *) {}
    void ActionExecute(TObject *) {}
};

}  // namespace

VL_BEGIN_CLASS(TFuzzDlg, TForm)
    .Method("FormCreate", &TFuzzDlg::FormCreate)
    .Method("ButtonClick", &TFuzzDlg::ButtonClick)
    .Method("TickTimer", &TFuzzDlg::TickTimer)
    .Method("ActionExecute", &TFuzzDlg::ActionExecute)
VL_END_CLASS

namespace {

class ResourceFuzz : public ::testing::Test {
protected:
    void SetUp() override
    {
        Previous = SetReadErrorHandler([this](const QString &M) { Reported << M; });
        QFile F(FormResourcePath(QStringLiteral("TFuzzDlg")));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        Valid = F.readAll();
        RootEnd = Valid.lastIndexOf("end") + 3;
    }
    void TearDown() override { SetReadErrorHandler(Previous); }

    // Reads Input into a new form; Paint: shows and paints it too. A form the reader left as it
    // was serves the next input: most inputs fail to parse, and making a form costs more.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Input, bool Paint)
    {
        Reported.clear();
        if (!Spare || Spare->ComponentCount() > 0 || !Spare->Name().isEmpty())
            Spare.reset(CreateNew<TFuzzDlg>(nullptr));
        ReadComponentResText(Spare.get(), QString::fromUtf8(Input), QStringLiteral("TFuzzDlg"));
        const std::unique_ptr<TFuzzDlg> F = std::move(Spare);
        for (const QString &M : Reported)
            EXPECT_TRUE(M.startsWith(QLatin1String("TFuzzDlg"))) << M.toStdString();
        if (Fuzz.Current() == vlfuzz::TFuzz::inCut) {
            EXPECT_GE(Input.size(), RootEnd) << "a resource cut before its end was read";
        }
        if (Paint) {
            F->Show();
            EXPECT_FALSE(TTestHarness::Grab(F.get()).isNull());
        }
    }

    TTestHarness H;
    std::unique_ptr<TFuzzDlg> Spare;
    QByteArray Valid;
    qsizetype RootEnd = 0;
    QStringList Reported;
    TReadErrorHandler Previous;
};

TEST_F(ResourceFuzz, EveryInputIsReadOrRefusedWithItsLine)
{
    vlfuzz::TFuzz Fuzz("form resource", 29041);
    int N = 0;
    // every eighth form read is painted: painting costs far more than reading
    const auto Reader = [&](const QByteArray &In) { Read(Fuzz, In, ++N % 8 == 0); };
    Read(Fuzz, Valid, true);
    EXPECT_TRUE(Reported.isEmpty()) << Reported.join(u'\n').toStdString();
    Fuzz.Cuts(Valid, 2048, 150, Reader);
    Fuzz.Changed(Valid, 800, Reader, {}, "'#+-$()<>{}[]=:.,0123456789 \nE");

    // crafted: nesting far past the bound, numbers past every range, and values of the wrong kind
    const auto Nest = [](const char *Open, const char *Close, int Depth) {
        return "object F: TFuzzDlg\n Tag = " + QByteArray(Open).repeated(Depth) + "1" + QByteArray(Close).repeated(Depth) + "\nend";
    };
    Fuzz.Crafted(Nest("(", ")", 100000), "lists 100,000 deep", Reader);
    Fuzz.Crafted(Nest("<item Tag = ", " end>", 100000), "collections 100,000 deep", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n" + QByteArray("object P: TPanel\n").repeated(100000) + QByteArray("end\n").repeated(100001),
                 "objects 100,000 deep", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Caption = '" + QByteArray(1 << 20, 'x') + "'\nend", "a caption of a megabyte", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Caption = #65535#55296#0'a'#1114111\nend", "character codes at and past the edges", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Caption = #\nend", "a character code without digits", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Tag = 9223372036854775808\nend", "a number past 64 bits", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Tag = -$8000000000000000\nend", "the smallest 64-bit number in hexadecimal", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n object I: TImage\n Picture.Data = {0102030405}\n end\nend", "a picture of no known kind", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n object I: TImage\n Picture.Data = {0754426974" + QByteArray("00").repeated(200) + "}\n end\nend",
                 "a bitmap's prefix and nothing else", Reader);
    Fuzz.Crafted("object F: TFuzzDlg\n Font.Height = 1e999\n Font.Style = [fsBold, fsBold, fsNothing]\n Color = clNoSuchColour\nend",
                 "values of the wrong kind", Reader);
    Fuzz.Crafted("inherited F: TFuzzDlg\n inherited Missing: TPanel\n end\nend", "an inherited component without an ancestor", Reader);

    // every integer property of the standard controls at the edges of its type, painted
    struct Target {
        const char *Class;
        QList<const char *> Props;
    };
    const Target Targets[] = {
        {"TPanel", {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight", "BorderWidth", "BevelWidth", "Tag",
                    "Font.Height", "Font.Size", "Constraints.MaxWidth", "Constraints.MinHeight", "TabOrder"}},
        {"TLabel", {"Left", "Width", "Font.Height"}},
        {"TEdit", {"MaxLength", "Width"}},
        {"TButton", {"ModalResult", "Height"}},
        {"TGauge", {"MinValue", "MaxValue", "Progress", "Width"}},
        {"TStringGrid", {"ColCount", "RowCount", "DefaultColWidth", "DefaultRowHeight", "FixedCols", "FixedRows"}},
        {"TComboBox", {"ItemIndex", "ItemHeight", "MaxLength"}},
        {"TRadioGroup", {"ItemIndex", "Columns"}},
        {"TTimer", {"Interval"}},
    };
    for (const Target &T : Targets)
        for (const char *Prop : T.Props)
            for (const qint64 V : {qint64(INT_MIN), qint64(INT_MAX)}) {
                const QByteArray Text = QByteArray("object F: TFuzzDlg\n AlphaBlendValue = ") + QByteArray::number(V) +
                                        "\n object C: " + T.Class + "\n " + Prop + " = " + QByteArray::number(V) +
                                        "\n Items.Strings = ('a' 'b')\n end\nend";
                Fuzz.Crafted(Text, std::string(T.Class) + "." + Prop + " = " + std::to_string(V),
                             [&](const QByteArray &In) { Read(Fuzz, In, true); });
            }
}

}  // namespace
