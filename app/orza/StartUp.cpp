/*
 * Starts the windowed program once its mode is known. RunStart sets the display name and works
 * through the actions PlanStart returns: an error dialog or activating another copy does not stop
 * the list, while End returns 0 at once. Only when the list runs out are the help hooks connected
 * and RunMode called. RunMode keeps a handler that brings the most fitting window forward on each
 * activation request, then runs the mode's window. The normal mode builds its services on
 * RunBookSelection's stack and hands them, through the callbacks in SelectBookSetup, to the book
 * selection window, whose finished signal ends the event loop.
 */
#include "app/orza/StartUp.h"

#include "books/ui/FrmChangeDataFolder.h"
#include "books/ui/FrmInst.h"
#include "books/ui/FrmSelectBook.h"
#include "credit/CardSettlements.h"
#include "ledger/ui/MainUnit.h"
#include "online/Notices.h"
#include "online/ui/NoticeView.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/Instance.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtTrash.h"
#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"
#include "reminder/ui/FrmReminderSettings.h"
#include "reminder/ui/LaunchDetached.h"
#include "reminder/ui/ReminderModes.h"
#include "resource/SampleBook.h"
#include "schedule/AutoFillEngine.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

namespace orza {

namespace {

QString ToQString(std::string_view text)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Process tests cannot look into another process's windows; with
// ORZA_TEST_TRACE=1 the start reports its milestones on stdout instead.
void Trace(const char* event)
{
    // Read once on the first call, so a later change to the environment has no effect. The flush
    // lets the test read each line as soon as it is written.
    static const bool enabled = qEnvironmentVariableIntValue("ORZA_TEST_TRACE") == 1;
    if (!enabled)
        return;
    std::fprintf(stdout, "orza: %s\n", event);
    std::fflush(stdout);
}

// Prefers an open modal dialog, then the visible main window, then the first visible top-level
// widget. With none of these it returns mainWindow, which may be null and is then ignored by
// BringToFront.
QWidget* WindowToActivate(QWidget* mainWindow)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // The book selection window hides while books are open: their windows
    // come first then.
    if (mainWindow != nullptr && mainWindow->isVisible())
        return mainWindow;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return widget;
    }
    return mainWindow;
}

