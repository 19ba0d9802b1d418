/*
 * Works out instalment plans and changes how a card purchase or a whole receipt is paid. A plan's
 * total comes either from an annual rate, as an annuity, or from a fixed fee; Spread then cuts it
 * into parts whose principal adds up to the amount. ChangePaymentMethod records each affected
 * purchase for undo, cancels its card links, and then registers it again as lump-sum or revolving,
 * or gives it a plan with one part entry per month, recording undo after the change.
 * PostponePayment and UndoPostponement change only the shift months, through ApplyEdit.
 */
#include "credit/PaymentMethods.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaItem.h"

#include <cmath>
#include <cstdio>

namespace orza {

namespace {

// More parts than any card offers would only flood the book.
constexpr int kMaxInstalments = 10000;

// The whole-unit part of amount / divisor, truncated toward zero.
Amount WholeUnitsOf(Amount amount, Amount divisor)
{
    // With 10000 units and a divisor of 3 this gives 3333 units; negative amounts truncate toward
    // zero as C++ division does.
    return amount / (divisor * kAmountScale) * kAmountScale;
}

// Payments are whole units of total / count for one or two parts, whole hundreds for more, and the
// first part takes what is left. Total 10000, amount 9700, three parts: payments 3400, 3300, 3300,
// principals 3233, 3233, 3234, fees 167, 67, 66.
std::optional<InstalmentPlan> Spread(Amount amount, int count, Amount total)
{
    InstalmentPlan plan;
    plan.total = total;
    plan.totalFee = SaturatingSub(total, amount);
    const Amount n = count;
    const Amount regular = count < 3 ? WholeUnitsOf(total, n) : WholeUnitsOf(total, n * 100) * 100;
    const Amount first = total - (n - 1) * regular;
    const Amount principal = WholeUnitsOf(amount, n);
    const Amount lastPrincipal = amount - (n - 1) * principal;
    plan.lines.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        InstalmentLine& line = plan.lines[static_cast<std::size_t>(i)];
        line.payment = i == 0 ? first : regular;
        line.principal = i == count - 1 ? lastPrincipal : principal;
        // Without a fee the principal is the whole payment, so no part carries a fee.
        if (plan.totalFee == 0)
            line.principal = line.payment;
        line.fee = line.payment - line.principal;
    }
    return plan;
}

// Counts outside 1 to kMaxInstalments and amounts at or past half the range are refused.
bool Usable(Amount amount, int count)
{
    // Bounded so that (count - 1) × a share of amount cannot overflow.
    return count >= 1 && count <= kMaxInstalments && amount > kAmountMin / 2 && amount < kAmountMax / 2;
}

// An edit record carrying only the shift months, applied with kEditShiftMonths.
TORZA_ItemEditRec ShiftEdit(int months)
{
    TORZA_ItemEditRec edit;
    edit.ShiftMonths = months;
    return edit;
}

// True both for the entry that owns a plan and for the plan's parts.
bool IsInstalment(const TORZA_Item& entry)
{
    return entry.InstallmentCount() > 0 || entry.IsInstallmentLine();
}

} // namespace

std::optional<InstalmentPlan> InstalmentSchedule(Amount amount, int count, double rate)
{
    if (!Usable(amount, count) || !std::isfinite(rate))
        return std::nullopt;
    Amount total = amount;
    // The rate is an annual percentage turned into a monthly fraction; the annuity payment times
    // the count gives the total. 120000 units over 12 parts at 15 come to about 129974. A rate of
    // zero or below leaves the total at the amount.
    if (rate > 0) {
        const double monthly = rate / 1200.0;
        const double units = static_cast<double>(amount) / static_cast<double>(kAmountScale);
        const double exact = monthly * units / (1.0 - std::pow(1.0 + monthly, -count)) * count;
        const double rounded = std::round(exact);
        // The rounded total must stay under half the range, as Usable asks of amounts.
        if (!std::isfinite(rounded) || std::fabs(rounded) >= static_cast<double>(kAmountMax / 2 / kAmountScale))
            return std::nullopt;
        total = static_cast<Amount>(rounded) * kAmountScale;
    }
    return Spread(amount, count, total);
}

std::optional<InstalmentPlan> InstalmentScheduleWithFee(Amount amount, int count, Amount fee)
{
    // The fee is bounded first so that amount + fee cannot overflow, then the sum is checked as an
    // amount of its own.
    if (!Usable(amount, count) || fee > kAmountMax / 2 || fee < kAmountMin / 2)
        return std::nullopt;
    const Amount total = amount + fee;
    if (!Usable(total, count))
        return std::nullopt;
    return Spread(amount, count, total);
}

