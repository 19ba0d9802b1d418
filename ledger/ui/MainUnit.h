#pragma once
// The window of one open book: the ledger page with the month view, the tab
// pages of the book's settings, the menus, toolbar and keys of every
// command, and the close sequence with the save question.

#include "books/OrzaBooks.h" // CardReaderSettings
#include "books/BookWindow.h"
#include "core/Amount.h"
#include "core/YearMonth.h"
#include "ledger/CommandTable.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace orza {

class AccountsPanel;
class Help;
class LedgerSurroundings;
class Prompts;
class SettingsStore;
class TfrmCalendar;
class HtmlGrid;
class ClassificationPage;
class LabelMenus;
class ReportHost;
class TfrmCalc;
class LedgerGridView;
class LedgerOutput;
class TORZA_Book;
class TfrmProgress;
enum class SupportListKind;
struct LedgerKeyResult;
struct LedgerLink;
struct BackupConfig;

// What the window reaches outside the book.
struct MainWindowServices {
    Prompts* prompts = nullptr;          // required
    Help* help = nullptr;                // may be null: help commands do nothing
    SettingsStore* settings = nullptr;   // the per-user settings (older column widths); may be null
    // The backup settings the program keeps for the run; null leaves the
    // automatic-backup settings command disabled.
    BackupConfig* backupSettings = nullptr;
    std::string autoBackupFolder;        // where a manual backup's folder question starts
    std::string homePageUrl;             // empty: the home-page command is disabled
    std::string userVoiceUrl;            // the users' suggestion page; empty: its link does nothing
    std::string supportMailAddress;      // empty: the notice page offers no mail link
    // Whether Ctrl is held while a book is set (maintenance mode); the
    // keyboard's state when empty.
    std::function<bool()> controlKeyDown;
};

// Page order of pnlTop.
enum class MainPage { Notice, Ledger, Report, Classification, Accounts, Cards, AutoFill, Holidays };

