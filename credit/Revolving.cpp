/*
 * Computes a card's revolving payments. RecalcRevolving walks the card's billing cycles in order;
 * for each it sums the cycle's revolving purchases, the balance carried from the previous
 * automatic payment and the voluntary repayments since then, derives fee and principal, and
 * writes, updates or deletes the automatic payment on the cycle's payment day. Each payment's
 * remaining debt becomes the next cycle's carried balance, so cycles must be computed in date
 * order. RevolvingPaymentAmount turns the terms and a balance into the monthly amount,
 * RevolvingFee prorates an annual rate over days, and RecalcRevolvingFromFirstMonth deletes and
 * rebuilds the whole chain.
 */
#include "credit/Revolving.h"

#include "base/DayCount.h"
#include "core/OrzaAccount.h"
#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaItem.h"
#include "core/OrzaMoney.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"
#include "credit/CardDates.h"
#include "credit/CardMoney.h"
#include "credit/CardSettlements.h"
#include "platform/Prompts.h"

#include <cmath>

namespace orza {

namespace {

// No automatic payment is written further than this after today.
constexpr double kHorizonDays = 3650;
// A calendar whose cycles fail to advance must not hang the recalculation:
// more cycles than a long life of a book has are never walked.
constexpr int kMaxCycles = 12 * 250;
// Most cycles RecalcRevolving steps back under RevolvingStart::BackOff.
constexpr int kMaxBackOffSteps = 24;

// Gregorian rule: a year divisible by 100 is leap only when it is also divisible by 400.
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Only automatic revolving payments settling exactly this card count; group headers are excluded.
bool IsAutoPaymentOf(const TORZA_Item& entry, const TORZA_CreditCard& card)
{
    return entry.CreditRole() == CreditKind::RevolvingAutoPayment && entry.SettleCard() == &card
        && !entry.IsGroupHeader();
}

bool IsRepaymentOf(const TORZA_Item& entry, const TORZA_CreditCard& card)
{
    return entry.CreditRole() == CreditKind::RevolvingRepayment && entry.SettleCard() == &card
        && !entry.IsGroupHeader();
}

// The principal part of a repayment.
Amount PrincipalOf(const TORZA_Item& entry)
{
    // Expense minus fee minus income: expense 10,500 with fee 500 and no income gives 10,000.
    return SaturatingSub(SaturatingSub(entry.ExpenseAmount(), entry.HandlingFee()), entry.IncomeAmount());
}

// Calls visit(entry) for the entries dated first..last, month by month in
// order, over the months the book has; visit answers false to stop.
template <typename Visit>
void ForEachBetween(TORZA_Book& book, double first, double last, Visit visit)
{
    // An empty range visits nothing. Months are stepped from the month of first to the month of
    // last; entries outside first..last are skipped, and months the book lacks are never loaded.
    if (last < first)
        return;
    const TYearMonth end = YearMonthOfDay(last);
    for (TYearMonth ym = YearMonthOfDay(first); ym <= end; ym = ym.Next()) {
        if (!book.Months().Find(ym.year, ym.month))
            continue;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Date() < first || entry->Date() > last)
                continue;
            if (!visit(*entry))
                return;
        }
    }
}

// The same from last back to first.
template <typename Visit>
void ForEachBackwards(TORZA_Book& book, double first, double last, Visit visit)
{
    // Months go from the month of last back to the month of first, and entries within a month from
    // the last index to the first.
    if (last < first)
        return;
    const TYearMonth begin = YearMonthOfDay(first);
    for (TYearMonth ym = YearMonthOfDay(last); ym >= begin; ym = ym.Previous()) {
        if (!book.Months().Find(ym.year, ym.month))
            continue;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (int i = month->Count() - 1; i >= 0; --i) {
            TORZA_Item& entry = *(*month)[i];
            if (entry.Date() < first || entry.Date() > last)
                continue;
            if (!visit(entry))
                return;
        }
    }
}

