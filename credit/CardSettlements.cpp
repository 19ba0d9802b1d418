/*
 * Links card purchases to the entries that pay them and undoes those links. A lump-sum purchase
 * joins the card's payment entry on its payment day, found or created, through a shared settlement
 * number; the payment sums the amounts and counts its purchases, and is deleted when its last one
 * leaves. GenerateSettlements turns the book's pending uses falling due in a month into such
 * links. TakeBackFuturePayments and ReapplyPendingUses form a pair around a change of card
 * settings: payments from today on become pending uses, and those uses are linked again under the
 * new settings.
 */
#include "credit/CardSettlements.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCreditUse.h"
#include "core/OrzaItem.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"
#include "credit/CardDates.h"
#include "credit/Revolving.h"

#include <set>
#include <unordered_map>

namespace orza {

namespace {

// The prefix ends in a full-width blank.
constexpr const char* kSettlementPrefix = "クレジット精算　";

// A snapshot of the book's months as year and month pairs, in the book's order.
std::vector<TYearMonth> MonthList(const TORZA_Book& book)
{
    std::vector<TYearMonth> list;
    list.reserve(static_cast<std::size_t>(book.Months().Count()));
    for (const auto& month : book.Months())
        list.push_back({month->Year(), month->Month()});
    return list;
}

// Receipt headers are left out, so only the payment entry itself matches.
bool IsPaymentOf(const TORZA_Item& entry, const TORZA_CreditCard& card)
{
    return entry.CreditRole() == CreditKind::LumpSumPayment && entry.SettleCard() == &card
        && !entry.IsGroupHeader();
}

// "クレジット精算　" + the cycle of the purchase + the count of purchases.
std::string PeriodComment(const TORZA_CreditCard& card, double purchaseDay, int count)
{
    // The payment's text once it holds several purchases: the cycle of the given purchase and the
    // purchase count, as in "(3品目合計)".
    return kSettlementPrefix + JapaneseDate(CardCycleStart(card, purchaseDay), false, true) + "～"
         + JapaneseDate(CardCycleClose(card, purchaseDay), false, true) + "(" + std::to_string(count)
         + "品目合計)";
}

// The payment entry of the card on exactly that day. A payment grouped into
// a receipt with the card's revolving payment of the same day still takes
// the day's purchases: one payment per card and day.
TORZA_Item* PaymentOn(TORZA_Month& month, const TORZA_CreditCard& card, double day)
{
    // The first match in the month's order is taken.
    for (TORZA_Item* entry : month.Items()) {
        if (entry->Date() == day && IsPaymentOf(*entry, card))
            return entry;
    }
    return nullptr;
}

void LinkLumpSum(TORZA_Book& book, TORZA_Item& purchase)
{
    TORZA_CreditCard& card = *purchase.Card();
    // Without a settlement account the card pays from the book's first account.
    TORZA_Account* account = card.SettlementAccount() ? card.SettlementAccount() : book.FirstAccount();
    if (!account)
        return; // a book without accounts has nothing to pay from
    const double payDay = CardPaymentDay(book, card, purchase.Date(), purchase.ShiftMonths());
    TORZA_Month* month = book.GetMonthOf(payDay, true, true);
    if (!month)
        return;

    // Joining an existing payment adds the purchase's amounts and raises the count: purchases of
    // 1000 and 2500 leave an expense of 3500 with count 2, and the text turns into the cycle form.
    TORZA_Item* payment = PaymentOn(*month, card, payDay);
    if (payment) {
        payment->SetIncomeAmount(SaturatingAdd(payment->IncomeAmount(), purchase.IncomeAmount()));
        payment->SetExpenseAmount(SaturatingAdd(payment->ExpenseAmount(), purchase.ExpenseAmount()));
        payment->SetHandlingFee(SaturatingAdd(payment->HandlingFee(), purchase.HandlingFee()));
        payment->SetPurchaseCount(payment->PurchaseCount() + 1);
        payment->SetContent(PeriodComment(card, purchase.Date(), payment->PurchaseCount()));
        book.MarkChanged(payment);
    } else {
        auto fresh = std::make_unique<TORZA_Item>(&book.Currencies());
        fresh->SetDate(payDay);
        fresh->SetAccount(account);
        fresh->SetShop(CardPaymentShop(card));
        fresh->SetClassificationId(-1);
        fresh->SetIncomeAmount(purchase.IncomeAmount());
        fresh->SetExpenseAmount(purchase.ExpenseAmount());
        fresh->SetHandlingFee(purchase.HandlingFee());
        // A new settlement number, which the purchase takes over at the end and which joins the
        // two.
        fresh->SetSettlementId(book.CreditUses().NewSettlementId());
        fresh->SetSettleCard(&card);
        fresh->SetPurchaseCount(1);
        fresh->SetContent(kSettlementPrefix + JapaneseDate(purchase.Date(), false, true) + "利用分");
        payment = book.Insert(nullptr, std::move(fresh));
        // When the insert fails the purchase keeps its former settlement number and stays
        // unlinked.
        if (!payment)
            return;
    }
    purchase.SetSettlementId(payment->SettlementId());
    book.MarkChanged(&purchase);
}

// Every entry of the book by purchase number, over all months.
std::unordered_map<int, TORZA_Item*> PurchasesById(TORZA_Book& book)
{
    std::unordered_map<int, TORZA_Item*> purchases;
    for (TYearMonth ym : MonthList(book)) {
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Card() && entry->PurchaseId() > 0 && TORZA_Book::StandsForPurchase(*entry))
                purchases.emplace(entry->PurchaseId(), entry);
        }
    }
    return purchases;
}

} // namespace

