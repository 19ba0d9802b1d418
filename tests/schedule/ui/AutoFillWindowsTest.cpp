// The automatic-entry windows: a monthly template made through the editor
// and the rule dialog writes its entries into the book's months, a change of
// its amount rewrites them, deleting it with its questions removes them; the
// rule dialog turns its controls into a rule and loads it back the same way.

#include "schedule/ui/AutoFillPage.h"
#include "schedule/ui/FrmAutoFillEdit.h"
#include "schedule/ui/FrmSelectEventType.h"

#include "../ScheduleBook.h"
#include "core/OrzaAutoFill.h"
#include "core/UOrzaMonth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace orza {

namespace {

// Book amounts are held as yen times this factor, so the 80000 typed into the editor is expected
// back as 80000 * 10000.
constexpr Amount kYen = 10000;

// The template's entries of a month: (day, expense, content).
std::vector<std::tuple<int, Amount, std::string>> EntriesOf(TORZA_Book& book, TYearMonth ym, int autoFillId)
{
    std::vector<std::tuple<int, Amount, std::string>> found;
    // A month the book does not return gives an empty list. Otherwise the entries carrying the
    // template's id are kept in the month's item order, with the day taken from each entry's date.
    if (TORZA_Month* month = book.GetMonth(ym)) {
        for (const TORZA_Item* entry : month->Items()) {
            if (entry->AutoFillId() == autoFillId)
                found.emplace_back(DayOfMonth(entry->Date()), entry->ExpenseAmount(), entry->Content());
        }
    }
    return found;
}

// Looks the control up by object name; a missing name stops the test with qFatal instead of
// dereferencing a null pointer.
template <typename T> T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

} // namespace

class AutoFillWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // One template is taken through its whole life with the windows and the scripted prompts:
    // created, edited, then deleted. After each step the grid, the refresh count and the entries
    // written into January to March 2024 are checked.
    void createChangeAndDeleteThroughTheWindows()
    {
        // The clock is fixed on 20 March 2024, and the editor's example line later names March
        // 2024.
        test::ScheduleBook data(MonthDayCount(2024, 3, 20));
        TORZA_Book& book = *data.book;
        book.PrepareMonth({2024, 1}, true);
        // February is never prepared here, yet entries are still expected in it below.
        book.PrepareMonth({2024, 3}, true);
        AutoFillPage page(nullptr, book, &data.prompts, nullptr);
        int refreshed = 0;
        // Counts the page's change notifications: one after creating, two after editing, three
        // after deleting.
        page.SetChangedHook([&refreshed] { ++refreshed; });
        const std::string account = book.Accounts().First()->Name();

        // Create: every month on the 25th, moved after days off, from 1 January.
        bool edited = false;
        // NewTemplate shows the editor modally and blocks in its event loop. A zero-delay timer
        // runs inside that loop, where the editor is the active modal widget and can be driven.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TfrmAutoFillEdit*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("自動記入の新規作成"));
            QCOMPARE(editor->EventTypeLabel()->text(), QStringLiteral("[変更...]ボタンをクリックして指定 →"));
            QCOMPARE(editor->AccountBox()->currentText(), QString::fromStdString(account));
            editor->CommentField()->setText(QStringLiteral("家賃"));
            editor->AmountField()->setText(QStringLiteral("80000"));
            QVERIFY(!editor->CompleteButton()->isEnabled()); // no rule yet
            editor->SpecifyFromDate()->setChecked(true);
            editor->FromDate()->setDate(QDate(2024, 1, 1));

            // Queued the same way, one level deeper, so it runs once the change button below has
            // opened the rule dialog modally.
            QTimer::singleShot(0, [] {
                auto* rules = qobject_cast<TFrmSelectEventType*>(QApplication::activeModalWidget());
                QVERIFY(rules);
                QCOMPARE(rules->windowTitle(), QStringLiteral("イベントタイプの選択"));
                Child<QSpinBox>(rules, "spnEM_Day")->setValue(25);
                QVERIFY(Child<QRadioButton>(rules, "rbEM_Day")->isChecked());
                // The direction choice stays disabled until the holiday-shift box is checked, so
                // the box is set before "after" is chosen.
                QVERIFY(!Child<QRadioButton>(rules, "rbHS_After")->isEnabled());
                Child<QCheckBox>(rules, "chkHolidayShift")->setChecked(true);
                Child<QRadioButton>(rules, "rbHS_After")->setChecked(true);
                // The description tracks the controls as they change, before OK is pressed.
                QCOMPARE(rules->CurrentSetting()->text(), QStringLiteral("毎月 25日（休後振替）"));
                Child<QPushButton>(rules, "BtnOK")->click();
            });
            editor->ChangeEventTypeButton()->click();
            QCOMPARE(editor->EventTypeLabel()->text(), QStringLiteral("毎月 25日（休後振替）"));
            QVERIFY(editor->CompleteButton()->isEnabled());
            QCOMPARE(editor->Example()->text(), QStringLiteral("記入例：家賃(2024年3月分)"));
            // 25 February 2024 is a Sunday: written on Monday the 26th.
            QTreeWidget* schedule = editor->Schedule();
            QCOMPARE(schedule->headerItem()->text(1), QStringLiteral("実際の記入日"));
            QCOMPARE(schedule->topLevelItem(0)->text(1), QStringLiteral("2024年1月25日(木)"));
            QCOMPARE(schedule->topLevelItem(1)->text(1), QStringLiteral("2024年2月26日(月)"));
            QCOMPARE(schedule->topLevelItem(1)->text(2), QStringLiteral("←2024/2/25(日)"));
            const int rows = schedule->topLevelItemCount();
            QVERIFY(rows > 20);
            // The preview stops after more than twenty rows and ends with a marker row instead of
            // listing every future date.
            QCOMPARE(schedule->topLevelItem(rows - 1)->text(0), QStringLiteral("以下続く..."));
            editor->CompleteButton()->click();
            edited = true;
        });
        data.prompts.AnswerDialog(Mr::Yes); // the first account is meant
        data.prompts.AnswerDialog(Mr::Yes); // no classification is meant
        data.prompts.AnswerDialog(Mr::Yes); // add
        // The three answers queued above are used in the order the questions are asked, and that
        // order is checked next.
        page.NewTemplate();
        QVERIFY(edited);
        QCOMPARE(data.prompts.texts(),
            (std::vector<std::string> {
                "自動記入対象の口座が「" + account + "」のままですが、これで宜しいですか？",
                "費目が指定されていませんが、これで宜しいですか？", "自動記入「家賃」を追加しますか？"}));
        // Column 0 shows the rule, 2 the kind and amount, 5 the start date, and 6 the end, which
        // reads as unlimited because no end date was set.
        QCOMPARE(book.AutoFills().Count(), 1);
        const int id = book.AutoFills()[0].AutoFillId();
        QCOMPARE(page.Grid()->rowCount(), 1);
        QCOMPARE(page.Grid()->item(0, 0)->text(), QStringLiteral("毎月 25日（休後振替）"));
        QCOMPARE(page.Grid()->item(0, 2)->text(), QStringLiteral("支出 80,000"));
        QCOMPARE(page.Grid()->item(0, 5)->text(), QStringLiteral("2024/01/01"));
        QCOMPARE(page.Grid()->item(0, 6)->text(), QStringLiteral("無期限"));
        QCOMPARE(refreshed, 1);
        using Rows = std::vector<std::tuple<int, Amount, std::string>>;
        // 25 January 2024 is a Thursday and 25 March a Monday, so neither moves. Only February's
        // Sunday moves to the 26th.
        QCOMPARE(EntriesOf(book, {2024, 1}, id), (Rows {{25, 80000 * kYen, "家賃(2024年1月分)"}}));
        QCOMPARE(EntriesOf(book, {2024, 2}, id), (Rows {{26, 80000 * kYen, "家賃(2024年2月分)"}}));
        QCOMPARE(EntriesOf(book, {2024, 3}, id), (Rows {{25, 80000 * kYen, "家賃(2024年3月分)"}}));

        // Change the amount retroactively; an amount too large is refused
        // first and the editor stays open.
        data.prompts.clear();
        edited = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TfrmAutoFillEdit*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("自動記入の編集"));
            QVERIFY(editor->SpecifyFromDate()->isChecked());
            QCOMPARE(editor->FromDate()->date(), QDate(2024, 1, 1));
            QCOMPARE(editor->AmountField()->text(), QStringLiteral("80000"));
            // More than the amount field accepts: Complete shows kAutoFillAmountError and leaves
            // the editor open for another try.
            editor->AmountField()->setText(QStringLiteral("99999999999999999"));
            editor->CompleteButton()->click();
            QVERIFY(editor->isVisible());
            editor->AmountField()->setText(QStringLiteral("85000"));
            // Queued only after the refused click, so these three Yes answers go to the
            // confirmations of the valid 85000 and not to the error.
            data.prompts.AnswerDialog(Mr::Yes);
            data.prompts.AnswerDialog(Mr::Yes);
            data.prompts.AnswerDialog(Mr::Yes);
            editor->CompleteButton()->click();
            edited = true;
        });
        page.SelectRow(0);
        // Queued before EditTemplate and used first. The refused-amount message is text 1 below,
        // so this Yes answers the question asked ahead of it.
        data.prompts.AnswerDialog(Mr::Yes); // back to the start
        data.prompts.AnswerDialog(Mr::OK); // the refused amount
        page.EditTemplate();
        QVERIFY(edited);
        QCOMPARE(data.prompts.texts().at(1), std::string(kAutoFillAmountError));
        QCOMPARE(data.prompts.texts().back(), std::string("自動記入「家賃」の登録内容を変更しますか？"));
        // January and February come before the clock's day in March, yet they are rewritten too:
        // the change reaches back to the template's start.
        QCOMPARE(EntriesOf(book, {2024, 1}, id), (Rows {{25, 85000 * kYen, "家賃(2024年1月分)"}}));
        QCOMPARE(EntriesOf(book, {2024, 2}, id), (Rows {{26, 85000 * kYen, "家賃(2024年2月分)"}}));
        QCOMPARE(EntriesOf(book, {2024, 3}, id), (Rows {{25, 85000 * kYen, "家賃(2024年3月分)"}}));
        QCOMPARE(page.Grid()->item(0, 2)->text(), QStringLiteral("支出 85,000"));
        QCOMPARE(refreshed, 2);

        // Delete it with its entries.
        data.prompts.clear();
        // Yes to removing the template, to removing its past entries, and to the second
        // confirmation, in the order checked below.
        data.prompts.AnswerDialog(Mr::Yes);
        data.prompts.AnswerDialog(Mr::Yes);
        data.prompts.AnswerDialog(Mr::Yes);
        page.SelectRow(0);
        page.DeleteTemplate();
        QCOMPARE(data.prompts.texts(),
            (std::vector<std::string> {"自動記入「家賃」を削除してもよろしいですか？",
                "過去に記入された「家賃」も\r家計簿から全て削除しますか？",
                "本当に過去に記入された「家賃」を\r家計簿から全て削除してもよろしいですか？"}));
        QCOMPARE(book.AutoFills().Count(), 0);
        QCOMPARE(page.Grid()->rowCount(), 0);
        QCOMPARE(refreshed, 3);
        // Answering yes to the past-entry questions clears every month it had written into,
        // February included.
        for (int month = 1; month <= 3; ++month)
            QVERIFY(EntriesOf(book, {2024, month}, id).empty());
    }

    // Each case sets controls on a fresh dialog, then checks the description and whether the
    // holiday-shift box is enabled. The resulting rule is loaded into a second dialog, which must
    // show the same description and give back an equal rule.
    void ruleDialogComposesAndLoadsBack()
    {
        struct Case {
            const char* name;
            std::function<void(QWidget*)> choose;
            QString description;
            bool shiftEnabled;
        };
        // Combo boxes are set by index; each chosen index is checked only through the description
        // it produces.
        const auto set = [](QWidget* d, const char* combo, int index) {
            Child<QComboBox>(d, combo)->setCurrentIndex(index);
        };
        const std::vector<Case> cases {
            {"3ヶ月ごと最終金曜日",
                [&](QWidget* d) {
                    Child<QRadioButton>(d, "rbEverySeveralMonth")->setChecked(true);
                    Child<QSpinBox>(d, "spnESM_Months")->setValue(3);
                    set(d, "cmbESM_DayOfWeekNth", 4);
                    set(d, "cmbESM_DayOfWeek", 5);
                    // The box is checked without a direction being picked, and the expected text
                    // reads 休前振替, so "before" is what the dialog uses then.
                    Child<QCheckBox>(d, "chkHolidayShift")->setChecked(true);
                },
                QStringLiteral("3ヶ月ごとの最終金曜日（休前振替）"), true},
            {"第2週の水曜日",
                [&](QWidget* d) {
                    set(d, "cmbEM_WeekAndDayOfWeekNth", 1);
                    set(d, "cmbEM_WeekAndDayOfWeek", 3);
                },
                QStringLiteral("毎月第2週の水曜日（休日振替なし）"), true},
            {"月末",
                [&](QWidget* d) {
                    Child<QRadioButton>(d, "rbEM_EndOfMonth")->setChecked(true);
                    Child<QCheckBox>(d, "chkHolidayShift")->setChecked(true);
                    Child<QRadioButton>(d, "rbHS_After")->setChecked(true);
                },
                QStringLiteral("毎月月末（休後振替）"), true},
            {"隔週の土曜日",
                [&](QWidget* d) {
                    // The box is checked before switching to days and weeks; a weekly choice then
                    // disables it, and the description reads 休日振替なし.
                    Child<QCheckBox>(d, "chkHolidayShift")->setChecked(true);
                    Child<QRadioButton>(d, "rbDailyWeekly")->setChecked(true);
                    set(d, "cmbDW_EverySeveralWeeks", 6);
                },
                QStringLiteral("隔週の土曜日（休日振替なし）"), false},
            {"5日に一度",
                [&](QWidget* d) {
                    Child<QRadioButton>(d, "rbDailyWeekly")->setChecked(true);
                    Child<QSpinBox>(d, "spnDW_EverySeveralDays")->setValue(5);
                },
                QStringLiteral("5日に一度（休日振替なし）"), true},
        };
        for (const Case& c : cases) {
            TFrmSelectEventType dialog(nullptr, nullptr);
            c.choose(&dialog);
            QCOMPARE(dialog.CurrentSetting()->text(), c.description);
            QCOMPARE(Child<QCheckBox>(&dialog, "chkHolidayShift")->isEnabled(), c.shiftEnabled);
            const TORZA_EventType rule = dialog.Rule();

            // Loaded into a fresh dialog, the controls make the same rule again.
            TFrmSelectEventType reloaded(nullptr, nullptr);
            reloaded.LoadRule(rule);
            QCOMPARE(reloaded.CurrentSetting()->text(), c.description);
            auto* shift = Child<QCheckBox>(&reloaded, "chkHolidayShift");
            // Two flips leave the box as it was, but each one emits Qt's change signals, so the
            // Rule() below is read after the dialog has reacted to the box as a user would make
            // it.
            shift->setChecked(!shift->isChecked());
            shift->setChecked(!shift->isChecked());
            // The rules are compared with ==; on a mismatch the case name is reported.
            if (!(reloaded.Rule() == rule))
                QFAIL(c.name);
        }
    }
};

} // namespace orza

// Builds the QApplication the windows need and runs each private slot as a test. The moc include
// supplies the Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(orza::AutoFillWindowsTest)
#include "AutoFillWindowsTest.moc"
