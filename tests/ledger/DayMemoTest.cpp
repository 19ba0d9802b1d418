// Day memos: the day list, memos saved with their month and read back, the
// month steps, the search, and the CSV export read back by a CSV reader.

#include "ledger/DayMemo.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count for a 2024 date, in the same form the book and fixed clock use.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// A CSV reader as spreadsheets read: quoted fields may hold commas, line
// breaks and doubled quotes; records end with CR LF or LF.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // Records whether the current record has content, so that a last record with no line break is
    // still kept, and an opening quote alone counts as content.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote; a single quote closes the field.
            // For example, "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as one break, so Windows line ends give no empty records.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Text without a final line break still yields its last record. Text that ends in a break adds
    // nothing here, because the break already closed the record.
    if (any || !field.empty() || !record.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

class DayMemoTest : public ::testing::Test, protected test::TestBook {
protected:
    // The book's today is 15 March 2024, which the export file names below end with.
    DayMemoTest() : TestBook(D(3, 15)) {}

    void SetUp() override
    {
        // The working range is February to April, and each of those months is created, so steps
        // and searches have exactly three months to walk.
        book->SetWorkingRange({2024, 2}, {2024, 4});
        for (int month : {2, 3, 4})
            ASSERT_NE(book->GetMonth({2024, month}, true), nullptr);
    }

    // The GetMonth result is dereferenced unchecked; only months created in SetUp are used.
    TORZA_Month& Month(int month) { return *book->GetMonth({2024, month}, false, true); }
};

TEST_F(DayMemoTest, MemosAreSavedWithTheirMonthAndReadBack)
{
    AddEntry(D(3, 1), "", "", 100 * kAmountScale);
    DayMemoSession session(*book);
    // Day 40 is beyond March, and the session settles on 31.
    ASSERT_TRUE(session.ShowMonth({2024, 3}, 40));
    EXPECT_EQ(session.Day(), 31);
    session.SelectDay(9);
    const DayTexts texts{"日記\r\n二行目", "★給料日", "◎支払い"};
    // Saving exactly what was loaded reports no change.
    EXPECT_FALSE(session.Save(session.Load())) << "an unchanged day is no change";
    book->SetChanged(false);
    EXPECT_TRUE(session.Save(texts));
    EXPECT_TRUE(book->Changed());
    // The memo goes through a real save and reopen, so the texts read back come from the month
    // file.
    ASSERT_EQ(book->Save(false), Mr::Yes);

    Reopen();
    DayMemoSession reopened(*book);
    ASSERT_TRUE(reopened.ShowMonth({2024, 3}, 9));
    EXPECT_EQ(reopened.Load(), texts);
    EXPECT_TRUE(book->HasDayNote(D(3, 9)));

    // What the month file cannot hold is kept as it will be read back.
    EXPECT_TRUE(reopened.Save({"寿司\U0001F363", "", ""}));
    // The emoji cannot be stored in the month file, so the session keeps "?" in its place, the
    // same as a reload would give.
    EXPECT_EQ(reopened.Load().memo, "寿司?");
}

TEST_F(DayMemoTest, DeletingTheMemoKeepsThePreAndPostMemo)
{
    DayMemoSession session(*book);
    ASSERT_TRUE(session.ShowMonth({2024, 3}, 4));
    // Clearing the main memo must not remove the before and after texts of the same day.
    session.Save({"日記", "★前", "◎後"});
    DayTexts texts = session.Load();
    texts.memo.clear();
    session.Save(texts);
    EXPECT_EQ(session.Load(), (DayTexts{"", "★前", "◎後"}));
}

TEST_F(DayMemoTest, MonthStepsStopAtMonthsTheBookDoesNotHold)
{
    Month(4).SetDayNote(12, "四月");
    DayMemoSession session(*book);
    ASSERT_TRUE(session.ShowMonth({2024, 3}, 20));
    // Stepping into April lands on the first day with a memo, 12. February has none, so stepping
    // back two months lands on day 1.
    EXPECT_TRUE(session.Step(1));
    EXPECT_EQ(session.Month(), (TYearMonth{2024, 4}));
    EXPECT_EQ(session.Day(), 12) << "the first day with a memo";
    EXPECT_TRUE(session.Step(-2));
    EXPECT_EQ(session.Day(), 1);
    // January is outside the working range, so the step fails and the session stays in February.
    // ShowMonth likewise refuses a month the book does not hold.
    EXPECT_FALSE(session.Step(-1));
    EXPECT_EQ(session.Month(), (TYearMonth{2024, 2})) << "nothing moves";
    EXPECT_FALSE(session.ShowMonth({2023, 1}, 1));
}

TEST_F(DayMemoTest, DayListLabelsAndHeadlines)
{
    // 2 March 2024 is a Saturday, the 3rd a Sunday, the 11th a Monday.
    EXPECT_EQ(MemoDayLabel(*book, 2024, 3, 2), "  2日(土)   s");
    EXPECT_EQ(MemoDayLabel(*book, 2024, 3, 3), "  3日(日)   *");
    EXPECT_EQ(MemoDayLabel(*book, 2024, 3, 11), "11日(月)");

    // Blank and whitespace-only lines are skipped, and the marker characters become link text with
    // the trimmed rest as the target: "★ 一つ目" gives href "一つ目".
    const std::string before = "★ 一つ目\r\n\r\n◎二つ目 \r\n   ";
    const std::string after = "※後";
    const std::string beforeLinks = "<a href=\"一つ目\">★</a><a href=\"二つ目\">◎</a>";
    const std::string afterLinks = "<a href=\"後\">※</a>";
    struct Case {
        bool beforeSeparate, afterSeparate;
        std::string headline;
    };
    // A flag set to true keeps that text out of the headline. With both false, the before links
    // come first, then the after links, then the first non-blank memo line.
    for (const Case& c : {Case{true, true, "本文"}, Case{false, true, beforeLinks + "本文"},
                          Case{true, false, afterLinks + "本文"},
                          Case{false, false, beforeLinks + afterLinks + "本文"}}) {
        EXPECT_EQ(MemoHeadline("\r\n  \r\n本文\r\n次", before, after, c.beforeSeparate, c.afterSeparate),
                  c.headline);
    }
    // With the summary flag set, the first line is taken as it is, and here it is empty.
    EXPECT_EQ(MemoHeadline("\r\n本文", "", "", true, true, true), "") << "the summary takes the first line";

    Month(3).SetDayNoteBefore(5, before);
    // March gives one row per day, so row 4 is the 5th, and cell 1 carries that day's before
    // links.
    const std::vector<MemoListRow> rows = BuildMemoList(*book, Month(3), true, true);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[4].cells[1], beforeLinks);
}

