/*
 * Tests searching and bulk edits over the fixture book. RunSearch fills a TRetrieveResult from a
 * SearchQuery, and Contents lists the content text of each hit in result order. RetrieveRows
 * formats a result with total rows, and QuickPickPeriod computes preset periods. SearchActions
 * applies bulk changes after asking through the test prompts, and each change can be undone as one
 * step. The constructor's six entries and year-long query are the baseline every test starts from.
 */
#include "reports/Search.h"

#include "core/OrzaCurrency.h"
#include "reports/ReportFixture.h"
#include "reports/SearchActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orza::test {
namespace {

constexpr int kJpy = TORZA_Currencies::kYen;

class SearchTest : public ReportFixture {
protected:
    // Six entries in May and June 2024: three food entries, a salary, an unclassified ticket and a
    // non-analysed transfer.
    SearchTest()
    {
        Add(Day(2024, 5, 1), Yen(500), kLunch, 0, nullptr, "サンマルク", "Coffee ブレンド");
        Add(Day(2024, 5, 2), Yen(300), kGroceries, 0, nullptr, "八百屋", "キャベツ");
        Add(Day(2024, 5, 3), Yen(800), kEatingOut, 0, nullptr, "ﾏｸﾄﾞﾅﾙﾄﾞ", "coffee ハンバーガー");
        Add(Day(2024, 6, 1), 0, kSalary, Yen(200000), nullptr, "会社", "給与");
        Add(Day(2024, 6, 2), Yen(1000), -1, 0, nullptr, "駅", "切符");
        Add(Day(2024, 6, 3), Yen(5000), kTransfer, 0, nullptr, "銀行", "振替 貯金");
        query.from = Day(2024, 1, 1);
        query.to = Day(2024, 12, 31);
    }

    std::vector<std::string> Contents()
    {
        // A fresh result on every call, so earlier searches leave nothing behind.
        TRetrieveResult result(book());
        RunSearch(book(), query, result);
        std::vector<std::string> contents;
        for (const TORZA_Item* entry : result.Items())
            contents.push_back(entry->Content());
        return contents;
    }