std::string CardPaymentShop(const TORZA_CreditCard& card)
{
    return "★" + card.Name();
}

// One instance shared by every caller, made on first use.
CardSettlement& TheCardRules()
{
    static CardRules rules;
    return rules;
}

TORZA_Item* FindLumpSumPayment(TORZA_Book& book, const TORZA_CreditCard& card, int settlementId,
                               double expectedDay)
{
    // Zero, negative and reserved numbers stand for no payment entry, so no month is searched.
    if (settlementId <= 0 || TORZA_CreditUseList::IsReservedSettlementId(settlementId))
        return nullptr;
    auto search = [&](TYearMonth ym) -> TORZA_Item* {
        // Months absent from the book are skipped before GetMonth is asked for them.
        if (!book.Months().Find(ym.year, ym.month))
            return nullptr;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            return nullptr;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->SettlementId() == settlementId && IsPaymentOf(*entry, card))
                return entry;
        }
        return nullptr;
    };
    const TYearMonth expected = YearMonthOfDay(expectedDay);
    if (TORZA_Item* found = search(expected))
        return found;
    // The card's settings may have changed since the link was made.
    for (TYearMonth ym : MonthList(book)) {
        if (ym == expected)
            continue;
        if (TORZA_Item* found = search(ym))
            return found;
    }
    return nullptr;
}

void CardRules::LinkPurchase(TORZA_Book& book, TORZA_Item& purchase)
{
    // Purchases without a card, and instalment purchases settled through their parts, are left as
    // they are.
    if (!purchase.Card() || purchase.InstallmentCount() > 0)
        return;
    if (purchase.Revolving()) {
        // Paid off by the card's revolving payments, never by a payment
        // entry of its own.
        purchase.SetSettlementId(kRevolvingSettlementId);
        return;
    }
    LinkLumpSum(book, purchase);
}

void CardRules::UnlinkPurchase(TORZA_Book& book, TORZA_Item& purchase)
{
    // Undoing a plan deletes every other line of the plan and takes the fee back out of the
    // expense: 10300 with a fee of 300 leaves 10000.
    if (purchase.InstallmentCount() > 0) {
        const int plan = purchase.InstallmentId();
        for (TORZA_Item* line : book.PlanLines(plan)) {
            if (line != &purchase)
                book.Delete(line);
        }
        purchase.SetExpenseAmount(SaturatingSub(purchase.ExpenseAmount(), purchase.HandlingFee()));
        purchase.SetHandlingFee(0);
        purchase.SetInstallmentId(0);
        purchase.SetInstallmentCount(0);
        return;
    }
    TORZA_CreditCard* card = purchase.Card();
    const int settlementId = purchase.SettlementId();
    if (!card || settlementId <= 0 || TORZA_CreditUseList::IsReservedSettlementId(settlementId)
        || purchase.IsGroupHeader())
        return;
    if (book.CreditUses().IsPending(purchase.PurchaseId()))
        return; // the pending use stands for the link; nothing was written
    const double expected = CardPaymentDay(book, *card, purchase.Date(), purchase.ShiftMonths());
    TORZA_Item* payment = FindLumpSumPayment(book, *card, settlementId, expected);
    // The link is cleared even when no payment is found, so the purchase ends up unlinked in every
    // case.
    purchase.SetSettlementId(0);
    if (!payment)
        return;
    // A payment that holds this purchase alone is deleted rather than left at zero.
    if (payment->PurchaseCount() <= 1) {
        book.Delete(payment);
        return;
    }
    payment->SetIncomeAmount(SaturatingSub(payment->IncomeAmount(), purchase.IncomeAmount()));
    payment->SetExpenseAmount(SaturatingSub(payment->ExpenseAmount(), purchase.ExpenseAmount()));
    payment->SetHandlingFee(SaturatingSub(payment->HandlingFee(), purchase.HandlingFee()));
    payment->SetPurchaseCount(payment->PurchaseCount() - 1);
    // The text is rebuilt from this purchase's cycle, and the month is regrouped because the
    // payment's amounts changed.
    payment->SetContent(PeriodComment(*card, purchase.Date(), payment->PurchaseCount()));
    book.MarkChanged(payment);
    if (TORZA_Month* month = book.MonthHolding(payment))
        book.Regroup(*month);
}

void CardRules::RecomputeRevolving(TORZA_Book& book, TORZA_CreditCard& card, double fromDay,
                                   RevolvingStart start)
{
    RecalcRevolving(book, card, start, false, fromDay);
}

