// OrzaKakeiboReminder: the tray program that brings the main program back
// when no book has been opened for the chosen number of days.

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/Instance.h"
#include "platform/qt/InstanceQt.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtPrompts.h"
#include "reminder/ui/LaunchDetached.h"
#include "reminder/ui/TrayReminder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The icons live in a static library's resources.
    Q_INIT_RESOURCE(resources);
    QApplication::setApplicationName(QStringLiteral("OrzaKakeiboReminder"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(orza::kReminderTip));
    // The tray program has no window whose closing should end it; the run ends through the tray's
    // finished signal instead.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(orza::ProgramIcon());

    // One tray program per user.
    orza::QtInstance instance;
    // A second copy ends at once with exit code 0, without any message.
    if (!instance.Claim(orza::InstanceRole::TrayProgram))
        return 0;

    orza::QtPrompts prompts;
    orza::LocalFileOps files;
    orza::SystemClock clock;
    orza::XdgFixedFolders folders;
    const orza::FixedFolderPaths& paths = orza::InitFolderPaths(folders);

    orza::TrayServices services;
    services.files = &files;
    services.clock = &clock;
    services.prompts = &prompts;
    services.instance = &instance;
    // With no user data folder known, services.folder keeps its default value.
    if (!paths.userAppDataFolder.empty())
        services.folder = paths.userAppDataFolder + orza::kAppFolderName + "/";
    services.programFolder = QCoreApplication::applicationDirPath().toStdString();
    services.launch = orza::DetachedLauncher();

    orza::TOrzaReminder tray(std::move(services));
    // A tray that fails to set up also ends with 0, before any event loop runs.
    if (!tray.SetUp())
        return 0;
    // Queued, so the quit is processed after the finished signal's handlers return.
    QObject::connect(&tray, &orza::TOrzaReminder::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    tray.Run();
    const int code = QApplication::exec();
    // The claim is given back only after the event loop has ended.
    instance.Release(orza::InstanceRole::TrayProgram);
    return code;
}