    SearchQuery query;
};

using Strings = std::vector<std::string>;

TEST_F(SearchTest, KeywordsFoldWidthKanaAndCase)
{
    struct Case {
        const char* keywords;
        SearchIn in;
        Strings expected;
    };
    // Keywords match after folding width, kana and case. A leading "-" excludes, "or" joins
    // alternatives and quotes keep a phrase together. "or" binds tighter than a blank: the sixth
    // case reads coffee AND (さんまるく OR 八百屋), so only one entry matches. A bare "or" is expected to
    // match all six entries.
    const Case cases[] = {
        {"COFFEE", SearchIn::ShopAndContent, {"Coffee ブレンド", "coffee ハンバーガー"}},
        {"ｃｏｆｆｅｅ　ぶれんど", SearchIn::ShopAndContent, {"Coffee ブレンド"}}, // full width, hiragana, full blank
        {"まくどなるど", SearchIn::ShopAndContent, {"coffee ハンバーガー"}},       // half-width katakana shop
        {"coffee -はんばーがー", SearchIn::ShopAndContent, {"Coffee ブレンド"}},
        {"きゃべつ or 切符", SearchIn::ShopAndContent, {"キャベツ", "切符"}},
        {"coffee さんまるく or 八百屋", SearchIn::ShopAndContent, {"Coffee ブレンド"}},
        {"\"振替 貯金\"", SearchIn::ShopAndContent, {"振替 貯金"}},
        {"八百屋", SearchIn::Content, {}},
        {"八百屋", SearchIn::Shop, {"キャベツ"}},
        {"or", SearchIn::ShopAndContent, {"Coffee ブレンド", "キャベツ", "coffee ハンバーガー", "給与", "切符", "振替 貯金"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        query.keywords = c.keywords;
        query.searchIn = c.in;
        EXPECT_EQ(Contents(), c.expected);
    }
}

TEST_F(SearchTest, ConditionsNarrowTheList)
{
    TORZA_Label* label = book().Labels().Obtain("旅行");
    TORZA_Item* tagged = Add(Day(2024, 7, 1), Yen(100), kLunch, 0, nullptr, "宿", "朝食");
    tagged->Labels().Add(label);
    TORZA_Item* imported = Add(Day(2024, 7, 2), Yen(200), -1, 0, nullptr, "店", "取込");
    imported->SetImportNew(true);
    // The import time is 0.2 seconds past noon. The cases below expect matching to the whole
    // second: noon matches, and two seconds later does not.
    imported->SetImportedAt(Day(2024, 7, 3) + 0.5 + 0.2 / 86400.0);

    struct Case {
        const char* name;
        std::function<void(SearchQuery&)> set;
        Strings expected;
    };
    // Each case changes the query from the baseline. Classification search includes descendants,
    // so 外食 also finds the lunch entries. Sorting by expense lists only entries with an expense,
    // and sorting by income lists only the salary.
    const Case cases[] = {
        {"period", [](SearchQuery& q) { q.from = Day(2024, 5, 2); q.to = Day(2024, 5, 3); },
         {"キャベツ", "coffee ハンバーガー"}},
        {"label", [&](SearchQuery& q) { q.labelIds = {label->LabelId()}; }, {"朝食"}},
        {"classification and descendants", [](SearchQuery& q) { q.classificationIds = {kEatingOut}; },
         {"Coffee ブレンド", "coffee ハンバーガー", "朝食"}},
        {"keyword and classification", [](SearchQuery& q) { q.keywords = "coffee"; q.classificationIds = {kLunch}; },
         {"Coffee ブレンド"}},
        {"unclassified only", [](SearchQuery& q) { q.noClassificationOnly = true; }, {"切符", "取込"}},
        {"imported at that second", [](SearchQuery& q) { q.importedOnly = true; q.importMoment = Day(2024, 7, 3) + 0.5; },
         {"取込"}},
        {"imported another second",
         [](SearchQuery& q) { q.importedOnly = true; q.importMoment = Day(2024, 7, 3) + 0.5 + 2 / 86400.0; }, {}},
        {"analysed only", [](SearchQuery& q) { q.analysedOnly = true; q.to = Day(2024, 6, 30); },
         {"Coffee ブレンド", "キャベツ", "coffee ハンバーガー", "給与", "切符"}},
        {"by expense, largest first", [](SearchQuery& q) { q.sort = SortKind::ExpenseDescending; q.to = Day(2024, 6, 30); },
         {"振替 貯金", "切符", "coffee ハンバーガー", "Coffee ブレンド", "キャベツ"}},
        {"by income", [](SearchQuery& q) { q.sort = SortKind::IncomeAscending; }, {"給与"}},
        {"newest first", [](SearchQuery& q) { q.sort = SortKind::DateDescending; q.from = Day(2024, 6, 1); q.to = Day(2024, 6, 30); },
         {"振替 貯金", "切符", "給与"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving and restoring the query keeps one case's conditions out of the next.
        SearchQuery saved = query;
        c.set(query);
        EXPECT_EQ(Contents(), c.expected);
        query = saved;
    }
    // The list of moments holds the import time reduced to the whole second, and format and parse
    // round-trip it.
    EXPECT_EQ(ImportMoments(book()), std::vector<double>{Day(2024, 7, 3) + 0.5});
    EXPECT_EQ(FormatImportMoment(Day(2024, 7, 3) + 0.5), "2024/07/03 12:00:00");
    EXPECT_EQ(ParseImportMoment("2024/07/03 12:00:00"), Day(2024, 7, 3) + 0.5);
}

TEST_F(SearchTest, TotalsCountReceiptsOnceAndLeaveOutNonAnalysed)
{
    // Two purchases of one receipt: same day, shop and payment.
    Add(Day(2024, 8, 1), Yen(100), kGroceries, 0, nullptr, "スーパー", "牛乳");
    Add(Day(2024, 8, 1), Yen(250), kGroceries, 0, nullptr, "スーパー", "パン");
    // From June: the salary, the ticket, the transfer and the two receipt purchases.
    query.from = Day(2024, 6, 1);

    TRetrieveResult result(book());
    RunSearch(book(), query, result);
    // Salary 200000; expenses: ticket 1000, receipt 350; the transfer is not analysed.
    EXPECT_EQ(result.Total().Income(kJpy), Yen(200000));
    // 1000 + 100 + 250 = 1350. The header adds nothing, and the 5000 transfer is not analysed.
    EXPECT_EQ(result.Total().Expense(kJpy), Yen(1350));
    const auto headers = std::count_if(result.Items().begin(), result.Items().end(),
                                       [](const TORZA_Item* e) { return e->IsGroupHeader(); });
    EXPECT_EQ(headers, 1);

    query.bundle = true;
    RunSearch(book(), query, result);
    // The salary, the ticket, the transfer and the bundled receipt.
    EXPECT_EQ(result.Items().size(), 4u) << "the receipt is one row";
    EXPECT_EQ(result.Total().Expense(kJpy), Yen(1350));

    query.bundle = false;
    query.includeNonAnalysed = true;
    RunSearch(book(), query, result);
    // Including non-analysed entries adds the 5000 transfer: 1350 + 5000 = 6350.
    EXPECT_EQ(result.Total().Expense(kJpy), Yen(6350));

    const std::vector<RetrieveRow> rows = RetrieveRows(book(), result, nullptr);
    // One extra row holds the total for each currency present, here only yen.
    ASSERT_EQ(rows.size(), result.Items().size() + 1) << "one total row for the yen";
    EXPECT_EQ(rows.back().cells[kRetContent], "■合計(JPY)■");
    EXPECT_EQ(rows.back().cells[kRetExpense], "6,350");
    // Date cells carry no zero padding.
    EXPECT_EQ(rows.front().cells[kRetDate], "2024/6/1");
}

TEST_F(SearchTest, QuickPicksFollowTheClosingDayWhenAsked)
{
    book().Options().CloseDay = 25;
    const double from = Day(2024, 3, 10);
    const double to = Day(2024, 3, 20);
    using P = std::pair<double, double>;
    // With false, months follow the calendar. With true, they follow CloseDay 25.
    EXPECT_EQ(QuickPickPeriod(book(), QuickPick::PrevMonth, from, to, false), P(Day(2024, 2, 1), Day(2024, 2, 29)));
    // 9 March lies in the book month of February (25 February - 24 March).
    EXPECT_EQ(QuickPickPeriod(book(), QuickPick::PrevMonth, from, to, true), P(Day(2024, 2, 25), Day(2024, 3, 24)));
    EXPECT_EQ(QuickPickPeriod(book(), QuickPick::NextMonth, from, to, false), P(Day(2024, 4, 1), Day(2024, 4, 30)));
    EXPECT_EQ(QuickPickPeriod(book(), QuickPick::NextYear, Day(2023, 12, 1), Day(2024, 6, 1), false),
              P(Day(2024, 1, 1), Day(2024, 12, 31)))
        << "from the year of the first day";
    // ThisMonth ignores from and to and is expected to give June 2024, the month of the date
    // TestBook is built with.
    EXPECT_EQ(QuickPickPeriod(book(), QuickPick::ThisMonth, from, to, false), P(Day(2024, 6, 1), Day(2024, 6, 30)));
}

class SearchActionsTest : public SearchTest {
protected:
    // Reruns the search into the shared result and returns a copy of its hit list.
    std::vector<TORZA_Item*> Hits(const char* keywords)
    {
        query.keywords = keywords;
        RunSearch(book(), query, result);
        return result.Items();
    }

    // Both members are built from book() after the base class, so tb already exists.
    TRetrieveResult result{book()};
    SearchActions actions{book(), &tb.prompts};
};

TEST_F(SearchActionsTest, TextAndClassificationChangesAreOneUndoStepEach)
{
    const std::vector<TORZA_Item*> hits = Hits("coffee");
    ASSERT_EQ(hits.size(), 2u);

    // The prompts answer in order: first the confirmation, then the text.
    tb.prompts.AnswerDialog(Mr::Yes);
    tb.prompts.AnswerText("カフェ");
    // With true the new text goes to the shop. Both hits change, and a closing message is shown.
    BulkOutcome outcome = actions.ChangeText(hits, true);
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(tb.prompts.texts().back(), "お店を一括変更しました。");
    EXPECT_EQ(hits[0]->Shop(), "カフェ");

    tb.prompts.AnswerDialog(Mr::Yes);
    outcome = actions.ChangeClassification(hits, kGroceries);
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(hits[1]->ClassificationId(), kGroceries);

    // Each Undo reverts one bulk change, the latest first: classifications now, then the shop.
    ASSERT_TRUE(actions.Undo());
    EXPECT_EQ(Hits("coffee")[0]->ClassificationId(), kLunch);
    EXPECT_EQ(Hits("coffee")[1]->ClassificationId(), kEatingOut);
    EXPECT_EQ(Hits("coffee")[0]->Shop(), "カフェ") << "one undo reverses one bulk change";
    ASSERT_TRUE(actions.Undo());
    EXPECT_EQ(Hits("coffee")[0]->Shop(), "サンマルク");

    // Cancelling the question or the input changes nothing.
    tb.prompts.AnswerDialog(Mr::Yes);
    // A null text counts as a cancelled input, so nothing is performed.
    tb.prompts.AnswerText(std::nullopt);
    EXPECT_FALSE(actions.ChangeText(Hits("coffee"), false).performed);
    EXPECT_EQ(Hits("coffee")[0]->Content(), "Coffee ブレンド");
}

TEST_F(SearchActionsTest, DeleteReportsWhatItPassedOverAndUndoes)
{
    std::vector<TORZA_Item*> hits = Hits("coffee");
    tb.prompts.AnswerDialog(Mr::Yes);
    BulkOutcome outcome = actions.Delete(hits);
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(tb.prompts.texts().back(), "一括削除を行いました。");
    EXPECT_TRUE(Hits("coffee").empty());
    ASSERT_TRUE(actions.Undo());
    EXPECT_EQ(Hits("coffee").size(), 2u);

    // A receipt: deleting both members frees the header the list still
    // holds; the header is passed over quietly, the members go.
    Add(Day(2024, 8, 1), Yen(100), kGroceries, 0, nullptr, "スーパー", "牛乳");
    Add(Day(2024, 8, 1), Yen(250), kGroceries, 0, nullptr, "スーパー", "パン");
    hits = Hits("スーパー");
    ASSERT_EQ(hits.size(), 3u);
    // The search lists the header first. Rotating it to the end makes the deletes of the members
    // free it before it is reached.
    std::rotate(hits.begin(), hits.begin() + 1, hits.end()); // members first, then the header
    tb.prompts.AnswerDialog(Mr::Yes);
    outcome = actions.Delete(hits);
    EXPECT_GE(outcome.changed, 2);
    EXPECT_TRUE(Hits("スーパー").empty());
    ASSERT_TRUE(actions.Undo());
    EXPECT_EQ(Hits("スーパー").size(), 3u);

    // Answering No at the confirmation leaves every entry in place.
    tb.prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(actions.Delete(Hits("coffee")).performed);
    EXPECT_EQ(Hits("coffee").size(), 2u);
}

TEST_F(SearchActionsTest, AccountChangeCountsAndNamesRowsItCouldNotChange)
{
    TORZA_Account& bank = book().Accounts().AddNew("銀行口座", book().DefaultCurrency());
    std::vector<TORZA_Item*> hits = Hits("coffee");
    tb.prompts.AnswerDialog(Mr::Yes);
    BulkOutcome outcome = actions.ChangeAccount(hits, &bank, nullptr);
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(outcome.passedOver, 0);
    EXPECT_EQ(tb.prompts.texts().back(), "口座を一括変更しました。");
    for (const TORZA_Item* entry : Hits("coffee"))
        EXPECT_EQ(entry->Account(), &bank);

    // A receipt header cannot take a description: it is passed over and the
    // closing message says so.
    Add(Day(2024, 8, 1), Yen(100), kGroceries, 0, nullptr, "スーパー", "牛乳");
    Add(Day(2024, 8, 1), Yen(250), kGroceries, 0, nullptr, "スーパー", "パン");
    tb.prompts.AnswerDialog(Mr::Yes);
    tb.prompts.AnswerText("食品");
    // The header cannot take a content text. It counts in passedOver, and the closing message
    // turns into a warning that names the count.
    outcome = actions.ChangeText(Hits("スーパー"), false);
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(outcome.passedOver, 1);
    EXPECT_EQ(tb.prompts.asked().back().type, MsgType::Warning);
    EXPECT_NE(tb.prompts.texts().back().find("1行は変更できませんでした"), std::string::npos);
}

TEST_F(SearchActionsTest, LabelsCopyAndSelection)
{
    TORZA_Label* label = book().Labels().Obtain("経費");
    TORZA_Labels chosen(&book().Labels());
    chosen.Add(label);
    std::vector<TORZA_Item*> hits = Hits("coffee");
    EXPECT_EQ(actions.SetLabels(hits, chosen).changed, 2);
    query.labelIds = {label->LabelId()};
    EXPECT_EQ(Hits("").size(), 2u);
    ASSERT_TRUE(actions.Undo());
    EXPECT_TRUE(Hits("").empty());
    query.labelIds.clear();

    hits = Hits("coffee");
    // The null and the repeated entry are dropped, and the repeat triggers one beep.
    const std::vector<TORZA_Item*> selection = actions.Selection({hits[0], hits[1], hits[0], nullptr}, false);
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_EQ(tb.prompts.beeps(), 1) << "a repeated row beeps";
    EXPECT_EQ(actions.Copy(selection).changed, 2);
    EXPECT_EQ(tb.prompts.texts().back(), "データを2行コピーしました");
    ASSERT_EQ(tb.clipboard.Count(), 2);
    EXPECT_EQ(tb.clipboard[0]->Shop(), "サンマルク");
    // The clipboard resolves the classification name from the copied entry's ID.
    EXPECT_EQ(tb.clipboard.ClassificationName(tb.clipboard[0]), "ランチ");
}

} // namespace
} // namespace orza::test
