// Typing into the ledger grid of the main window by keyboard alone: cell
// commits reach the book, refused amounts keep the old one, Ctrl+Z and the
// delete command, and what was typed is still there after a save and a
// reopen.

#include "core/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerEdit.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/MainUnit.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/MiniHtml.h"
#include "platform/ScriptedPrompts.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace orza;

namespace {

double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

struct Entry {
    double date;
    std::string shop;
    std::string content;
    Amount expense;
    bool operator==(const Entry&) const = default;
};

// A book in a temporary data folder; windows are opened on it one at a time.
struct Fixture {
    test::TempDir data;
    LocalFileOps files;
    FixedClock clock{D(2024, 3, 15)};
    TORZA_Currencies currencies;
    TORZA_OwnedItems clipboard{&currencies};
    ScriptedPrompts prompts;
    std::unique_ptr<TORZA_Book> book;
    std::unique_ptr<TfrmMain> window;

    Fixture()
    {
        OpenBook();
        book->Options().AutoSave = false;
        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 3, 2);
        edit.Content = "朝食";
        edit.ExpenseAmount = 500 * kAmountScale;
        edit.Account = book->Accounts().First();
        book->ApplyEdit(nullptr, nullptr, false, edit, kEditDate | kEditContent | kEditAmounts | kEditPayment);
        book->SetRecordedRange({2024, 3}, {2024, 3});
        book->SetChanged(false);
        ShowWindow();
    }

    void OpenBook()
    {
        TORZA_BookServices services{&files, &prompts, &clock, nullptr};
        book = std::make_unique<TORZA_Book>(data.path(), "テスト", currencies, &clipboard, services);
        book->Open();
        book->SetTrackChanges(true);
    }

    void ShowWindow()
    {
        TMainWindowServices services;
        services.prompts = &prompts;
        services.controlKeyDown = [] { return false; };
        window = std::make_unique<TfrmMain>(services);
        window->SetBook(*book);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Grid()->setFocus();
    }

    THtmlGrid* Grid() const { return window->GridMain(); }

    // Keys go where the keyboard is: the grid or its open editor.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : Grid(), key, modifiers);
    }

    // Enter opens the cursor cell, the text replaces what it held, Enter
    // commits it.
    void Type(const QString& text)
    {
        Key(Qt::Key_Return);
        QLineEdit* editor = Grid()->Editor();
        QVERIFY2(editor, "no editor opened");
        editor->selectAll();
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(editor, text);
        } else {
            // Kana come from the input method as a committed string.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!Grid()->IsEditing());
    }

    // The next entry starts in the date cell of the row below the cursor.
    void NextRow()
    {
        Key(Qt::Key_Down);
        Key(Qt::Key_Home);
    }

    QString Cell(int row, int column) const
    {
        const QString html = Grid()->model()->index(row, column).data().toString();
        return QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
    }

    std::vector<Entry> Entries() const
    {
        std::vector<Entry> entries;
        if (TORZA_Month* month = book->GetMonth({2024, 3}, false, true)) {
            for (const TORZA_Item* item : *month)
                entries.push_back({item->Date(), item->Shop(), item->Content(), item->ExpenseAmount() / kAmountScale});
        }
        return entries;
    }
};

} // namespace

class LedgerTypingTest : public QObject {
    Q_OBJECT

private slots:
    void typingADayOfEntriesThenSavingAndReopening()
    {
        Fixture f;
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColDate);

