/*
 * Builds, checks and writes the revolving repayment form. RepaymentFormFor fills a form either
 * from an existing revolving payment row or as a new repayment on a chosen card.
 * RepaymentBalanceDue derives the balance stored on the entry from the latest earlier automatic
 * payment. WriteRepayment applies the form inside one UndoScope and, after an automatic payment,
 * recalculates the card's later automatic payments from the day after it, so the chain of
 * remaining balances stays continuous. principalBefore carries the old principal, so editing a
 * payment adds back what it had already taken off the balance.
 */
#include "credit/Repayment.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaItem.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"
#include "credit/CardDates.h"
#include "credit/CardSettlements.h"
#include "credit/Revolving.h"

#include <cmath>
#include <cstdio>

namespace orza {

namespace {

// True only for a non-null row that names a card to settle and whose credit role
// IsRevolvingPayment accepts; this decides whether the form edits the row or starts a new
// repayment.
bool IsRevolvingPaymentRow(const TORZA_Item* row)
{
    return row && row->SettleCard() && IsRevolvingPayment(row->CreditRole());
}

// The latest automatic revolving payment of the card on or before day.
const TORZA_Item* LatestAutoPayment(TORZA_Book& book, const TORZA_CreditCard& card, double day)
{
    // An empty month list has no first month to stop the backward walk at.
    if (book.Months().Empty())
        return nullptr;
    const TYearMonth first{book.Months()[0]->Year(), book.Months()[0]->Month()};
    // Walks month by month backwards from the month of day down to the book's first month; months
    // the book does not have are skipped before GetMonth is called.
    for (TYearMonth ym = YearMonthOfDay(day); ym >= first; ym = ym.Previous()) {
        if (!book.Months().Find(ym.year, ym.month))
            continue;
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        // Within a month entries are scanned from the last index to the first, and the first match
        // on or before day is answered; group headers never match.
        for (int i = month->Count() - 1; i >= 0; --i) {
            const TORZA_Item* entry = (*month)[i];
            if (entry->Date() <= day && entry->CreditRole() == CreditKind::RevolvingAutoPayment
                && entry->SettleCard() == &card && !entry->IsGroupHeader())
                return entry;
        }
    }
    return nullptr;
}

} // namespace

// Splits the day count into calendar and clock parts and zero-pads each field to the widths in the
// format.
std::string RepaymentStamp(double now)
{
    const DateTimeParts parts = SplitDayCount(now);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d_%02d:%02d:%02d", parts.year, parts.month, parts.day, parts.hour,
                  parts.minute, parts.second);
    return text;
}

RepaymentForm RepaymentFormFor(TORZA_Book& book, TORZA_Item* row, TYearMonth shownMonth)
{
    RepaymentForm form;
    // Date choice: the row's own positive date first; otherwise today with its time of day dropped
    // when the shown month is today's month; otherwise day 1 of the shown month.
    if (row && row->Date() > 0)
        form.date = row->Date();
    else if (YearMonthOfDay(book.Today()) == shownMonth)
        form.date = std::floor(book.Today());
    else
        form.date = MonthDayCount(shownMonth.year, shownMonth.month, 1);

    // An existing revolving payment fills every field from the row. Principal is expense minus
    // income minus handling fee: expense 10,500 with fee 500 and no income gives 10,000, and
    // principalBefore keeps that value so the balance due can add it back.
    if (IsRevolvingPaymentRow(row)) {
        form.existing = row;
        form.card = row->SettleCard();
        form.account = row->Account();
        form.principal = SaturatingSub(SaturatingSub(row->ExpenseAmount(), row->IncomeAmount()), row->HandlingFee());
        form.principalBefore = form.principal;
        form.fee = row->HandlingFee();
        form.balanceDue = row->RemainingDebt();
        return form;
    }
    const TORZA_CreditCards& cards = book.CreditCards();
    // For a new repayment the first card in book order with revolving debt on the form's date is
    // taken; with none, the first card; with no cards, card stays null and the balance due is 0.
    for (int i = 0; i < cards.Count() && !form.card; ++i) {
        if (RevolvingDebtAt(book, cards[i], form.date) > 0)
            form.card = &cards[i];
    }
    if (!form.card && !cards.Empty())
        form.card = &cards[0];
    if (form.card)
        form.account = form.card->SettlementAccount();
    form.balanceDue = RepaymentBalanceDue(book, form);
    return form;
}

