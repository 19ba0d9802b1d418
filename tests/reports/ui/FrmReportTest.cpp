// The report window: table and chart of a small book, a budget typed into a
// cell, a figure drilled into, and the rebuild after the book changes.

#include "core/OrzaClassification.h"
#include "platform/qt/HtmlGrid.h"
#include "reports/ui/FrmReport.h"
#include "reports/ui/UnitRetrieve.h"
#include "support/MemoryClipboard.h"
#include "support/TestBook.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

using namespace orza;
using namespace orza::test;

namespace {

// Turns a calendar date into the book's day count through MonthDayCount. Every date these tests
// give the book or the window goes through here.
double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// Scales whole yen into the book's fixed-point Amount. The cast comes before the multiply so the
// product is formed in Amount's type. For example, Yen(700) is 700 * kAmountScale, and the grid
// shows it as "700".
Amount Yen(long long units)
{
    return static_cast<Amount>(units) * kAmountScale;
}

// Builds a book dated 2024-06-15 with food (key 1), eating out (key 2) as its child, and income
// salary (key 3). It adds one April food entry and one May eating-out entry, then opens a monthly
// report window on that book.
struct Fixture {
    Fixture() : tb(D(2024, 6, 15))
    {
        TORZA_Classifications& table = tb.book->Classifications();
        // Clearing first leaves keys 1 to 3, created below, as the only classifications that RowOf
        // and the entries refer to.
        table.Clear();
        TORZA_Classification& food = table.CreateAt("食費", 1, PlaceMode::LastChild, nullptr);
        table.CreateAt("外食", 2, PlaceMode::LastChild, &food);
        table.CreateAt("給料", 3, PlaceMode::LastChild, nullptr).SetIsIncome(true);
        // Levels are recomputed once, after all three classifications are placed and before the
        // entries and the report read the table.
        table.RecomputeLevels();
        tb.AddEntry(D(2024, 4, 10), "店", "野菜", Yen(1000), 1);
        tb.AddEntry(D(2024, 5, 10), "食堂", "定食", Yen(700), 2);
        list = std::make_unique<TORZA_ReportList>(*tb.book);
        TORZA_ReportParam p;
        p.Mode = RepMode::Monthly;
        // With AutoSpan and a target of 2024-05-01, the first test expects 12 columns titled
        // 2024/01/01 to 2024/12/31. So the span is taken from the target, not from the entries'
        // months.
        p.AutoSpan = true;
        p.TgtDt = D(2024, 5, 1);
        window = new TFrmReport(*tb.book, *list, &tb.prompts, &clipboard, p, {});
    }
    // If the window already closed and deleted itself, the QPointer reads null and deleting null
    // does nothing. Otherwise the fixture frees the window here.
    ~Fixture() { delete window.data(); }

    // Scans the grid rows for the classification row with that key. The kind check skips other
    // rows that may carry the same key. It returns -1 when nothing matches, which callers check
    // with food >= 0.
    int RowOf(int key) const
    {
        const auto& rows = window->GridSource()->Table().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key && rows[i].kind == ReportRowKind::Classification)
                return static_cast<int>(i);
        return -1;
    }
    // The grid column of a report column's sub-column.
    int ColumnOf(int reportColumn, SubColumn sub) const
    {
        // Column -1 is the total column in these tests. The match's index is offset by
        // FixedColumns, so if FixedColumns were 1 and the match sat at index 6, the grid column
        // would be 7.
        const ReportTable& table = window->GridSource()->Table();
        for (std::size_t i = 0; i < table.Columns().size(); ++i)
            if (table.Columns()[i].column == reportColumn && table.Columns()[i].sub == sub)
                return table.FixedColumns() + static_cast<int>(i);
        return -1;
    }
    QString Text(int row, int column) const
    {
        // The tests compare the cell's html directly, so the figures are expected as bare
        // formatted text such as "1,000".
        return QString::fromStdString(window->GridSource()->Cell(row, column).html);
    }

    TestBook tb;
    MemoryClipboard clipboard;
    std::unique_ptr<TORZA_ReportList> list;
    // The window deletes itself when closed.
    QPointer<TFrmReport> window;
};

} // namespace

class FrmReportTest : public QObject {
    Q_OBJECT

private slots:
    void tableShowsTheFiscalYearWithActualsAndBudgets()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        QCOMPARE(f.window->Set().Count(), 12);
        QVERIFY(f.window->windowTitle().startsWith(QStringLiteral("2024/01/01～2024/12/31 - 予算と集計レポート(")));
        const int food = f.RowOf(1);
        QVERIFY(food >= 0);
        // April's actual is the single 1,000 vegetables entry.
        QCOMPARE(f.Text(food, f.ColumnOf(3, SubColumn::Actual)), QStringLiteral("1,000"));
        // Eating out rolls up into food.
        QCOMPARE(f.Text(food, f.ColumnOf(4, SubColumn::Actual)), QStringLiteral("700"));
        // The total column sums the two months: 1,000 + 700 = 1,700.
        QCOMPARE(f.Text(food, f.ColumnOf(-1, SubColumn::Actual)), QStringLiteral("1,700"));
        // With no budget yet, the rate cell shows "-" instead of a percentage.
        QCOMPARE(f.Text(food, f.ColumnOf(3, SubColumn::Rate)), QStringLiteral("-"));

