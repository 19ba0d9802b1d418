// Card settlements on a large book: 30 years in which three cards pay a third
// of the expenses (with instalment and revolving purchases every year),
// against the same book paid from a bank account. Opening and loading every
// month (with the card book's revolving check) is measured for both in the
// same run; so is a change of a revolving purchase in the first year followed
// by preparing the last month.

#include "bench/BenchBook.h"
#include "credit/CardSettlements.h"
#include "credit/PaymentMethods.h"
#include "credit/Revolving.h"

#include <benchmark/benchmark.h>

namespace orza::bench {
namespace {

// Builds two books once per process over the same generated purchases, one paying about a third of
// them by three cards and one paying those from the bank account, then times opening and preparing
// every month of each. A third benchmark edits the first revolving card purchase and prepares the
// last month. CardBooks writes both books through WriteBook into one temporary folder; Services
// owns the file, clock, currency and clipboard objects that each TORZA_Book borrows, so a Services
// must outlive any book built with it.
constexpr const char* kWithCards = "カード家計簿";
constexpr const char* kWithoutCards = "口座家計簿";

struct Services {
    LocalFileOps files;
    FixedClock clock{MonthDayCount(2030, 1, 1)};
    TORZA_Currencies currencies;
    OwnedItems clipboard{&currencies};

    // Only the card book gets the card rules; the other keeps the card service left unset by the
    // brace initialisation.
    BookServices For(bool cards)
    {
        BookServices services{&files, nullptr, &clock, nullptr};
        if (cards)
            services.cards = &TheCardRules();
        return services;
    }
};

// The same entries either way; with cards a third of the expenses is paid
// by one of three cards, some of them revolving or in instalments.
bool WriteBook(const std::filesystem::path& folder, const char* name, bool cards, const SyntheticBookParams& params)
{
    Services s;
    TORZA_Book book(folder, name, s.currencies, &s.clipboard, s.For(cards));
    if (book.Open() != TORZA_Book::OpenResult::Opened)
        return false;
    FixedRandom random(params.seed);
    TORZA_Account* cash = book.FirstAccount();
    TORZA_Account& bank = book.Accounts().AddNew("普通預金", s.currencies.FindByCode("JPY"));
    // Card A closes on the 15th and card C on the 20th, both with a transaction month set; card B
    // has close day 0 and no transaction month.
    TORZA_CreditCard* cardList[3] = {&book.CreditCards().AddNew("カードA", &bank),
                                     &book.CreditCards().AddNew("カードB", &bank),
                                     &book.CreditCards().AddNew("カードC", &bank)};
    cardList[0]->SetCloseDay(15);
    cardList[0]->SetTransactionMonth(1);
    cardList[0]->SetTransactionDay(10);
    cardList[1]->SetCloseDay(0);
    cardList[1]->SetTransactionDay(27);
    cardList[2]->SetCloseDay(20);
    cardList[2]->SetTransactionMonth(1);
    cardList[2]->SetTransactionDay(5);
    const int food = book.Classifications().FindOrCreatePath("食費/食料品").Id();
    const int salaryClass = book.Classifications().FindOrCreatePath("収入/給与").Id();

    const TYearMonth first{params.firstYear, 1};
    const TYearMonth last = first.Plus((params.months > 0 ? params.months : params.years * 12) - 1);
    book.SetTrackChanges(true);
    // Instalment purchases are collected while inserting and converted only after every month
    // exists.
    std::vector<std::pair<TORZA_Item*, int>> instalments;
    for (TYearMonth ym = first; ym <= last; ym = ym.Next()) {
        const int days = DaysInMonth(ym.year, ym.month);
        for (int i = 0; i < params.entriesPerMonth; ++i) {
            // Spreads the entries over the month; with 300 entries and 30 days, entry 150 falls on
            // day 1 + 4500 / 300 = 16.
            const int day = 1 + (i * days) / params.entriesPerMonth;
            auto entry = std::make_unique<TORZA_Item>(&s.currencies);
            entry->SetDate(MonthDayCount(ym.year, ym.month, day));
            if (i == 0) {
                entry->SetShop("会社");
                entry->SetContent("給与");
                entry->SetIncomeAmount(Amount{600000} * kAmountScale);
                entry->SetAccount(&bank);
                entry->SetClassificationId(salaryClass);
                book.Insert(nullptr, std::move(entry));
                continue;
            }
            entry->SetShop(i % 7 == 0 ? "百貨店" : "スーパー");
            entry->SetContent("買い物" + std::to_string(i));
            entry->SetClassificationId(food);
            entry->SetExpenseAmount(Amount{100 + random.Below(9900)} * kAmountScale);
            const bool byCard = random.Chance(33);
            // A card is drawn for every entry, card-paid or not.
            TORZA_CreditCard* card = cardList[random.Below(3)];
            // A few larger purchases a year go revolving or in instalments.
            const bool revolving = byCard && i == 50 && ym.month % 3 == 1;
            const bool divided = byCard && i == 80 && ym.month % 4 == 2;
            if (revolving || divided)
                entry->SetExpenseAmount(Amount{30000 + random.Below(90000)} * kAmountScale);
            if (byCard && cards) {
                entry->SetCard(card);
                entry->SetRevolving(revolving);
            } else {
                // In the account book the would-be card purchases go to the bank account and the
                // rest to cash.
                entry->SetAccount(byCard ? &bank : cash);
            }
            TORZA_Item* placed = book.Insert(nullptr, std::move(entry));
            // The instalment count is drawn only for the card book, and only when Insert returned
            // the placed entry.
            if (divided && cards && placed)
                instalments.emplace_back(placed, 3 + random.Below(10));
        }
    }
    for (const auto& [purchase, count] : instalments) {
        const auto plan = InstalmentSchedule(purchase->ExpenseAmount(), count, purchase->Card()->InstallmentFeeRate());
        // A purchase whose schedule cannot be built keeps its plain card payment.
        if (plan)
            ChangePaymentMethod(book, *purchase, false, PaymentMethod::Instalments, &*plan, 0, 15.0);
    }
    if (cards) {
        for (TORZA_CreditCard* card : cardList)
            RecalcRevolving(book, *card, RevolvingStart::CycleOfDate, false, MonthDayCount(first.year, 1, 1));
    }
    // Every month is marked for saving, and the last working month is fetched so the saved files
    // carry up-to-date balances.
    for (const auto& month : book.Months())
        book.RequestSave({month->Year(), month->Month()});
    book.GetMonth(book.WorkingEnd());
    return book.Save(false) == Mr::Yes;
}

class CardBooks {
public:
    static const CardBooks& Get()
    {
        static CardBooks books;
        return books;
    }
    const std::filesystem::path& Folder() const { return m_folder; }
    // Removes the folder with both books at exit, ignoring any error.
    ~CardBooks()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    // Both books are generated in this process; Get is called before each timing loop, so the
    // writing stays out of the measurements.
    CardBooks()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orza-cards-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::exit(1);
        m_folder = pattern;
        const SyntheticBookParams params = BenchParams();
        // If the card book fails, the account book is not written and the process exits.
        if (!WriteBook(m_folder, kWithCards, true, params) || !WriteBook(m_folder, kWithoutCards, false, params)) {
            std::fprintf(stderr, "the card books could not be written\n");
            std::exit(1);
        }
    }
    std::filesystem::path m_folder;
};

// Opens and loads every month; with cards the months are prepared (payments
// due are written) and each card's revolving payments are checked.
bool OpenAndLoad(TORZA_Book& book, bool cards)
{
    // Months are prepared in order from the working start to the working end.
    if (book.Open() != TORZA_Book::OpenResult::Opened)
        return false;
    for (TYearMonth ym = book.WorkingStart(); ym <= book.WorkingEnd(); ym = ym.Next())
        book.PrepareMonth(ym, false);
    if (cards) {
        const TYearMonth first = book.WorkingStart();
        // Revolving payments are then checked for each card from the first day of the working
        // start month.
        for (int i = 0; i < book.CreditCards().Count(); ++i)
            RecalcRevolving(book, book.CreditCards()[i], RevolvingStart::CycleOfDate, true,
                            MonthDayCount(first.year, first.month, 1));
    }
    return true;
}

void Load(benchmark::State& state, bool cards)
{
    const CardBooks& books = CardBooks::Get();
    for (auto _ : state) {
        // Services is rebuilt with each book, so every iteration opens from disk with fresh
        // currencies and clipboard.
        Services s;
        TORZA_Book book(books.Folder(), cards ? kWithCards : kWithoutCards, s.currencies, &s.clipboard, s.For(cards));
        if (!OpenAndLoad(book, cards)) {
            state.SkipWithError("the book could not be opened");
            return;
        }
        benchmark::DoNotOptimize(book.Months().Count());
    }
}

void BM_LoadWithoutCards(benchmark::State& state)
{
    Load(state, false);
}
BENCHMARK(BM_LoadWithoutCards)->Unit(benchmark::kMillisecond);

void BM_LoadWithCards(benchmark::State& state)
{
    Load(state, true);
}
BENCHMARK(BM_LoadWithCards)->Unit(benchmark::kMillisecond);

// The first revolving purchase of the book.
TORZA_Item* FirstRevolving(TORZA_Book& book)
{
    // Scans months in book order, so the purchase found is the earliest revolving card entry in
    // the months the book holds.
    for (const auto& month : book.Months()) {
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Revolving() && entry->Card())
                return entry;
        }
    }
    return nullptr;
}

