#pragma once
// Starting a program that lives on after this one, as the reminder and the
// main program start each other.

#include "reminder/ReminderProgram.h"

namespace orza {

// QProcess::startDetached with the argument list and working folder.
LaunchProgram DetachedLauncher();

// The launcher the main program starts the tray program with. With
// ORZA_NO_TRAY_PROGRAM=1 in the environment it starts nothing, so that test
// runs of the main program leave no tray program behind.
LaunchProgram TrayProgramLauncher();

} // namespace orza