void BringToFront(QWidget* window)
{
    if (window == nullptr)
        return;
    // Restoring from minimised keeps a maximised window maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// The normal start: the book selection window owns the run and ends it.
int RunBookSelection(Prompts& prompts, Instance& instance, QPointer<QWidget>& mainWindow)
{
    // These objects live until RunBookSelection returns, past the event loop. The callbacks below
    // capture them by reference, so no callback may run after that.
    LocalFileOps files;
    SystemClock clock;
    QtTrash trash;
    XdgFixedFolders folders;
    const FixedFolderPaths& paths = InitFolderPaths(folders);
    IniSettingsStore settings(files, paths.settingsFile);
    // The help of the message dialogs lives with the prompts; the windows of
    // the books get a viewer of their own for their help buttons.
    HelpViewer help;
    // The tray program lives beside this program; each book opening moves
    // the reminder on and looks for notices.
    ReminderProgram reminder(files, &instance, folders.SpecialFolder(FolderKind::ProgramFolder),
                             folders.SpecialFolder(FolderKind::Autostart), TrayProgramLauncher());
    const std::string reminderFolder = ReminderFolder(paths, files);
    QtHttp http;
    // Held in a unique_ptr so it can be destroyed before the selection window at the end of the
    // run.
    auto updateChecks = std::make_unique<UpdateChecks>(http, files, &settings,
                                                       ProgramBuildFromVersion(ORZA_VERSION_TEXT));

    // Every book knows the holidays and writes its automatic entries.
    BookExtensions extensions;
    RegisterSchedule(extensions);

    // Stays null until the window is constructed below. Every callback that reads it captures the
    // variable by reference and sees the pointer once it is set.
    TFrmSelectBook* selection = nullptr;
    SelectBookSetup setup;
    setup.folders = &folders;
    setup.services = ProgramBookServices(files, prompts, clock, &trash, extensions);
    setup.settings = &settings;
    setup.help = &help;
    setup.sampleArchive = [] { return resource::SampleBook(); };
    // Each book window gets a host built from the shared services and the selection window's
    // backup settings. A TfrmMain also receives the selection's card readers, which readBack
    // copies out again when it closes.
    setup.windowFactory = [&](TORZA_Book& book,
                              std::function<void(BookWindow*)> onClosed) -> BookWindow* {
        MainWindowHost host;
        host.services.prompts = &prompts;
        host.services.help = &help;
        host.services.settings = &settings;
        host.services.backupSettings = &selection->BackupSettings();
        host.services.autoBackupFolder = selection->Books().AutoBackupPath();
        host.openBook = [&selection] { selection->ShowSelection(); };
        host.about = [&selection] { selection->ShowVersion(); };
        host.openBackupFolder = [&selection] { selection->OpenAutoBackupFolder(); };
        BookWindow* opened = MainWindowFactory(std::move(host))(book, std::move(onClosed));
        if (auto* main = dynamic_cast<TfrmMain*>(opened))
            main->ExternalReaders() = selection->Books().CardReaders();
        return opened;
    };
    setup.refreshTitle = [](BookWindow& opened) {
        if (auto* main = dynamic_cast<TfrmMain*>(&opened))
            main->UpdateTitle();
    };
    setup.readBack = [](BookWindow& closed) {
        BookWindowResult result;
        if (auto* main = dynamic_cast<TfrmMain*>(&closed)) {
            result.cardReaders = main->ExternalReaders();
            result.noticesSeen = main->NoticesOpened();
            result.restoreRequested = main->RestoreRequested();
            result.changeDataFolderRequested = main->ChangeDataFolderRequested();
        }
        return result;
    };

    setup.firstShown = [&reminder] { reminder.Start(); };
    // Every book opening is noted for the reminder, but only a TfrmMain starts update checks. The
    // QPointer turns null if the window is destroyed, so a notice arriving later does not touch a
    // freed window.
    setup.bookOpened = [&](TORZA_Book&, BookWindow& opened) {
        NoteBookOpened(reminder, files, reminderFolder, clock);
        auto* main = dynamic_cast<TfrmMain*>(&opened);
        if (!main)
            return;
        QPointer<TfrmMain> guard(main);
        updateChecks->StartFor(
            selection->Books(),
            NoticeWindow{main, main->findChild<QTextBrowser*>(QStringLiteral("Browser")),
                         [guard] {
                             if (guard)
                                 guard->ShowPage(MainPage::Notice);
                         }});
    };
    // Both dialogs are modal, built on the stack each time and destroyed when exec returns.
    setup.dialogs.changeDataFolder = [&](QWidget* parent) {
        TfrmChangeDataFolder dialog(selection->Books(), files, prompts, &help, paths, parent);
        dialog.exec();
    };
    setup.dialogs.reminderSettings = [&](QWidget* parent) {
        TFrmReminderSettings dialog(
            ReminderServices{&files, &clock, &prompts, &help, &reminder, reminderFolder}, parent);
        dialog.exec();
    };

    auto window = std::make_unique<TFrmSelectBook>(std::move(setup));
    selection = window.get();
    int exitCode = 0;
    // When the window asks to quit while being built, no event loop runs and the exit code stays
    // 0.
    if (!window->QuitRequested()) {
        // The selection window hides while books are open; the run ends
        // with its exit, not with the last visible window.
        const bool quitOnLast = QApplication::quitOnLastWindowClosed();
        // The previous setting is kept and put back after the loop. The queued connection lets the
        // finished signal's handlers return before the quit is processed.
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(window.get(), &TFrmSelectBook::finished, qApp, &QApplication::quit,
                         Qt::QueuedConnection);
        window->show();
        // Activation requests reach this window only while the loop runs; the pointer is cleared
        // again below.
        mainWindow = window.get();
        Trace("running");
        exitCode = QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(quitOnLast);
    } else {
        Trace("running");
    }
    mainWindow = nullptr;
    // Checks still waiting write into the registry: they go first.
    updateChecks.reset();
    // The selection window goes after the update checks and before the help viewer closes its
    // windows.
    window.reset();
    help.CloseAll();
    return exitCode;
}

int RunMode(StartMode mode, Instance& instance, Prompts& prompts)
{
    QPointer<QWidget> mainWindow;
    // The handler captures mainWindow by reference and is removed below, before mainWindow leaves
    // scope. Requests other than Activate are ignored.
    instance.SetRequestHandler([&mainWindow](InstanceRequest request) {
        if (request != InstanceRequest::Activate)
            return;
        Trace("activation requested");
        BringToFront(WindowToActivate(mainWindow.data()));
    });

    int exitCode = 0;
    switch (mode) {
    case StartMode::Normal:
        exitCode = RunBookSelection(prompts, instance, mainWindow);
        break;
    case StartMode::Install:
        Trace("running");
        exitCode = RunInstallMode(instance, prompts);
        break;
    // The uninstall mode gives no code of its own, so the exit code stays 0.
    case StartMode::Uninstall:
        Trace("running");
        RunUninstallMode(instance, prompts);
        break;
    case StartMode::SetupReminder:
    case StartMode::Reminder: {
        Trace("running");
        // Both reminder modes get a help viewer of their own, whose windows are closed once the
        // window returns.
        HelpViewer help;
        exitCode = RunReminderWindow(mode == StartMode::Reminder ? ReminderWindowKind::Reminder
                                                                 : ReminderWindowKind::Settings,
                                     instance, prompts, &help);
        help.CloseAll();
        break;
    }
    }
    instance.SetRequestHandler({});
    return exitCode;
}

} // namespace

BookServices ProgramBookServices(FileOps& files, Prompts& prompts, const Clock& clock, Trash* trash,
                                 const BookExtensions& extensions)
{
    // The four leading members are set by aggregate initialisation in their declared order. The
    // card rules and extensions are stored as pointers, so extensions must outlive every book
    // given these services.
    BookServices services{&files, &prompts, &clock, trash};
    services.cards = &TheCardRules();
    services.extensions = &extensions;
    // Opening a book on a late month reads every month before it: the files
    // are read and parsed on worker threads while the months are built here.
    services.parallelReads = true;
    return services;
}

int RunStart(StartMode mode, Instance& instance, Prompts& prompts, const HelpHook& help)
{
    QApplication::setApplicationDisplayName(ToQString(ApplicationTitle(mode)));

    // Actions run in the given order. The RunMode action only ends its case, and the mode starts
    // after the loop when no End came first.
    for (const StartAction action : PlanStart(mode, instance)) {
        switch (action) {
        case StartAction::ShowAlreadyRunningError:
            prompts.MessageDialog(std::string(kAlreadyRunningMessage), MsgType::Error, Btn::OK, 0,
                                  0);
            break;
        case StartAction::ActivateInstaller:
            instance.Activate(InstanceRole::Installer);
            break;
        case StartAction::ActivateMainProgram:
            instance.Activate(InstanceRole::MainProgram);
            break;
        case StartAction::End:
            Trace("yielded");
            return 0;
        case StartAction::RunMode:
            break;
        }
    }

    // Either hook may be empty and is then skipped.
    if (help.connect)
        help.connect();
    const int exitCode = RunMode(mode, instance, prompts);
    if (help.closeAll)
        help.closeAll();
    return exitCode;
}

} // namespace orza
