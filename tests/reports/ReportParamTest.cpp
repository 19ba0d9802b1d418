/*
 * Tests the recent-report history. Remember keeps at most kMaxCount records, newest first, with
 * one record per report. Store writes the history into the book, and Load reads it back after a
 * save and reopen. ReadFrom turns damaged XML into defaults. Sample builds parameters whose
 * duration drtn tells the reports apart.
 */
#include "reports/ReportParam.h"

#include "core/OrzaXml.h"
#include "reports/ReportFixture.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

TORZA_ReportParam Sample(int drtn)
{
    TORZA_ReportParam p;
    p.Drtn = drtn;
    p.Mode = RepMode::Weekly;
    p.FromDt = 45000;
    // The span covers drtn whole weeks. For example, drtn 3 gives 45000 to 45020, which is 21
    // days.
    p.ToDt = 45000 + 7 * drtn - 1;
    p.CurrID = 840;
    p.ChrtSerType = ChartSeriesType::Area;
    p.ChrtIncExp = ChartIncomeExpense::Net;
    p.Name = "食費の推移";
    p.HiddenItems = {"10", "-100"};
    p.ActiveClassification = 10;
    p.Width = 1024;
    return p;
}

TEST(ReportParamTest, HistoryKeepsTheNewestOfEachReportUpToTen)
{
    TORZA_ReportParams history;
    std::vector<TORZA_ReportParam> open;
    // Twelve different reports exceed the cap, so the two oldest drop and Drtn 12, given last,
    // leads.
    for (int i = 1; i <= 12; ++i)
        open.push_back(Sample(i));
    std::vector<const TORZA_ReportParam*> pointers;
    for (const TORZA_ReportParam& p : open)
        pointers.push_back(&p);
    history.Remember(pointers);
    ASSERT_EQ(history.Count(), TORZA_ReportParams::kMaxCount);
    EXPECT_EQ(history.Items().front().Drtn, 12) << "the last one given comes first";

    // The same report with another size or name replaces the older record.
    TORZA_ReportParam resized = Sample(5);
    resized.Width = 640;
    resized.Name = "別名";
    // Only Width and Name differ from the stored Drtn-5 record, so it counts as the same report.
    // It replaces that record and moves to the front, and the count stays at the cap.
    history.Remember({&resized});
    ASSERT_EQ(history.Count(), TORZA_ReportParams::kMaxCount);
    EXPECT_EQ(history.Items().front().Width, 640);
    int fives = 0;
    for (const TORZA_ReportParam& p : history.Items())
        fives += p.Drtn == 5 ? 1 : 0;
    EXPECT_EQ(fives, 1);
}

TEST(ReportParamTest, HistorySurvivesSavingTheBook)
{
    TestBook tb(MonthDayCount(2024, 6, 1));
    TORZA_ReportParams history;
    const TORZA_ReportParam first = Sample(3);
    TORZA_ReportParam second = Sample(4);
    second.ShowBdgt = false;
    second.Chrt3D = false;
    history.Remember({&first, &second});
    history.Store(*tb.book);
    // Store marks the book changed. The save and reopen show that the records live in the book
    // file, not in memory.
    EXPECT_TRUE(tb.book->Changed());
    ASSERT_EQ(tb.book->Save(false), Mr::Yes);
    tb.Reopen();

    const TORZA_ReportParams read = TORZA_ReportParams::Load(*tb.book);
    ASSERT_EQ(read.Count(), 2);
    // second was given last to Remember, so it comes first.
    const TORZA_ReportParam& p = read.Items()[0];
    EXPECT_TRUE(p.SameReport(second));
    EXPECT_EQ(p.Name, "食費の推移");
    EXPECT_EQ(p.HiddenItems, second.HiddenItems);
    EXPECT_FALSE(p.ShowBdgt);
    EXPECT_FALSE(p.Chrt3D);
    EXPECT_EQ(p.Width, 1024);
    // Sample never sets Height, so the test expects 600 after the round trip.
    EXPECT_EQ(p.Height, 600);
    EXPECT_TRUE(read.Items()[1].SameReport(first));
}

TEST(ReportParamTest, DamagedRecordsReadAsDefaults)
{
    TXMLItem parent("RecentRepParams");
    TXMLItem& e = parent.AddChild("RepParam");
    e.AddChildInt("RepMode", 9);
    e.AddChild("Drtn", "lots");
    e.AddChildBool("ShowBdgt", false);
    e.AddChildBool("ShowActl", false);
    e.AddChildBool("ShowPcnt", false);
    // The out-of-range mode 9 and the non-numeric Drtn fall back to Monthly and 0. With every show
    // flag false, ShowActl is forced back on.
    const TORZA_ReportParam p = TORZA_ReportParam::ReadFrom(e);
    EXPECT_EQ(p.Mode, RepMode::Monthly);
    EXPECT_EQ(p.Drtn, 0);
    EXPECT_TRUE(p.ShowActl) << "a report must show some figure";
}

} // namespace
} // namespace orza::test
