// The user's rights: loaded from the rights tables (PostgreSQL) or the rights cursor (Oracle),
// checked by function code, denials shown and traced, the status controls kept.
#include "core/VelmRights.h"

#include "platform/db/FDMemTable.h"
#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/core/docmodel.h"
#include "tests/core/tracewindow.h"

#include <limits>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Rights : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        Window(true, false);
        Status = new TLabel(Application);
        Option = new TLabel(Application);
    }
    void TearDown() override
    {
        RightsStatusControl = RightsOptionControl = nullptr;
        RightsStatusText.clear();
        delete Status;
        delete Option;
        DocModelTest::TearDown();
    }
    QStringList Denials() { return Lines(*MsgHolder->PLines()); }
    TLabel *Status = nullptr, *Option = nullptr;
};

TEST_F(Rights, WithoutAUserEverythingIsAllowedAndNothingLoaded)
{
    VL_REQUIRE_PG();
    CurrentUserId = 0;
    EXPECT_EQ(CheckAccess("CONFIGGRILE", true, "x"), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(AccessDenied("CONFIGGRILE", "x"));
    EXPECT_TRUE(HasAccess("CONFIGGRILE", "x"));
    EXPECT_EQ(RightsTable, nullptr);
}

TEST_F(Rights, BitZeroOfTheLevelDecides)
{
    VL_REQUIRE_PG();
    EXPECT_EQ(CheckAccess("CONFIGVIEW", false, {}), 3);
    ASSERT_NE(RightsTable, nullptr) << "loaded by the first check";
    EXPECT_EQ(RightsTable->FieldCount(), 9);
    EXPECT_FALSE(AccessDenied("CONFIGVIEW  ", "@")) << "the code is trimmed";
    EXPECT_TRUE(HasAccess("ISTORICPRETURI", "@"));
    EXPECT_FALSE(HasAccess("CONFIGGRILE", "grila"));
    EXPECT_THAT(Shown.List, IsEmpty()) << "HasAccess only traces";
    EXPECT_TRUE(AccessDenied("CONFIGGRILE", "grila"));
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "ACCES INTERZIS !#________________________#Nu ai dreptul la aceasta optiune.");
    EXPECT_EQ(Shown.List[0].Caption, "Sistem de securitate");
    EXPECT_TRUE(AccessDenied("NECUNOSCUT", "x")) << "a code not in the table is denied";
    EXPECT_FALSE(AccessDenied("", "x"));
    EXPECT_TRUE(HasAccess("", "x"));
    EXPECT_THAT(Denials(), ElementsAre("Denied:Configurare grile (grila)", QString(13, QChar(0xAF)),
                                       "Denied:Configurare grile (grila)", QString(13, QChar(0xAF)),
                                       "Denied:NECUNOSCUT (x)", QString(13, QChar(0xAF))));
    EXPECT_EQ(RightsFunctionName("CONFIGVIEW"), "Configurare view");
    EXPECT_EQ(RightsFunctionName("ALTUL"), "ALTUL");
}

TEST_F(Rights, TheStatusControlsShowTheOptionAndComeBackToRest)
{
    VL_REQUIRE_PG();
    RightsStatusControl = Status;
    RightsOptionControl = Option;
    RightsStatusText = "Gata";
    EXPECT_EQ(CheckAccess("CONFIGVIEW", true, "Meniu.View"), 3);
    EXPECT_EQ(Status->Caption(), "Meniu.View");
    EXPECT_EQ(Option->Caption(), "Optiune Configurare view");
    CheckAccess("ISTORICPRETURI", true, "?");
    EXPECT_EQ(Status->Caption(), "Meniu.View") << "\"?\" keeps the status";
    EXPECT_EQ(Option->Caption(), "") << "a function without a name row has nothing to show";
    AccessDenied("CONFIGVIEW", "@");
    EXPECT_EQ(Option->Caption(), "") << "\"@\" updates nothing";
    EXPECT_EQ(Status->Caption(), "Gata") << "but the status comes back to rest";
}

TEST_F(Rights, AReloadReplacesTheTable)
{
    VL_REQUIRE_PG();
    LoadUserRights(8);
    EXPECT_EQ(CheckAccess("CONFIGVIEW", false, {}), 2);
    EXPECT_EQ(CheckAccess("CONFIGGRILE", false, {}), 0);
    FreeUserRights();
    EXPECT_EQ(RightsTable, nullptr);
}

TEST_F(Rights, TheOracleCursorOfTheFixtureFillsTheSameTable)
{
    VL_REQUIRE_PG();
    IsPostgres = false;   // the procedure road, served by the document model's rights function
    LoadUserRights(7);
    IsPostgres = true;
    ASSERT_NE(RightsTable, nullptr);
    EXPECT_EQ(CheckAccess("CONFIGVIEW", false, {}), 3);
    EXPECT_EQ(CheckAccess("CONFIGGRILE", false, {}), 2);
    EXPECT_EQ(RightsFunctionName("CONFIGGRILE"), "Configurare grile");
    EXPECT_THAT(Trace(), testing::Contains(Rx("crono=\\d\\d:\\d\\d:\\d\\d\\d End GetDrepturi ")));
}

TEST(RightsOracle, AreLoadedThroughTheRightsProcedureAndTimed)
{
    vltest::TUnits Units("Forms");
    ResetCoreState();
    OracleScript Ora("OWNERX");
    TFDScript &Script = Ora.Script;
    Window(true, false);
    Script.On("ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER")
        .Describes({{"P_CURSOR", ptOutput, ftCursor, 0}, {"P_USER", ptInput, ftBCD, 0}})
        .Returns({"CODEXTERNFUNCTIE", "ACCES", "PROT", "DENFUNCTIE"}, {{"CONFIGVIEW", 1, "Vederi", "Configurare view"}});
    CurrentUserId = 7;
    EXPECT_TRUE(HasAccess("CONFIGVIEW", "@"));
    EXPECT_THAT(Script.Log().mid(1), ElementsAre("CALL ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER(7)"));
    EXPECT_THAT(Trace(), testing::Contains(Rx("crono=\\d\\d:\\d\\d:\\d\\d\\d End GetDrepturi ")));
    FreeUserRights();
    CurrentUserId = 0;
    ResetCoreState();
}

}  // namespace
