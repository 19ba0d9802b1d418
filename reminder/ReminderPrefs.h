#pragma once
// The reminder's preferences, shared by the main program (which alone writes
// them) and the tray program: "ReminderPref.txt" in the per-user
// "Orza家計簿" folder, three CP932 lines separated by CR LF: the interval in
// days (0: no reminder), the moment a book was last opened and the moment
// after which the reminder fires, both as day counts with fraction.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Clock;
class FileOps;
struct FixedFolderPaths;

inline constexpr const char* kReminderPrefName = "ReminderPref.txt";

struct ReminderPrefs {
    int Interval = 1;
    double LastOpened = 0;
    double DueAt = 0;
    bool read = false; // the file existed with three lines that read
};

// Which program reads: they fall back to different values when the file is
// not there.
enum class ReminderReader {
    MainProgram, // Interval 1, LastOpened now, DueAt now + 1
    TrayProgram, // Interval 2, DueAt now + 2
};

// The per-user "Orza家計簿/" folder; created when missing (empty when the
// user's data folder is unknown or the folder cannot be made).
std::string ReminderFolder(const FixedFolderPaths& paths, FileOps& files);

// Reads the file. Numbers are read with "." or "," as decimal point, so a
// file written under a locale with a decimal comma reads too. A file that is
// missing, cannot be read, has fewer than three lines or whose dates are not
// numbers counts as not written: the reader's defaults. An interval that is
// not a whole number reads as 2.
ReminderPrefs ReadReminderPrefs(const FileOps& files, const std::string& folder, const Clock& clock,
                                ReminderReader reader = ReminderReader::MainProgram);

// Replaces the file with the three lines; nothing is written when the folder
// does not exist. False when nothing was written.
bool WriteReminderPrefs(FileOps& files, const std::string& folder, int interval,
                        double lastOpened, double dueAt);

// ---- the settings window's interval list ----

struct ReminderChoice {
    const char* text;
    int interval;
};
const std::vector<ReminderChoice>& ReminderChoices();
// The list position of a stored interval; one not in the list shows as the
// third choice.
int ReminderChoicePosition(int interval);
int ReminderChoiceInterval(int position);

// ---- the reminder window ----

// Whole days since the last opening, truncated toward zero.
int DaysSinceOpened(double now, double lastOpened);
// "最後に家計簿を開いてからN日が経過しています。"
std::string ReminderHeadline(int days);
// The advice shown below it, chosen by the number of days.
std::string ReminderAdvice(int days);

// ---- the tray program's timer ----

enum class ReminderTick {
    Quit,          // the reminder is switched off: the tray program ends
    StartReminder, // start the main program in reminder mode
    Wait,          // nothing yet
};

inline constexpr int kFirstTickMs = 50000;
inline constexpr int kNextTickMs = 150000;

// What one tick does with the preferences as the tray program read them.
ReminderTick DecideReminderTick(const ReminderPrefs& prefs, double now);

} // namespace orza
