/*
 * Builds the rows of the card page and carries out the card commands. CardPageRows reads each
 * card's balances at the start and end of the month under its card key and its revolving key,
 * turns them into four principal columns, and adds one totals row per currency code.
 * StoreCardSettings brackets every settings change: the card's payments from today on are taken
 * back before any field changes, and the card's pending uses are linked again afterwards. AddCard,
 * StoreCardSettings and DeleteCard keep the settlement account's reference count in step with the
 * card's link to it.
 */
#include "credit/CardPage.h"

#include "core/OrzaAccount.h"
#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "credit/CardDates.h"
#include "credit/CardMoney.h"
#include "credit/CardSettlements.h"
#include "credit/Revolving.h"

#include <map>

namespace orza {

namespace {

// Strips ASCII blanks from both ends, then repeated full-width blanks; text made only of either
// kind becomes empty.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Empty or all-ASCII-blank text answers empty before any substring is taken.
    if (first == std::string::npos)
        return {};
    // The full-width blank counts as a blank too.
    std::string result = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    const std::string wide = "　";
    while (result.starts_with(wide))
        result.erase(0, wide.size());
    while (result.ends_with(wide))
        result.erase(result.size() - wide.size());
    return result;
}

// Markup for the totals rows: the text sits right-aligned in green.
std::string Green(const std::string& text)
{
    return "<p align=\"right\"><font color=\"#008000\">" + text + "</font></p>";
}

// The currency the card's amounts are shown in: its settlement account's currency, else the book's
// default.
const TORZA_Currency* CardCurrency(const TORZA_Book& book, const TORZA_CreditCard& card)
{
    const TORZA_Account* account = card.SettlementAccount();
    return account && account->AccountCurrency() ? account->AccountCurrency() : book.DefaultCurrency();
}

} // namespace

std::string DayText(int day)
{
    // Zero and any negative day show as the month's end.
    return day <= 0 ? "月末" : std::to_string(day) + "日";
}

std::string PaymentMonthText(int months)
{
    // Every count other than 0 and 1, negatives and counts above 2 included, shows as "翌々月".
    switch (months) {
    case 0:
        return "当月";
    case 1:
        return "翌月";
    default:
        return "翌々月";
    }
}

std::string CardPageCaption(TYearMonth month)
{
    const double first = MonthDayCount(month.year, month.month, 1);
    const double last = MonthDayCount(month.year, month.month, DaysInMonth(month.year, month.month));
    return JapaneseDate(first, false, true) + "～" + JapaneseDate(last, false, true) + "の利用状況";
}

std::vector<CardPageRow> CardPageRows(TORZA_Book& book, TYearMonth month)
{
    std::vector<CardPageRow> rows;
    const TORZA_CreditCards& cards = book.CreditCards();
    // Without cards or an unset month the page has no rows at all, not even totals rows.
    if (cards.Empty() || !month.IsSet())
        return rows;
    const double first = MonthDayCount(month.year, month.month, 1);
    const double last = MonthDayCount(month.year, month.month, DaysInMonth(month.year, month.month));
    TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
    TORZA_AssocArrayOrzaMoney final(&book.Currencies());
    // Fills initial with the balances at the month's start and final with those at its end, both
    // keyed by the card and revolving keys read below.
    book.BalancesBetween(nullptr, initial, final, last, first);

    // The four principal columns added up per currency, with the currency that formats them.
    struct Sums {
        Amount values[4] = {0, 0, 0, 0};
        const TORZA_Currency* currency = nullptr;
    };
    std::map<std::string, Sums> totals;
    for (int i = 0; i < cards.Count(); ++i) {
        const TORZA_CreditCard& card = cards[i];
        const TORZA_Currency* currency = CardCurrency(book, card);
        // The key's amount in the card's currency; a key absent from the map, or a card without
        // currency, counts as 0.
        auto net = [&](const TORZA_AssocArrayOrzaMoney& map, int key) -> Amount {
            const TORZA_IntlMoney* money = map.Find(key);
            return money && currency ? money->NetOf(*currency) : 0;
        };
        const int k = CardKey(card.CardId());
        const int r = RevolvingKey(card.CardId());
        // Lump-sum and instalment principal is the revolving net minus the card net, revolving
        // principal is the revolving net negated, at start and end: card net -30000 and revolving
        // net -10000 give 20000 and 10000. Saturating arithmetic keeps huge values from
        // overflowing.
        const Amount values[4] = {
            SaturatingSub(net(initial, r), net(initial, k)),
            SaturatingNeg(net(initial, r)),
            SaturatingSub(net(final, r), net(final, k)),
            SaturatingNeg(net(final, r)),
        };
        // Notes are joined by one blank, so a disabled card with a repaired account shows both.
        std::string status;
        if (!card.Enabled())
            status = "※無効";
        if (card.AccountRepaired())
            status += (status.empty() ? "" : " ") + std::string("※引き落とし口座を修復しました");
        if (!RevoTermsProblem(card.RevoTerms()).empty())
            status += (status.empty() ? "" : " ") + std::string("※リボ設定が壊れています");

        CardPageRow row;
        row.card = &card;
        // Cells follow kCardPageHeaders; shift direction 0 shows none, 1 after days off, any other
        // value before. The month-end limit is the limit plus the card net at the end: 100000 and
        // -30000 show 70000.
        row.cells = {
            card.DisplayName(),
            DayText(card.CloseDay()),
            PaymentMonthText(card.TransactionMonth()) + DayText(card.TransactionDay()),
            card.ShiftDirection() == 0 ? "なし" : card.ShiftDirection() == 1 ? "休日後" : "休日前",
            card.SettlementAccount() ? card.SettlementAccount()->Name() : "",
            CardMoneyText(card.Limit(), currency),
            CardMoneyText(values[0], currency),
            CardMoneyText(values[1], currency),
            CardMoneyText(values[2], currency),
            CardMoneyText(values[3], currency),
            CardMoneyText(SaturatingAdd(card.Limit(), net(final, k)), currency),
            status,
        };
        rows.push_back(std::move(row));

        // Cards without currency fall under the empty code and show as "合計():"; the map puts the
        // totals rows in code order.
        Sums& sums = totals[currency ? currency->Code() : std::string()];
        sums.currency = currency;
        for (int v = 0; v < 4; ++v)
            sums.values[v] = SaturatingAdd(sums.values[v], values[v]);
    }
    for (const auto& [code, sums] : totals) {
        CardPageRow row;
        // A totals row has no card, its label under the limit column and its sums under the four
        // principal columns.
        row.cells.assign(kCardPageColumns, std::string());
        row.cells[5] = Green("合計(" + code + "):");
        for (int v = 0; v < 4; ++v)
            row.cells[static_cast<std::size_t>(6 + v)] = Green(CardMoneyText(sums.values[v], sums.currency));
        rows.push_back(std::move(row));
    }
    return rows;
}

