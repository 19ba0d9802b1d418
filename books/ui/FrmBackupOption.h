#pragma once
// The automatic-backup settings window: whether automatic backups are made,
// how many archives per book are kept, and whether thinned-out archives go
// to the wastebasket. It edits the settings the program keeps for the run.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace orza {

class Help;
struct BackupConfig;

class TfrmBackupOption final : public QDialog {
    Q_OBJECT

public:
    // settings: changed on OK only. help may be null.
    TfrmBackupOption(BackupConfig& settings, Help* help, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 68;

public slots:
    void accept() override;

private:
    void DoBackupToggled(bool checked);

    BackupConfig& m_settings;
    Help* m_help = nullptr;
    QCheckBox* m_doBackup = nullptr;
    QComboBox* m_numBackupStock = nullptr;
    QCheckBox* m_moveToTrash = nullptr;
};

} // namespace orza