        // Each commit takes the cursor on to the next cell to fill.
        f.Type(QStringLiteral("10"));
        QCOMPARE(f.Grid()->CurrentColumn(), kColShop);
        f.Type(QStringLiteral("八百屋"));
        QCOMPARE(f.Grid()->CurrentColumn(), kColContent);
        f.Type(QStringLiteral("野菜"));
        QCOMPARE(f.Grid()->CurrentColumn(), kColExpense);
        f.Type(QStringLiteral("1200"));
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColClassification);
        // The classification cell takes no editor yet.
        f.Key(Qt::Key_Return);
        QVERIFY(!f.Grid()->IsEditing());

        f.NextRow();
        QCOMPARE(f.Grid()->CurrentRow(), 2);
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("パン屋"));
        f.Type(QStringLiteral("パン"));
        f.Type(QStringLiteral("300"));

        const std::vector<Entry> typed{
            {D(2024, 3, 2), "", "朝食", 500},
            {D(2024, 3, 10), "八百屋", "野菜", 1200},
            {D(2024, 3, 10), "パン屋", "パン", 300},
        };
        QCOMPARE(f.Entries(), typed);
        QCOMPARE(f.Cell(1, kColShop), QStringLiteral("八百屋"));
        QCOMPARE(f.Cell(2, kColDate), QStringLiteral("〃"));
        QCOMPARE(f.Cell(2, kColExpense), QStringLiteral("300"));
        QVERIFY(f.prompts.asked().empty());

        f.window->Action("pmnSaveActiveBook")->trigger();
        QVERIFY(!f.book->Changed());
        f.window.reset();
        f.OpenBook();
        f.ShowWindow();
        QCOMPARE(f.Entries(), typed);
        QCOMPARE(f.Cell(1, kColContent), QStringLiteral("野菜"));
        QCOMPARE(f.Cell(2, kColContent), QStringLiteral("パン"));
    }

    void badAmountUndoAndDelete()
    {
        Fixture f;
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("八百屋"));
        f.Type(QStringLiteral("野菜"));
        f.Type(QStringLiteral("1200"));
        f.Key(Qt::Key_Left);
        QCOMPARE(f.Grid()->CurrentColumn(), kColExpense);

        // A refused amount is told once and leaves the entry and the cursor.
        f.Type(QStringLiteral("1,5OO"));
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kBadExpressionError});
        QCOMPARE(f.Entries().at(1).expense, Amount{1200});
        QCOMPARE(f.Cell(1, kColExpense), QStringLiteral("1,200"));
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColExpense);

        // Ctrl+Z takes back the last commit only.
        f.Type(QStringLiteral("1500"));
        QCOMPARE(f.Entries().at(1).expense, Amount{1500});
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().at(1).expense, Amount{1200});
        QCOMPARE(f.Cell(1, kColExpense), QStringLiteral("1,200"));
        QCOMPARE(f.Entries().size(), std::size_t{2});

        // Delete asks first (Delete in the classification column is for
        // the classification); No keeps the row.
        f.Key(Qt::Key_Home);
        f.prompts.clear();
        f.prompts.AnswerDialog(Mr::No);
        f.Key(Qt::Key_Delete);
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kDeleteRowQuestion});
        QCOMPARE(f.Entries().size(), std::size_t{2});
        f.prompts.AnswerDialog(Mr::Yes);
        f.Key(Qt::Key_Delete);
        QCOMPARE(f.Entries().size(), std::size_t{1});
        QCOMPARE(f.Cell(1, kColContent), QString());

        // The deletion is one undo step; the popup's item deletes as well.
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().size(), std::size_t{2});
        QCOMPARE(f.Cell(1, kColContent), QStringLiteral("野菜"));
        QVERIFY(f.window->LedgerView()->ShowPopup(1, kColContent, false));
        QAction* deleteItem = nullptr;
        for (QAction* action : f.window->LedgerView()->Popup()->actions()) {
            if (action->text() == QStringLiteral("この行を削除"))
                deleteItem = action;
        }
        QVERIFY(deleteItem && deleteItem->isEnabled());
        f.window->LedgerView()->Popup()->close();
        f.prompts.AnswerDialog(Mr::Yes);
        deleteItem->trigger();
        QCOMPARE(f.Entries().size(), std::size_t{1});

        // Nothing left to undo beyond the book's steps: a beep.
        f.prompts.clear();
        for (int i = 0; i < 10; ++i)
            f.Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.prompts.beeps() > 0);
    }

    void aDateInAnotherMonthFollowsTheEntry()
    {
        Fixture f;
        f.Grid()->SetCurrentCell(0, kColDate);
        f.Type(QStringLiteral("0410"));
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 4}));
        QCOMPARE(f.Cell(f.Grid()->CurrentRow(), kColContent), QStringLiteral("朝食"));
        QVERIFY(f.window->windowTitle().contains(QStringLiteral("2024年4月")));
    }
};

QTEST_MAIN(LedgerTypingTest)
#include "LedgerTypingTest.moc"