CardSettings SettingsOf(const TORZA_CreditCard& card)
{
    CardSettings settings;
    settings.name = card.Name();
    settings.closeDay = card.CloseDay();
    settings.paymentMonth = card.TransactionMonth();
    settings.paymentDay = card.TransactionDay();
    settings.shiftDirection = card.ShiftDirection();
    settings.account = card.SettlementAccount();
    settings.limit = card.Limit();
    settings.instalmentRate = card.InstallmentFeeRate();
    settings.enabled = card.Enabled();
    settings.revolvingByDefault = card.RevolvingByDefault();
    settings.terms = card.RevoTerms();
    return settings;
}

CardSettings NewCardSettings(TORZA_Book& book)
{
    // A temporary card with id 0, only to read the card's defaults; nothing is added to the book.
    const TORZA_CreditCard fresh(0, kNewCardName, book.FirstAccount());
    return SettingsOf(fresh);
}

bool CardNameTaken(const TORZA_Book& book, const std::string& name, const TORZA_CreditCard* except)
{
    const std::string wanted = Trimmed(name);
    for (int i = 0; i < book.CreditCards().Count(); ++i) {
        const TORZA_CreditCard& card = book.CreditCards()[i];
        if (&card != except && Trimmed(card.Name()) == wanted)
            return true;
    }
    return false;
}

void StoreCardSettings(TORZA_Book& book, TORZA_CreditCard& card, const CardSettings& settings)
{
    book.MarkChanged(nullptr);
    // Runs while the old settings still hold, so the uses it records carry the old payment days;
    // ReapplyPendingUses at the end links them under the new ones.
    TakeBackFuturePayments(book, card);
    card.SetCloseDay(settings.closeDay);
    card.SetTransactionMonth(settings.paymentMonth);
    card.SetTransactionDay(settings.paymentDay);
    // References move only when the account changes: the old one is released and the new one
    // taken.
    if (settings.account != card.SettlementAccount()) {
        if (card.SettlementAccount())
            card.SettlementAccount()->Release();
        if (settings.account)
            settings.account->AddRef();
        card.SetSettlementAccount(settings.account);
    }
    card.SetLimit(settings.limit);
    card.SetName(Trimmed(settings.name));
    card.SetShiftDirection(settings.shiftDirection);
    card.SetInstallmentFeeRate(settings.instalmentRate);
    card.SetEnabled(settings.enabled);
    card.SetRevolvingByDefault(settings.revolvingByDefault);
    card.SetRevoTerms(settings.terms);
    // Links this card's pending uses, those just taken back included, under the settings now
    // stored.
    ReapplyPendingUses(book, card);
}

TORZA_CreditCard& AddCard(TORZA_Book& book, const CardSettings& settings)
{
    // The card takes one reference on its account here; StoreCardSettings then sees the same
    // account and moves none.
    TORZA_CreditCard& card = book.CreditCards().AddNew(Trimmed(settings.name), settings.account);
    if (settings.account)
        settings.account->AddRef();
    StoreCardSettings(book, card, settings);
    return card;
}

// A non-empty usage text from the book refuses the deletion and is answered as it stands; nothing
// is changed then.
std::string DeleteCard(TORZA_Book& book, TORZA_CreditCard& card)
{
    std::string reason = book.UsageOf(&card);
    if (!reason.empty())
        return reason;
    if (card.SettlementAccount())
        card.SettlementAccount()->Release();
    book.CreditCards().Remove(&card);
    book.MarkChanged(nullptr);
    return {};
}

// Any delta is accepted as long as the target stays in the list; a card not in the list gives
// index -1 and answers false.
bool MoveCard(TORZA_Book& book, const TORZA_CreditCard& card, int delta)
{
    const int index = book.CreditCards().IndexOf(&card);
    const int target = index + delta;
    if (index < 0 || target < 0 || target >= book.CreditCards().Count())
        return false;
    book.CreditCards().Move(index, target);
    book.MarkChanged(nullptr);
    return true;
}

} // namespace orza
