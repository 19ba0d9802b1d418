/*
 * Builds a fixed classification tree in a fresh test book and offers a helper that adds entries to
 * it, so the report and search tests share one set of IDs. The constructor clears the book's
 * classifications before recreating them, and recomputes levels only once the whole tree is
 * placed. Add fills a new item, falls back to the book's first account and hands the item to the
 * book.
 */
#pragma once
// A small book for the report and search tests: a three-level expense tree
// with categories, an income classification, and helpers to add entries.

#include "core/OrzaClassification.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orza::test {

inline double Day(int year, int month, int day)
{
    // Dates are day counts held as double, the form that SetDate and the report parameters compare
    // against.
    return MonthDayCount(year, month, day);
}

inline constexpr Amount Yen(long long units)
{
    // Scales whole units into raw Amount, so tests can add sub-unit raw parts on top, as in
    // Yen(12) + 5000.
    return static_cast<Amount>(units) * kAmountScale;
}

// IDs of the tree:
//   1 食費 (category 生活費)      10 外食 → 100 ランチ, 11 食材
//   2 給料 (income)
//   3 交際費 (disabled)
//   4 振替 (not analysed)
class ReportFixture : public ::testing::Test {
protected:
    enum : int { kFood = 1, kEatingOut = 10, kLunch = 100, kGroceries = 11, kSalary = 2, kSocial = 3, kTransfer = 4 };

    ReportFixture() : tb(Day(2024, 6, 15))
    {
        TORZA_Classifications& table = book().Classifications();
        table.Clear();
        TORZA_Category& living = table.Categories().Add("生活費", "");
        TORZA_Classification& food = table.CreateAt("食費", kFood, PlaceMode::LastChild, nullptr);
        food.SetCategory(&living);
        TORZA_Classification& eatingOut = table.CreateAt("外食", kEatingOut, PlaceMode::LastChild, &food);
        table.CreateAt("ランチ", kLunch, PlaceMode::LastChild, &eatingOut);
        table.CreateAt("食材", kGroceries, PlaceMode::LastChild, &food);
        table.CreateAt("給料", kSalary, PlaceMode::LastChild, nullptr).SetIsIncome(true);
        table.CreateAt("交際費", kSocial, PlaceMode::LastChild, nullptr).SetEnabled(false);
        table.CreateAt("振替", kTransfer, PlaceMode::LastChild, nullptr).SetAnalysisTarget(false);
        // Runs after the last CreateAt, so the levels reflect the finished tree, three deep under
        // 食費.
        table.RecomputeLevels();
    }

    TORZA_Book& book() { return *tb.book; }

    TORZA_Item* Add(double date, Amount expense, int classificationId, Amount income = 0,
                    TORZA_Account* account = nullptr, const std::string& shop = "店", const std::string& content = "品")
    {
        auto item = std::make_unique<TORZA_Item>(&tb.currencies);
        item->SetDate(date);
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(expense);
        item->SetIncomeAmount(income);
        item->SetClassificationId(classificationId);
        // A null account means the book's first account.
        item->SetAccount(account ? account : book().Accounts().First());
        // The book takes ownership. The returned pointer lets tests change the entry afterwards,
        // for example its labels or import flags.
        return book().Insert(nullptr, std::move(item));
    }

    TestBook tb;
};

} // namespace orza::test