class TfrmMain final : public QMainWindow, public BookWindow {
    Q_OBJECT

public:
    explicit TfrmMain(MainWindowServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- host events; each may be left unset ----
    std::function<void(TORZA_Book*)> OnCloseBook;
    std::function<void()> OnOpenBook;
    std::function<void()> OnAbout;
    std::function<void()> OnOpenBackupFolder;

    // Handed in before SetBook and read back after the window closed.
    CardReaderSettings& ExternalReaders() { return m_readers; }
    bool RestoreRequested() const { return m_restoreRequested; }
    bool ChangeDataFolderRequested() const { return m_changeDataFolderRequested; }
    bool NoticesOpened() const { return m_noticesOpened; }

    // Shows the book; progress (may be null) is advanced step by step.
    void SetBook(TORZA_Book& book, TfrmProgress* progress = nullptr);
    void InitBookView();
    bool MaintenanceMode() const { return m_maintenance; }

    // ---- the month view ----
    void ShowMonth(int year, int month, bool placeCursor);
    void GoToDate(double date, bool switchToLedger);
    void SelectEntry(const TORZA_Item* entry);
    void ShowEntry(const TORZA_Item* entry);
    void RefreshMonth();
    // Puts a floating classification chooser back on its page.
    void DockChooser();
    void UpdateTitle();
    void PreviousMonth();
    void NextMonth();
    // Opens the jump dialog (modal).
    void JumpToDate();
    // The start-month dialog and its consequences.
    void ChangeStartMonth();
    void ShowPage(MainPage page);
    MainPage CurrentPage() const;
    // "オプションの設定", on its quick summary page from the summary pane's
    // link; "更新" writes the options back and applies them at once.
    void OpenOptions(bool quickSummaryPage = false);

    // ---- BookWindow ----
    QWidget* Widget() override { return this; }
    TORZA_Book* Book() const override { return m_book; }
    bool RequestClose() override;

    // ---- parts of the window, for the program's other windows and tests ----
    QAction* Action(std::string_view commandId) const;
    HtmlGrid* GridMain() const { return m_grid; }
    // The ledger grid's rows and hooks; null before SetBook. Cell editing
    // hooks in here (LedgerGridView::SetEditHook).
    LedgerGridView* LedgerView() const { return m_view.get(); }
    int CursorRow() const;
    QTabWidget* Pages() const { return m_pages; }
    QLabel* DatePanel() const { return m_datePanel; }
    QLabel* BalanceCaptionLabel() const { return m_balanceCaption; }
    QPlainTextEdit* CommonMemo() const { return m_memo; }
    QWidget* LeftPane() const { return m_leftPane; }
    QTableWidget* SummaryGrid() const { return m_summary; }
    QGroupBox* CommonMemoPanel() const { return m_memoPanel; }
    QMenu* GridPopup() const { return m_gridPopup; }
    AccountsPanel* AccountsPage() const { return m_accountsPanel; }
    LedgerSurroundings* Surroundings() const { return m_surroundings; }
    TfrmCalendar* CalendarWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildLedgerPage();
    void BuildCommands();
    void ConnectCommands();
    bool CommandAvailable(const MainCommand& command) const;
    void SetCommandEnabled(std::string_view id, bool enabled);
    void Run(std::string_view id, const std::function<void()>& handler);

    bool OnLedgerPage() const;
    void PageChanged();
    // The one-time balloons of the ledger page, when the window first shows it.
    void OfferFirstUseHints();
    void Maintenance(const std::string& text);
    // One step of the progress window handed to SetBook, if any.
    void AdvanceProgress();
    void PlaceCursor(int row, bool scrollToBottom);
    void ConnectLedgerView();
    bool LedgerCommand(const LedgerKeyResult& decision, int row, int column);
    void OnLedgerLink(int row, const LedgerLink& link);
    void UpdateMonthButtons();
    // Row commands of the Edit menu, the toolbar and the grid popup.
    void CopyRows();
    void UpdateRowCommands(int row);
    void EditInputAssist(SupportListKind kind);
    // The label commands of the Edit menu act on the cursor row's entry.
    bool LabelMenusOnCursorRow();
    // A key on the classification column: the chooser under the cell.
    void ChooseClassification(int row, const QRect& cell, int currentId, const QString& typed);
    // Enter on an amount cell: the calculator with the cell's value.
    void OpenCalculator(int row, int column, Amount value);
    // Ctrl+T: the money transfer dialog on the cursor row.
    void MoveMoney();
    // The report windows and the search window of the book.
    void SetUpReports();
    void OpenReport(int kind);
    // The classification tree as a modal chooser near a widget; nullopt
    // when cancelled.
    std::optional<int> ChooseClassificationModal(QWidget* anchor, int currentId);
    void StoreCommonMemo();
    void ApplyCommonMemoPanel();
    void SetLedgerWidths(const std::vector<int>& widths);
    std::vector<int> LedgerWidths() const;
    void LedgerColumnResized();
    std::vector<int> DefaultLedgerWidths() const;
    std::vector<int> StoredLedgerWidths() const;

    // ---- commands ----
    LedgerOutput& Output();
    // Puts the book's options into effect after the options dialog.
    void ApplyBookOptions(bool fontChanged);
    void SaveBook();
    void MakeBackup();
    void AutoBackupOptions();
    void CloseWithoutSaving();
    void OpenHelp(int context);
    void OpenHomePage();
    // A link of the help panel on the notice page.
    void OnNoticeLink(const QString& link);
    void ToggleLeftPane();
    void ResetGridColumnSize();
    void ResetCommonMemoAreaSize();
    bool CloseQuery();
    void CloseBookView();

    // ---- around the ledger (MainUnitSurroundings.cpp): the left pane and
    // status bar, the accounts page, the day memo, the balance dialogs, the
    // future entries and the calendar window ----
    void BuildSurroundings();
    void SetBookSurroundings();
    // After the displayed month or its entries changed.
    void RefreshSurroundings();
    void SurroundingsCursorMoved(int row, int column);
    // The cursor row's date, else the 1st of the displayed month.
    double CursorDate() const;
    void OpenDayMemoAt(double date);
    void AdjustBalance(int row);
    void ShowFuture();
    void ShowWithdrawalDetail(int row);
    void ShowBalanceMismatch(int row);
    void ShowCalendarWindow();
    void PlaceCalendarWindow(bool followMainWindow);

    MainWindowServices m_services;
    TORZA_Book* m_book = nullptr;
    CardReaderSettings m_readers;
    bool m_maintenance = false;
    TfrmProgress* m_progress = nullptr; // only while SetBook runs
    bool m_restoreRequested = false;
    bool m_changeDataFolderRequested = false;
    bool m_noticesOpened = false;
    bool m_closed = false;
    bool m_firstShown = false;
    bool m_fittingColumns = false;
    // A column grew while the window was hidden: the form follows on show.
    bool m_formFitPending = false;
    bool m_leftPaneMoved = false;
    bool m_memoMoved = false;
    int m_popupColumn = -1;
    int m_classificationChoice = -1;

    std::map<std::string, QAction*, std::less<>> m_actions;
    std::map<CommandMenu, QMenu*> m_menus;

    QTabWidget* m_pages = nullptr;
    QSplitter* m_leftSplitter = nullptr;
    QWidget* m_leftPane = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QTableWidget* m_summary = nullptr;
    QLabel* m_summarySettings = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_infoPanel = nullptr;
    QSplitter* m_memoSplitter = nullptr;
    HtmlGrid* m_grid = nullptr;
    std::unique_ptr<LedgerGridView> m_view;
    std::unique_ptr<LedgerOutput> m_output;
    std::unique_ptr<LabelMenus> m_labelMenus;
    ClassificationPage* m_classificationPage = nullptr;
    QPointer<TfrmCalc> m_calculator;
    int m_calculatorRow = 0;
    int m_calculatorColumn = 0;
    QGroupBox* m_memoPanel = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLabel* m_balanceCaption = nullptr;
    QMenu* m_gridPopup = nullptr;
    LedgerSurroundings* m_surroundings = nullptr;
    AccountsPanel* m_accountsPanel = nullptr;
    QPointer<TfrmCalendar> m_calendarWindow;
    // Declared last so that the report windows go before the rest.
    std::unique_ptr<ReportHost> m_reports;
};

// The window factory the book selection window uses: a TfrmMain per opened
// book with these services and host events, shown at once.
struct MainWindowHost {
    MainWindowServices services;
    std::function<void()> openBook;
    std::function<void()> about;
    std::function<void()> openBackupFolder;
};
BookWindowFactory MainWindowFactory(MainWindowHost host);

} // namespace orza