bool CardRules::HasDueSettlements(const TORZA_Book& book, TYearMonth ym) const
{
    // No pending uses or an unset month means nothing is due; otherwise any pending payment
    // between the month's first and last day counts.
    if (book.CreditUses().Empty() || !ym.IsSet())
        return false;
    return book.CreditUses().AnyPaymentBetween(MonthDayCount(ym.year, ym.month, 1),
                                               MonthDayCount(ym.year, ym.month, DaysInMonth(ym.year, ym.month)));
}

void CardRules::GenerateSettlements(TORZA_Book& book, TORZA_Month& month)
{
    TORZA_CreditUseList& uses = book.CreditUses();
    if (uses.Empty())
        return;
    const double first = month.FirstDay();
    const double last = month.LastDay();
    std::vector<int> due;
    for (const TORZA_CreditUse& use : uses.Items()) {
        // Only uses not yet done whose transaction date lies inside the month are handled.
        if (!use.done && use.transactionDate >= first && use.transactionDate <= last)
            due.push_back(use.purchaseId);
    }
    if (due.empty())
        return;

    const TYearMonth from{month.Year(), month.Month()};
    // The search runs back to the working start when that is set and earlier; otherwise only this
    // month is searched.
    const TYearMonth firstMonth = book.WorkingStart().IsSet() && book.WorkingStart() < from ? book.WorkingStart() : from;
    for (int purchaseId : due) {
        // The purchase lies in this month or before it.
        TORZA_Item* purchase = nullptr;
        for (TYearMonth ym = from; !purchase && ym >= firstMonth; ym = ym.Previous()) {
            if (!book.Months().Find(ym.year, ym.month))
                continue;
            TORZA_Month* candidate = book.GetMonth(ym, false, true);
            if (!candidate)
                continue;
            for (TORZA_Item* entry : candidate->Items()) {
                if (entry->PurchaseId() == purchaseId && entry->Card() && TORZA_Book::StandsForPurchase(*entry)) {
                    purchase = entry;
                    break;
                }
            }
        }
        // The use is marked done even when no purchase was found, so RemoveDone drops it either
        // way.
        if (TORZA_CreditUse* use = uses.FindByPurchaseId(purchaseId))
            use->done = true;
        // Instalment purchases are not linked here; LinkPurchase would skip them too.
        if (purchase && purchase->InstallmentCount() == 0)
            LinkPurchase(book, *purchase);
    }
    uses.RemoveDone();
}

int TakeBackFuturePayments(TORZA_Book& book, TORZA_CreditCard& card)
{
    const double today = book.Today();
    std::vector<TORZA_Item*> payments;
    std::set<int> settlementIds;
    // Months before today's month are skipped, and within the rest a payment dated today is also
    // taken back.
    for (TYearMonth ym : MonthList(book)) {
        if (ym < YearMonthOfDay(today))
            continue;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Date() >= today && IsPaymentOf(*entry, card)) {
                payments.push_back(entry);
                settlementIds.insert(entry->SettlementId());
            }
        }
    }
    if (payments.empty())
        return 0;

    // Every month is searched, since a purchase can lie months before its payment; instalment
    // purchases never hold these links and are skipped.
    for (TYearMonth ym : MonthList(book)) {
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->Card() != &card || entry->PurchaseId() <= 0 || entry->InstallmentCount() > 0
                || !settlementIds.contains(entry->SettlementId()))
                continue;
            entry->SetSettlementId(0);
            // A purchase already pending is not added a second time; the payment day recorded
            // follows the current settings.
            if (!book.CreditUses().IsPending(entry->PurchaseId()))
                book.CreditUses().Add(entry->PurchaseId(), entry->Date(),
                                      CardPaymentDay(book, card, entry->Date(), entry->ShiftMonths()));
            book.MarkChanged(entry);
        }
    }
    for (TORZA_Item* payment : payments) {
        // Nothing links to it any more: it goes like any entry.
        payment->SetPurchaseCount(0);
        book.Delete(payment);
    }
    return static_cast<int>(payments.size());
}

int ReapplyPendingUses(TORZA_Book& book, const TORZA_CreditCard& card)
{
    TORZA_CreditUseList& uses = book.CreditUses();
    if (uses.Empty())
        return 0;
    const std::unordered_map<int, TORZA_Item*> purchases = PurchasesById(book);
    std::vector<TORZA_Item*> relink;
    // Only this card's uses whose purchase is still in the book are taken; all others stay
    // pending.
    for (int i = 0; i < uses.Count(); ++i) {
        TORZA_CreditUse& use = uses[i];
        if (use.done)
            continue;
        const auto found = purchases.find(use.purchaseId);
        if (found == purchases.end() || found->second->Card() != &card)
            continue;
        use.done = true;
        relink.push_back(found->second);
    }
    // The taken uses leave the list before linking, so LinkPurchase works on a list without them.
    uses.RemoveDone();
    for (TORZA_Item* purchase : relink)
        TheCardRules().LinkPurchase(book, *purchase);
    return static_cast<int>(relink.size());
}

} // namespace orza