        // A budget typed into April's cell is stored and shown at once.
        const int cell = f.ColumnOf(3, SubColumn::Budget);
        QVERIFY(f.window->GridSource()->BeginEdit(food, cell));
        // The text is entered with a leading "=" and is still accepted as the figure 2000.
        QVERIFY(f.window->GridSource()->CommitEdit(food, cell, "=2000"));
        QCOMPARE(f.Text(food, cell), QStringLiteral("2,000"));
        // The rate is actual over budget: 1,000 / 2,000 = 50.0%.
        QCOMPARE(f.Text(food, f.ColumnOf(3, SubColumn::Rate)), QStringLiteral("50.0%"));
        QVERIFY(f.tb.book->Budgets().FindMonth(2024, 4) != nullptr);

        // The total column's budget is computed: an error, no editor.
        QVERIFY(!f.window->GridSource()->BeginEdit(food, f.ColumnOf(-1, SubColumn::Budget)));
        // The refusal is checked through the last text recorded by the test prompts.
        QCOMPARE(QString::fromStdString(f.tb.prompts.texts().back()), QString::fromUtf8(kBudgetComputedMessage));
    }

    void chartSeriesFollowTheOptions()
    {
        Fixture f;
        f.window->show();
        f.window->SetChartVisible(true);
        QChart* chart = f.window->ChartView()->chart();
        // With default options the visible chart holds one pie series.
        QCOMPARE(chart->series().size(), 1);
        QCOMPARE(chart->series().front()->type(), QAbstractSeries::SeriesTypePie);

        // The link switches the chart to individual series, and the stored parameters switch to
        // stacked bars.
        f.window->FollowLink(QStringLiteral("src:individual"));
        chart = f.window->ChartView()->chart();
        // Bars of food and salary stacked in one series, and the budget line.
        QCOMPARE(chart->series().size(), 2);
        QCOMPARE(chart->series().front()->type(), QAbstractSeries::SeriesTypeLine);
        QCOMPARE(f.window->Param().ChrtSerType, ChartSeriesType::Bar);
        QVERIFY(f.window->Param().ChrtStacked);

        // After "type:area", two of the chart's series are of area type.
        f.window->FollowLink(QStringLiteral("type:area"));
        chart = f.window->ChartView()->chart();
        int areas = 0;
        for (QAbstractSeries* s : chart->series())
            areas += s->type() == QAbstractSeries::SeriesTypeArea ? 1 : 0;
        QCOMPARE(areas, 2);
    }

    void aFigureOpensItsEntriesAndEditsRebuildTheReport()
    {
        Fixture f;
        f.window->show();
        const int food = f.RowOf(1);
        QStringList listed;
        // A failing QVERIFY inside this lambda only returns from the lambda, which leaves listed
        // short so that the QCOMPARE after OpenDetail fails too.
        f.window->detailShown = [&](QWidget* detail) {
            auto* retrieve = qobject_cast<TfrmRetrieve*>(detail);
            QVERIFY(retrieve);
            QCOMPARE(retrieve->windowTitle(), QStringLiteral("明細"));
            for (const TORZA_Item* entry : retrieve->Result().Items())
                listed << QString::fromStdString(entry->Content());
        };
        // The food total covers both entries because eating out rolls up. They are listed April
        // first, then May.
        QVERIFY(f.window->OpenDetail(food, f.ColumnOf(-1, SubColumn::Actual)));
        QCOMPARE(listed, (QStringList{QStringLiteral("野菜"), QStringLiteral("定食")}));

        f.tb.AddEntry(D(2024, 4, 11), "店", "果物", Yen(300), 1);
        // Adding an entry leaves the window pending. QTRY_VERIFY keeps running the event loop
        // until the rebuild has happened.
        QVERIFY(f.window->Pending());
        QTRY_VERIFY(!f.window->Pending());
        // April now holds 1,000 + 300 = 1,300.
        QCOMPARE(f.Text(food, f.ColumnOf(3, SubColumn::Actual)), QStringLiteral("1,300"));

        // Closing keeps the settings in the book's history.
        f.window->close();
        // After the close, one set of report settings can be loaded from the book, and the report
        // list is left empty.
        QCOMPARE(TORZA_ReportParams::Load(*f.tb.book).Count(), 1);
        QCOMPARE(f.list->Count(), 0);
    }
};

QTEST_MAIN(FrmReportTest)
#include "FrmReportTest.moc"
