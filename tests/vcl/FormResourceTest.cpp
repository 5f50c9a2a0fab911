#include "platform/rtl/Classes.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/testenv.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class TTestColumn : public TCollectionItem {
    VL_CLASS(TTestColumn)
    using TCollectionItem::TCollectionItem;
    int Width = 0;
};

// A control with a string list, a collection, binary data and a float: what resources carry.
class TTestBox : public TCustomControl {
    VL_CLASS(TTestBox)
    explicit TTestBox(TComponent *AOwner) : TCustomControl(AOwner) {}
    QStringList Items;
    TCollection *Columns() const { return FColumns.get(); }
    QByteArray Data;
    double Ratio = 0;
    TStringList *Lines() const { return FLines.get(); }
    QStringList LoadLog;
    void Loaded() override
    {
        TCustomControl::Loaded();
        LoadLog << QStringLiteral("loaded with %1 items").arg(Items.size());
    }

private:
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TCollection> FColumns =
        std::make_unique<TCollection>([](TCollection *c) { return new TTestColumn(c); });
};

class TBaseDlg : public TForm {
    VL_CLASS(TBaseDlg)
    using TForm::TForm;
    TButton *BtnOK = nullptr;
    QStringList Log;
    void FormCreate(TObject *) { Log << QStringLiteral("create:") + (BtnOK ? BtnOK->Caption() : QStringLiteral("-")); }
    void BtnOKClick(TObject *) { Log << QStringLiteral("ok"); }
};

class TDerivedDlg : public TBaseDlg {
    VL_CLASS(TDerivedDlg)
    using TBaseDlg::TBaseDlg;
    TTestBox *Box = nullptr;
    TButton *Inner = nullptr;
    void BoxClick(TObject *) { Log << QStringLiteral("box"); }
};

class TBrokenDlg : public TForm {
    VL_CLASS(TBrokenDlg)
    using TForm::TForm;
};

class TNoResourceDlg : public TForm {
    VL_CLASS(TNoResourceDlg)
    using TForm::TForm;
};

}  // namespace

VL_BEGIN_CLASS(TTestColumn, TCollectionItem)
    .Prop("Width", &TTestColumn::Width, &TTestColumn::Width)
VL_END_CLASS

VL_BEGIN_CLASS(TTestBox, TCustomControl)
    .Prop("Items", &TTestBox::Items, &TTestBox::Items)
    .Prop("Columns", &TTestBox::Columns)
    .Prop("Lines", &TTestBox::Lines)
    .Prop("Data", &TTestBox::Data, &TTestBox::Data)
    .Prop("Ratio", &TTestBox::Ratio, &TTestBox::Ratio)
VL_END_CLASS

VL_BEGIN_CLASS(TBaseDlg, TForm)
    .Field("BtnOK", &TBaseDlg::BtnOK)
    .Method("FormCreate", &TBaseDlg::FormCreate)
    .Method("BtnOKClick", &TBaseDlg::BtnOKClick)
VL_END_CLASS

VL_BEGIN_CLASS(TDerivedDlg, TBaseDlg)
    .Field("Box", &TDerivedDlg::Box)   // TTestBox is found through the field: no registration needed
    .Field("Inner", &TDerivedDlg::Inner)
    .Method("BoxClick", &TDerivedDlg::BoxClick)
VL_END_CLASS

VL_BEGIN_CLASS(TBrokenDlg, TForm)
VL_END_CLASS

VL_BEGIN_CLASS(TNoResourceDlg, TForm)
VL_END_CLASS

class FormResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetReadErrorHandler([this](const QString &m) { Errors << m; });
    }
    void TearDown() override { SetReadErrorHandler(previous); }
    TTestHarness H;
    QStringList Errors;
    TReadErrorHandler previous;
};