std::string InstalmentPartComment(const std::string& content, int index, int count)
{
    char suffix[64];
    // Appends the part number and count, as "(分割2/12回)".
    std::snprintf(suffix, sizeof suffix, "(分割%d/%d回)", index, count);
    return content + suffix;
}

std::vector<TORZA_Item*> AffectedPurchases(TORZA_Book& book, TORZA_Item& entry, bool wholeReceipt)
{
    std::vector<TORZA_Item*> affected;
    // A group id of 0 keeps the entry on its own even when the whole receipt is asked for.
    if ((wholeReceipt || entry.IsGroupHeader()) && entry.GroupId() != 0) {
        TORZA_Item* header = book.GroupHeaderOf(&entry);
        // A plan taken out on the whole receipt sits on its header, which
        // goes first so that its parts are gone before the members change.
        if (header && header->InstallmentCount() > 0)
            affected.push_back(header);
        for (TORZA_Item* member : book.GroupMembers(&entry))
            affected.push_back(member);
    } else {
        affected.push_back(&entry);
    }
    return affected;
}

TORZA_Item* ChangePaymentMethod(TORZA_Book& book, TORZA_Item& entry, bool wholeReceipt, PaymentMethod method,
                                const InstalmentPlan* plan, int startShift, double rate)
{
    // An instalment change without lines is refused before anything is recorded or cancelled.
    if (method == PaymentMethod::Instalments && (!plan || plan->lines.empty()))
        return nullptr;
    std::vector<TORZA_Item*> affected = AffectedPurchases(book, entry, wholeReceipt);
    const bool receipt = affected.size() > 1 || entry.IsGroupHeader();
    TORZA_Item* header = receipt ? book.GroupHeaderOf(&entry) : nullptr;
    TORZA_CreditCard* card = nullptr;

    for (TORZA_Item* purchase : affected) {
        book.RecordUndo(*purchase, UndoRecordKind::Before);
        // The card of the last affected purchase that has one is the card used below.
        if (purchase->Card())
            card = purchase->Card();
        if (book.IsCardPurchase(*purchase))
            book.CancelPurchase(*purchase);
        book.MarkChanged(purchase);
    }
    if (!card)
        return nullptr;

    TORZA_Item* result = &entry;
    std::vector<TORZA_Item*> members;
    for (TORZA_Item* purchase : affected) {
        if (!purchase->IsGroupHeader())
            members.push_back(purchase);
    }

    switch (method) {
    case PaymentMethod::LumpSum:
    case PaymentMethod::Revolving: {
        const bool revolving = method == PaymentMethod::Revolving;
        // 0 marks no date seen yet; revolving is recomputed once from the earliest member's date.
        double earliest = 0;
        for (TORZA_Item* purchase : members) {
            purchase->SetRevolving(revolving);
            if (purchase->Card())
                book.RegisterPurchase(*purchase);
            if (earliest == 0 || purchase->Date() < earliest)
                earliest = purchase->Date();
        }
        if (revolving && earliest > 0)
            book.RecomputeRevolving(card, earliest);
        break;
    }
    case PaymentMethod::Instalments: {
        // The header carries the plan when several members share it; otherwise the first member
        // does.
        TORZA_Item* parent = members.size() > 1 && header ? header : members.front();
        const int count = static_cast<int>(plan->lines.size());
        parent->SetRevolving(false);
        parent->SetInstallmentId(book.CreditCards().NewInstallmentId());
        parent->SetInstallmentCount(count);
        if (parent->IsGroupHeader())
            parent->SetCard(card);
        book.RegisterPurchase(*parent);
        // The parent now stands for the whole plan: the total as expense, no income, the total
        // fee, the first shift and the rate.
        parent->SetExpenseAmount(plan->total);
        parent->SetIncomeAmount(0);
        parent->SetHandlingFee(plan->totalFee);
        parent->SetShiftMonths(startShift);
        parent->SetValueCF(rate);

        int firstSettlement = 0;
        // All parts bear the parent's date; part i is shifted startShift + i months, so each falls
        // due one month after the one before.
        for (int i = 0; i < count; ++i) {
            const InstalmentLine& line = plan->lines[static_cast<std::size_t>(i)];
            auto part = std::make_unique<TORZA_Item>(&book.Currencies());
            part->SetDate(parent->Date());
            part->SetShop(parent->Shop());
            part->SetClassificationId(parent->ClassificationId());
            part->SetCard(card);
            part->SetContent(InstalmentPartComment(parent->Content(), i + 1, count));
            part->SetExpenseAmount(line.payment);
            part->SetHandlingFee(line.fee);
            part->SetShiftMonths(startShift + i);
            part->SetInstallmentId(parent->InstallmentId());
            TORZA_Item* placed = book.Insert(nullptr, std::move(part));
            if (i == 0 && placed)
                firstSettlement = placed->SettlementId();
        }
        // The parent takes the settlement number of the first part; 0 when that part was not
        // placed.
        parent->SetSettlementId(firstSettlement);
        if (parent->IsGroupHeader()) {
            for (TORZA_Item* member : members) {
                member->SetRevolving(false);
                member->SetPurchaseId(parent->PurchaseId());
                member->SetSettlementId(parent->SettlementId());
                member->SetInstallmentId(parent->InstallmentId());
                member->SetInstallmentCount(parent->InstallmentCount());
                member->SetShiftMonths(parent->ShiftMonths());
                // Members carry no fee, since the fee sits on the header.
                member->SetHandlingFee(0);
                // Each member lets go of the card when it is deleted.
                card->AddRef();
                book.MarkChanged(member);
            }
        }
        book.MarkChanged(parent);
        result = parent;
        break;
    }
    }

    // The month holding the result is recalculated before the undo records of the new state are
    // taken.
    if (TORZA_Month* month = book.MonthHolding(result))
        book.RecalcMonth({month->Year(), month->Month()});
    for (TORZA_Item* purchase : affected)
        book.RecordUndo(*purchase, UndoRecordKind::After);
    return result;
}