void BM_RevolvingEditThenPrepareLastMonth(benchmark::State& state)
{
    const CardBooks& books = CardBooks::Get();
    Services s;
    TORZA_Book book(books.Folder(), kWithCards, s.currencies, &s.clipboard, s.For(true));
    if (!OpenAndLoad(book, true)) {
        state.SkipWithError("the book could not be opened");
        return;
    }
    // The book was opened untracked for loading; tracking is turned on only for the timed edits.
    book.SetTrackChanges(true);
    int round = 0;
    for (auto _ : state) {
        // Looked up on every iteration, so the edit uses the entry the months hold now.
        TORZA_Item* purchase = FirstRevolving(book);
        if (!purchase) {
            state.SkipWithError("no revolving purchase");
            return;
        }
        TORZA_ItemEditRec edit;
        // Adds 1000 units of currency on even rounds and takes them off on odd ones, so the amount
        // swings between its original value and that plus 1000.
        edit.ExpenseAmount = purchase->ExpenseAmount() + ((round++ % 2) ? -kAmountScale * 1000 : kAmountScale * 1000);
        book.ApplyEdit(purchase, nullptr, false, edit, kEditAmounts);
        // Preparing the last month is timed together with the edit, so the settlement changes
        // carried from the first year onwards are included.
        benchmark::DoNotOptimize(book.PrepareMonth(book.WorkingEnd(), false));
    }
}
BENCHMARK(BM_RevolvingEditThenPrepareLastMonth)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orza::bench

BENCHMARK_MAIN();
