#pragma once
// The tray program: an icon in the notification area with its menu, and a
// timer that reads the reminder's preferences every few minutes and starts
// the main program in reminder mode once the due moment has passed.

#include "reminder/ReminderProgram.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace orza {

class Clock;
class FileOps;
class Instance;
class Prompts;

enum class TrayCommand {
    OpenMain = 1,
    Settings = 3,
    About = 4,
    Quit = 65535,
};

inline constexpr int kTrayRetryMs = 2000;
inline constexpr int kTrayRetries = 6;

struct TrayServices {
    FileOps* files = nullptr;        // required
    const Clock* clock = nullptr;    // required
    Prompts* prompts = nullptr;      // may be null
    Instance* instance = nullptr;    // may be null: no quit requests arrive
    std::string folder;              // the reminder folder, ending with "/"
    std::string programFolder;       // where the main program lives
    LaunchProgram launch;            // required
    // Whether the desktop has a notification area; empty: ask Qt.
    std::function<bool()> trayAvailable;
};

class TOrzaReminder final : public QObject {
    Q_OBJECT

public:
    explicit TOrzaReminder(TrayServices services, QObject* parent = nullptr);
    ~TOrzaReminder() override;

    // Reads the preferences and builds the menu; false when the reminder is
    // switched off, and the program ends at once.
    bool SetUp();
    // Puts the icon into the notification area (retrying while the desktop
    // has none yet) and starts the timer.
    void Run();
    void Tick();
    void Command(TrayCommand command);
    // Starts the main program from the program folder with the arguments.
    void StartMainProgram(const std::vector<std::string>& arguments);

    QMenu* Menu() const { return m_menu.get(); }
    QTimer* Timer() const { return m_timer; }
    QSystemTrayIcon* Icon() const { return m_icon; }

signals:
    // The tray program is to end.
    void finished();

private:
    void TryAddIcon();
    void End();

    TrayServices m_services;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_retry = nullptr;
    int m_retries = 0;
    bool m_ended = false;
};

} // namespace orza
