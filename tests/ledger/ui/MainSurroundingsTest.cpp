// The windows around the ledger opened from the real main window on the
// offscreen platform: the day memo (Ctrl+M, Space in the date column), the
// balance adjustment and its undo, the coming payments, the calendar window
// following the cursor, the accounts page and the left pane's summary.

#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/AccountsPanel.h"
#include "ledger/ui/FrmAdjustBalance.h"
#include "ledger/ui/FrmCalendar.h"
#include "ledger/ui/FrmFuture.h"
#include "ledger/ui/FrmMemo.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/LedgerSurroundings.h"
#include "ledger/ui/MainUnit.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestBook.h"
#include "support/TestDates.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orza;
using test::D;

namespace {

// Builds a book with today on 15 March 2024 and three entries: one in February, one in March
// before today and one in March after it. Later tests depend on that placement. It then shows a
// fresh main window on the book, made active, for each test.
struct Fixture : test::TestBook {
    std::unique_ptr<TfrmMain> window;

    Fixture() : TestBook(D(2024, 3, 15))
    {
        book->Options().AutoSave = false;
        AddEntry(D(2024, 2, 10), "", "電気代", 5000 * kAmountScale);
        AddEntry(D(2024, 3, 2), "", "朝食", 500 * kAmountScale);
        AddEntry(D(2024, 3, 20), "", "家賃", 80000 * kAmountScale);
        // Both months count as entered, so the memo jump and the calendar jump into February are
        // accepted.
        book->SetRecordedRange({2024, 2}, {2024, 3});
        // Cleared after the set-up edits, so a later Changed() check sees only what the window
        // itself did.
        book->SetChanged(false);
        MainWindowServices services;
        services.prompts = &prompts;
        // Ctrl is reported as never held while the window opens.
        services.controlKeyDown = [] { return false; };
        window = std::make_unique<TfrmMain>(services);
        window->SetBook(*book);
        window->show();
        QApplication::setActiveWindow(window.get());
        // A failed wait records the failure and leaves the constructor early, with the window
        // still set.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The window is released before the TestBook base is torn down, so it never outlives the book
    // it shows.
    ~Fixture() { window.reset(); }

    // Maps the window's cursor row through the ledger view's rows to its item. The result can be
    // null on a row with no entry, which is why the adjustment test checks it before use.
    const TORZA_Item* CursorEntry() const
    {
        return window->LedgerView()->Rows().Entry(window->CursorRow());
    }

    // The month is dereferenced unchecked, so it must exist for the given month of 2024.
    std::size_t Count(int month) { return book->GetMonth({2024, month}, false, true)->Items().size(); }

    // Runs act while the next modal window of type T is open, then closes it.
    template <typename T>
    bool WithModal(const std::function<void()>& open, const std::function<void(T&)>& act)
    {
        // Polled: the window may process events before the dialog is up.
        bool seen = false;
        // A repeating poll is used rather than one single-shot timer, because the dialog may not
        // yet be the active modal widget the first time a timer fires.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // qobject_cast yields null both when no modal is open and when the modal is of another
            // type, so the poll just waits for the next tick.
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before act runs, so act is applied once to this dialog even if act lets
            // further events be processed.
            poll.stop();
            seen = true;
            act(*dialog);
            // A dialog that act left open is rejected, so the modal loop inside open() ends and
            // open() returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        // After 5 seconds the poll stops and any modal still open is closed, so a dialog that
        // never appears or never closes cannot hang the run. In that case seen stays false and the
        // caller's QVERIFY fails.
        QTimer::singleShot(5000, &poll, [&poll] {
            poll.stop();
            if (QWidget* stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        // open() blocks in the dialog's own event loop, and the poll's timeouts are delivered
        // inside it.
        open();
        // Also covers the case where open() returned without any dialog coming up.
        poll.stop();
        return seen;
    }
};

} // namespace

class MainSurroundingsTest : public QObject {
    Q_OBJECT

private slots:
    void dayMemoOpensOnTheCursorDateAndKeepsItsEdits()
    {
        Fixture f;
        // M1 is the command behind Ctrl+M. It must be enabled before the key is tried.
        QVERIFY(f.window->Action("M1")->isEnabled());
        f.window->GoToDate(D(2024, 3, 2), false);
        // GoToDate put the cursor on 2 March, so the memo opens on that day, as its pane title
        // shows. accept() writes the typed text into the book.
        const bool opened = f.WithModal<TfrmMemo>(
            [&] { QTest::keyClick(f.window->GridMain(), Qt::Key_M, Qt::ControlModifier); },
            [](TfrmMemo& memo) {
                QCOMPARE(memo.DayPane()->title(), QStringLiteral("2024年3月2日のメモ"));
                memo.MemoEditor()->setFocus();
                memo.MemoEditor()->insertPlainText(QStringLiteral("映画"));
                memo.accept();
            });
        QVERIFY(opened);
        // DayNote takes the day of the month, so 2 reads the note of 2 March.
        QCOMPARE(f.book->GetMonth({2024, 3}, false, true)->DayNote(2), std::string("映画"));
        QVERIFY(f.book->Changed());
        // The summary pane shows the new headline.
        const QTableWidget* summary = f.window->SummaryGrid();
        bool headline = false;
        // Column 4 of the summary grid holds the day headline. Any row showing the memo text
        // proves the pane was refreshed after the memo closed.
        for (int row = 0; row < summary->rowCount(); ++row)
            headline = headline || (summary->item(row, 4) && summary->item(row, 4)->text() == QStringLiteral("映画"));
        QVERIFY(headline);

        // Space in the date column opens it too; a jump moves the ledger.
        f.window->GridMain()->SetCurrentCell(f.window->CursorRow(), 0);
        // Space opens the memo only when the cursor is in column 0, hence the SetCurrentCell call
        // first. Inside the memo, moving to 10 February and jumping takes the ledger to February
        // with the cursor on that day's entry.
        const bool again = f.WithModal<TfrmMemo>(
            [&] { QTest::keyClick(f.window->GridMain(), Qt::Key_Space); },
            [](TfrmMemo& memo) {
                memo.ShowMonthAndDay(2024, 2, 10);
                memo.Jump();
                memo.accept();
            });
        QVERIFY(again);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 2}));
        QCOMPARE(f.CursorEntry()->Content(), std::string("電気代"));
    }

