/*
 * Runs the system's tests under a watch for settings they leave changed. Each table entry pairs a
 * name with a function that reads the current value as text, so the table itself stores no values.
 * RunTests reads every entry at the start and end of each test and fails the test when the two
 * texts differ. Pointers are compared by address, so a change inside the object pointed to does
 * not show.
 */
#include "tests/common/testmain.h"
#include "tests/common/units.h"

#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmPersistent.h"
#include "forms/VelmHolderWindow.h"

#include <QHash>

namespace {

// The system's process-wide settings: every one of the globals a test can change, and what the
// message stack remembers beside its window.
const vltest::TSetting SystemSettings[] = {
    VL_SETTING(IsPostgres),
    VL_SETTING(InteractiveMode),
    VL_SETTING(MainConnection),
    VL_SETTING(DatabaseName),
    VL_SETTING(ServerName),
    VL_SETTING(ServerAddress),
    VL_SETTING(ServerPort),
    VL_SETTING(LoginUserName),
    // the password is told apart without being written into the test's output
    {"LoginPassword",
     [] { return QStringLiteral("(%1 characters, hash %2)").arg(LoginPassword.size()).arg(qHash(LoginPassword)); }},
    VL_SETTING(CurrentModule),
    VL_SETTING(OptObj),
    VL_SETTING(Ml),
    VL_SETTING(FrmMainInstall),
    VL_SETTING(FrmLoginInstall),
    VL_SETTING(ConnectionPool),
    VL_SETTING(CurrentUserName),
    VL_SETTING(CurrentLanguage),
    VL_SETTING(ConfigFolder),
    VL_SETTING(DeveloperFolder),
    VL_SETTING(IsRestServer),
    VL_SETTING(RecorderActive),
    VL_SETTING(Profiler),
    VL_SETTING(TestareMode),
    VL_SETTING(PGTestMode),
    VL_SETTING(PGTesterQA),
    VL_SETTING(EditDecimals),
    VL_SETTING(WorkingYear),
    VL_SETTING(WorkingMonth),
    VL_SETTING(NoticeFolder),
    VL_SETTING(TouchScreenMode),
    VL_SETTING(GenerareMode),
    VL_SETTING(AutoClosing),
    VL_SETTING(MultiLanguage),
    VL_SETTING(TranslationEditMode),
    VL_SETTING(HideModeActive),
    VL_SETTING(PpiScale),
    VL_SETTING(ParserExchangeFolder),
    VL_SETTING(LargeFontOption),
    VL_SETTING(NewDesignEnabled),
    VL_SETTING(ApplicationId),
    VL_SETTING(ModuleNumber),
    VL_SETTING(CurrentGroupCode),
    VL_SETTING(StatusInfoControl),
    VL_SETTING(OptionStatusControl),
    VL_SETTING(ExtraStatusControl),
    VL_SETTING(MsgHolder),
    VL_SETTING(TraceSink),
    VL_SETTING(MsgHolderCreated),
    VL_SETTING(MsgHolderTrace),
    VL_SETTING(MsgHolderSQL),
    VL_SETTING(MsgHolderQuiet),
    VL_SETTING(BeepMsgHolder),
    VL_SETTING(AutoSaveMsgHolder),
    VL_SETTING(UseMsgHolder),
    VL_SETTING(MsgHolderAB),
    VL_SETTING(MsgHolderW),
    VL_SETTING(MsgHolderH),
    VL_SETTING(MsgHolderT),
    VL_SETTING(MsgHolderL),
    // the layout store the forms read and write: none while VelmPersistent has not run
    {"TVelmPersistenceConfig::ReaderClass",
     [] { return vltest::SettingText(TVelmPersistenceConfig::ReaderClass() != nullptr); }},
    {"TVelmPersistenceConfig::WriterClass",
     [] { return vltest::SettingText(TVelmPersistenceConfig::WriterClass() != nullptr); }},
};

}  // namespace

// StartProgramUnits runs before the first test, so whatever the units set while starting is
// already part of the "before" values and is not held against a test. A fixture's TearDown still
// counts as inside the test: a setting put back there passes, while NewDesignEnabled found true
// and left false is reported as "true before it, false after". The result is 0 only when the run
// succeeds.
int main(int argc, char **argv)
{
    return vltest::RunTests(argc, argv, vltest::StartProgramUnits, SystemSettings);
}
