// Typing into the ledger grid of the main window by keyboard alone: cell
// commits reach the book, refused amounts keep the old one, Ctrl+Z and the
// delete command, and what was typed is still there after a save and a
// reopen.

#include "core/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerEdit.h"
#include "ledger/LedgerRowCommands.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "core/OrzaClassification.h"
#include "ledger/ui/FrmCalc.h"
#include "ledger/ui/FrmCopy.h"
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
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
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
    TORZA_CopyBuffer ownClipboard{&currencies};
    // The copy buffer is shared when two books are open side by side.
    TORZA_CopyBuffer* clipboard = &ownClipboard;
    std::string name = "テスト";
    ScriptedPrompts prompts;
    std::unique_ptr<TORZA_Book> book;
    std::unique_ptr<TfrmMain> window;

    explicit Fixture(TORZA_CopyBuffer* shared = nullptr, std::string bookName = "テスト")
        : clipboard(shared ? shared : &ownClipboard), name(std::move(bookName))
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
        book = std::make_unique<TORZA_Book>(data.path(), name, currencies, clipboard, services);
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

    // F2 opens the cursor cell (Enter on an amount opens the calculator),
    // the text replaces what it held, Enter commits it.
    void Type(const QString& text)
    {
        Key(Qt::Key_F2);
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
        // The classification cell takes the chooser, not an editor;
        // Escape gives the keyboard back to the grid.
        f.Key(Qt::Key_Return);
        QVERIFY(!f.Grid()->IsEditing());
        auto* page = f.window->findChild<TClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page && page->ChooserShown());
        QTest::keyClick(page->Tree(), Qt::Key_Escape);
        QVERIFY(!page->ChooserShown());
        QVERIFY(f.Grid()->hasFocus());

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

    void dropDownListsAndBalloons()
    {
        Fixture f;
        TORZA_Account& bank = f.book->Accounts().AddNew("銀行", f.book->Accounts().First()->AccountCurrency());
        f.book->ShopList().Add("八百屋");
        f.book->ShopList().Add("パン屋");

        // The same date as the row above: the balloon says it can be left out.
        f.Type(QStringLiteral("2"));
        const QList<TFrmBalloon*> balloons = f.window->findChildren<TFrmBalloon*>();
        QCOMPARE(balloons.size(), 1);
        QCOMPARE(balloons.front()->Id(), std::string(kSameDateBalloon));
        balloons.front()->close();
        f.Grid()->setFocus();

        // The shop cell offers the shop list; a choice commits and advances.
        QCOMPARE(f.Grid()->CurrentColumn(), kColShop);
        f.Key(Qt::Key_Return);
        QVERIFY(f.Grid()->IsEditing());
        QVERIFY(f.Grid()->IsDropDownVisible());
        QCOMPARE(f.Grid()->DropDownCount(), 2);
        QCOMPARE(f.Grid()->DropDownCurrent(), -1);
        f.Key(Qt::Key_Down);
        f.Key(Qt::Key_Down);
        f.Key(Qt::Key_Return);
        QVERIFY(!f.Grid()->IsEditing());
        QCOMPARE(f.Grid()->CurrentColumn(), kColContent);
        const TORZA_Item* entry = f.window->LedgerView()->Rows().Entry(1);
        QVERIFY(entry);
        QCOMPARE(entry->Shop(), f.book->ShopList()[1]);

        // In the description cell a chosen item fills the editor (Tab acts
        // as Enter) and typing goes on after it.
        f.book->DescriptionMap().SetValue("牛乳", -1);
        f.book->DescriptionMap().SetValue("野菜", -1);
        f.Key(Qt::Key_Return);
        QVERIFY(f.Grid()->IsDropDownVisible());
        f.Key(Qt::Key_Down);
        f.Key(Qt::Key_Tab);
        QVERIFY(f.Grid()->IsEditing());
        QCOMPARE(f.Grid()->EditorText(), QString::fromStdString(f.book->DescriptionMap().KeyAt(0)));
        QTest::keyClicks(f.Grid()->Editor(), QStringLiteral("2"));
        f.Key(Qt::Key_Return);
        QVERIFY(!f.Grid()->IsEditing());
        entry = f.window->LedgerView()->Rows().Entry(1);
        QVERIFY(entry);
        QCOMPARE(entry->Content(), "牛乳2");

        // A key on the account cell opens its list instead of typing; the
        // entry's own account is the chosen item.
        f.Key(Qt::Key_End);
        QCOMPARE(f.Grid()->CurrentColumn(), kColAccount);
        f.Key(Qt::Key_A);
        QVERIFY(f.Grid()->IsEditing());
        QCOMPARE(f.Grid()->EditorText(), QStringLiteral("現金"));
        QVERIFY(f.Grid()->IsDropDownVisible());
        QCOMPARE(f.Grid()->DropDownCurrent(), 0);
        f.Key(Qt::Key_Down);
        f.Key(Qt::Key_Return);
        QVERIFY(!f.Grid()->IsEditing());
        entry = f.window->LedgerView()->Rows().Entry(1);
        QVERIFY(entry);
        QCOMPARE(entry->Account(), &bank);
        QCOMPARE(f.Cell(1, kColAccount), QStringLiteral("銀行"));
    }

    void receiptOfThreeLinesBecomesATotalRow()
    {
        Fixture f;
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("八百屋"));
        f.Type(QStringLiteral("野菜"));
        f.Type(QStringLiteral("300"));
        // The next lines give only a description and an amount: the date
        // and the shop come from the line above, so one receipt forms.
        for (const auto& [content, amount] : {std::pair{"果物", "200"}, std::pair{"牛乳", "150"}}) {
            f.NextRow();
            f.Key(Qt::Key_Right);
            f.Key(Qt::Key_Right);
            QCOMPARE(f.Grid()->CurrentColumn(), kColContent);
            f.Type(QString::fromUtf8(content));
            f.Type(QString::fromUtf8(amount));
        }
        const TORZA_Month* month = f.book->GetMonth({2024, 3}, false, true);
        QVERIFY(month);
        std::vector<const TORZA_Item*> day;
        for (const TORZA_Item* item : *month) {
            if (item->Date() == D(2024, 3, 10))
                day.push_back(item);
        }
        QCOMPARE(day.size(), std::size_t{4});
        QVERIFY(day[0]->GroupId() > 0);
        QCOMPARE(day[0]->GroupCount(), 3);
        QCOMPARE(day[0]->Content(), std::string("レシート合計(3件)"));
        QCOMPARE(day[0]->ExpenseAmount(), Amount{650} * kAmountScale);
        for (std::size_t i = 1; i < day.size(); ++i) {
            QCOMPARE(day[i]->Shop(), std::string("八百屋"));
            QCOMPARE(day[i]->GroupId(), -day[0]->GroupId());
        }
        // The total row is a row of its own above the three lines.
        const int header = f.window->LedgerView()->Rows().RowOf(day[0]);
        QVERIFY(header > 0);
        QCOMPARE(f.window->LedgerView()->Rows().RowOf(day[3]), header + 3);
    }

    void shiftUpAndDownMoveWithinTheDate()
    {
        Fixture f;
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("肉屋"));
        f.Type(QStringLiteral("肉"));
        f.Type(QStringLiteral("500"));
        f.NextRow();
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("魚屋"));
        f.Type(QStringLiteral("魚"));
        f.Type(QStringLiteral("400"));
        QCOMPARE(f.Cell(2, kColContent), QStringLiteral("魚"));

        f.Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.Cell(1, kColContent), QStringLiteral("魚"));
        QCOMPARE(f.Cell(2, kColContent), QStringLiteral("肉"));
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColDate);
        QVERIFY(f.book->Changed());

        // The row above has another date: nothing moves.
        f.Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.Cell(1, kColContent), QStringLiteral("魚"));
        QCOMPARE(f.Grid()->CurrentRow(), 1);

        f.Key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.Cell(1, kColContent), QStringLiteral("肉"));
        QCOMPARE(f.Cell(2, kColContent), QStringLiteral("魚"));
        QCOMPARE(f.Grid()->CurrentRow(), 2);
        QVERIFY(f.prompts.asked().empty());
    }

    void copyAndPasteBetweenTwoBooks()
    {
        Fixture from(nullptr, "家計簿A");
        from.Type(QStringLiteral("10"));
        from.Type(QStringLiteral("八百屋"));
        from.Type(QStringLiteral("野菜"));
        from.Type(QStringLiteral("1200"));
        Fixture to(from.clipboard, "家計簿B");

        // Ctrl+C asks how many rows, from the cursor row down.
        QApplication::setActiveWindow(from.window.get());
        QVERIFY(QTest::qWaitForWindowActive(from.window.get()));
        from.Grid()->setFocus();
        from.Grid()->SetCurrentCell(0, kColDate);
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TfrmCopy*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->CountEdit()->setText(QStringLiteral("2"));
            dialog->OkButton()->click();
        });
        from.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(from.clipboard->Count(), 2);
        QCOMPARE(from.window->statusBar()->currentMessage(), QStringLiteral("2行をコピーしました"));

        // Pasted in the other book below its only entry, dated like it.
        QApplication::setActiveWindow(to.window.get());
        QVERIFY(QTest::qWaitForWindowActive(to.window.get()));
        to.Grid()->setFocus();
        to.Grid()->SetCurrentCell(1, kColDate);
        to.prompts.AnswerDialog(Mr::Yes);
        to.Key(Qt::Key_V, Qt::ControlModifier);
        const std::vector<std::string> told{PasteQuestion(2), kPasteFromOtherBookWarning};
        QCOMPARE(to.prompts.texts(), told);
        const std::vector<Entry> pasted{
            {D(2024, 3, 2), "", "朝食", 500},
            {D(2024, 3, 2), "", "朝食", 500},
            {D(2024, 3, 2), "八百屋", "野菜", 1200},
        };
        QCOMPARE(to.Entries(), pasted);
        QCOMPARE(to.Grid()->CurrentRow(), 1);

        // One undo takes the whole paste back.
        to.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(to.Entries().size(), std::size_t{1});
        QCOMPARE(from.Entries().size(), std::size_t{2});
    }

    void classificationByShortcutDigits()
    {
        Fixture f;
        auto* page = f.window->findChild<TClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page);
        f.Grid()->SetCurrentCell(0, kColClassification);
        // The digit opens the chooser and picks the second top-level item,
        // whose first sub-item Enter takes.
        f.Key(Qt::Key_2);
        QVERIFY(page->ChooserShown());
        const TORZA_Classification* picked = page->Selected();
        QVERIFY(picked);
        QTest::keyClick(page->Tree(), Qt::Key_Return);
        QVERIFY(!page->ChooserShown());
        const TORZA_Item* entry = f.window->LedgerView()->Rows().Entry(0);
        QVERIFY(entry);
        QCOMPARE(entry->ClassificationId(), picked->Id());
        QCOMPARE(f.Cell(0, kColClassification), QString::fromStdString(picked->Name()));
        // An entry on the cash account goes on to its account cell.
        QCOMPARE(f.Grid()->CurrentColumn(), kColAccount);
        QCOMPARE(f.Grid()->CurrentRow(), 0);
    }

    void calculatorOnAnAmount()
    {
        Fixture f;
        f.Grid()->SetCurrentCell(0, kColExpense);
        f.Key(Qt::Key_Return);
        auto* calculator = f.window->findChild<TfrmCalc*>();
        QVERIFY(calculator && calculator->isVisible());
        QCOMPARE(calculator->Value(), 500.0);
        // Enter gives the result, a second Enter takes it into the cell.
        QTest::keyClicks(calculator, QStringLiteral("*3"));
        QTest::keyClick(calculator, Qt::Key_Return);
        QTest::keyClick(calculator, Qt::Key_Return);
        QCOMPARE(f.Entries().at(0).expense, Amount{1500});
        QCOMPARE(f.Cell(0, kColExpense), QStringLiteral("1,500"));
        // One undo step, like a typed amount.
        f.Grid()->setFocus();
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().at(0).expense, Amount{500});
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
