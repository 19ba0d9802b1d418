/*
 * Tests the start-up decision chain: StartModeFromArguments and StartModeFromArgv turn the command
 * line into a StartMode, ApplicationTitle names each mode, and DecideStart maps a mode plus the
 * running copies found to a list of StartAction. PlanStart runs the same look-up against an
 * Instance. FakeInstance answers it from a fixed set of roles held elsewhere and records each
 * claim and look, so the tests can check the order of calls and which roles stay claimed
 * afterwards.
 */
#include "books/StartMode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orza {
namespace {

using A = StartAction;

TEST(StartModeTest, OnlyTheExactFirstArgumentChoosesTheMode)
{
    // One argument list, without the program name, and the mode it must yield.
    struct Case {
        std::vector<std::string> arguments;
        StartMode expected;
    };
    // Only the first argument counts, and only as an exact, case-sensitive word. A trailing space,
    // an empty string or a mode word in second place all give Normal, and with "-uninstall" then
    // "-install" the first wins. The separate check after the loop passes "-install", a NUL and
    // "x" as ten bytes, which must also give Normal.
    const Case cases[] = {
        {{}, StartMode::Normal},
        {{"-install"}, StartMode::Install},
        {{"-uninstall"}, StartMode::Uninstall},
        {{"-SetupReminder"}, StartMode::SetupReminder},
        {{"-Reminder"}, StartMode::Reminder},
        {{"-REMINDER"}, StartMode::Normal},
        {{"-reminder"}, StartMode::Normal},
        {{"-Install"}, StartMode::Normal},
        {{"-setupreminder"}, StartMode::Normal},
        {{"install"}, StartMode::Normal},
        {{"-install "}, StartMode::Normal},
        {{""}, StartMode::Normal},
        {{"-x", "-install"}, StartMode::Normal},
        {{"", "-Reminder"}, StartMode::Normal},
        {{"-uninstall", "-install"}, StartMode::Uninstall},
    };
    for (const Case& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(StartModeFromArguments(c.arguments), c.expected) << shown;

        // argv begins with the program name "orza", so the arguments start at index 1. Both entry
        // points must agree on every case.
        std::vector<const char*> argv{"orza"};
        for (const std::string& argument : c.arguments)
            argv.push_back(argument.c_str());
        EXPECT_EQ(StartModeFromArgv(static_cast<int>(argv.size()), argv.data()), c.expected)
            << shown;
    }
    // Bytes that merely start like a mode word do not count.
    EXPECT_EQ(StartModeFromArgument(std::string_view("-install\0x", 10)), StartMode::Normal);
}

TEST(StartModeTest, ReminderModesGoByTheReminderTitle)
{
    // The three program modes share one title; both reminder modes get the reminder title.
    EXPECT_EQ(ApplicationTitle(StartMode::Normal), "Orza家計簿");
    EXPECT_EQ(ApplicationTitle(StartMode::Install), "Orza家計簿");
    EXPECT_EQ(ApplicationTitle(StartMode::Uninstall), "Orza家計簿");
    EXPECT_EQ(ApplicationTitle(StartMode::SetupReminder), "raveruvad for Orza家計簿");
    EXPECT_EQ(ApplicationTitle(StartMode::Reminder), "raveruvad for Orza家計簿");
}

TEST(StartModeTest, DecisionFollowsTheOrderOfTheLookUp)
{
    struct Case {
        const char* name;
        StartMode mode;
        // The three flags, in order, are: another installer runs, the main program runs, a
        // reminder window is open.
        RunningCopies found;
        std::vector<A> expected;
    };
    // An already-running error is shown only for install and uninstall. An installer found first
    // is activated in preference to a running main program. The reminder modes yield to the main
    // program before they look at their own window.
    const Case cases[] = {
        {"normal, nothing runs", StartMode::Normal, {}, {A::RunMode}},
        {"normal, main runs", StartMode::Normal, {false, true, false},
         {A::ActivateMainProgram, A::End}},
        {"install, nothing runs", StartMode::Install, {}, {A::RunMode}},
        {"install, installer runs", StartMode::Install, {true, false, false},
         {A::ShowAlreadyRunningError, A::ActivateInstaller, A::End}},
        {"install, installer and main run", StartMode::Install, {true, true, false},
         {A::ShowAlreadyRunningError, A::ActivateInstaller, A::End}},
        {"install, main runs", StartMode::Install, {false, true, false},
         {A::ShowAlreadyRunningError, A::ActivateMainProgram, A::End}},
        {"uninstall, nothing runs", StartMode::Uninstall, {}, {A::RunMode}},
        {"uninstall, main runs", StartMode::Uninstall, {false, true, false},
         {A::ShowAlreadyRunningError, A::ActivateMainProgram, A::End}},
        // Only the installer looks for another installer.
        {"uninstall, installer flag", StartMode::Uninstall, {true, false, false}, {A::RunMode}},
        {"normal, installer flag", StartMode::Normal, {true, false, false}, {A::RunMode}},
        {"reminder, main runs", StartMode::Reminder, {false, true, false},
         {A::ActivateMainProgram, A::End}},
        {"reminder, main runs and window open", StartMode::Reminder, {false, true, true},
         {A::ActivateMainProgram, A::End}},
        {"reminder, window open", StartMode::Reminder, {false, false, true}, {A::End}},
        {"reminder, nothing", StartMode::Reminder, {}, {A::RunMode}},
        {"setup, main runs", StartMode::SetupReminder, {false, true, false},
         {A::ActivateMainProgram, A::End}},
        {"setup, window open", StartMode::SetupReminder, {false, false, true}, {A::End}},
        {"setup, nothing", StartMode::SetupReminder, {}, {A::RunMode}},
        // The reminder window check belongs to the reminder modes only.
        {"normal, window flag", StartMode::Normal, {false, false, true}, {A::RunMode}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideStart(c.mode, c.found), c.expected) << c.name;
}

// Roles held by other processes are given up front; records every call.
class FakeInstance final : public Instance {
public:
    // Takes the roles that other processes hold; none of this process's own are held at the start.
    explicit FakeInstance(std::set<InstanceRole> elsewhere) : m_elsewhere(std::move(elsewhere)) {}

    // Records the call, fails for a role held elsewhere, and otherwise adds the role to the ones
    // kept.
    bool Claim(InstanceRole role) override
    {
        m_calls.push_back("claim " + std::string(RoleName(role)));
        if (m_elsewhere.count(role) != 0)
            return false;
        m_mine.insert(role);
        return true;
    }
    // Release is not recorded in calls, so a role given back only shows in mine().
    void Release(InstanceRole role) override { m_mine.erase(role); }
    // A look is recorded but claims nothing.
    bool IsHeldElsewhere(InstanceRole role) override
    {
        m_calls.push_back("look " + std::string(RoleName(role)));
        return m_elsewhere.count(role) != 0;
    }
    // Activation always reports success, and the tray and request hooks do nothing, so only claims
    // and looks shape what PlanStart sees.
    bool Activate(InstanceRole) override { return true; }
    bool QuitTrayProgram() override { return false; }
    void SetRequestHandler(std::function<void(InstanceRequest)>) override {}

    const std::vector<std::string>& calls() const { return m_calls; }
    const std::set<InstanceRole>& mine() const { return m_mine; }

private:
    std::set<InstanceRole> m_elsewhere;
    std::set<InstanceRole> m_mine;
    std::vector<std::string> m_calls;
};

TEST(StartModeTest, LookUpClaimsTheModesRolesInOrderAndKeepsThemOnlyWhenGoingOn)
{
    using R = InstanceRole;
    struct Case {
        const char* name;
        StartMode mode;
        std::set<R> elsewhere;
        std::vector<std::string> calls;
        std::vector<A> actions;
        std::set<R> kept;
    };
    // calls is the exact order of claims and looks. kept is the roles still claimed after
    // PlanStart returns, which must be empty whenever the plan ends the start.
    const Case cases[] = {
        {"normal first", StartMode::Normal, {}, {"claim main"}, {A::RunMode}, {R::MainProgram}},
        {"normal second", StartMode::Normal, {R::MainProgram}, {"claim main"},
         {A::ActivateMainProgram, A::End}, {}},
        {"install first", StartMode::Install, {}, {"claim installer", "claim main"},
         {A::RunMode}, {R::Installer, R::MainProgram}},
        // A second installer stops at the first find and leaves no claim on
        // the main role behind.
        {"install beside installer", StartMode::Install, {R::Installer, R::MainProgram},
         {"claim installer"}, {A::ShowAlreadyRunningError, A::ActivateInstaller, A::End}, {}},
        // The installer role it took on the way is given back.
        {"install beside main", StartMode::Install, {R::MainProgram},
         {"claim installer", "claim main"},
         {A::ShowAlreadyRunningError, A::ActivateMainProgram, A::End}, {}},
        {"uninstall beside main", StartMode::Uninstall, {R::MainProgram}, {"claim main"},
         {A::ShowAlreadyRunningError, A::ActivateMainProgram, A::End}, {}},
        // A reminder never takes the main role, and yields to the main
        // program before it looks at its own window.
        {"reminder first", StartMode::Reminder, {}, {"look main", "claim reminder"},
         {A::RunMode}, {R::Reminder}},
        {"reminder beside main", StartMode::Reminder, {R::MainProgram, R::Reminder},
         {"look main"}, {A::ActivateMainProgram, A::End}, {}},
        {"reminder twice", StartMode::Reminder, {R::Reminder}, {"look main", "claim reminder"},
         {A::End}, {}},
        {"setup twice", StartMode::SetupReminder, {R::ReminderSettings},
         {"look main", "claim reminder-settings"}, {A::End}, {}},
        // The two reminder windows are independent of each other.
        {"setup beside reminder", StartMode::SetupReminder, {R::Reminder},
         {"look main", "claim reminder-settings"}, {A::RunMode}, {R::ReminderSettings}},
    };
    for (const Case& c : cases) {
        // A fresh fake for each case, so neither claims nor recorded calls carry over between
        // cases.
        FakeInstance instance(c.elsewhere);
        EXPECT_EQ(PlanStart(c.mode, instance), c.actions) << c.name;
        EXPECT_EQ(instance.calls(), c.calls) << c.name;
        EXPECT_EQ(instance.mine(), c.kept) << c.name;
    }
}

} // namespace
} // namespace orza
