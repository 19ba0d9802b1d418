#pragma once
// The reminder's settings: how many days without the book before the
// reminder comes, or none at all.

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;

namespace orza {

class Clock;
class FileOps;
class Help;
class Prompts;
class ReminderProgram;

inline constexpr const char* kReminderSettingsCaption = "三日坊主防止機能の設定";
inline constexpr int kReminderHelp = 130;

struct ReminderServices {
    FileOps* files = nullptr;           // required
    const Clock* clock = nullptr;       // required
    Prompts* prompts = nullptr;         // may be null: nothing is shown
    Help* help = nullptr;
    ReminderProgram* program = nullptr; // required for "更新"
    std::string folder;                 // the reminder folder, ending with "/"
};

class TFrmReminderSettings final : public QDialog {
    Q_OBJECT

public:
    explicit TFrmReminderSettings(ReminderServices services, QWidget* parent = nullptr);

    // The interval as read, or as updated by "更新".
    int Interval() const { return m_interval; }

    QComboBox* Selection() const { return m_selection; }
    QPushButton* SetButton() const { return m_set; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void Apply();

    ReminderServices m_services;
    int m_interval = 1;
    QComboBox* m_selection = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace orza