    void balanceAdjustmentWritesOneEntryUndoneByOneUndo()
    {
        Fixture f;
        // Creates a new top-level classification, appended as the last child at the first free id.
        // The adjustment entry is filed under it.
        const int unknown = f.book->Classifications()
                                .CreateAt("使途不明", f.book->Classifications().FirstFreeId(), PlaceMode::LastChild,
                                          nullptr)
                                .Id();
        f.window->GoToDate(D(2024, 3, 2), false);
        const std::size_t before = f.Count(3);
        // The target date defaults to the cursor date. The actual balance entered differs from the
        // book's, so a difference entry is written. The process-date box is unchecked.
        const bool opened = f.WithModal<TFrmAdjustBalance>(
            [&] { f.window->Action("mnAdjustBalance")->trigger(); },
            [unknown](TFrmAdjustBalance& dialog) {
                QCOMPARE(dialog.TargetDate()->date(), QDate(2024, 3, 2));
                dialog.ActualBalance()->setText(QStringLiteral("1000"));
                dialog.SetClassification(unknown);
                dialog.AddProcessDate()->setChecked(false);
                dialog.accept();
            });
        QVERIFY(opened);
        // Exactly one entry is added to March, and the cursor lands on it.
        QCOMPARE(f.Count(3), before + 1);
        QVERIFY(f.CursorEntry());
        QCOMPARE(f.CursorEntry()->Content(), std::string("帳尻合わせ"));

        // A single undo takes back the whole adjustment, leaving March's count as before.
        f.window->Action("mnUndo")->trigger();
        QCOMPARE(f.Count(3), before);
    }

