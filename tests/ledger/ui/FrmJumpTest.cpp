// The jump dialog: where it opens, its keys, quick picks and the
// double-click rule.

#include "core/UOrzaMonth.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/FrmJump.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace orza;

namespace {

// D takes the year as well, because the key steps in this file cross into 2025.
double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

} // namespace

class FrmJumpTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheProposedDayClampedToTheMonth()
    {
        // The arguments are the shown month, a proposed day and today. Day 31 in February 2024 is
        // clamped to the leap day, 29, and day 0 gives the 1st.
        TfrmJump dialog(nullptr, {2024, 2}, 31, D(2024, 3, 15));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("表示する日付を指定して下さい"));
        QCOMPARE(dialog.ChosenDate(), D(2024, 2, 29));
        TfrmJump first(nullptr, {2024, 2}, 0, D(2024, 3, 15));
        QCOMPARE(first.ChosenDate(), D(2024, 2, 1));
    }

    void keysMoveByDaysWeeksMonthsAndYears()
    {
        TfrmJump dialog(nullptr, {2024, 3}, 10, D(2024, 5, 5));
        dialog.show();
        // Keys go to the calendar's inner table view, where it handles them. Each step starts from
        // the date the step before left.
        QWidget* view = dialog.Calendar()->findChild<QTableView*>();
        QVERIFY(view);
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            double expected;
        };
        // Up and Down move by 7 days and Right by 1 day. Ctrl with Up or Down moves by a year. T
        // goes back to today, 5 May.
        const Step steps[] = {
            {Qt::Key_Down, Qt::NoModifier, D(2024, 3, 17)},
            {Qt::Key_Up, Qt::NoModifier, D(2024, 3, 10)},
            {Qt::Key_Right, Qt::NoModifier, D(2024, 3, 11)},
            {Qt::Key_Left, Qt::ControlModifier, D(2024, 2, 10)},
            {Qt::Key_Right, Qt::ControlModifier, D(2024, 3, 11)},
            {Qt::Key_Down, Qt::ControlModifier, D(2025, 3, 11)},
            {Qt::Key_Up, Qt::ControlModifier, D(2024, 3, 11)},
            {Qt::Key_T, Qt::NoModifier, D(2024, 5, 5)},
        };
        for (const Step& step : steps) {
            QTest::keyClick(view, step.key, step.modifiers);
            QCOMPARE(dialog.ChosenDate(), step.expected);
        }
        // Return on the calendar accepts the dialog with the date now chosen.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void escapeCancels()
    {
        TfrmJump dialog(nullptr, {2024, 3}, 10, D(2024, 5, 5));
        dialog.show();
        // Escape both hides the dialog and rejects it.
        QTest::keyClick(dialog.Calendar()->findChild<QTableView*>(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void quickPicks()
    {
        TfrmJump dialog(nullptr, {2024, 3}, 10, D(2024, 5, 5));
        // The quick picks are links in one label, and emitting linkActivated stands in for
        // clicking one.
        QVERIFY(dialog.QuickPicks()->text().startsWith(QStringLiteral("ｸｲｯｸピック: ")));
        // From 10 March, the week picks move 7 days and the year picks move a year. "today" picks
        // 5 May, and an unknown link leaves that date as it is.
        const std::pair<const char*, double> picks[] = {
            {"nextweek", D(2024, 3, 17)}, {"prevweek", D(2024, 3, 10)},
            {"nextyear", D(2025, 3, 10)}, {"prevyear", D(2024, 3, 10)},
            {"today", D(2024, 5, 5)},     {"unknown", D(2024, 5, 5)},
        };
        for (const auto& [link, expected] : picks) {
            emit dialog.QuickPicks()->linkActivated(QString::fromLatin1(link));
            QCOMPARE(dialog.ChosenDate(), expected);
        }
    }

    void doubleClickChoosesOnlyAfterAClick()
    {
        TfrmJump dialog(nullptr, {2024, 3}, 10, D(2024, 5, 5));
        dialog.show();
        // Both clicks hit the centre of the viewport, so they land on the same calendar cell.
        QWidget* viewport = dialog.Calendar()->findChild<QTableView*>()->viewport();
        // Without a click first a double-click does nothing.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
        // Once a plain click has come first, the double-click accepts the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(FrmJumpTest)
#include "FrmJumpTest.moc"
