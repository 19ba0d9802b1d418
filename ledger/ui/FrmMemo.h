#pragma once
// The day memo window: a month of day memos as a list of days beside the
// editors of the selected day's memo, pre-memo and post-memo and of the
// book's common memo; moves between days and months, searches, jumps the
// ledger to the day and exports the day memos.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/DayMemo.h"
#endif

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;

namespace orza {

class FixedFolders;
class Help;
class HtmlGrid;
class Prompts;
class TORZA_Book;

class TfrmMemo final : public QDialog {
    Q_OBJECT

public:
    // documents: where the export's file is proposed (may be null).
    TfrmMemo(TORZA_Book& book, Prompts* prompts, Help* help, const FixedFolders* documents,
             QWidget* parent = nullptr);
    ~TfrmMemo() override;

    // The ledger goes to the day (the window stays open).
    std::function<void(int year, int month, int day)> OnJump;

    // Shows a month at a day; the month must be one the book holds. Both
    // save the day shown until now first.
    bool ShowMonthAndDay(int year, int month, int day);
    void LoadDay(int day);
    // Writes the editors into the month when they changed.
    void Save();
    void PreviousMonth();
    void NextMonth();
    void DeleteMemo();
    void Jump();
    void Search();
    void Export();
    void SetPreSeparate(bool separate);
    void SetPostSeparate(bool separate);
    bool PreSeparate() const { return m_preSeparate; }
    bool PostSeparate() const { return m_postSeparate; }
    void ToggleCommonPane();
    void ToggleDayPane();

    const DayMemoSession& Session() const { return m_session; }
    bool Modified() const { return m_modified; }
    HtmlGrid* List() const { return m_list; }
    const MemoListSource& ListSource() const { return *m_source; }
    QPlainTextEdit* MemoEditor() const { return m_memo; }
    QPlainTextEdit* PreEditor() const { return m_pre; }
    QPlainTextEdit* PostEditor() const { return m_post; }
    QPlainTextEdit* CommonEditor() const { return m_common; }
    QLabel* MonthLabel() const { return m_monthLabel; }
    QGroupBox* DayPane() const { return m_dayPane; }
    QGroupBox* CommonPane() const { return m_commonPane; }
    QPushButton* DeleteButton() const { return m_delete; }
    QLabel* PreLabel() const { return m_preLabel; }
    QLabel* PostLabel() const { return m_postLabel; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StepMonth(int months);
    void FillList();
    void ApplyColumns();
    void LabelLink(const QString& link, bool pre);
    void StoreWindowPlace();

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Help* m_help;
    const FixedFolders* m_folders;
    DayMemoSession m_session;
    std::unique_ptr<MemoListSource> m_source;
    bool m_modified = false;
    bool m_loading = false;
    bool m_preSeparate = false;
    bool m_postSeparate = false;
    int m_commonClicks = 0;
    int m_dayClicks = 0;

    QLabel* m_monthLabel = nullptr;
    QPushButton* m_delete = nullptr;
    HtmlGrid* m_list = nullptr;
    QSplitter* m_split = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QGroupBox* m_commonPane = nullptr;
    QGroupBox* m_dayPane = nullptr;
    QWidget* m_bottom = nullptr;
    QPlainTextEdit* m_common = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPlainTextEdit* m_pre = nullptr;
    QPlainTextEdit* m_post = nullptr;
    QLabel* m_preLabel = nullptr;
    QLabel* m_postLabel = nullptr;
};

// Opens the memo window on a date of the book, modally, and stores what
// the window changed (column settings, sizes, the common memo) on close.
// The jump hook moves the ledger. Answers the common memo as it was left.
struct MemoWindowHooks {
    std::function<void(int year, int month, int day)> jump;
};
void OpenDayMemo(QWidget* parent, TORZA_Book& book, double date, Prompts* prompts, Help* help,
                 const FixedFolders* documents, const MemoWindowHooks& hooks);

// The book's CR LF line ends for editors, and back, fitted to what the book
// files can hold.
QString MemoTextForEditor(const std::string& stored);
std::string MemoTextForBook(const QString& shown);

} // namespace orza
