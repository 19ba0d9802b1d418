#pragma once
// The restore window: the user picks an archive, from the automatic backups
// grouped by book or any file, looks at its header and restores it into the
// data folder.

#include <QDialog>

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orza {

class Help;
class TORZA_Books;
struct BookServices;
class FileOps;
class Prompts;
class Clock;
class Trash;

class TfrmBackup final : public QDialog {
    Q_OBJECT

public:
    // services: files and clock are required; prompts carries every question
    // and message. desktopFolder: where choosing a file starts. help may be
    // null.
    TfrmBackup(TORZA_Books& books, const BookServices& services, Help* help,
               std::string desktopFolder, QWidget* parent = nullptr);
    ~TfrmBackup() override;

    static constexpr int kHelpContext = 72;
    // Asked for before the file chooser opens.
    static constexpr int kChooserHelpContext = 99999;

    // What RestoreArchive answered, or 0 while nothing was restored.
    int RestoreResult() const { return m_restoreResult; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The listing and the archive each way of choosing has selected; kept
    // out of this header, whose includes moc must read.
    struct Choice;
    struct State;

    bool FromAutoBackup() const;
    Choice& Current();
    void UseAutoBackup();
    void UseSpecifiedFile();
    void BookNameChanged(int index);
    void BackupDateChanged(int index);
    void SelectFile();
    // Reads the header of path; tells the user when it names no book.
    Choice Choose(const std::string& path);
    void ShowChoice();
    void Restore();
    void Tell(const std::string& text);
    double Now() const;

    TORZA_Books& m_books;
    // The services, kept one by one: the struct's header is more than moc
    // can read.
    FileOps* m_files = nullptr;
    Prompts* m_prompts = nullptr;
    const Clock* m_clock = nullptr;
    Trash* m_trash = nullptr;
    Help* m_help = nullptr;
    std::string m_desktopFolder;
    std::unique_ptr<State> m_state;
    int m_restoreResult = 0;
    bool m_shownOnce = false;

    QRadioButton* m_fromAutoBackup = nullptr;
    QRadioButton* m_specifyFile = nullptr;
    QComboBox* m_bookName = nullptr;
    QComboBox* m_backupDate = nullptr;
    QPushButton* m_selectFile = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLabel* m_headerName = nullptr;
    QLabel* m_headerCreated = nullptr;
    QLabel* m_headerPeriod = nullptr;
    QLabel* m_headerVersion = nullptr;
    QPushButton* m_yes = nullptr;
};

} // namespace orza
