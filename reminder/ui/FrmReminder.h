#pragma once
// The reminder window the tray program brings up: how many days have passed
// since a book was last opened, a word of advice, and the ways on.

#include "reminder/ReminderProgram.h"
#include "reminder/ui/FrmReminderSettings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace orza {

class SettingsStore;

struct ReminderWindowServices {
    ReminderServices reminder;
    const SettingsStore* settings = nullptr; // where the main program records its folder
    LaunchProgram launch;                    // starts the main program
    // Shows the settings window modally; answers its interval. Empty: the
    // real window.
    std::function<int(QWidget* parent)> settingsWindow;
};

class TFrmReminder final : public QDialog {
    Q_OBJECT

public:
    explicit TFrmReminder(ReminderWindowServices services, QWidget* parent = nullptr);

    int Days() const { return m_days; }
    QLabel* Headline() const { return m_headline; }
    QLabel* Advice() const { return m_advice; }
    QPushButton* LaunchButton() const { return m_launch; }
    QPushButton* LaterButton() const { return m_later; }
    QPushButton* SettingsButton() const { return m_settingsButton; }

    // The button actions.
    void LaunchNow();
    void Later();
    void OpenSettings();

private:
    ReminderWindowServices m_services;
    int m_interval = 1;
    double m_lastOpened = 0;
    int m_days = 0;
    QLabel* m_headline = nullptr;
    QLabel* m_advice = nullptr;
    QPushButton* m_launch = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_settingsButton = nullptr;
};

} // namespace orza
