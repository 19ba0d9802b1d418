#pragma once
// How the main program keeps the tray program going: starting it from the
// program folder, asking it to quit, and its entry in the desktop's autostart
// folder so that it runs from logon.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Clock;
class FileOps;
class Instance;

inline constexpr const char* kReminderProgramFile = "OrzaKakeiboReminder";
inline constexpr const char* kMainProgramFile = "orza";
inline constexpr const char* kReminderTip = "raveruvad for Orza家計簿";
// The autostart entry; its Name is kReminderTip.
inline constexpr const char* kReminderAutostartFile = "orza-kakeibo-reminder.desktop";
// The icon name the installed programs use.
inline constexpr const char* kIconName = "orza-kakeibo";

// Starts a program without waiting for it: program file, arguments, working
// folder. False when it could not be started.
using LaunchProgram = std::function<bool(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingFolder)>;

// An argument of an Exec line of a desktop entry, quoted when it needs to be.
std::string DesktopExecArgument(std::string_view argument);

class ReminderProgram {
public:
    // programFolder and autostartFolder with or without a trailing "/";
    // instance may be null (the tray program is then never asked to quit).
    ReminderProgram(FileOps& files, Instance* instance, std::string programFolder,
                    std::string autostartFolder, LaunchProgram launch);

    // Starts the tray program of the program folder; false when it is not
    // there or did not start.
    bool Start();
    // Asks a running tray program to end; nothing happens when none runs.
    void Stop();
    // Off: removes the autostart entry (true when one was removed). On: true
    // when the entry exists or was written.
    bool SetStartupShortcut(bool on);
    bool StartupShortcutExists() const;

    std::string ProgramPath() const;
    std::string ShortcutPath() const;
    // The text of the autostart entry.
    std::string AutostartEntry() const;

private:
    FileOps& m_files;
    Instance* m_instance;
    std::string m_programFolder;
    std::string m_autostartFolder;
    LaunchProgram m_launch;
};

// After each book opening: the reminder is due Interval days from now, and
// the tray program runs from logon unless the reminder is switched off.
void NoteBookOpened(ReminderProgram& program, FileOps& files, const std::string& reminderFolder,
                    const Clock& clock);

// The settings window's "更新": the new interval counts from the last
// opening; the tray program is started or stopped to match.
void ApplyReminderInterval(ReminderProgram& program, FileOps& files,
                           const std::string& reminderFolder, const Clock& clock, int interval);

} // namespace orza
