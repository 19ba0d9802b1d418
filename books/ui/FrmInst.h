#pragma once
// The installation window of "-install": where to install, a description,
// and the button that copies the programs and makes the menu entry.

#include "books/Installation.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace orza {

class Clock;
class FileOps;
class Prompts;
class ReminderProgram;
class SettingsStore;

struct InstallServices {
    FileOps* files = nullptr;            // required
    const Clock* clock = nullptr;        // required
    Prompts* prompts = nullptr;          // required
    SettingsStore* settings = nullptr;   // where the removal is recorded; may be null
    ReminderProgram* reminder = nullptr; // stopped before files are replaced; may be null
    InstallLocations where;
    std::string sourceFolder;            // the folder of the running program
    // Waits that let the user read the status; empty: none (tests).
    std::function<void(int ms)> pause;
};

class TfrmInst final : public QWidget {
    Q_OBJECT

public:
    explicit TfrmInst(InstallServices services, QWidget* parent = nullptr);

    QComboBox* InstallDir() const { return m_folder; }
    QPlainTextEdit* Description() const { return m_description; }
    QPushButton* StartButton() const { return m_start; }
    QCheckBox* DesktopBox() const { return m_desktop; }
    QStatusBar* Status() const { return m_status; }

    void Describe();
    void ChooseFolder();
    // "インストール開始"; the window closes afterwards.
    void Install();

private:
    InstallServices m_services;
    bool m_earlier = false;
    bool m_blink = false;
    QLabel* m_caption = nullptr;
    QComboBox* m_folder = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_start = nullptr;
    QCheckBox* m_desktop = nullptr;
    QStatusBar* m_status = nullptr;
    QWidget* m_startPanel = nullptr;
    QTimer* m_blinkTimer = nullptr;
};

// "-uninstall": asks, stops the tray program, removes what the installation
// recorded and says that it is done. Book data and settings stay.
void RunUninstall(FileOps& files, Prompts& prompts, SettingsStore* settings,
                  ReminderProgram* reminder, const InstallLocations& where,
                  const std::string& programFolder);

} // namespace orza

namespace orza {

class Help;
class Instance;

// The "-install" and "-uninstall" modes: the installation window as the one
// window of the process, or the removal without a window. A QApplication
// must exist.
int RunInstallMode(Instance& instance, Prompts& prompts);
void RunUninstallMode(Instance& instance, Prompts& prompts);

} // namespace orza
