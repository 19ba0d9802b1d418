#include "core/OrzaBook/OrzaBook.h"

#include "base/AmountExpression.h"
#include "core/OrzaMoney.h"

#include <cstdlib>

namespace orza {

namespace {

constexpr std::uint16_t kRelinkFlags = kEditAmounts | kEditPayment | kEditRevolving | kEditShiftMonths;
// Bits that take the card off an entry: a purchase must be unlinked first.
constexpr std::uint16_t kCardRemovingFlags = kEditRevolvingAutoPay | kEditRevolvingPay | kEditOtherSettlement;
constexpr std::uint16_t kRevolvingFlags =
    kEditAmounts | kEditPayment | kEditRevolving | kEditDate | kEditShiftMonths;
constexpr std::uint16_t kNoDefaultRevolvingFlags =
    kEditRevolvingAutoPay | kEditRevolvingPay | kEditOtherSettlement | kEditInstallment;

TYearMonth MonthOf(const TORZA_Month& month)
{
    return {month.Year(), month.Month()};
}

// An amount typed without its decimal point counts in minor units.
Amount FromMinorUnits(Amount amount, const TORZA_Currency* currency)
{
    if (!currency)
        return amount;
    Amount divisor = 1;
    for (int i = 0; i < currency->Digits() && i < 9; ++i)
        divisor *= 10;
    return DivRoundHalfEven(amount, divisor);
}

} // namespace

// ---- where entries live ------------------------------------------------------

TORZA_Month* TORZA_Book::MonthHolding(const TORZA_Item* entry)
{
    if (!entry)
        return nullptr;
    if (entry->Date() > 0) {
        const TYearMonth ym = YearMonthOfDay(entry->Date());
        TORZA_Month* month = m_months.Find(ym.year, ym.month);
        if (month && month->IndexOf(entry) >= 0)
            return month;
    }
    // An entry whose date was changed in place still sits in its old month.
    return MonthHoldingPointer(entry);
}

TORZA_Month* TORZA_Book::MonthHoldingPointer(const TORZA_Item* entry)
{
    if (!entry)
        return nullptr;
    for (const auto& month : m_months) {
        if (month->Loaded() && month->IndexOf(entry) >= 0)
            return month.get();
    }
    return nullptr;
}

void TORZA_Book::SettleMonth(TORZA_Month& month)
{
    Regroup(month);
    RecalcMonth(MonthOf(month));
}

// ---- insert and delete -------------------------------------------------------

TORZA_Item* TORZA_Book::PlaceEntry(TORZA_Month& month, int index, std::unique_ptr<TORZA_Item> entry)
{
    TORZA_Item* placed = month.InsertAt(index, std::move(entry));
    MarkChanged(placed);
    // Receipt headers are made by the grouping pass and hold no references.
    const bool counts = !placed->IsGroupHeader();
    if (counts && placed->Account())
        placed->Account()->AddRef();
    // Every entry paid by card enters the book as a purchase of its own, with
    // a fresh purchase number: a pasted copy or an entry brought back by undo
    // must not share the number of the purchase it was copied from.
    if (placed->Card() && StandsForPurchase(*placed))
        RegisterPurchase(*placed);
    if (counts && placed->SettleCard())
        placed->SettleCard()->AddRef();
    Regroup(month);
    return placed;
}

TORZA_Item* TORZA_Book::Insert(const TORZA_Item* anchor, std::unique_ptr<TORZA_Item> entry)
{
    if (!entry)
        return nullptr;
    TORZA_Month* month = GetMonthOf(entry->Date(), true, true);
    if (!month)
        return nullptr;

    const double date = entry->Date();
    int index = -1;
    // The anchor only decides the place among the entries of its own day;
    // following an anchor of another day would break the month's date order,
    // on which every balance depends.
    if (anchor) {
        const int at = month->IndexOf(anchor);
        if (at >= 0 && anchor->Date() == date)
            index = at + 1;
    }
    if (index < 0) {
        index = month->Count();
        const bool line = entry->IsInstallmentLine();
        for (int i = 0; i < month->Count(); ++i) {
            const TORZA_Item* other = (*month)[i];
            if (other->Date() > date || (!line && other->Date() == date && other->IsInstallmentLine())) {
                index = i;
                break;
            }
        }
    }
    return PlaceEntry(*month, index, std::move(entry));
}

void TORZA_Book::Delete(TORZA_Item* entry)
{
    TORZA_Month* month = MonthHolding(entry);
    if (!month)
        return; // not a live entry: nothing of the book refers to it

    MarkChanged(entry);
    // A revolving purchase that goes changes the card's revolving payments.
    TORZA_CreditCard* revolvingCard =
        entry->Revolving() && IsCardPurchase(*entry) ? entry->Card() : nullptr;
    if (IsCardPurchase(*entry))
        CancelPurchase(*entry);
    if (!entry->IsGroupHeader()) {
        if (entry->Account())
            entry->Account()->Release();
        if (entry->SettleCard())
            entry->SettleCard()->Release();
    }
    const CreditKind role = entry->CreditRole();
    TORZA_CreditCard* settleCard = entry->SettleCard();
    const double date = entry->Date();

    std::unique_ptr<TORZA_Item> removed = month->Take(entry);
    Regroup(*month);
    MarkChanged(removed.get());
    RecalcMonth(MonthOf(*month));
    if (role == CreditKind::RevolvingRepayment)
        RecomputeRevolving(settleCard, date, true);
    else if (revolvingCard)
        RecomputeRevolving(revolvingCard, date);
}

// ---- edits -------------------------------------------------------------------

TORZA_Item* TORZA_Book::ApplyEdit(TORZA_Item* entry, const TORZA_Item* anchor, bool wholeGroup,
                                  const TORZA_ItemEditRec& edit, std::uint16_t flags,
                                  std::unique_ptr<TORZA_Item> fresh)
{
    if (wholeGroup && entry && entry->GroupId() != 0)
        return ApplyEditToGroup(*entry, anchor, edit, flags);

    TORZA_Month* live = entry ? MonthHolding(entry) : nullptr;
    TORZA_Item* result = nullptr;

    if ((flags & kEditDate) || !live) {
        std::unique_ptr<TORZA_Item> moving;
        if (fresh) {
            moving = std::move(fresh);
        } else if (!entry) {
            moving = std::make_unique<TORZA_Item>(m_currencies);
        } else {
            // The caller keeps an entry that is in no month; a live one is
            // replaced by its copy in the month of the new date.
            moving = std::make_unique<TORZA_Item>(*entry);
        }
        if (live) {
            if (moving->InstallmentCount() > 0) {
                // A moved purchase leaves its instalment plan behind.
                moving->SetExpenseAmount(SaturatingSub(moving->ExpenseAmount(), moving->HandlingFee()));
                moving->SetHandlingFee(0);
                moving->SetInstallmentCount(0);
                moving->SetInstallmentId(0);
            }
            if (anchor == entry)
                anchor = nullptr;
            Delete(entry);
        }
        ApplyFields(*moving, edit, flags);
        if (moving->Date() <= 0)
            return nullptr; // an entry without a date belongs to no month
        result = Insert(anchor, std::move(moving));
    } else {
        result = entry;
        const bool purchase = IsCardPurchase(*result);
        const bool unlinked = purchase && (flags & (kRelinkFlags | kCardRemovingFlags)) != 0;
        // Unlinking leaves the payment method (Revolving) alone; only the
        // fields of the edit change it.
        if (unlinked)
            CancelPurchase(*result);
        ApplyFields(*result, edit, flags);
        MarkChanged(result);
        if (result->Card() && StandsForPurchase(*result) && (flags & kRelinkFlags) != 0
            && (unlinked || (flags & kEditPayment) != 0) && !IsCardPurchase(*result))
            RegisterPurchase(*result);
    }
    if (!result)
        return nullptr;

    // The month left behind was settled by Delete, which also marked every
    // later month for recalculation.
    if (TORZA_Month* month = MonthHolding(result))
        SettleMonth(*month);
    if (flags & kRevolvingFlags) {
        if (result->Revolving() && result->Card())
            RecomputeRevolving(result->Card(), result->Date());
        if (result->CreditRole() == CreditKind::RevolvingRepayment)
            RecomputeRevolving(result->SettleCard(), result->Date(), true);
    }
    return result;
}

TORZA_Item* TORZA_Book::ApplyEditToGroup(TORZA_Item& entry, const TORZA_Item* anchor,
                                         const TORZA_ItemEditRec& edit, std::uint16_t flags)
{
    const std::vector<TORZA_Item*> members = GroupMembers(&entry);
    if (members.empty())
        return ApplyEdit(&entry, anchor, false, edit, flags);
    TORZA_Month* groupMonth = MonthHolding(&entry);

    const bool wasSuspended = m_groupingSuspended;
    m_groupingSuspended = true;
    TORZA_Item* last = nullptr;
    const TORZA_Item* after = anchor;
    for (TORZA_Item* member : members) {
        if (after == member)
            after = nullptr;
        RecordUndo(*member, UndoRecordKind::Before);
        TORZA_Item* result = ApplyEdit(member, after, false, edit, flags);
        if (!result)
            continue;
        RecordUndo(*result, UndoRecordKind::After);
        // Moved members follow each other, so the receipt stays together.
        after = result;
        last = result;
    }
    m_groupingSuspended = wasSuspended;

    TORZA_Month* lastMonth = MonthHolding(last);
    if (groupMonth)
        SettleMonth(*groupMonth);
    if (lastMonth && lastMonth != groupMonth)
        SettleMonth(*lastMonth);
    if (!last)
        return nullptr;
    TORZA_Item* header = GroupHeaderOf(last);
    return header ? header : last;
}

void TORZA_Book::ApplyFields(TORZA_Item& entry, const TORZA_ItemEditRec& edit, std::uint16_t flags)
{
    if (flags & kEditHandlingFee)
        entry.SetHandlingFee(edit.HandlingFee);
    if (flags & kEditAmounts) {
        entry.SetIncomeAmount(edit.IncomeAmount);
        entry.SetExpenseAmount(edit.ExpenseAmount);
        entry.SetIncomeFormula({});
        entry.SetExpenseFormula({});
    }
    if (flags & kEditPayment) {
        entry.SetAccount(edit.Account);
        entry.SetCard(edit.Card);
        entry.SetShiftMonths(0);
        // Typed formulas are read again: the new account may count in
        // another currency.
        const TORZA_Currency* currency = entry.Currency();
        auto evaluate = [&](const std::string& formula, Amount& value) {
            if (formula.empty())
                return false;
            Amount amount = 0;
            if (!EvaluateAmountExpression(StripThousandsSeparators(formula), amount))
                return false;
            if (m_options.UseDecimalPoint)
                amount = FromMinorUnits(amount, currency);
            value = RoundEntryAmount(currency, amount);
            return true;
        };
        Amount value = 0;
        if (evaluate(entry.IncomeFormula(), value))
            entry.SetIncomeAmount(value);
        if (evaluate(entry.ExpenseFormula(), value))
            entry.SetExpenseAmount(value);
        entry.SetRevolving(edit.Card && (flags & kNoDefaultRevolvingFlags) == 0
                           && edit.Card->RevolvingByDefault());
    }
    if (flags & kEditClassification)
        entry.SetClassificationId(edit.ClassificationId);
    if (flags & kEditDate)
        entry.SetDate(edit.Date);
    if (flags & kEditShop)
        entry.SetShop(edit.Shop);
    if (flags & kEditContent)
        entry.SetContent(edit.Content);
    if (flags & kEditShiftMonths)
        entry.SetShiftMonths(edit.ShiftMonths);
    if (flags & (kEditRevolvingAutoPay | kEditRevolvingPay)) {
        entry.SetCard(nullptr);
        entry.SetRevolving(false);
        entry.SetRevolvingAutoPay((flags & kEditRevolvingAutoPay) != 0);
        entry.SetHandlingFee(edit.HandlingFee);
        entry.SetRemainingDebt(edit.RemainingDebt);
        entry.SetSettleCard(edit.Card);
        entry.SetSettlementId(kRevolvingSettlementId);
    }
    if (flags & kEditOtherSettlement) {
        entry.SetCard(nullptr);
        entry.SetSettleCard(edit.Card);
        entry.SetRevolving(false);
        entry.SetSettlementId(kOtherSettlementId);
    }
    if (flags & kEditInstallment) {
        entry.SetInstallmentId(edit.InstallmentId);
        entry.SetHandlingFee(edit.HandlingFee);
    }
    if (flags & kEditRevolving)
        entry.SetRevolving(edit.Revolving);

    const CreditKind role = entry.CreditRole();
    if ((flags & (kEditRevolvingAutoPay | kEditRevolvingPay)) == 0
        && (flags & (kEditDate | kEditPayment)) != 0 && (IsRevolvingPayment(role)))
        RecomputeRemainingDebt(entry);
}

void TORZA_Book::RecomputeRemainingDebt(TORZA_Item& entry)
{
    const TORZA_CreditCard* card = entry.SettleCard();
    const double date = entry.Date();
    Amount previous = 0;
    bool found = false;
    const TYearMonth first = m_workingStart.IsSet() ? m_workingStart : YearMonthOfDay(date);
    for (TYearMonth ym = YearMonthOfDay(date); !found && ym >= first; ym = ym.Previous()) {
        if (!m_months.Find(ym.year, ym.month))
            continue;
        TORZA_Month* month = GetMonth(ym, false, true);
        if (!month)
            continue;
        for (int i = month->Count() - 1; i >= 0; --i) {
            const TORZA_Item* other = (*month)[i];
            if (other == &entry || other->IsGroupHeader() || other->Date() >= date)
                continue;
            if (other->CreditRole() == CreditKind::RevolvingAutoPayment && other->SettleCard() == card) {
                previous = other->RemainingDebt();
                found = true;
                break;
            }
        }
    }
    const Amount debt =
        SaturatingAdd(SaturatingSub(previous, entry.ExpenseAmount()), entry.IncomeAmount());
    entry.SetRemainingDebt(debt < 0 ? 0 : debt);
}

} // namespace orza