TEST_F(FormResources, InheritedLevelsAreReadFromTheRootDown)
{
    std::unique_ptr<TDerivedDlg> f(New<TDerivedDlg>(nullptr));
    EXPECT_EQ(f->Name(), QStringLiteral("BaseDlg"));   // the first level names the root
    EXPECT_EQ(f->Caption(), QStringLiteral("Derived 'quoted'!"));   // the derived level wins
    EXPECT_EQ(f->Width(), 300);
    EXPECT_TRUE(f->KeyPreview());
    EXPECT_EQ(f->Color(), clBtnFace);
    ASSERT_NE(f->BtnOK, nullptr);
    EXPECT_EQ(f->BtnOK->Caption(), QStringLiteral("Accept"));   // inherited component, changed
    EXPECT_EQ(f->BtnOK->ModalResult(), mrOk);
    EXPECT_TRUE(f->BtnOK->Default());
    EXPECT_EQ(f->BtnOK->Parent(), f.get());
    EXPECT_EQ(f->BtnOK->Left(), 10);

    ASSERT_NE(f->Box, nullptr);
    TTestBox *box = f->Box;
    EXPECT_EQ(box->Parent(), f.get());
    EXPECT_EQ(box->BoundsRect(), QRect(0, 0, 300, 40));   // aligned to the top of the form
    EXPECT_EQ(box->Anchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(box->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(box->Font()->Color(), clRed);
    EXPECT_FALSE(box->ParentFont());
    EXPECT_EQ(box->Items, (QStringList{"one", "two"}));
    ASSERT_EQ(box->Lines()->Count(), 2);
    EXPECT_EQ(box->Lines()->Strings(1), QStringLiteral("second"));
    ASSERT_EQ(box->Columns()->Count(), 2);
    EXPECT_EQ(static_cast<TTestColumn *>(box->Columns()->Items(1))->Width, 20);
    EXPECT_EQ(box->Data, QByteArray("\x0A\x0B\x0C"));
    EXPECT_DOUBLE_EQ(box->Ratio, 1.5);
    EXPECT_EQ(box->Cursor(), crHourGlass);
    EXPECT_EQ(box->LoadLog, QStringList{"loaded with 2 items"});   // Loaded once, after everything
    EXPECT_FALSE(box->HasState(csLoading));
    ASSERT_NE(f->Inner, nullptr);
    EXPECT_EQ(f->Inner->Parent(), box);   // nested objects sit on their enclosing control
    EXPECT_EQ(f->Inner->Owner(), f.get());   // and are owned by the root

    // handlers of both levels, bound by name; OnCreate saw the whole tree
    EXPECT_EQ(f->Log, QStringList{"create:Accept"});
    f->BtnOK->Click();
    f->Box->Click();
    EXPECT_EQ(f->Log, (QStringList{"create:Accept", "ok", "box"}));
}

TEST_F(FormResources, ProblemsWithSinglePropertiesAreReportedAndSkipped)
{
    std::unique_ptr<TDerivedDlg> f(New<TDerivedDlg>(nullptr));
    const QString all = Errors.join(QLatin1Char('\n'));
    EXPECT_EQ(Errors.size(), 4) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("TDerivedDlg, line 4: BaseDlg.Bogus: Property does not exist"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("BaseDlg.Inner.NoSuchThing"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("Class TNoSuchClass not found"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("Method NoSuchHandler not found"))) << qPrintable(all);
    EXPECT_EQ(f->FindComponent(QStringLiteral("Missing")), nullptr);
    // what came after the errors was still read
    auto *ticker = dynamic_cast<TTimer *>(f->FindComponent(QStringLiteral("Ticker")));
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->Interval(), 20u);
}

TEST_F(FormResources, MissingResourceAndBrokenSyntax)
{
    EXPECT_THROW(
        {
            try {
                New<TNoResourceDlg>(nullptr);
            } catch (const EResNotFound &e) {
                EXPECT_EQ(e.Message, QStringLiteral("Resource TNoResourceDlg not found"));
                throw;
            }
        },
        EResNotFound);
    // without a resource on purpose
    std::unique_ptr<TNoResourceDlg> bare(CreateNew<TNoResourceDlg>(nullptr));
    EXPECT_EQ(bare->ComponentCount(), 0);

    EXPECT_THROW(
        {
            try {
                New<TBrokenDlg>(nullptr);
            } catch (const EReadError &e) {
                EXPECT_EQ(e.Message, QStringLiteral("TBrokenDlg, line 2: unterminated string"));
                throw;
            }
        },
        EReadError);
    EXPECT_EQ(Screen->FormCount(), 1);   // the half-made forms are gone, the bare one stays
}

// A value nested tens of thousands deep took the parser's recursion past the stack.
TEST_F(FormResources, NestingIsBoundedWhateverNests)
{
    const auto repeat = [](const char *part, int n) { return QString::fromLatin1(part).repeated(n); };
    // Depth counts the root object as the first level; 100 levels read, 101 do not.
    const auto objects = [&](int depth) {
        QString t = QStringLiteral("object F: TForm\n");
        for (int i = 1; i < depth; ++i)
            t += QStringLiteral("object P%1: TPanel\n").arg(i);
        return t + repeat("end\n", depth);
    };
    const auto lists = [&](int depth) { return "object F: TForm\n Tag = " + repeat("(", depth - 1) + "1" + repeat(")", depth - 1) + "\nend"; };
    const auto items = [&](int depth) {
        return "object F: TForm\n Tag = " + repeat("<item Tag = ", depth - 1) + "1" + repeat(" end>", depth - 1) + "\nend";
    };
    for (const auto &[name, make] : {std::pair{"objects", std::function<QString(int)>(objects)}, std::pair{"lists", std::function<QString(int)>(lists)},
                                     std::pair{"collections", std::function<QString(int)>(items)}}) {
        for (const int depth : {100, 101, 50000}) {
            std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
            try {
                ReadComponentResText(f.get(), make(depth), QStringLiteral("T"));
                EXPECT_EQ(depth, 100) << name << " " << depth << " levels were read";
            } catch (const EReadError &e) {
                EXPECT_GT(depth, 100) << name << ": " << e.Message.toStdString();
                EXPECT_TRUE(e.Message.contains("nesting deeper than 100 levels")) << e.Message.toStdString();
            }
        }
    }
}

// A number that does not fit its property is reported like any bad property, and never reaches
// the control: a font of -2147483648 pixels overflowed when it was applied.
TEST_F(FormResources, NumbersOutsideAPropertysRangeAreReportedAndSkipped)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    ReadComponentResText(f.get(),
                         QStringLiteral("object F: TForm\n"
                                        "  Width = 320\n"
                                        "  Height = 99999999999\n"
                                        "  Font.Height = -2147483648\n"
                                        "  object L: TLabel\n"
                                        "    Caption = 'Text'\n"
                                        "    ParentFont = False\n"
                                        "    Font.Height = -2147483648\n"
                                        "    Font.Size = 2147483647\n"
                                        "    Align = 200\n"
                                        "  end\n"
                                        "end"),
                         QStringLiteral("T"));
    ASSERT_EQ(Errors.size(), 5) << Errors.join(u'\n').toStdString();
    for (const QString &e : Errors)
        EXPECT_TRUE(e.contains("out of range")) << e.toStdString();
    EXPECT_TRUE(Errors[0].startsWith("T, line 3: F.Height: Value 99999999999 is out of range")) << Errors[0].toStdString();
    auto *l = dynamic_cast<TLabel *>(f->FindComponent("L"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(f->Width(), 320);
    EXPECT_EQ(f->Font()->Height(), TFont().Height());
    EXPECT_EQ(l->Font()->Height(), TFont().Height());
    EXPECT_EQ(l->Align(), alNone);
    f->Show();
    EXPECT_FALSE(TTestHarness::Grab(f.get()).isNull());   // painting applies the fonts
}

TEST_F(FormResources, SecondFormOfAClassGetsANumberedName)
{
    TComponent owner;
    auto *a = Application->FindComponent(QStringLiteral("X"));
    EXPECT_EQ(a, nullptr);
    auto *f1 = New<TBaseDlg>(&owner);
    auto *f2 = New<TBaseDlg>(&owner);
    EXPECT_EQ(f1->Name(), QStringLiteral("BaseDlg"));
    EXPECT_EQ(f2->Name(), QStringLiteral("BaseDlg_1"));
}

TEST_F(FormResources, SyntaxTable)
{
    struct Case {
        const char *name;
        const char *text;
        const char *error;   // nullptr: reads
    } cases[] = {
        {"NoEnd", "object F: TForm\n Left = 1\n", "line 3: 'end' expected"},
        {"NoEquals", "object F: TForm\n Left 1\nend", "line 2: '=' expected"},
        {"OddHex", "object F: TForm\n Tag = 1\n X = {ABC}\nend", "line 3: odd number of hexadecimal digits"},
        {"TrailingText", "object F: TForm\nend\nend", "line 3: text after the root's end"},
        {"WrongRootClass", "object F: TButton\nend", "the resource describes a TButton, not a TForm"},
        {"CommentsAndCodes", "object F: TForm // c\n Caption = 'a'#9'b' + 'c'\nend", nullptr},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
        try {
            ReadComponentResText(f.get(), QString::fromUtf8(c.text), QStringLiteral("T"));
            EXPECT_EQ(c.error, nullptr) << c.name << ": read without error";
            if (!c.error) {
                EXPECT_EQ(f->Caption(), QStringLiteral("a\tbc")) << c.name;
            }
        } catch (const EReadError &e) {
            ASSERT_NE(c.error, nullptr) << c.name << ": " << qPrintable(e.Message);
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.error))) << c.name << ": " << qPrintable(e.Message);
        }
    }
}