std::string PostponePayment(TORZA_Book& book, TORZA_Item& entry)
{
    TORZA_Item* target = &entry;
    if (entry.IsGroupMember())
        target = book.GroupHeaderOf(&entry) ? book.GroupHeaderOf(&entry) : &entry;
    const std::vector<TORZA_Item*> purchases =
        target->IsGroupHeader() ? book.GroupMembers(target) : std::vector<TORZA_Item*>{target};
    if (purchases.empty() || !purchases.front()->Card())
        return kNotCardPurchase;
    for (const TORZA_Item* purchase : purchases) {
        // Instalment purchases, and receipts that carry a plan, cannot be postponed.
        if (IsInstalment(*purchase) || target->InstallmentCount() > 0)
            return kPostponeInstalment;
        // A purchase marked pending that the pending list does not hold is refused as the old
        // format.
        if (purchase->CreditRole() == CreditKind::PendingPurchase
            && !book.CreditUses().IsPending(purchase->PurchaseId()))
            return kPostponeOldFormat;
    }
    // One month more than the first purchase's current shift.
    const int months = purchases.front()->ShiftMonths() + 1;
    if (target->IsGroupHeader()) {
        // For a receipt ApplyEdit changes the whole group at once, and no undo record is taken
        // here.
        book.ApplyEdit(target, nullptr, true, ShiftEdit(months), kEditShiftMonths);
        return {};
    }
    book.RecordUndo(*target, UndoRecordKind::Before);
    TORZA_Item* result = book.ApplyEdit(target, nullptr, false, ShiftEdit(months), kEditShiftMonths);
    if (result)
        book.RecordUndo(*result, UndoRecordKind::After);
    return {};
}

std::string UndoPostponement(TORZA_Book& book, TORZA_Item& entry)
{
    TORZA_Item* target = &entry;
    if (entry.IsGroupMember())
        target = book.GroupHeaderOf(&entry) ? book.GroupHeaderOf(&entry) : &entry;
    const std::vector<TORZA_Item*> purchases =
        target->IsGroupHeader() ? book.GroupMembers(target) : std::vector<TORZA_Item*>{target};
    if (purchases.empty() || !purchases.front()->Card() || !IsCardPurchase(purchases.front()->CreditRole()))
        return kNotCardPurchase;
    for (const TORZA_Item* purchase : purchases) {
        if (IsInstalment(*purchase) || target->InstallmentCount() > 0)
            return kUndoPostponeInstalment;
    }
    if (target->IsGroupHeader()) {
        // The shift goes back to 0 in one step, however many times the payment was postponed.
        book.ApplyEdit(target, nullptr, true, ShiftEdit(0), kEditShiftMonths);
        return {};
    }
    book.RecordUndo(*target, UndoRecordKind::Before);
    TORZA_Item* result = book.ApplyEdit(target, nullptr, false, ShiftEdit(0), kEditShiftMonths);
    if (result)
        book.RecordUndo(*result, UndoRecordKind::After);
    return {};
}

} // namespace orza