Amount RepaymentBalanceDue(TORZA_Book& book, const RepaymentForm& form)
{
    if (!form.card)
        return 0;
    const TORZA_Item* latest = LatestAutoPayment(book, *form.card, form.date);
    // The payment being changed does not count as its own predecessor.
    if (latest == form.existing && form.existing)
        latest = LatestAutoPayment(book, *form.card, form.date - 1);
    const Amount base = latest ? latest->RemainingDebt() : 0;
    // Example: latest remaining 50,000, principalBefore 10,000 for an edited payment, new
    // principal 15,000 gives 45,000. A new repayment has principalBefore 0. A negative result is
    // answered as 0.
    const Amount due = SaturatingSub(SaturatingAdd(base, form.principalBefore), form.principal);
    return due < 0 ? 0 : due;
}

Amount RevolvingDebtAfter(TORZA_Book& book, const RepaymentForm& form)
{
    if (!form.card)
        return 0;
    // Same shape as the balance due, but built on RevolvingDebtAt, the card's revolving balance at
    // the date, instead of the latest automatic payment's stored remaining debt; this one is not
    // clamped at 0.
    return SaturatingSub(SaturatingAdd(RevolvingDebtAt(book, *form.card, form.date), form.principalBefore),
                         form.principal);
}

TORZA_Item* WriteRepayment(TORZA_Book& book, const RepaymentForm& form, double now)
{
    if (!form.card)
        return nullptr;
    TORZA_ItemEditRec edit;
    edit.Date = form.date;
    edit.Shop = CardPaymentShop(*form.card);
    edit.IncomeAmount = 0;
    // Expense is principal plus fee, so reading an entry back as expense minus fee minus income
    // yields the principal again.
    edit.ExpenseAmount = SaturatingAdd(form.principal, form.fee);
    edit.HandlingFee = form.fee;
    edit.RemainingDebt = form.balanceDue;
    edit.Account = form.account;
    edit.Card = form.card;

    UndoScope undo(book);
    TORZA_Item* result = nullptr;
    if (!form.existing) {
        // A new repayment's description carries the stamp of now; only new entries take date and
        // shop from the edit, while an update's mask leaves them out.
        edit.Content = "リボ任意返済(" + RepaymentStamp(now) + "記入)";
        result = book.ApplyEdit(nullptr, nullptr, false, edit,
                                kEditAmounts | kEditPayment | kEditDate | kEditShop | kEditContent | kEditRevolvingPay);
    } else {
        // An update keeps the row's kind: an automatic payment is written with the automatic-pay
        // flag, any other with the voluntary one; its state is recorded before the edit and the
        // stamp is appended to its description.
        const bool automatic = form.existing->CreditRole() == CreditKind::RevolvingAutoPayment;
        edit.Content = form.existing->Content() + "_" + RepaymentStamp(now) + "更新)";
        undo.Before(*form.existing);
        result = book.ApplyEdit(form.existing, nullptr, false, edit,
                                kEditAmounts | kEditPayment | kEditContent
                                    | (automatic ? kEditRevolvingAutoPay : kEditRevolvingPay));
    }
    // When the edit fails, null is answered and no after-state is recorded.
    if (!result)
        return nullptr;
    undo.After(*result);
    if (result->CreditRole() == CreditKind::RevolvingAutoPayment) {
        // The payments after this one follow from its new balance.
        RecalcRevolving(book, *form.card, RevolvingStart::CycleOfDate, false, result->Date() + 1);
    }
    return result;
}

} // namespace orza
