/*
 * Sets up real file, clock, folder and settings services for one reminder-mode process and runs
 * the chosen window modally on them. All services are locals of this call, so they outlive the
 * window whose services point into them.
 */
#include "reminder/ui/ReminderModes.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/SettingsStore.h"
#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"
#include "reminder/ui/FrmReminder.h"
#include "reminder/ui/FrmReminderSettings.h"
#include "reminder/ui/LaunchDetached.h"

#include <QApplication>

namespace orza {

int RunReminderWindow(ReminderWindowKind kind, Instance& instance, Prompts& prompts, Help* help)
{
    LocalFileOps files;
    SystemClock clock;
    XdgFixedFolders folders;
    const FixedFolderPaths& paths = InitFolderPaths(folders);
    IniSettingsStore settings(files, paths.settingsFile);
    ReminderProgram program(files, &instance, folders.SpecialFolder(FolderKind::ProgramFolder),
                            folders.SpecialFolder(FolderKind::Autostart), TrayProgramLauncher());

    ReminderServices services{&files, &clock, &prompts, help, &program,
                              ReminderFolder(paths, files)};
    if (kind == ReminderWindowKind::Settings) {
        TFrmReminderSettings window(services);
        window.show();
        window.exec();
        return 0;
    }
    // The main program is started with DetachedLauncher rather than TrayProgramLauncher, so
    // ORZA_NO_TRAY_PROGRAM does not block it. The empty settingsWindow selects the real settings
    // window.
    ReminderWindowServices windowServices{services, &settings, DetachedLauncher(), {}};
    TFrmReminder window(windowServices);
    window.show();
    window.exec();
    // The exit code is 0 whether the window was accepted or rejected.
    return 0;
}

} // namespace orza
