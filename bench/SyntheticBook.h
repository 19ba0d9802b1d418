#pragma once
// A synthetic household book for the benchmarks, written through the book
// engine: several yen accounts and a dollar account, two cards, a small
// classification tree, labels, shopping receipts (runs of entries on one day
// at one shop and account, which the engine folds into receipt groups), a
// monthly salary and day notes. Everything is drawn from a fixed seed, so
// the same parameters always give the same book.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "tools/FixedRandom.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orza::bench {

struct SyntheticBookParams {
    int firstYear = 1995;
    int years = 30;
    int entriesPerMonth = 300;
    // Overrides years when above 0 (small books for tests).
    int months = 0;
    std::uint64_t seed = 20240601;
};


// Builds the book's accounts, cards, classifications and entries in book and
// saves it. False when the save failed.
inline bool FillSyntheticBook(TORZA_Book& book, const SyntheticBookParams& params)
{
    const TORZA_Currencies& currencies = book.Currencies();
    FixedRandom random(params.seed);

    // Open() gave the book its cash account and the default labels.
    TORZA_Account* cash = book.FirstAccount();
    TORZA_Account& bank = book.Accounts().AddNew("普通預金", currencies.FindByCode("JPY"));
    TORZA_Account& savings = book.Accounts().AddNew("定期預金", currencies.FindByCode("JPY"));
    TORZA_Account& dollars = book.Accounts().AddNew("ドル口座", currencies.FindByCode("USD"));
    TORZA_CreditCard& cardA = book.CreditCards().AddNew("カードA", &bank);
    TORZA_CreditCard& cardB = book.CreditCards().AddNew("カードB", &bank);
    cardA.SetCloseDay(15);
    cardA.SetTransactionDay(10);
    cardB.SetCloseDay(0);
    cardB.SetTransactionDay(27);

    const std::array<const char*, 8> paths = {"食費/食料品", "食費/外食", "日用品", "交通費",
                                              "趣味/書籍", "光熱費/電気", "医療費", "収入/給与"};
    std::vector<int> classes;
    for (const char* path : paths)
        classes.push_back(book.Classifications().FindOrCreatePath(path).Id());
    const int salaryClass = classes.back();
    classes.pop_back();

    const std::array<const char*, 12> shops = {"スーパー丸正", "コンビニ", "ドラッグストア",
                                               "書店", "駅前食堂", "ホームセンター",
                                               "八百屋", "パン屋", "電力会社",
                                               "病院", "鉄道", "Amazon.com"};
    const std::array<const char*, 10> contents = {"牛乳", "パン", "野菜", "洗剤", "昼食",
                                                  "文庫本", "電気代", "診察", "定期券",
                                                  "雑貨"};
    std::vector<TORZA_Label*> labels(book.Labels().Items().begin(), book.Labels().Items().end());

    const TYearMonth first{params.firstYear, 1};
    const TYearMonth last = first.Plus((params.months > 0 ? params.months : params.years * 12) - 1);
    book.SetTrackChanges(true);
    for (TYearMonth ym = first; ym <= last; ym = ym.Next()) {
        const int days = DaysInMonth(ym.year, ym.month);
        const int count = params.entriesPerMonth;
        int i = 0;
        while (i < count) {
            const int day = 1 + (i * days) / count;
            const double date = MonthDayCount(ym.year, ym.month, day);
            if (i == 0) {
                // The salary, so that the balances stay in a plausible range.
                auto salary = std::make_unique<TORZA_Item>(&currencies);
                salary->SetDate(date);
                salary->SetShop("会社");
                salary->SetContent("給与");
                salary->SetIncomeAmount(Amount{300000} * 2 * kAmountScale);
                salary->SetAccount(&bank);
                salary->SetClassificationId(salaryClass);
                book.Insert(nullptr, std::move(salary));
                ++i;
                continue;
            }
            // One receipt: 1 to 4 entries on the same day, shop and payment.
            const int lines = random.Chance(20) ? 2 + random.Below(3) : 1;
            const int kind = random.Below(100);
            TORZA_Account* account = kind < 40 ? cash : kind < 75 ? &bank : kind < 80 ? &savings
                                                                          : kind < 85 ? &dollars
                                                                                      : nullptr;
            TORZA_CreditCard* card = account ? nullptr : (kind < 93 ? &cardA : &cardB);
            const char* shop = account == &dollars ? "Amazon.com" : shops[static_cast<std::size_t>(random.Below(11))];
            for (int line = 0; line < lines && i < count; ++line, ++i) {
                auto entry = std::make_unique<TORZA_Item>(&currencies);
                entry->SetDate(date);
                entry->SetShop(shop);
                entry->SetContent(contents[static_cast<std::size_t>(random.Below(10))]);
                const Amount units = account == &dollars ? Amount{1 + random.Below(9999)} * 100
                                                         : Amount{100 + random.Below(9900)} * kAmountScale;
                entry->SetExpenseAmount(units);
                entry->SetAccount(account);
                entry->SetCard(card);
                entry->SetClassificationId(classes[static_cast<std::size_t>(random.Below(static_cast<int>(classes.size())))]);
                if (!labels.empty() && random.Chance(10))
                    entry->Labels().Add(labels[static_cast<std::size_t>(random.Below(static_cast<int>(labels.size())))]);
                book.Insert(nullptr, std::move(entry));
            }
        }
        if (TORZA_Month* month = book.GetMonth(ym, false, true)) {
            for (int day = 3; day <= days; day += 7)
                month->SetDayNote(day, "メモ " + std::to_string(day) + "日");
            book.RequestSave(ym);
        }
    }
    book.SetCurrentMonth(last);
    // The month files carry their balances: bring every month up to date.
    book.GetMonth(last);
    return book.Save(false) == Mr::Yes;
}

// Writes a new book named name into dataFolder.
inline bool WriteSyntheticBook(const std::filesystem::path& dataFolder, const std::string& name,
                               const SyntheticBookParams& params)
{
    LocalFileOps files;
    FixedClock clock(MonthDayCount(params.firstYear, 1, 1));
    TORZA_Currencies currencies;
    OwnedItems clipboard(&currencies);
    TORZA_Book book(dataFolder, name, currencies, &clipboard,
                    BookServices{&files, nullptr, &clock, nullptr});
    if (book.Open() != TORZA_Book::OpenResult::Opened)
        return false;
    return FillSyntheticBook(book, params);
}

} // namespace orza::bench
