#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/rtl/linesof.h"
#include "platform/rtl/Files.h"
#include "tests/common/qtprinters.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

struct TextCase {
    const char *name;
    QString Text;
    QStringList Expected;
};
void PrintTo(const TextCase &C, std::ostream *Os) { *Os << C.name; }
class TextSplitTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(TextSplitTest, SplitsOnCrLfOrCrLf)
{
    TStringList L;
    L.SetText(GetParam().Text);
    EXPECT_EQ(Lines(L), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Rtl, TextSplitTest, ::testing::Values(
    TextCase{"CrLf", "a\r\nb", {"a", "b"}},
    TextCase{"Lf", "a\nb\n", {"a", "b"}},
    TextCase{"Cr", "a\rb", {"a", "b"}},
    TextCase{"Mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    TextCase{"EmptyLineKept", "a\r\n\r\nb", {"a", "", "b"}},
    TextCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    TextCase{"TrailingBreakAddsNoLine", "a\r\n", {"a"}},
    TextCase{"OnlyABreak", "\r\n", {""}},
    TextCase{"Empty", "", {}}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST(TStringList, TextEndsEveryLineWithCrLf)
{
    TStringList L;
    EXPECT_EQ(L.Text(), "");
    L.Add("a");
    L.Add("");
    L.Add("ș");
    EXPECT_EQ(L.Text(), "a\r\n\r\nș\r\n");
}

TEST(TStringList, NamesAndValues)
{
    TStringList L;
    L.SetText("Key=1\nplain\nOther=a=b\nEmpty=");
    EXPECT_EQ(L.Values("key"), "1") << "names compare without regard to case";
    EXPECT_EQ(L.Values("Other"), "a=b");
    EXPECT_EQ(L.Values("plain"), "") << "a line without separator has no name";
    EXPECT_EQ(L.Names(1), "");
    EXPECT_EQ(L.ValueFromIndex(1), "");
    EXPECT_EQ(L.Names(2), "Other");
    EXPECT_EQ(L.ValueFromIndex(2), "a=b");
    EXPECT_EQ(L.IndexOfName("EMPTY"), 3);

    L.SetValues("KEY", "2");
    EXPECT_EQ(L[0], "KEY=2") << "replaced in place";
    L.SetValues("New", "x");
    EXPECT_EQ(L[4], "New=x");
    L.SetValues("key", "");
    EXPECT_EQ(L.IndexOfName("Key"), -1) << "an empty value deletes the line";
    EXPECT_EQ(L.Count(), 4);
    L.SetValues("Absent", "");
    EXPECT_EQ(L.Count(), 4);

    L.NameValueSeparator = u':';
    L.SetText("a:b");
    EXPECT_EQ(L.Values("A"), "b");
}

TEST(TStringList, SortedIgnoringDuplicatesWithoutCase)
{
    TObject First, Second;
    TStringList L;
    L.SetSorted(true);
    L.Duplicates = dupIgnore;
    L.AddObject("b", nullptr);
    L.AddObject("A", &First);
    EXPECT_EQ(L.AddObject("a", &Second), 0) << "a duplicate answers the existing index";
    L.Add("C");
    EXPECT_EQ(Lines(L), QStringList({"A", "b", "C"}));
    EXPECT_EQ(L.Objects(0), &First);
    EXPECT_EQ(L.IndexOf("c"), 2);
    int Index = -1;
    EXPECT_FALSE(L.Find("B2", Index));
    EXPECT_EQ(Index, 2);

    EXPECT_THAT([&] { L.Insert(0, "x"); }, ThrowsMessage<EStringListError>(HasSubstr("sorted list")));
    EXPECT_THROW(L.SetStrings(0, "x"), EStringListError);

    L.Duplicates = dupError;
    EXPECT_THAT([&] { L.Add("B"); }, ThrowsMessage<EStringListError>(HasSubstr("does not allow duplicates")));
    L.Duplicates = dupAccept;
    L.Add("B");
    EXPECT_EQ(Lines(L), QStringList({"A", "b", "B", "C"})) << "equal items keep their order of arrival";

    L.SetCaseSensitive(true);
    L.Duplicates = dupIgnore;
    L.Add("a");
    EXPECT_EQ(L.Count(), 5) << "with case, a and A differ";
}

TEST(TStringList, IndexesAreChecked)
{
    TStringList L;
    L.Add("a");
    EXPECT_THAT([&] { L[1]; }, ThrowsMessage<EStringListError>(::testing::StrEq("List index out of bounds (1)")));
    EXPECT_THROW(L.Delete(-1), EStringListError);
    EXPECT_THROW(L.Insert(2, "x"), EStringListError);
    L.Insert(1, "b");
    EXPECT_EQ(Lines(L), QStringList({"a", "b"}));
}

struct CommaCase {
    const char *name;
    QStringList Items;
    QString Text;
};
void PrintTo(const CommaCase &C, std::ostream *Os) { *Os << C.name; }
class CommaTextTest : public ::testing::TestWithParam<CommaCase> {};
TEST_P(CommaTextTest, QuotesWhatNeedsIt)
{
    TStringList L;
    for (const QString &S : GetParam().Items)
        L.Add(S);
    EXPECT_EQ(L.CommaText(), GetParam().Text);
    TStringList Back;
    Back.SetCommaText(GetParam().Text);
    EXPECT_EQ(Lines(Back), GetParam().Items);
}
INSTANTIATE_TEST_SUITE_P(Rtl, CommaTextTest, ::testing::Values(
    CommaCase{"Plain", {"a", "b"}, "a,b"},
    CommaCase{"Blank", {"a b", "c"}, "\"a b\",c"},
    CommaCase{"Quote", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
    CommaCase{"Comma", {"1,5"}, "\"1,5\""},
    CommaCase{"EmptyInTheMiddle", {"a", "", "b"}, "a,,b"},
    CommaCase{"SingleEmpty", {""}, "\"\""},
    CommaCase{"None", {}, ""}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST(TStringList, DelimitedTextParsing)
{
    TStringList L;
    L.SetCommaText("a b, \"c d\" ,e,");
    EXPECT_EQ(Lines(L), QStringList({"a", "b", "c d", "e", ""})) << "blanks separate unless strict";
    L.Delimiter = u';';
    L.StrictDelimiter = true;
    L.SetDelimitedText("a b;c");
    EXPECT_EQ(Lines(L), QStringList({"a b", "c"}));
    EXPECT_EQ(L.DelimitedText(), "a b;c");
    EXPECT_EQ(L.CommaText(), "a b,c") << "CommaText uses ',' but keeps the list's strictness";
}

class CountingList : public TStringList {
public:
    int ChangedCalls = 0;
protected:
    void Changed() override
    {
        ++ChangedCalls;
        TStringList::Changed();
    }
};

TEST(TStringList, ChangeHooksAndTheChangedOverride)
{
    CountingList L;
    int Changes = 0, Changings = 0;
    TObject *Sender = nullptr;
    L.OnChange = [&](TObject *S) { ++Changes; Sender = S; };
    L.OnChanging = [&](TObject *) { ++Changings; };
    L.Add("a");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Changings, 1);
    EXPECT_EQ(Sender, &L);

    L.BeginUpdate();
    L.Add("b");
    L.Add("c");
    L.Delete(0);
    EXPECT_EQ(Changes, 1) << "no events while updating";
    L.EndUpdate();
    EXPECT_EQ(Changes, 2) << "one event for the whole update";
    EXPECT_EQ(Changings, 2);
    EXPECT_GE(L.ChangedCalls, 5) << "the override sees every change";

    L.SetText("x\ny");
    EXPECT_EQ(Changes, 3);
}

class Tracked : public TObject {
public:
    explicit Tracked(int &Alive) : FAlive(Alive) { ++FAlive; }
    ~Tracked() override { --FAlive; }
private:
    int &FAlive;
};

TEST(TStringList, OwnedObjectsAreFreedWithTheirItems)
{
    int Alive = 0;
    {
        TStringList L(true);
        for (const char *S : {"a", "b", "c", "d"})
            L.AddObject(S, new Tracked(Alive));
        L.Delete(0);
        EXPECT_EQ(Alive, 3);
        L.Move(0, 2);
        L.Exchange(0, 1);
        EXPECT_EQ(Alive, 3) << "moving is not freeing";
        EXPECT_EQ(Lines(L), QStringList({"d", "c", "b"}));
        L.SetObjects(0, new Tracked(Alive));
        EXPECT_EQ(Alive, 3) << "the replaced object is freed";
        L.Clear();
        EXPECT_EQ(Alive, 0);
        L.AddObject("e", new Tracked(Alive));
    }
    EXPECT_EQ(Alive, 0);

    Tracked Kept(Alive);
    {
        TStringList NotOwning;
        NotOwning.AddObject("k", &Kept);
        NotOwning.Clear();
    }
    EXPECT_EQ(Alive, 1);
}

TEST(TStringList, SortAssignAndAddStrings)
{
    TStringList L;
    L.SetCommaText("b,C,a");
    L.CustomSort([](TStringList &List, int A, int B) { return -List[A].compare(List[B], Qt::CaseInsensitive); });
    EXPECT_EQ(Lines(L), QStringList({"C", "b", "a"}));
    L.Sort();
    EXPECT_EQ(Lines(L), QStringList({"a", "b", "C"}));

    TStringList Copy;
    Copy.Add("old");
    L.NameValueSeparator = u':';
    Copy.Assign(L);
    EXPECT_EQ(Lines(Copy), Lines(L));
    EXPECT_EQ(Copy.NameValueSeparator, u':');
    Copy.AddStrings(L);
    EXPECT_EQ(Copy.Count(), 6);
    EXPECT_EQ(Copy.IndexOf("B"), 1);
    EXPECT_EQ(Copy.IndexOf("zz"), -1);
}

TEST(TStringList, FilesRoundTripAndAFailedLoadChangesNothing)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("list.txt");
    TStringList L;
    L.SetText("Întâi\r\ndoi\r\n");
    L.SaveToFile(Path);
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QString("Întâi\r\ndoi\r\n").toUtf8());

    TStringList Back;
    Back.LoadFromFile(Path);
    EXPECT_EQ(Lines(Back), QStringList({"Întâi", "doi"}));
    EXPECT_THROW(Back.LoadFromFile(Path + ".missing"), EFOpenError);
    EXPECT_EQ(Back.Count(), 2);
}

}  // namespace
