#pragma once
// How the program starts: the mode chosen from the command line, the title
// other copies know it by, and what to do when a copy already runs.

#include "platform/Instance.h"

#include <string>
#include <string_view>
#include <vector>

namespace orza {

enum class StartMode { Normal, Install, Uninstall, SetupReminder, Reminder };

inline constexpr std::string_view kMainProgramTitle = "Orza家計簿";
inline constexpr std::string_view kReminderTitle = "raveruvad for Orza家計簿";
inline constexpr std::string_view kAlreadyRunningMessage =
    "現在実行中のOrza家計簿を一旦終了してから、\rもう一度このインストールプログラムを実行してください";

// Only the first argument counts, compared byte for byte; anything unknown,
// also a known word in other letter case, is a normal start.
StartMode StartModeFromArgument(std::string_view firstArgument);
// arguments: the command line without the program name.
StartMode StartModeFromArguments(const std::vector<std::string>& arguments);
StartMode StartModeFromArgv(int argc, const char* const* argv);

std::string_view ApplicationTitle(StartMode mode);

// What the look-up for running copies found. A look-up stops at its first
// find, so a later field stays false once an earlier one is true.
struct RunningCopies {
    bool installer = false;   // another installation is under way
    bool mainProgram = false; // the main program runs
    bool modeWindow = false;  // the reminder window of this mode is already open
};

enum class StartAction {
    ShowAlreadyRunningError, // kAlreadyRunningMessage: error, OK, help context 0
    ActivateInstaller,       // bring the running installation to the front
    ActivateMainProgram,     // bring the running main program to the front
    End,                     // end without creating anything
    RunMode,                 // go on: create the window of the mode (or run it)
};

// The steps to take, in order; the last is End or RunMode.
std::vector<StartAction> DecideStart(StartMode mode, const RunningCopies& found);

// Looks for running copies in the order that matters for the mode, claiming
// this mode's roles on the way so that two copies started at the same instant
// cannot both go on. Roles this process holds after the call are exactly
// those of a start that goes on.
RunningCopies LookForRunningCopies(StartMode mode, Instance& instance);

// LookForRunningCopies followed by DecideStart; when the start ends, every
// role claimed on the way is given back before anything is shown.
std::vector<StartAction> PlanStart(StartMode mode, Instance& instance);

} // namespace orza
