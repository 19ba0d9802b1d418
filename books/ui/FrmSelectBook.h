#pragma once
// The first window of a normal start and the owner of the whole run: it
// holds the book registry, lists the books, opens each in its own main
// window, creates, renames, deletes and reorders books and ends the program
// in order.

#include "books/BackupMaker.h"
#include "books/FormList.h"
#include "books/OrzaBooks.h"
#include "books/BookWindow.h"
#include "core/OrzaBook/OrzaBook.h"
#include "platform/Prompts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace orza {

class FixedFolders;
class Help;
class SettingsStore;
class TORZA_Books;

// The dialogs the selection window opens. Each one left empty gets the real
// dialog; tests answer them without showing anything.
struct SelectBookDialogs {
    struct PasswordAnswer {
        std::string password;
        bool showCharacters = false; // the box "パスワードを隠さない"
    };
    // Entry mode; nullopt on cancel.
    std::function<std::optional<PasswordAnswer>(QWidget* parent, bool hideCharacters)> password;
    // The name of a new book; nullopt for "やめる". Asked again after a
    // refused name, with what was typed.
    std::function<std::optional<std::string>(QWidget* parent,
                                             const std::vector<std::string>& choices,
                                             const std::string& typed)>
        newBookName;
    // The chosen line of the template list (0: the standard tree).
    std::function<int(QWidget* parent, const std::vector<std::string>& items)> pickTemplate;
    // False when the user asked to go back to the book list.
    std::function<bool(QWidget* parent)> sampleMessage;
    // True when "今後この警告を表示しない" was ticked.
    std::function<bool(QWidget* parent)> screenModeWarning;
    std::function<void(QWidget* parent)> version;
    // Restore from a backup archive; the list is refilled afterwards.
    std::function<void(QWidget* parent, TORZA_Books& books)> restore;
    std::function<void(QWidget* parent)> changeDataFolder;
    std::function<void(QWidget* parent)> reminderSettings;
    // Shows a folder in the file manager.
    std::function<void(const std::string& folder)> showFolder;
};

// What a main window hands back when it closes.
struct BookWindowResult {
    std::optional<CardReaderSettings> cardReaders;
    bool noticesSeen = false;
    bool restoreRequested = false;
    bool changeDataFolderRequested = false;
};

struct SelectBookSetup {
    const FixedFolders* folders = nullptr;   // required
    BookServices services;             // files, prompts, clock required
    SettingsStore* settings = nullptr;       // the per-user settings; may be null
    Help* help = nullptr;
    BookWindowFactory windowFactory;        // required to open books
    // Reads a closing main window's results; empty: windows hand back nothing.
    std::function<BookWindowResult(BookWindow& window)> readBack;
    // Lets an open main window show its book's new name; empty: the window
    // title becomes the name.
    std::function<void(BookWindow& window)> refreshTitle;
    // The sample book's archive; empty: no sample is installed.
    std::function<std::string_view()> sampleArchive;
    // Called once when the window is first shown, and after every book
    // opening with the opened book's window; each may be left empty.
    std::function<void()> firstShown;
    std::function<void(TORZA_Book& book, BookWindow& window)> bookOpened;
    SelectBookDialogs dialogs;
};

class TFrmSelectBook final : public QWidget {
    Q_OBJECT

public:
    explicit TFrmSelectBook(SelectBookSetup setup, QWidget* parent = nullptr);
    ~TFrmSelectBook() override;

    // The registry asked the program to end while this window was created
    // (data of a newer version, a missing data folder the user did not
    // replace); the caller ends without running it.
    bool QuitRequested() const { return m_quitRequested; }

    TORZA_Books& Books() { return *m_books; }
    const TORZA_FormList& Forms() const { return m_forms; }
    BackupConfig& BackupSettings() { return m_backup; }
    const BackupConfig& BackupSettings() const { return m_backup; }

    // The list and its buttons, under the names of their actions.
    QListWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* CloseButton() const { return m_close; }
    QCheckBox* AutoOpenBox() const { return m_autoOpen; }

    // ---- actions ----
    // Opens the selected book; true when its main window is open now. (A
    // main window reads the Ctrl key itself for its maintenance mode.)
    bool OpenSelected();
    bool CreateNewBook();
    void RenameSelected();
    void DeleteSelected();
    // Moves the selected book one place up (-1) or down (+1).
    void MoveSelected(int delta);
    void RestoreFromBackup();
    void ChangeDataFolder();
    void OpenAutoBackupFolder();
    void ShowVersion();
    // Called by a main window: shows this window with "キャンセル".
    void ShowSelection();
    // The work done once after the first showing (crash marker, screen
    // check, opening the book of last time). Runs from the timer.
    void StartupWork();
    // The exit sequence; false when a book's save was cancelled.
    bool RequestExit();

signals:
    // The orderly exit is done; the program ends.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildWidgets();
    void CompleteDialogs();
    void FillList();
    void SelectRow(int row);
    int SelectedIndex() const;
    bool OpenBook(int index);
    bool CheckPassword(TORZA_Book& book);
    void MainWindowClosed(BookWindow* window);
    void ReleaseAllWindows();
    void RaiseWindowOf(int formIndex);
    void SetCloseButtonForOpenBooks(bool booksOpen);
    void Show(const std::string& text, MsgType type, int buttons, int defaultButton = 0,
              int helpContext = 0);
    Prompts* PromptsOrNull() const { return m_setup.services.prompts; }

    SelectBookSetup m_setup;
    std::unique_ptr<TORZA_Books> m_books;
    TORZA_FormList m_forms;
    BackupConfig m_backup;
    bool m_quitRequested = false;
    bool m_firstShown = false;
    bool m_exited = false;
    QPoint m_dragOffset;

    QListWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_createNew = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_autoOpen = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_changeDataFolder = nullptr;
    QPushButton* m_openAutoBackupFolder = nullptr;
    QPushButton* m_reminderSettings = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace orza