// The remaining debt of the card's latest automatic payment dated on or
// before day, searched back over every month; found tells whether there was
// one.
Amount LatestRemainingDebt(TORZA_Book& book, const TORZA_CreditCard& card, double day, bool& found)
{
    found = false;
    Amount debt = 0;
    // The search starts at the first day of the book's first month, or of day's month when the
    // book has no months.
    const TYearMonth first = book.Months().Empty() ? YearMonthOfDay(day)
                                                   : TYearMonth{book.Months()[0]->Year(), book.Months()[0]->Month()};
    // Stops at the first automatic payment met going backwards and keeps its remaining debt; with
    // none, debt stays 0 and found false.
    ForEachBackwards(book, MonthDayCount(first.year, first.month, 1), day, [&](TORZA_Item& entry) {
        if (!IsAutoPaymentOf(entry, card))
            return true;
        debt = entry.RemainingDebt();
        found = true;
        return false;
    });
    return debt;
}

// Shows the error only when the book has a prompts object; otherwise the text is dropped.
void Report(TORZA_Book& book, const std::string& text)
{
    if (Prompts* prompts = book.PromptsOrNull())
        prompts->MessageDialog(text, MsgType::Error, Btn::OK, 0, 0);
}

} // namespace

// Without slide the fixed payfix applies. With slide: below th1 gives pa1, below th2 gives pa2,
// else pa2 plus pas for each started ths step above th2. Example: th2 100,000, ths 10,000, pas
// 2,000, balance 125,000: over 25,000, steps 2 + 1 = 3, amount pa2 + 6,000.
std::optional<Amount> RevolvingPaymentAmount(const TORZA_RevoInfo& terms, Amount balance)
{
    Amount amount = 0;
    if (!terms.slide) {
        amount = terms.payfix;
    } else if (balance < terms.th1) {
        amount = terms.pa1;
    } else if (balance < terms.th2) {
        amount = terms.pa2;
    } else {
        // A negative step size cannot count steps, so no amount is answered; ths of 0 leaves the
        // amount at pa2.
        if (terms.ths < 0)
            return std::nullopt;
        amount = terms.pa2;
        // Every started step above th2 adds pas; counted by division so that
        // a huge balance over a tiny step costs no time.
        if (terms.ths > 0 && balance > terms.th2) {
            const Amount over = SaturatingSub(balance, terms.th2);
            const Amount steps = over / terms.ths + (over % terms.ths != 0 ? 1 : 0);
            amount = SaturatingAdd(terms.pa2, SaturatingMul(steps, terms.pas));
        }
    }
    // A negative amount is answered as 0.
    return amount < 0 ? 0 : amount;
}

// An empty answer means RecalcRevolving accepts the terms; a non-finite rate is refused along with
// a negative slide step.
std::string RevoTermsProblem(const TORZA_RevoInfo& terms)
{
    if (terms.slide && terms.ths < 0)
        return kRevoTermsBroken;
    if (!std::isfinite(terms.rate))
        return kRevoTermsBroken;
    return {};
}

// Fee is amount times rate percent times days over year length. Within one year d1 = to − from;
// across a year end d1 counts from fromDay through 31 December inclusive and d2 from 1 January to
// toDay, each divided by its own year's 365 or 366. Example: 36,500 units at 15% for 30 days of a
// 365-day year gives 450. The result is rounded to whole units and scaled back; a non-finite or
// out-of-range fee gives 0.
Amount RevolvingFee(Amount amount, double fromDay, double toDay, double rate)
{
    const DateTimeParts from = SplitDayCount(std::floor(fromDay));
    const DateTimeParts to = SplitDayCount(std::floor(toDay));
    double d1 = 0;
    double d2 = 0;
    if (from.year == to.year) {
        d1 = toDay - fromDay;
    } else {
        d1 = MonthDayCount(from.year, 12, 31) - fromDay + 1;
        d2 = toDay - MonthDayCount(to.year, 1, 1);
    }
    const double yearDays1 = IsLeap(from.year) ? 366 : 365;
    const double yearDays2 = IsLeap(to.year) ? 366 : 365;
    const double units = static_cast<double>(amount) / static_cast<double>(kAmountScale);
    const double fee = std::round(units * rate / 100.0 * (d1 / yearDays1 + d2 / yearDays2));
    if (!std::isfinite(fee) || std::fabs(fee) * static_cast<double>(kAmountScale) >= 9.2e18)
        return 0;
    return static_cast<Amount>(fee) * kAmountScale;
}

