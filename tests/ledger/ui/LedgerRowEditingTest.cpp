// The row commands of the ledger grid in the main window: a receipt forming
// from lines typed one below the other, moving within a day, and copying
// rows from one book's window and pasting them into another's.

#include "ledger/ui/LedgerWindowFixture.h"

#include "ledger/LedgerRowCommands.h"
#include "ledger/ui/FrmCopy.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

using namespace orza;
using namespace orza::test;

class LedgerRowEditingTest : public QObject {
    Q_OBJECT

private slots:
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
        Fixture to(from.Clipboard(), "家計簿B");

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
        QCOMPARE(from.Clipboard()->Count(), 2);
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

    void ctrlCInTheGridCopiesRowsWhenTheGridCopyIsOffered()
    {
        // The popup's copy of the grid as text carries Ctrl+C as well; once
        // it is offered the grid's own Ctrl+C must still reach one command.
        Fixture f;
        f.window->Action("pmnCopyGridAsText")->setEnabled(true);
        f.Grid()->setFocus();
        f.Grid()->SetCurrentCell(0, kColDate);
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            auto* dialog = qobject_cast<TfrmCopy*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            asked = true;
            dialog->CountEdit()->setText(QStringLiteral("1"));
            dialog->OkButton()->click();
        });
        f.Key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(f.Clipboard()->Count(), 1);
    }
};

QTEST_MAIN(LedgerRowEditingTest)
#include "LedgerRowEditingTest.moc"