TEST_F(DayMemoTest, SearchWalksTheDaysBothWays)
{
    Month(2).SetDayNote(10, "映画を見た");
    Month(3).SetDayNote(3, "映画館");
    Month(3).SetDayNote(20, "買い物");
    Month(4).SetDayNote(1, "映画");

    // The search matches substrings and covers both end months, so 映画館 counts. The April memo lies
    // outside the February–March span.
    MemoSearch forwards(*book, "映画", {2024, 2}, {2024, 3}, true);
    std::vector<std::pair<int, int>> hits;
    while (const std::optional<MemoSearchHit> hit = forwards.Next())
        hits.emplace_back(hit->ym.month, hit->day);
    EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{2, 10}, {3, 3}})) << "April lies outside the span";

    // A backward search starts at the end month and walks to earlier days, so hits come newest
    // first.
    MemoSearch backwards(*book, "映画", {2024, 2}, {2024, 4}, false);
    hits.clear();
    while (const std::optional<MemoSearchHit> hit = backwards.Next())
        hits.emplace_back(hit->ym.month, hit->day);
    EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{4, 1}, {3, 3}, {2, 10}}));
}

TEST_F(DayMemoTest, CsvExportReadsBackThroughACsvReader)
{
    Month(2).SetDayNote(28, "普通のメモ");
    Month(3).SetDayNote(5, "カンマ, と \"引用\"\r\n二行目");
    Month(4).SetDayNote(30, "\"");
    Month(3).SetDayNoteBefore(6, "★前メモは書き出さない");

    // With the whole-range flag, every working month is exported. Only the day memo is written, so
    // the before text of 6 March is absent.
    const std::string all = MemoCsv(*book, true, {2024, 3});
    // Every field is quoted and each record ends in CR LF. A comma, quote or line break inside a
    // memo therefore survives the round trip.
    EXPECT_TRUE(all.starts_with("\"2024/02/28\",\"普通のメモ\"\r\n")) << all;
    const auto records = ReadCsv(all);
    ASSERT_EQ(records.size(), 3u) << all;
    EXPECT_EQ(records[0], (std::vector<std::string>{"2024/02/28", "普通のメモ"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"2024/03/05", "カンマ, と \"引用\"\r\n二行目"}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"2024/04/30", "\""}));

    // Without the flag only the given month, March, is exported.
    const auto march = ReadCsv(MemoCsv(*book, false, {2024, 3}));
    ASSERT_EQ(march.size(), 1u);
    EXPECT_EQ(march[0][0], "2024/03/05");

    // The file name holds the month or the range, followed by today's date from the fixture.
    EXPECT_EQ(MemoExportFileName(*book, false, {2024, 3}), "Orza家計簿メモ_202403_20240315.csv");
    EXPECT_EQ(MemoExportFileName(*book, true, {2024, 3}), "Orza家計簿メモ_202402-202404_20240315.csv");
}

} // namespace
} // namespace orza