void RecalcRevolving(TORZA_Book& book, TORZA_CreditCard& card, RevolvingStart start, bool checkOnly, double day)
{
    const TORZA_RevoInfo terms = card.RevoTerms();
    // Nothing is done without AtP, with terms RevoTermsProblem rejects, or with a day not above 0.
    if (!terms.AtP || !RevoTermsProblem(terms).empty() || day <= 0)
        return;
    // Payments go to the card's settlement account, else the book's first account; that account's
    // currency rounds the fee and formats texts.
    TORZA_Account* account = card.SettlementAccount() ? card.SettlementAccount() : book.FirstAccount();
    if (!account)
        return;
    const TORZA_Currency* currency = account->AccountCurrency();
    auto payDay = [&](double d) { return CardPaymentDay(book, card, d, 0); };

    double x = std::floor(day);
    // BackOff steps back one cycle at a time while the previous cycle's payment day still lies
    // after x, at most kMaxBackOffSteps times, so cycles whose payment falls after the start day
    // are recomputed too.
    if (start == RevolvingStart::BackOff) {
        for (int step = 0; step < kMaxBackOffSteps; ++step) {
            const double before = CardCycleStart(card, x) - 1;
            if (payDay(before) <= x)
                break;
            x = before;
        }
    }

    const double horizon = book.Today() + kHorizonDays;
    // carried is the remaining debt entering the current cycle, carriedUpTo the latest day it
    // accounts for, and carriedKnown whether the first full lookup has run.
    bool carriedKnown = false;
    double carriedUpTo = 0;
    Amount carried = 0;
    for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
        const double cycleStart = CardCycleStart(card, x);
        const double close = CardCycleClose(card, x);
        const double q = payDay(close);
        // The walk ends past the horizon or when the calendar answers a close before x, that is, a
        // cycle that did not advance.
        if (q > horizon || close < x)
            break;

        Amount change = 0;
        double fee = 0; // in Amount units, rounded at the end
        // change sums the cycle's revolving card purchases as expense minus income. Each
        // purchase's fee runs to payment day q from a start chosen by RvN: 1 the payment day
        // itself, 2 the cycle close, any other value the purchase date.
        ForEachBetween(book, cycleStart, close, [&](TORZA_Item& entry) {
            if (entry.Card() == &card && entry.Revolving() && !entry.IsGroupHeader()
                && IsCardPurchase(entry.CreditRole())) {
                const Amount amount = SaturatingSub(entry.ExpenseAmount(), entry.IncomeAmount());
                change = SaturatingAdd(change, amount);
                const double from = terms.RvN == 1 ? q : terms.RvN == 2 ? close : entry.Date();
                fee += static_cast<double>(RevolvingFee(amount, from, q, terms.rate));
            }
            return true;
        });

        // The balance carried from the previous payment.
        const double p = payDay(cycleStart - 1);
        // The first cycle searches back through the whole book for the carried balance; later
        // cycles only search the days after carriedUpTo, since a payment handled in the previous
        // iteration has already set carried.
        if (!carriedKnown) {
            bool found = false;
            carried = LatestRemainingDebt(book, card, p, found);
            carriedKnown = true;
        } else if (p > carriedUpTo) {
            ForEachBackwards(book, carriedUpTo + 1, p, [&](TORZA_Item& entry) {
                if (!IsAutoPaymentOf(entry, card))
                    return true;
                carried = entry.RemainingDebt();
                return false;
            });
        }
        carriedUpTo = std::max(carriedUpTo, p);
        // RvH 1 charges one month of interest, rate divided by 12, on the carried balance; any
        // other value prorates it by days from the previous payment p to q.
        if (terms.RvH == 1)
            fee += static_cast<double>(carried) * terms.rate / 100.0 / 12.0;
        else
            fee += static_cast<double>(RevolvingFee(carried, p, q, terms.rate));

        // Voluntary repayments since the previous payment.
        ForEachBackwards(book, p, q - 1, [&](TORZA_Item& entry) {
            // The backward walk stops at an automatic payment, so only repayments after the latest
            // one in p..q−1 reduce the balance, each taking back the fee from its own date to q.
            if (IsAutoPaymentOf(entry, card))
                return false;
            if (IsRepaymentOf(entry, card)) {
                const Amount principal = PrincipalOf(entry);
                change = SaturatingSub(change, principal);
                fee -= static_cast<double>(RevolvingFee(principal, entry.Date(), q, terms.rate));
            }
            return true;
        });

        const Amount balance = SaturatingAdd(carried, change);
        Amount due = RevolvingPaymentAmount(terms, balance).value_or(0);
        Amount roundedFee = 0;
        // The fee sums as a double; a non-finite or huge sum becomes 0 before rounding to the
        // currency's entry precision. A negative due or fee is then raised to 0.
        if (std::isfinite(fee) && std::fabs(fee) < 9.0e18)
            roundedFee = static_cast<Amount>(std::llround(fee));
        roundedFee = RoundEntryAmount(currency, roundedFee);
        if (due < 0)
            due = 0;
        if (roundedFee < 0)
            roundedFee = 0;

        Amount principal = 0;
        // RvT 1 treats the monthly amount as including the fee: principal is due minus fee, unless
        // the balance fits in due and due exceeds balance plus fee, when the whole balance is
        // paid. Example: balance 30,000, due 10,000, fee 400 gives 9,600; balance 5,000, fee 100
        // gives 5,000. Other RvT values pay due as principal, capped at the balance.
        if (terms.RvT == 1)
            principal = (balance <= due && due > SaturatingAdd(balance, roundedFee)) ? balance
                                                                                     : SaturatingSub(due, roundedFee);
        else
            principal = balance < due ? balance : due;
        // A balance paid off in full (or below zero after repayments) owes
        // nothing; a fee above the monthly amount pays no principal.
        if (principal < 0)
            principal = 0;

        const TYearMonth payMonth = YearMonthOfDay(q);
        // The walk also ends at a payment month the book neither has nor holds in its working
        // range, once that cycle owes neither principal nor fee.
        if (!book.Months().Find(payMonth.year, payMonth.month) && !book.InWorkingRange(payMonth) && principal == 0
            && roundedFee == 0)
            break;

        TORZA_Item* existing = nullptr;
        // Looks for this card's automatic payment dated exactly q.
        ForEachBetween(book, q, q, [&](TORZA_Item& entry) {
            if (!IsAutoPaymentOf(entry, card))
                return true;
            existing = &entry;
            return false;
        });

        if (principal > 0 || roundedFee > 0) {
            const Amount remaining = SaturatingSub(balance, principal);
            // checkOnly never writes a new entry: it only resets an existing payment's stored
            // remaining debt to balance minus (expense − fee), reports each mismatch, and carries
            // the stored value on.
            if (checkOnly) {
                if (existing) {
                    const Amount stored = existing->RemainingDebt();
                    const Amount expected =
                        SaturatingSub(balance, SaturatingSub(existing->ExpenseAmount(), existing->HandlingFee()));
                    if (stored != expected) {
                        Report(book, std::string("クレジット手数料対象残高が正しくありません") + "\r"
                                         + FormatDate(existing->Date()) + ": " + card.Name() + "\r"
                                         + "修正前: " + CardMoneyText(stored, currency) + "\r" + "修正後: "
                                         + CardMoneyText(expected, currency));
                        existing->SetRemainingDebt(expected);
                        book.MarkChanged(existing);
                    }
                    carried = existing->RemainingDebt();
                    carriedUpTo = q;
                }
            } else {
                const std::string comment = kRevolvingAutoPrefix + FormatDate(close) + "リボ元金"
                                          + CardMoneyTextWithMark(balance, currency) + "分)";
                const Amount expense = SaturatingAdd(principal, roundedFee);
                if (existing) {
                    // An existing payment is rewritten only when some field or its stored terms
                    // differ, so unchanged entries are not marked; a changed account has Release
                    // called on the old one and AddRef on the new.
                    const bool same = existing->ExpenseAmount() == expense && existing->IncomeAmount() == 0
                                   && existing->HandlingFee() == roundedFee
                                   && existing->RemainingDebt() == remaining && existing->Content() == comment
                                   && existing->Account() == account && existing->RevoInfo()
                                   && *existing->RevoInfo() == terms;
                    if (!same) {
                        if (existing->Account() != account) {
                            if (existing->Account())
                                existing->Account()->Release();
                            account->AddRef();
                            existing->SetAccount(account);
                        }
                        existing->SetExpenseAmount(expense);
                        existing->SetIncomeAmount(0);
                        existing->SetHandlingFee(roundedFee);
                        existing->SetRemainingDebt(remaining);
                        existing->SetContent(comment);
                        existing->SetShop(CardPaymentShop(card));
                        existing->SetRevoInfo(&terms);
                        book.MarkChanged(existing);
                    }
                } else {
                    // A new payment on day q gets classification −1, the card as settle card, the
                    // revolving flag and settlement id and the current terms, and is then inserted
                    // into the book.
                    auto fresh = std::make_unique<TORZA_Item>(&book.Currencies());
                    fresh->SetDate(q);
                    fresh->SetAccount(account);
                    fresh->SetShop(CardPaymentShop(card));
                    fresh->SetClassificationId(-1);
                    fresh->SetSettleCard(&card);
                    fresh->SetRevolvingAutoPay(true);
                    fresh->SetSettlementId(kRevolvingSettlementId);
                    fresh->SetExpenseAmount(expense);
                    fresh->SetHandlingFee(roundedFee);
                    fresh->SetRemainingDebt(remaining);
                    fresh->SetContent(comment);
                    fresh->SetRevoInfo(&terms);
                    book.Insert(nullptr, std::move(fresh));
                }
                // The written remaining debt is the next cycle's carried balance.
                carried = remaining;
                carriedUpTo = q;
            }
        } else if (existing && !checkOnly) {
            book.Delete(existing);
        }
        // The next cycle begins the day after this close.
        x = close + 1;
    }
}

