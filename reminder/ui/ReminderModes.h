#pragma once
// The two start modes the tray program uses: the reminder window
// ("-Reminder") and the reminder settings window ("-SetupReminder"), each
// the one window of its process.

namespace orza {

class Help;
class Instance;
class Prompts;

enum class ReminderWindowKind { Reminder, Settings };

// A QApplication must exist. Runs until the window closes; answers the exit
// code.
int RunReminderWindow(ReminderWindowKind kind, Instance& instance, Prompts& prompts, Help* help);

} // namespace orza