    void futureWindowListsComingEntriesAndShowsOneInTheLedger()
    {
        Fixture f;
        f.window->GoToDate(D(2024, 2, 10), false);
        // Ctrl+L lists what falls after today. The rent on 20 March qualifies because today is the
        // 15th, even while the ledger shows February.
        const bool opened = f.WithModal<TfrmFuture>(
            [&] { QTest::keyClick(f.window->GridMain(), Qt::Key_L, Qt::ControlModifier); },
            [](TfrmFuture& future) {
                QCOMPARE(future.windowTitle(), QStringLiteral("今後の入金・支払い予定"));
                int rent = -1;
                for (int row = 0; row < future.Grid()->rowCount(); ++row) {
                    if (future.Grid()->item(row, 2) && future.Grid()->item(row, 2)->text() == QStringLiteral("家賃"))
                        rent = row;
                }
                QVERIFY(rent >= 0);
                // Choosing the rent row and showing it moves the ledger from February to March,
                // with the cursor on the rent.
                future.Grid()->setCurrentCell(rent, 0);
                future.ShowCurrentEntry();
                future.accept();
            });
        QVERIFY(opened);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.CursorEntry()->Content(), std::string("家賃"));
    }

    void calendarWindowFollowsTheCursorAndMovesTheLedger()
    {
        Fixture f;
        // The calendar window exists from the start but is hidden.
        QVERIFY(!f.window->CalendarWindow()->isVisible());
        f.window->GoToDate(D(2024, 3, 2), false);
        // Showing the calendar is stored in the book's options as 1, which marks the book changed.
        f.window->Action("mnShowCalender")->trigger();
        TfrmCalendar* calendar = f.window->CalendarWindow();
        QVERIFY(calendar->isVisible());
        QCOMPARE(f.book->Options().ShowCalender, 1);
        QVERIFY(f.book->Changed());
        QCOMPARE(calendar->Calendar()->selectedDate(), QDate(2024, 3, 2));

        // The calendar follows every cursor move, including a move to another month.
        f.window->GoToDate(D(2024, 2, 10), false);
        QCOMPARE(calendar->Calendar()->selectedDate(), QDate(2024, 2, 10));

        // A day after today beeps; an earlier one moves the ledger there.
        calendar->Calendar()->setSelectedDate(QDate(2024, 3, 20));
        calendar->Jump();
        QCOMPARE(f.prompts.beeps(), 1);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 2}));
        calendar->Calendar()->setSelectedDate(QDate(2024, 3, 2));
        calendar->Jump();
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.CursorEntry()->Content(), std::string("朝食"));

        // The size command toggles the large calendar.
        f.window->Action("mnChangeCalenderSize")->trigger();
        QVERIFY(calendar->Large());
        // The calendar goes with the book's window.
        f.window->hide();
        QVERIFY(!calendar->isVisible());
    }

    void accountsPageSummaryPaneAndSkin()
    {
        Fixture f;
        // The accounts page lists one row per account in the book, and the window's balance
        // caption is the same label object as the page's caption.
        f.window->ShowPage(MainPage::Accounts);
        AccountsPanel* accounts = f.window->AccountsPage();
        QVERIFY(accounts && accounts->isVisible());
        QCOMPARE(accounts->AccountList()->count(), f.book->Accounts().Count());
        QCOMPARE(f.window->BalanceCaptionLabel(), accounts->Caption());
        f.window->ShowPage(MainPage::Ledger);

        // The summary of the period around the cursor, with its total.
        f.window->GoToDate(D(2024, 3, 2), false);
        // The summary table's last row is the total, and the grid shows one row per table row. For
        // March the expenses 500 + 80000 give the 80,500 looked for in column 2.
        const SummaryTable& table = f.window->Surroundings()->Summary();
        QVERIFY(!table.rows.empty());
        QVERIFY(table.rows.back().total);
        const QTableWidget* summary = f.window->SummaryGrid();
        QCOMPARE(summary->rowCount(), static_cast<int>(table.rows.size()));
        QVERIFY(summary->item(summary->rowCount() - 1, 2)->text().contains(QStringLiteral("80,500")));

        // A click on the information panel moves to the next skin, a right
        // click back.
        const int skin = f.book->Options().SkinID;
        auto* panel = f.window->findChild<QLabel*>(QStringLiteral("AdvPanelStLabel"));
        QTest::mouseClick(panel, Qt::LeftButton);
        // Skins wrap modulo 17: a left click on skin 16 gives 0, and a right click steps back to
        // the skin the test started with.
        QCOMPARE(f.book->Options().SkinID, (skin + 1) % 17);
        QTest::mouseClick(panel, Qt::RightButton);
        QCOMPARE(f.book->Options().SkinID, skin);
    }
};

// Builds the QApplication and runs each private slot as a test. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(MainSurroundingsTest)
#include "MainSurroundingsTest.moc"
