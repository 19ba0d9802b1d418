/*
 * Keeps the tray program and its desktop autostart entry in step with the reminder interval.
 * ReminderProgram resolves the program and entry paths from folders normalised to end in "/". It
 * launches through the injected LaunchProgram and asks a running tray program to quit through
 * Instance. NoteBookOpened and ApplyReminderInterval first rewrite the preference file. They then
 * start or stop the program and add or remove the entry to match the interval.
 */
#include "reminder/ReminderProgram.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Instance.h"
#include "reminder/ReminderPrefs.h"

namespace orza {

namespace {

// An empty folder stays empty, so Start and ShortcutPath can still recognise an unknown folder as
// missing.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// An argument is left bare only when it is non-empty and free of every reserved character; an
// empty argument becomes a quoted empty string.
std::string DesktopExecArgument(std::string_view argument)
{
    bool plain = !argument.empty();
    for (const char c : argument) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '"' || c == '\'' || c == '\\' || c == '>' ||
            c == '<' || c == '~' || c == '|' || c == '&' || c == ';' || c == '$' || c == '*' ||
            c == '?' || c == '#' || c == '(' || c == ')' || c == '`' || c == '%' || c == '=')
            plain = false;
    }
    if (plain)
        return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    quoted += '"';
    // The desktop entry format escapes backslashes once more in its values.
    std::string entry;
    for (const char c : quoted) {
        if (c == '\\')
            entry += '\\';
        entry += c;
    }
    return entry;
}

ReminderProgram::ReminderProgram(FileOps& files, Instance* instance, std::string programFolder,
                                 std::string autostartFolder, LaunchProgram launch)
    : m_files(files),
      m_instance(instance),
      m_programFolder(WithSeparator(std::move(programFolder))),
      m_autostartFolder(WithSeparator(std::move(autostartFolder))),
      m_launch(std::move(launch))
{
}

std::string ReminderProgram::ProgramPath() const
{
    return m_programFolder + kReminderProgramFile;
}

std::string ReminderProgram::ShortcutPath() const
{
    return m_autostartFolder.empty() ? std::string() : m_autostartFolder + kReminderAutostartFile;
}

bool ReminderProgram::Start()
{
    // Each failed check answers false without a message. The program starts with no arguments and
    // with the program folder as its working folder.
    if (!m_launch || m_programFolder.empty() || !m_files.FileExists(ProgramPath()))
        return false;
    return m_launch(ProgramPath(), {}, m_programFolder);
}

void ReminderProgram::Stop()
{
    if (m_instance)
        m_instance->QuitTrayProgram();
}

bool ReminderProgram::StartupShortcutExists() const
{
    return !ShortcutPath().empty() && m_files.FileExists(ShortcutPath());
}

std::string ReminderProgram::AutostartEntry() const
{
    // Path= gets the folder without its trailing "/", while a root "/" is kept whole; unlike Exec,
    // this value is not quoted.
    std::string folder = m_programFolder;
    if (folder.size() > 1)
        folder.pop_back();
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + std::string(kReminderTip) + "\n"
           "Comment=Orza家計簿の三日坊主防止機能\n"
           "Exec=" + DesktopExecArgument(ProgramPath()) + "\n"
           "Path=" + folder + "\n"
           "Icon=" + kIconName + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Turning off answers false when there was no entry to delete. Turning on leaves an existing entry
// untouched, whatever its text, and creates the autostart folder before writing.
bool ReminderProgram::SetStartupShortcut(bool on)
{
    const std::string path = ShortcutPath();
    if (path.empty())
        return false;
    if (!on) {
        if (!m_files.FileExists(path))
            return false;
        return m_files.DeleteFile(path).ok();
    }
    if (m_files.FileExists(path))
        return true;
    if (!m_files.CreateFolders(m_autostartFolder))
        return false;
    return m_files.WriteFileAtomic(path, AutostartEntry()).ok();
}

// Example: Interval 3 and now 45000.25 write LastOpened 45000.25 and DueAt 45003.25; with no file,
// the main-program default Interval 1 is used. The write's result is not checked, so the program
// is started or stopped regardless.
void NoteBookOpened(ReminderProgram& program, FileOps& files, const std::string& reminderFolder,
                    const Clock& clock)
{
    const ReminderPrefs prefs = ReadReminderPrefs(files, reminderFolder, clock);
    const double now = clock.Now();
    WriteReminderPrefs(files, reminderFolder, prefs.Interval, now, now + prefs.Interval);
    // Intervals below 1 stop the tray program and drop its autostart entry.
    if (prefs.Interval < 1) {
        program.Stop();
        program.SetStartupShortcut(false);
    } else {
        program.Start();
        program.SetStartupShortcut(true);
    }
}

// The last opening is kept, so the new interval counts from it: LastOpened 45000.5 with interval 7
// gives DueAt 45007.5. Here any interval other than 0 starts the program.
void ApplyReminderInterval(ReminderProgram& program, FileOps& files,
                           const std::string& reminderFolder, const Clock& clock, int interval)
{
    const ReminderPrefs prefs = ReadReminderPrefs(files, reminderFolder, clock);
    WriteReminderPrefs(files, reminderFolder, interval, prefs.LastOpened,
                       prefs.LastOpened + interval);
    if (interval != 0) {
        program.Start();
        program.SetStartupShortcut(true);
    } else {
        program.Stop();
        program.SetStartupShortcut(false);
    }
}

} // namespace orza
