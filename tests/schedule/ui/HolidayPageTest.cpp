// The holiday page: its rows, the enabled commands, adding a rule that is
// like another, deleting and reordering, and the rule dialog's checks.

#include "schedule/ui/FrmSelectHoliday.h"
#include "schedule/ui/HolidayPage.h"

#include "../ScheduleBook.h"
#include "core/UOrzaMonth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace orza {

class HolidayPageTest : public QObject {
    Q_OBJECT

private:
    static THolidayList& List(TORZA_Book& book) { return *dynamic_cast<THolidayList*>(book.Calendar()); }

private slots:
    void rowsCommandsAndChanges()
    {
        test::ScheduleBook data(MonthDayCount(2026, 5, 1));
        TORZA_Book& book = *data.book;
        HolidayPage page(nullptr, book, &data.prompts);
        auto* grid = page.findChild<QTableWidget*>(QStringLiteral("gridHoliday"));
        QVERIFY(grid);
        const int rules = List(book).Count();
        QCOMPARE(grid->rowCount(), rules + 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1月1日"));
        QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("1月 第2月曜日"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("1999年以前"));
        QCOMPARE(grid->item(1, 0)->foreground().color(),
            grid->palette().color(QPalette::Disabled, QPalette::Text));

        auto* edit = page.findChild<QPushButton*>(QStringLiteral("btnEditHoliday"));
        auto* up = page.findChild<QToolButton*>(QStringLiteral("sbHolidayUp"));
        auto* down = page.findChild<QToolButton*>(QStringLiteral("sbHolidayDown"));
        page.SelectRow(0);
        QVERIFY(edit->isEnabled() && !up->isEnabled() && down->isEnabled());
        page.SelectRow(rules);
        QVERIFY(!edit->isEnabled() && !down->isEnabled());

        // A rule like 文化の日: asked, and kept out on No.
        TBinaryDayListItem culture;
        culture.Month = 11;
        culture.Day = 3;
        culture.Name = "記念日";
        page.SetRuleEditor([&](const TBinaryDayListItem*) { return std::optional(culture); });
        data.prompts.AnswerDialog(Mr::No);
        page.NewRule();
        QCOMPARE(List(book).Count(), rules);
        QCOMPARE(data.prompts.asked().back().text,
                 std::string("この日付条件で既に祝日が登録されています。\rそれでも登録を続行しますか？"));
        data.prompts.AnswerDialog(Mr::Yes);
        page.NewRule();
        QCOMPARE(List(book).Count(), rules + 1);
        QVERIFY(book.Changed());

        // Deleting 元旦 makes 1 January a working day of the book.
        page.SelectRow(0);
        data.prompts.AnswerDialog(Mr::Yes);
        page.DeleteRule();
        QCOMPARE(data.prompts.asked().back().text, std::string("祝祭日「元旦」を削除しますか？"));
        QCOMPARE(book.DayOffFlags(MonthDayCount(2026, 1, 1)), 0u);

        // Moving down keeps the moved rule selected.
        const std::string first = List(book)[0].Name;
        page.SelectRow(0);
        page.MoveRule(1);
        QCOMPARE(List(book)[1].Name, first);
        QCOMPARE(page.SelectedRule(), 1);
    }

    void ruleDialogChecksTheDate()
    {
        ScriptedPrompts prompts;
        TfrmSelectHoliday dialog(nullptr, &prompts, 2026);
        dialog.findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("閏日"));
        dialog.findChild<QComboBox*>(QStringLiteral("cmbMonth"))->setCurrentIndex(2);
        dialog.findChild<QComboBox*>(QStringLiteral("cmbDay"))->setCurrentIndex(29);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.asked().back().text, std::string("日付に誤りがあります"));

        dialog.findChild<QComboBox*>(QStringLiteral("cmbDay"))->setCurrentIndex(28);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TBinaryDayListItem rule = dialog.Rule();
        QCOMPARE(rule.Month, 2);
        QCOMPARE(rule.Day, 28);
        QCOMPARE(rule.Name, std::string("閏日"));
    }
};

} // namespace orza

QTEST_MAIN(orza::HolidayPageTest)
#include "HolidayPageTest.moc"
