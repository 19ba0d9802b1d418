// Typing into the ledger grid of the main window by keyboard alone: cell
// commits reach the book, refused amounts keep the old one, the drop-down
// lists and the typing balloons, Ctrl+Z and the delete command, and what was
// typed is still there after a save and a reopen.

#include "ledger/ui/LedgerWindowFixture.h"

#include "ledger/LedgerEdit.h"
#include "ledger/LedgerMessages.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/ClassificationTreeWidget.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

using namespace orza;
using namespace orza::test;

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
        auto* page = f.window->findChild<ClassificationPage*>(QStringLiteral("tabDiv"));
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

    void aDateInAnotherMonthFollowsTheEntry()
    {
        Fixture f;
        f.Grid()->SetCurrentCell(0, kColDate);
        f.Type(QStringLiteral("0410"));
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 4}));
        QCOMPARE(f.Cell(f.Grid()->CurrentRow(), kColContent), QStringLiteral("朝食"));
        QVERIFY(f.window->windowTitle().contains(QStringLiteral("2024年4月")));
    }

    void upAndDownInAnEditorCommitAndMoveOnce()
    {
        Fixture f;
        auto typeThen = [&f](int row, int column, const QString& text, Qt::Key key) {
            f.Grid()->SetCurrentCell(row, column);
            f.Key(Qt::Key_F2);
            QLineEdit* editor = f.Grid()->Editor();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, key);
            QVERIFY(!f.Grid()->IsEditing());
        };
        typeThen(0, kColExpense, QStringLiteral("700"), Qt::Key_Down);
        QCOMPARE(f.Entries().at(0).expense, Amount{700});
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColExpense);

        typeThen(0, kColDate, QStringLiteral("5"), Qt::Key_Down);
        QCOMPARE(f.Entries().at(0).date, D(2024, 3, 5));
        QCOMPARE(f.Grid()->CurrentRow(), 1);
        QCOMPARE(f.Grid()->CurrentColumn(), kColDate);

        typeThen(0, kColExpense, QStringLiteral("800"), Qt::Key_Up);
        QCOMPARE(f.Entries().at(0).expense, Amount{800});
        QCOMPARE(f.Grid()->CurrentRow(), 0);
        QCOMPARE(f.Grid()->CurrentColumn(), kColExpense);
    }

    void literalEntityTextSurvivesAnEditThatChangesNothing()
    {
        Fixture f;
        TORZA_Item* breakfast = f.book->GetMonth({2024, 3})->Items().front();
        breakfast->SetShop("A&lt;B&gt;");
        breakfast->SetContent("x &lt; y");
        f.window->RefreshMonth();
        for (const int column : {kColShop, kColContent}) {
            f.Grid()->SetCurrentCell(0, column);
            f.Key(Qt::Key_F2);
            QLineEdit* editor = f.Grid()->Editor();
            QVERIFY(editor);
            // Committed as it stands, whatever the drop-down list offers.
            f.Grid()->CommitCurrentEdit();
        }
        const TORZA_Item* after = f.book->GetMonth({2024, 3})->Items().front();
        QCOMPARE(after->Shop(), std::string("A&lt;B&gt;"));
        QCOMPARE(after->Content(), std::string("x &lt; y"));
    }

    void undoLeavesTheCursorWhereTheUserMayStand()
    {
        Fixture f;
        f.Type(QStringLiteral("10"));
        f.Type(QStringLiteral("八百屋"));
        f.Type(QStringLiteral("野菜"));
        f.Type(QStringLiteral("1200"));
        // The first blank row after the two entries.
        f.Grid()->SetCurrentCell(2, kColDate);
        QCOMPARE(f.Grid()->CurrentRow(), 2);
        for (int i = 0; i < 4; ++i)
            f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().size(), std::size_t{1});
        // Row 2 is now one of the blank rows below the first: not a place
        // the cursor may be.
        QCOMPARE(f.Grid()->CurrentRow(), 1);
    }

    void popupListsEachCommandOnceAndOnlyForTheRowsKind()
    {
        Fixture f;
        QVERIFY(f.window->LedgerView()->ShowPopup(0, kColContent, false)); // 朝食, paid in cash
        QStringList texts;
        for (QAction* action : f.window->LedgerView()->Popup()->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        f.window->LedgerView()->Popup()->close();
        for (const char* once : {"この行から下のデータをコピー", "ここにコピーしたデータを挿入", "ここに一行挿入",
                                 "この行を削除", "ここに帳尻合わせ記入をする...", "リボ払いの任意返済を記入...",
                                 "家計簿画面のセル幅を初期値に戻す(&R)"})
            QVERIFY2(texts.count(QString::fromUtf8(once)) == 1, once);
        // The same commands under the Edit menu's names, and card items.
        for (const char* absent : {"カーソル行から下をコピー(&C)", "カーソル位置にペースト(&P)",
                                   "カーソル位置に行を挿入(&I)    Ins", "カーソル行を削除(&D)       Del",
                                   "帳尻合わせ（残高補正）を行う...", "引き落とし・決済方式の設定...",
                                   "引き落とし記入の行へ移動", "支払いを翌月に先送り", "先送りを元に戻す"})
            QVERIFY2(!texts.contains(QString::fromUtf8(absent)), absent);
    }

    void aMonthWhoseFileCannotBeReadTakesNoInput()
    {
        Fixture f;
        const std::string damaged = "garbage\x81\r\n";
        std::filesystem::create_directories(f.book->Folder());
        WriteFileBytes(f.book->Folder() / "202404.oza", damaged);
        f.Key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 4}));
        QVERIFY(f.book->GetMonth({2024, 4}, false, true)->FileUnreadable());
        f.prompts.clear();

        // Typing, F2, Insert and paste are all refused with the reason.
        f.Grid()->SetCurrentCell(0, kColDate);
        f.Key(Qt::Key_1);
        QVERIFY(!f.Grid()->IsEditing());
        f.Key(Qt::Key_F2);
        QVERIFY(!f.Grid()->IsEditing());
        f.Key(Qt::Key_Insert);
        QVERIFY(!f.prompts.texts().empty());
        for (const std::string& text : f.prompts.texts())
            QCOMPARE(text, std::string(kUnreadableMonthMessage));
        QVERIFY(f.book->GetMonth({2024, 4}, false, true)->Empty());

        // Nor does an entry of another month take a date in it.
        f.window->PreviousMonth();
        f.prompts.clear();
        f.Grid()->SetCurrentCell(0, kColDate);
        f.Type(QStringLiteral("405"));
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kUnreadableMonthMessage});
        QCOMPARE(f.Entries().size(), std::size_t{1});
        QVERIFY(f.book->GetMonth({2024, 4}, false, true)->Empty());

        // Nothing of the user's is in it, so it never stands in the way of a
        // save or of closing the window.
        f.book->MarkChanged();
        QCOMPARE(f.book->Save(false), Mr::Yes);
        QCOMPARE(ReadFileBytes(f.book->Folder() / "202404.oza"), damaged);
        f.book->Options().AutoSave = true;
        f.book->MarkChanged();
        f.window->close();
        QVERIFY(!f.window->isVisible());
    }
};

QTEST_MAIN(LedgerTypingTest)
#include "LedgerTypingTest.moc"
