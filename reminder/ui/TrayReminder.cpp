/*
 * Runs a reminder that lives in the notification area. The constructor sets up a single-shot tick
 * timer, a single-shot retry timer for adding the icon, and a quit handler on the instance
 * service. SetUp reads the preferences and builds the context menu, and Run starts the first tick
 * and tries to add the icon, which takes the menu built in SetUp. Each Tick rereads the
 * preferences and then quits, launches the main program with "-Reminder", or waits, and rearms its
 * timer unless it quit. Menu actions go through Command, and End stops both timers, hides the icon
 * and emits finished only once.
 */
#include "reminder/ui/TrayReminder.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Instance.h"
#include "platform/Prompts.h"
#include "platform/qt/ProgramIcon.h"
#include "reminder/ReminderPrefs.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace orza {

TOrzaReminder::TOrzaReminder(TrayServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("OrzaReminder"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: each Tick restarts it with kNextTickMs after its work is done, so the next
    // interval counts from the end of the work and ticks never overlap.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TOrzaReminder::Tick);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    // With kTrayRetryMs at 2000 and kTrayRetries at 6, the icon is looked for about 12 seconds
    // after Run before the reminder gives up on it.
    m_retry->setInterval(kTrayRetryMs);
    connect(m_retry, &QTimer::timeout, this, &TOrzaReminder::TryAddIcon);
    if (m_services.instance) {
        // The handler captures this, so the destructor clears it before the object goes away.
        m_services.instance->SetRequestHandler([this](InstanceRequest request) {
            if (request == InstanceRequest::Quit)
                End();
        });
    }
}

TOrzaReminder::~TOrzaReminder()
{
    if (m_services.instance)
        m_services.instance->SetRequestHandler({});
}

bool TOrzaReminder::SetUp()
{
    const ReminderPrefs prefs = ReadReminderPrefs(*m_services.files, m_services.folder,
                                                  *m_services.clock, ReminderReader::TrayProgram);
    // An interval of 0 means the reminder is switched off; no menu is built and the caller gets
    // false.
    if (prefs.Interval == 0)
        return false;

    m_menu = std::make_unique<QMenu>();
    // Each action keeps its command as data and sends its trigger to Command; the command is
    // captured by value so each action keeps its own.
    auto add = [this](const QString& text, TrayCommand command) {
        QAction* action = m_menu->addAction(text);
        action->setData(static_cast<int>(command));
        connect(action, &QAction::triggered, this, [this, command] { Command(command); });
    };
    add(QStringLiteral("Orza家計簿を開く"), TrayCommand::OpenMain);
    m_menu->addSeparator();
    add(QStringLiteral("設定..."), TrayCommand::Settings);
    add(QStringLiteral("raveruvad for Orza家計簿について..."), TrayCommand::About);
    m_menu->addSeparator();
    add(QStringLiteral("終了"), TrayCommand::Quit);
    return true;
}

void TOrzaReminder::Run()
{
    m_timer->start(kFirstTickMs);
    TryAddIcon();
}

void TOrzaReminder::TryAddIcon()
{
    // The trayAvailable service, when set, replaces Qt's own check.
    const bool available = m_services.trayAvailable ? m_services.trayAvailable()
                                                    : QSystemTrayIcon::isSystemTrayAvailable();
    if (!available) {
        // Desktops without a notification area are common here: after the
        // retries the reminder keeps working without its icon.
        if (++m_retries <= kTrayRetries)
            m_retry->start();
        return;
    }
    // The icon is created once; a later call only shows it again.
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(ProgramIcon(), this);
        m_icon->setToolTip(QString::fromUtf8(kReminderTip));
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A plain click (Trigger) pops up the same menu at the cursor, as well as the
                    // context menu.
                    if (reason == QSystemTrayIcon::Trigger && m_menu)
                        m_menu->popup(QCursor::pos());
                });
    }
    m_icon->show();
}

void TOrzaReminder::Tick()
{
    // Tick is public and may run while the timer is still pending; stopping it first leaves a
    // single restart below.
    m_timer->stop();
    // The preferences are reread on every tick, so changes take effect at the next tick without a
    // restart.
    const ReminderPrefs prefs = ReadReminderPrefs(*m_services.files, m_services.folder,
                                                  *m_services.clock, ReminderReader::TrayProgram);
    switch (DecideReminderTick(prefs, m_services.clock->Now())) {
    case ReminderTick::Quit:
        // Returning skips the restart, so no tick follows a quit.
        End();
        return;
    case ReminderTick::StartReminder:
        StartMainProgram({"-Reminder"});
        break;
    case ReminderTick::Wait:
        break;
    }
    // StartReminder and Wait both reach this point, so the reminder keeps ticking after it
    // launches the main program.
    m_timer->start(kNextTickMs);
}

void TOrzaReminder::Command(TrayCommand command)
{
    switch (command) {
    case TrayCommand::OpenMain:
        StartMainProgram({});
        break;
    case TrayCommand::Settings:
        StartMainProgram({"-SetupReminder"});
        break;
    case TrayCommand::About:
        if (m_services.prompts) {
            m_services.prompts->PlatformMessage(
                std::string(kReminderTip) + " Ver 1.00\r家計簿を付け忘れた日が続くとお知らせします。",
                MsgType::Information, Btn::OK);
        }
        break;
    case TrayCommand::Quit:
        End();
        break;
    }
}

void TOrzaReminder::StartMainProgram(const std::vector<std::string>& arguments)
{
    std::string folder = m_services.programFolder;
    // Trailing slashes are trimmed, but a lone "/" is kept: "/opt/x//" becomes "/opt/x", and the
    // program path becomes "/opt/x/" followed by kMainProgramFile.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string program = folder + "/" + kMainProgramFile;
    // A missing file or an empty launch function falls through to the error message, which shows
    // the path that was tried.
    if (m_services.files->FileExists(program) && m_services.launch) {
        m_services.launch(program, arguments, folder);
        return;
    }
    if (m_services.prompts) {
        m_services.prompts->PlatformMessage("『Orza家計簿』が見つかりません。\r" + program,
                                            MsgType::Error, Btn::OK);
    }
}

void TOrzaReminder::End()
{
    // m_ended guards against repeat calls: a quit request, the Quit menu item and a Quit tick can
    // all get here, but finished is emitted once.
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    m_retry->stop();
    if (m_icon)
        m_icon->hide();
    emit finished();
}

} // namespace orza
