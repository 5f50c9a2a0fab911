/*
 * Drives the published-property registry through a sample component: properties are set and read
 * by name, as text, as numbers, as object pointers and as event handlers. Two table-driven suites
 * cover texts that must be accepted, and texts that must raise EPropertyError and leave the old
 * value in place. The remaining tests look at property order, the stored check, class checks,
 * method binding, creation by class name and colour identifiers. Most tests build a fresh sample,
 * so values don't carry over from one case to the next.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/testenv.h"

#include <gtest/gtest.h>

namespace {

// A component publishing one property of each kind the registry handles.
class TSample : public TComponent {
    VL_CLASS(TSample)
    using TComponent::TComponent;
    // Each sample owns the font it allocates in its member initializer. The registry gets a getter
    // only for Font, so a property write can't swap the pointer deleted here.
    ~TSample() override { delete FFont; }

    int Count() const { return FCount; }
    void SetCount(int v) { FCount = v; }
    double Ratio = 0;
    QString Title;
    TAlign Align = alNone;
    TAnchors Anchors{akLeft, akTop};
    TColor Color = clWindow;
    bool Flag = false;
    QStringList Lines;
    TFont *Font() const { return FFont; }
    TComponent *Buddy = nullptr;
    TNotifyEvent OnChange;
    std::function<void(TObject *, int &)> OnCount;

    void Changed(TObject *) { ++ChangedCalls; }
    int ChangedCalls = 0;
    int AfterConstructionCalls = 0;
    void AfterConstruction() override { ++AfterConstructionCalls; }

private:
    // Has to equal the Default registered for Count below: the stored test expects a fresh sample
    // to count as unchanged.
    int FCount = 3;
    TFont *FFont = new TFont;
};

// Publishes nothing of its own and is never passed to RegisterClass; the lookup test at the end
// relies on that absence.
class TOther : public TComponent {
    VL_CLASS(TOther)
    using TComponent::TComponent;
};

}  // namespace

// A property takes a getter and a setter, or the same data member twice. Font has no setter and so
// can't be replaced, yet paths such as Font.Name still write into the object it returns. TypeName
// gives Color the name under which identifiers like clRed are looked up.
VL_BEGIN_CLASS(TSample, TComponent)
    .Prop("Count", &TSample::Count, &TSample::SetCount).Default(qint64(3))
    .Prop("Ratio", &TSample::Ratio, &TSample::Ratio)
    .Prop("Title", &TSample::Title, &TSample::Title)
    .Prop("Align", &TSample::Align, &TSample::Align).Default(qint64(alNone))
    .Prop("Anchors", &TSample::Anchors, &TSample::Anchors)
    .Prop("Color", &TSample::Color, &TSample::Color).TypeName("TColor")
    .Prop("Flag", &TSample::Flag, &TSample::Flag).Default(qint64(false))
    .Prop("Lines", &TSample::Lines, &TSample::Lines)
    .Prop("Font", &TSample::Font)
    .Prop("Buddy", &TSample::Buddy, &TSample::Buddy)
    .Event("OnChange", &TSample::OnChange)
    .Method("Changed", &TSample::Changed)
VL_END_CLASS

VL_BEGIN_CLASS(TOther, TComponent)
VL_END_CLASS

namespace {

struct TextCase {
    const char *name;
    const char *prop;
    const char *text;
    QVariant read;   // GetPropValue afterwards
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Failures then show the case name instead of raw bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

// Enums and sets read back as names in their declared spelling, sets in member order and without
// spaces: "[akRight, akLeft]" returns as "[akLeft,akRight]". Colours go in by name but come back
// as numbers.
const TextCase kTextCases[] = {
    {"EnumByName", "Align", "alClient", QStringLiteral("alClient")},
    {"EnumIgnoresCase", "Align", "ALTOP", QStringLiteral("alTop")},
    {"SetByNames", "Anchors", "[akRight, akLeft]", QStringLiteral("[akLeft,akRight]")},
    {"EmptySet", "Anchors", "[]", QStringLiteral("[]")},
    {"BooleanByName", "Flag", "true", QStringLiteral("True")},
    {"HexInteger", "Count", "$10", qint64(16)},
    {"NegativeInteger", "Count", "-7", qint64(-7)},
    {"ColourIdent", "Color", "clRed", qint64(0x0000FF)},
    {"SystemColourIsNegative", "Color", "clBtnFace", qint64(clBtnFace)},
    {"Float", "Ratio", "2.5", 2.5},
    {"String", "Title", " spaced ", QStringLiteral(" spaced ")},
    {"SubProperty", "Font.Name", "Arial", QStringLiteral("Arial")},
    {"SubPropertySet", "Font.Style", "[fsBold]", QStringLiteral("[fsBold]")},
};

class PropText : public ::testing::TestWithParam<TextCase> {
protected:
    // The colour rows need the identifier table filled before SetPropValue runs. This is called
    // again for every row, so registration has to tolerate repetition.
    void SetUp() override { RegisterGraphicsIdents(); }
};

TEST_P(PropText, SetAsTextReadsBack)
{
    TSample s;
    SetPropValue(&s, QString::fromLatin1(GetParam().prop), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(GetPropValue(&s, QString::fromLatin1(GetParam().prop)), GetParam().read);
}

// The name column becomes part of the test name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(TypInfo, PropText, ::testing::ValuesIn(kTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BadCase {
    const char *name;
    const char *prop;
    const char *text;
};
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

// Several rows catch a conversion that would otherwise succeed quietly: "12x" could be cut to 12,
// and 4294967296 is 2^32, whose low 32 bits are 0. The font height -2147483648 does fit an int, so
// there the property's own limit has to refuse it.
const BadCase kBadCases[] = {
    {"UnknownEnumName", "Align", "alSideways"},
    {"EnumOrdinalOutOfRange", "Align", "99"},
    {"UnknownSetMember", "Anchors", "[akLeft,akNowhere]"},
    {"SetWithoutBrackets", "Anchors", "akLeft"},
    {"IntegerWithJunk", "Count", "12x"},
    {"UnknownColourIdent", "Color", "clPaisley"},
    {"UnknownProperty", "Colour", "1"},
    {"UnknownSubProperty", "Font.Weight", "1"},
    {"PathThroughScalar", "Count.Name", "x"},
    {"IntegerPast32Bits", "Count", "4294967296"},
    {"FontHeightPastTheRange", "Font.Height", "-2147483648"},
    {"FontSizePastTheRange", "Font.Size", "2000000000"},
};

class PropTextRejected : public ::testing::TestWithParam<BadCase> {};

TEST_P(PropTextRejected, RaisesPropertyErrorAndKeepsValue)
{
    TSample s;
    // A name such as Colour can't be read beforehand, so before stays invalid and the row checks
    // the exception alone.
    const QVariant before = IsPublishedProp(&s, QString::fromLatin1(GetParam().prop))
                                ? GetPropValue(&s, QString::fromLatin1(GetParam().prop)) : QVariant();
    EXPECT_THROW(SetPropValue(&s, QString::fromLatin1(GetParam().prop), QString::fromLatin1(GetParam().text)),
                 EPropertyError);
    if (before.isValid()) {
        EXPECT_EQ(GetPropValue(&s, QString::fromLatin1(GetParam().prop)), before);
    }
}

INSTANTIATE_TEST_SUITE_P(TypInfo, PropTextRejected, ::testing::ValuesIn(kBadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Numbers reach a property as numbers too (resources, layouts): the range holds for them alike,
// up to its edges.
TEST(TypInfo, NumbersOutsideTheRangeNeverReachTheObject)
{
    // Mostly pairs of the last value accepted and the first one refused. Sets travel as bit masks:
    // 1 << akBottom is the set holding just akBottom, while the next higher bit belongs to no
    // member.
    struct Case {
        const char *prop;
        QVariant value;
        bool fits;
    } cases[] = {
        {"Count", qint64(INT_MAX), true},           {"Count", qint64(INT_MAX) + 1, false},
        {"Count", qint64(INT_MIN), true},           {"Count", qint64(INT_MIN) - 1, false},
        {"Font.Height", qint64(-MaxFontHeight), true}, {"Font.Height", qint64(-MaxFontHeight - 1), false},
        {"Font.Height", qint64(MaxFontHeight), true},  {"Font.Height", qint64(INT_MIN), false},
        {"Align", qint64(alCustom), true},          {"Align", qint64(alCustom) + 1, false},
        {"Align", qint64(-1), false},               {"Flag", qint64(2), false},
        {"Anchors", quint64(1) << akBottom, true},  {"Anchors", quint64(1) << (akBottom + 1), false},
    };
    for (const Case &c : cases) {
        TSample s;
        // Passing false asks for enums and sets as numbers rather than names, so the result can be
        // compared with c.value directly.
        const QVariant before = GetPropValue(&s, c.prop, false);
        if (c.fits) {
            SetPropValue(&s, c.prop, c.value);
            EXPECT_EQ(GetPropValue(&s, c.prop, false), c.value) << c.prop << " " << c.value.toString().toStdString();
            continue;
        }
        // Written out instead of EXPECT_THROW because the message matters: EPropertyError is also
        // raised for unknown names and malformed text, and only the wording shows that the range
        // check refused the value.
        try {
            SetPropValue(&s, c.prop, c.value);
            ADD_FAILURE() << c.prop << " took " << c.value.toString().toStdString();
        } catch (const EPropertyError &e) {
            EXPECT_TRUE(e.Message.contains("out of range")) << e.Message.toStdString();
        }
        EXPECT_EQ(GetPropValue(&s, c.prop, false), before) << c.prop;
    }
}

}  // namespace

TEST(TypInfo, PropertyListHasAncestorsFirstAndReachesSubclassesThroughTheVirtualClass)
{
    TSample s;
    // The list is requested through a base pointer; getting Count and Ratio proves that ClassType
    // resolves to the object's real class.
    TComponent *asBase = &s;
    QStringList names;
    for (const TPropInfo *p : GetPropList(asBase->ClassType()))
        names << p->Name;
    EXPECT_EQ(names.mid(0, 4), (QStringList{"Name", "Tag", "Count", "Ratio"}));
    // Lower case on purpose: names match regardless of case, and a dotted path is followed into
    // the font.
    EXPECT_TRUE(IsPublishedProp(asBase, QStringLiteral("font.color")));
    EXPECT_FALSE(IsPublishedProp(asBase, QStringLiteral("Nothing")));

    // every control's published properties are reachable from its own class
    TTestHarness h;
    TForm form(nullptr);
    QStringList formProps;
    for (const TPropInfo *p : GetPropList(form.ClassType()))
        formProps << p->Name;
    for (const char *n : {"Caption", "Color", "Align", "TabOrder", "KeyPreview", "ActiveControl", "OnClose"})
        EXPECT_TRUE(formProps.contains(QString::fromLatin1(n))) << n;
    EXPECT_EQ(formProps.count(QStringLiteral("Visible")), 1);   // republished with another default
}

TEST(TypInfo, StoredOnlyWhenDifferentFromTheDefault)
{
    TSample s;
    // The property info belongs to the class, not to one object, so the same reference serves
    // before and after the change. Count starts at its default of 3 and is stored once it becomes
    // 4.
    const TPropInfo &count = GetPropInfo(&s, QStringLiteral("Count"));
    EXPECT_FALSE(count.IsStored(&s));
    s.SetCount(4);
    EXPECT_TRUE(count.IsStored(&s));
    EXPECT_FALSE(GetPropInfo(&s, QStringLiteral("Name")).IsStored(&s));   // the resource header holds it
    EXPECT_TRUE(GetPropInfo(&s, QStringLiteral("Title")).IsStored(&s));   // no default: always
}

TEST(TypInfo, ObjectPropertiesCheckTheClass)
{
    TSample s;
    TOther other;
    TSample buddy;
    SetObjectProp(&s, QStringLiteral("Buddy"), &other);   // any component fits TComponent
    EXPECT_EQ(s.Buddy, &other);
    EXPECT_EQ(GetObjectProp(&s, QStringLiteral("Font")), s.Font());
    EXPECT_THROW(SetObjectProp(&s, QStringLiteral("Font"), &buddy), EPropertyError);   // read-only
    // Count is writable but holds an integer, so an object pointer must be refused.
    EXPECT_THROW(SetObjectProp(&s, QStringLiteral("Count"), &buddy), EPropertyError);
}

TEST(TypInfo, HandlersFromTheMethodTableBindToEventsOfTheirType)
{
    TSample s;
    // Methods are found regardless of case too. The entry isn't tied to an object until Bind
    // receives the instance to call.
    const TMethodEntry *m = s.ClassType().FindMethod(QStringLiteral("changed"));
    ASSERT_NE(m, nullptr);
    SetMethodProp(&s, QStringLiteral("OnChange"), m->Bind(&s));
    ASSERT_TRUE(s.OnChange);
    s.OnChange(&s);
    EXPECT_EQ(s.ChangedCalls, 1);
    EXPECT_TRUE(GetPropInfo(&s, QStringLiteral("OnChange")).IsStored(&s));

    // a handler of another signature does not bind
    std::any wrong = std::function<void(TObject *, int &)>([](TObject *, int &) {});
    EXPECT_THROW(SetMethodProp(&s, QStringLiteral("OnChange"), wrong), EPropertyError);
    // An empty std::any unbinds the handler; it isn't treated as a handler of the wrong type.
    SetMethodProp(&s, QStringLiteral("OnChange"), std::any());
    EXPECT_FALSE(s.OnChange);
}

TEST(TypInfo, RegisteredClassesAreCreatedByNameWithAnOwner)
{
    // the registry lasts as long as the process: the class never registered is another than the
    // one registered here, so the test holds when the program runs it again
    EXPECT_EQ(GetClass(QStringLiteral("TOther")), nullptr);
    // For the same unregistered name GetClass returns null while FindClass throws, so callers of
    // FindClass can use the result without a check.
    EXPECT_THROW(FindClass(QStringLiteral("TOther")), EClassNotFound);
    RegisterClass(TSample::StaticClass());
    TComponent owner;
    // The lookup ignores case here as well. There is no delete in this test because the new
    // component belongs to owner, which frees it at the end of the scope.
    TComponent *c = FindClass(QStringLiteral("tsample")).Create(&owner);
    // The cast succeeds only if Create built a real TSample, not merely some TComponent.
    auto *s = dynamic_cast<TSample *>(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Owner(), &owner);
    EXPECT_EQ(s->AfterConstructionCalls, 1);   // finished like New<T>
    EXPECT_TRUE(s->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(s->InheritsFrom(TOther::StaticClass()));
}

TEST(TypInfo, ColourIdentsBothWays)
{
    RegisterGraphicsIdents();
    qint64 v = 0;
    ASSERT_TRUE(IdentToInt(QStringLiteral("TColor"), QStringLiteral("CLWINDOW"), v));
    EXPECT_EQ(v, clWindow);
    QString ident;
    ASSERT_TRUE(IntToIdent(QStringLiteral("TColor"), clBtnFace, ident));
    EXPECT_EQ(ident, QStringLiteral("clBtnFace"));
    // A colour without a name is reported by the return value, so callers need a numeric fallback.
    // An unknown type name fails the same way in the other direction.
    EXPECT_FALSE(IntToIdent(QStringLiteral("TColor"), 0x123456, ident));
    EXPECT_FALSE(IdentToInt(QStringLiteral("TNoSuchType"), QStringLiteral("clRed"), v));
}
