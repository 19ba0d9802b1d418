/*
 * Picks the start mode from the first command-line argument and decides what a starting copy does
 * about copies already running. PlanStart is the entry point: LookForRunningCopies claims or tests
 * roles on the shared Instance in an order set by the mode, DecideStart turns what it found into
 * an ordered list of actions ending in End or RunMode, and PlanStart gives every role back when
 * that list ends in End.
 */
#include "books/StartMode.h"

namespace orza {

StartMode StartModeFromArgument(std::string_view firstArgument)
{
    if (firstArgument == "-install")
        return StartMode::Install;
    if (firstArgument == "-uninstall")
        return StartMode::Uninstall;
    if (firstArgument == "-SetupReminder")
        return StartMode::SetupReminder;
    if (firstArgument == "-Reminder")
        return StartMode::Reminder;
    return StartMode::Normal;
}

StartMode StartModeFromArguments(const std::vector<std::string>& arguments)
{
    return arguments.empty() ? StartMode::Normal : StartModeFromArgument(arguments.front());
}

StartMode StartModeFromArgv(int argc, const char* const* argv)
{
    // argv[0] is the program name, so a lone program name or a missing argv is a normal start.
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return StartMode::Normal;
    return StartModeFromArgument(argv[1]);
}

std::string_view ApplicationTitle(StartMode mode)
{
    switch (mode) {
    case StartMode::SetupReminder:
    case StartMode::Reminder:
        return kReminderTitle;
    case StartMode::Normal:
    case StartMode::Install:
    case StartMode::Uninstall:
        break;
    }
    // Normal, install and uninstall starts share the main program's title; only the two reminder
    // modes differ.
    return kMainProgramTitle;
}

namespace {

bool IsInstallation(StartMode mode)
{
    return mode == StartMode::Install || mode == StartMode::Uninstall;
}

bool IsReminder(StartMode mode)
{
    return mode == StartMode::SetupReminder || mode == StartMode::Reminder;
}

InstanceRole ReminderRole(StartMode mode)
{
    return mode == StartMode::SetupReminder ? InstanceRole::ReminderSettings
                                            : InstanceRole::Reminder;
}

} // namespace

std::vector<StartAction> DecideStart(StartMode mode, const RunningCopies& found)
{
    // A found installer counts only for an install start. Example: an install start with the main
    // program running yields ShowAlreadyRunningError, ActivateMainProgram, End, while a normal
    // start yields ActivateMainProgram, End.
    const bool installerFound = mode == StartMode::Install && found.installer;
    if (installerFound || found.mainProgram) {
        std::vector<StartAction> actions;
        if (IsInstallation(mode))
            actions.push_back(StartAction::ShowAlreadyRunningError);
        actions.push_back(installerFound ? StartAction::ActivateInstaller
                                         : StartAction::ActivateMainProgram);
        actions.push_back(StartAction::End);
        return actions;
    }
    // A reminder ends quietly when its own window is already open; the main program running was
    // handled above.
    if (IsReminder(mode) && found.modeWindow)
        return {StartAction::End};
    return {StartAction::RunMode};
}

RunningCopies LookForRunningCopies(StartMode mode, Instance& instance)
{
    RunningCopies found;
    switch (mode) {
    case StartMode::Install:
        // A failed claim means another copy holds the role, so it counts as found; the main role
        // is tried only when no installer was found, which keeps the later fields false after a
        // find.
        found.installer = !instance.Claim(InstanceRole::Installer);
        if (!found.installer)
            found.mainProgram = !instance.Claim(InstanceRole::MainProgram);
        break;
    case StartMode::Normal:
    case StartMode::Uninstall:
        found.mainProgram = !instance.Claim(InstanceRole::MainProgram);
        break;
    case StartMode::SetupReminder:
    case StartMode::Reminder:
        // A reminder yields to the main program but does not keep it from
        // starting, so it only looks and never claims the main role.
        found.mainProgram = instance.IsHeldElsewhere(InstanceRole::MainProgram);
        if (!found.mainProgram)
            found.modeWindow = !instance.Claim(ReminderRole(mode));
        break;
    }
    return found;
}

std::vector<StartAction> PlanStart(StartMode mode, Instance& instance)
{
    std::vector<StartAction> actions = DecideStart(mode, LookForRunningCopies(mode, instance));
    if (actions.back() == StartAction::End) {
        // A copy on its way out must not keep a role while its message is
        // up: the next start would find it instead of the copy that runs.
        instance.Release(InstanceRole::Installer);
        instance.Release(InstanceRole::MainProgram);
        instance.Release(InstanceRole::ReminderSettings);
        instance.Release(InstanceRole::Reminder);
    }
    return actions;
}

} // namespace orza
