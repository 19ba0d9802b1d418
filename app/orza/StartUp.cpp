#include "app/orza/StartUp.h"

#include "platform/Instance.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

namespace orza {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Process tests cannot look into another process's windows; with
// ORZA_TEST_TRACE=1 the start reports its milestones on stdout instead.
void Trace(const char* event)
{
    static const bool enabled = qEnvironmentVariableIntValue("ORZA_TEST_TRACE") == 1;
    if (!enabled)
        return;
    std::fprintf(stdout, "orza: %s\n", event);
    std::fflush(stdout);
}

QWidget* WindowToActivate(QWidget* mainWindow)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (mainWindow != nullptr)
        return mainWindow;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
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

void ShowModeNotAvailable(Prompts& prompts)
{
    prompts.MessageDialog(std::string(kModeNotAvailableMessage), MsgType::Information, Btn::OK,
                          0, 0);
}

int RunMode(StartMode mode, Instance& instance, Prompts& prompts)
{
    QPointer<QWidget> mainWindow;
    instance.SetRequestHandler([&mainWindow](InstanceRequest request) {
        if (request != InstanceRequest::Activate)
            return;
        Trace("activation requested");
        BringToFront(WindowToActivate(mainWindow.data()));
    });

    int exitCode = 0;
    switch (mode) {
    case StartMode::Normal: {
        auto window = std::make_unique<QMainWindow>();
        window->setWindowTitle(ToQString(ApplicationTitle(mode)));
        window->resize(800, 600);
        window->show();
        mainWindow = window.get();
        Trace("running");
        exitCode = QApplication::exec();
        break;
    }
    case StartMode::Install:
    case StartMode::Uninstall:
    case StartMode::SetupReminder:
    case StartMode::Reminder:
        Trace("running");
        ShowModeNotAvailable(prompts);
        break;
    }
    instance.SetRequestHandler({});
    return exitCode;
}

} // namespace

int RunStart(StartMode mode, Instance& instance, Prompts& prompts, const HelpHook& help)
{
    QApplication::setApplicationDisplayName(ToQString(ApplicationTitle(mode)));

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

    if (help.connect)
        help.connect();
    const int exitCode = RunMode(mode, instance, prompts);
    if (help.closeAll)
        help.closeAll();
    return exitCode;
}

} // namespace orza