bool RecalcRevolvingFromFirstMonth(TORZA_Book& book, TORZA_CreditCard& card)
{
    Prompts* prompts = book.PromptsOrNull();
    const std::string quoted = "クレジットカード「" + card.Name() + "」";
    // Proceeds only on Yes when prompts exist; with no prompts it runs without asking.
    if (prompts
        && prompts->MessageDialog(quoted + "のリボ払いを家計簿の最初の月から再計算します。宜しいですか？",
                                  MsgType::Confirmation, Btn::YesNo, 0, 0)
               != Mr::Yes)
        return false;
    if (book.Months().Empty())
        return false;
    const TYearMonth first{book.Months()[0]->Year(), book.Months()[0]->Month()};
    const double firstDay = MonthDayCount(first.year, first.month, 1);

    // Every automatic payment of the card is collected over all months first, then deleted, so the
    // deletion does not run inside the month iteration.
    std::vector<TORZA_Item*> automatic;
    for (int i = 0; i < book.Months().Count(); ++i) {
        TORZA_Month* month = book.GetMonth({book.Months()[i]->Year(), book.Months()[i]->Month()}, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (IsAutoPaymentOf(*entry, card))
                automatic.push_back(entry);
        }
    }
    for (TORZA_Item* entry : automatic)
        book.Delete(entry);
    // The checkOnly pass follows the deletion, then every month's balances are marked stale before
    // the writing pass rebuilds the chain from the first cycle.
    RecalcRevolving(book, card, RevolvingStart::CycleOfDate, true, firstDay);
    for (int i = 0; i < book.Months().Count(); ++i)
        book.Months()[i]->SetBalancesStale(true);
    RecalcRevolving(book, card, RevolvingStart::CycleOfDate, false, firstDay);
    book.MarkChanged(nullptr);
    if (prompts)
        prompts->MessageDialog(quoted
                                   + "のリボ払いの再計算を行いました。ver4.xxとver5.00以降のリボ自動返済の"
                                     "計算方式が若干異なるため、過去の残高が変更されている可能性があります。"
                                     "また、ver5.03以前のバージョンはリボ任意返済後の手数料および残高の計算"
                                     "に問題があったため、そちらも合わせて修正されています。",
                               MsgType::Information, Btn::OK, 0, 0);
    return true;
}

// Takes the final balances up to day over all accounts, reads the card's revolving key converted
// to the settlement (or first) account's currency and negates it; without that key or a currency
// the answer is 0.
Amount RevolvingDebtAt(TORZA_Book& book, const TORZA_CreditCard& card, double day)
{
    TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
    TORZA_AssocArrayOrzaMoney final(&book.Currencies());
    book.BalancesBetween(nullptr, initial, final, day, 0);
    const TORZA_Account* account = card.SettlementAccount() ? card.SettlementAccount() : book.FirstAccount();
    const TORZA_Currency* currency = account ? account->AccountCurrency() : nullptr;
    const TORZA_IntlMoney* debt = final.Find(RevolvingKey(card.CardId()));
    if (!debt || !currency)
        return 0;
    return SaturatingNeg(debt->NetOf(*currency));
}

} // namespace orza
