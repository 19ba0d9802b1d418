/*
 * Folds each run of consecutive entries from one receipt under a header entry that carries their
 * count and sums. Regroup first calls OrderMonth, which pushes each day's instalment lines behind
 * the day's other entries. It then walks the month from the top. At each position DetectRun chains
 * neighbours through ContinuesRun, and the result decides whether an existing header is kept,
 * rebuilt or removed, or a new header is inserted. Headers and members are linked only through
 * GroupId: the header holds a positive number and its members hold the negated number. maxGroupId
 * is the caller's counter that NewHeader raises for each new header.
 */
#include "core/OrzaReceiptGroups.h"

#include "core/OrzaItem.h"
#include "core/UOrzaMonth.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace orza {

namespace {

constexpr const char* kAutoFillShop = "自動記入";

std::string GroupLabel(int count)
{
    return "レシート合計(" + std::to_string(count) + "件)";
}

// Whether entry continues the receipt that prev belongs to.
bool ContinuesRun(const TORZA_Item& prev, const TORZA_Item& entry)
{
    // Instalment lines and headers never continue a run, so a run holds at most one header, and
    // only at its start.
    if (entry.IsInstallmentLine() || entry.IsGroupHeader())
        return false;
    const CreditKind role = entry.CreditRole();
    // Any credit role outside these four ends the run.
    if (role != CreditKind::Ordinary && role != CreditKind::SettledPurchase && role != CreditKind::LumpSumPayment && role != CreditKind::RevolvingAutoPayment)
        return false;
    // An entry whose shop is empty or kAutoFillShop never has a following entry joined to it.
    if (prev.Shop().empty() || prev.Shop() == kAutoFillShop)
        return false;
    return entry.Date() == prev.Date() && entry.Shop() == prev.Shop()
        && entry.Account() == prev.Account() && entry.Card() == prev.Card()
        && entry.Revolving() == prev.Revolving() && entry.InstallmentId() == prev.InstallmentId();
}

// A maximal chain of entries from start in which each entry continues the one before it.
struct Run {
    int start = 0; // the first entry (a header, when the run has one)
    int end = 0;   // one past the last entry
    int count = 0; // entries that are not headers
    // Income and expense are summed over non-header entries only.
    Amount income = 0;
    Amount expense = 0;
    // Null when the run has no member, for example a header with nothing after it.
    const TORZA_Item* firstMember = nullptr;
};

// The run is a chain compared pairwise, not a match against start. For example, entries A and B
// (same day, shop and payment) followed by C (another shop), taken from index 0, give end 2 and
// count 2.
Run DetectRun(const TORZA_Month& month, int start)
{
    Run run;
    run.start = start;
    run.end = start + 1;
    while (run.end < month.Count() && ContinuesRun(*month[run.end - 1], *month[run.end]))
        ++run.end;
    for (int i = run.start; i < run.end; ++i) {
        const TORZA_Item* entry = month[i];
        // A header at start is skipped here, so its own sums never feed back into the totals.
        if (entry->GroupId() > 0)
            continue;
        ++run.count;
        run.income = SaturatingAdd(run.income, entry->IncomeAmount());
        run.expense = SaturatingAdd(run.expense, entry->ExpenseAmount());
        if (!run.firstMember)
            run.firstMember = entry;
    }
    return run;
}

// Whether the header already describes the run (header at run.start).
bool HeaderMatches(const TORZA_Month& month, const TORZA_Item& header, const Run& run)
{
    const TORZA_Item* first = run.firstMember;
    // A run without members never matches.
    if (!first || first->Date() != header.Date() || first->Shop() != header.Shop()
        || first->Account() != header.Account() || first->Card() != header.Card())
        return false;
    if (header.GroupCount() != run.count || header.IncomeAmount() != run.income
        || header.ExpenseAmount() != SaturatingAdd(run.expense, header.HandlingFee()))
        return false;
    for (int i = run.start + 1; i < run.end; ++i) {
        // Every later entry in the run is a member, because ContinuesRun stops at headers, and
        // each must already carry the negated header number.
        if (month[i]->GroupId() != -header.GroupId())
            return false;
    }
    return true;
}

// Fills the header at headerIndex from the members up to end.
void BuildHeader(TORZA_Month& month, int headerIndex, int end, const Run& run)
{
    TORZA_Item& header = *month[headerIndex];
    header.SetDate(run.firstMember->Date());
    header.SetIncomeAmount(run.income);
    header.SetExpenseAmount(SaturatingAdd(run.expense, header.HandlingFee()));
    header.SetGroupCount(run.count);
    header.SetContent(GroupLabel(run.count));
    for (int i = headerIndex + 1; i < end; ++i) {
        TORZA_Item& member = *month[i];
        if (member.GroupId() > 0)
            continue;
        member.SetGroupId(-header.GroupId());
        header.SetShop(member.Shop());
        header.SetAccount(member.Account());
        header.SetCard(member.Card());
        header.SetRevolving(member.Revolving());
        header.SetSettleCard(member.SettleCard());
        header.SetSettlementId(member.SettlementId());
        // A header with instalments keeps its own purchase id.
        if (header.InstallmentCount() == 0)
            header.SetPurchaseId(member.PurchaseId());
    }
}

// The header starts as a copy of the run's first entry, with its fee, instalment and settlement
// data cleared so that only the members' sums are added.
std::unique_ptr<TORZA_Item> NewHeader(const TORZA_Item& first, int& maxGroupId)
{
    auto header = std::make_unique<TORZA_Item>(first);
    header->SetSettleCard(nullptr);
    header->SetHandlingFee(0);
    header->SetPurchaseCount(0);
    header->SetInstallmentCount(0);
    header->SetInstallmentId(0);
    header->SetRevolvingAutoPay(false);
    header->SetShiftMonths(0);
    header->SetClassificationId(-1);
    // A negative counter restarts at 0, so numbering goes on from 1. For example, -3 becomes 0 and
    // the new header gets 1.
    if (maxGroupId < 0)
        maxGroupId = 0;
    // At the int maximum the counter is not raised, so that number is reused instead of
    // overflowing.
    if (maxGroupId < std::numeric_limits<int>::max())
        ++maxGroupId;
    header->SetGroupId(maxGroupId);
    return header;
}

// A header paid by card should stand for a card purchase, one paid from an
// account should not.
bool HeaderLooksInconsistent(const TORZA_Item& header)
{
    return (header.Card() && header.PurchaseId() <= 0)
        || (header.Account() && header.PurchaseId() > 0);
}

} // namespace

// Blocks are formed from adjacent entries of equal date only. A date that appears again further
// down forms a block of its own. Within a block the order is stable: for example, [I1, A, I2, B]
// becomes [A, B, I1, I2].
bool OrderMonth(TORZA_Month& month)
{
    std::vector<TORZA_Item*> order;
    order.reserve(static_cast<std::size_t>(month.Count()));
    bool moves = false;
    int blockStart = 0;
    while (blockStart < month.Count()) {
        int blockEnd = blockStart + 1;
        while (blockEnd < month.Count() && month[blockEnd]->Date() == month[blockStart]->Date())
            ++blockEnd;
        const std::size_t first = order.size();
        for (int i = blockStart; i < blockEnd; ++i) {
            if (!month[i]->IsInstallmentLine())
                order.push_back(month[i]);
        }
        for (int i = blockStart; i < blockEnd; ++i) {
            if (month[i]->IsInstallmentLine())
                order.push_back(month[i]);
        }
        for (int i = blockStart; i < blockEnd; ++i) {
            // Compares the planned order with the current one position by position within the
            // block; one difference is enough to reorder.
            if (order[first + static_cast<std::size_t>(i - blockStart)] != month[i])
                moves = true;
        }
        blockStart = blockEnd;
    }
    if (!moves)
        return false;

    // Extract and reinsert in place: the list keeps its capacity, so nothing
    // can fail between taking an entry out and putting it back.
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        // Positions before i already hold order[0..i-1], so the entry is found at i or later and
        // is moved forward.
        const int at = month.IndexOf(order[static_cast<std::size_t>(i)]);
        if (at != i)
            month.Insert(i, month.Extract(at));
    }
    month.SetBalancesStale(true);
    return true;
}

bool Regroup(TORZA_Month& month, int& maxGroupId, Prompts* prompts)
{
    bool changed = OrderMonth(month);

    int q = 0;
    while (q < month.Count()) {
        int start = q;
        // Instalment lines never start a run and are left with whatever group id they have.
        while (start < month.Count() && month[start]->IsInstallmentLine())
            ++start;
        if (start >= month.Count())
            break;

        TORZA_Item* first = month[start];
        // A header is taken wherever its run starts, also just after the
        // instalment lines of an earlier day; otherwise it would be replaced
        // by a new one (and lose its fee) at every pass.
        if (first->IsGroupHeader()) {
            // A header in the last place has no members and is taken out.
            if (start == month.Count() - 1) {
                month.Take(first);
                changed = true;
                break;
            }
            const Run run = DetectRun(month, start);
            // Two or more members keep the group.
            if (run.count >= 2) {
                if (HeaderMatches(month, *first, run)) {
                    const std::string label = GroupLabel(run.count);
                    // The label is renewed even when the header matches.
                    if (first->Content() != label) {
                        first->SetContent(label);
                        changed = true;
                    }
                    // The beep only signals the header; nothing in the month changes.
                    if (prompts && HeaderLooksInconsistent(*first))
                        prompts->Beep();
                } else {
                    BuildHeader(month, start, run.end, run);
                    changed = true;
                }
                q = run.end;
                continue;
            }
            // Fewer than two members left: the group dissolves. Only a member
            // is released; a following header keeps its group.
            month.Take(first);
            changed = true;
            // After the header leaves, the entry at start is the one that followed it. A member
            // (negative id) is released, and a following header (positive id) keeps its number.
            // Revisiting start lets the released entry join a new run.
            if (start < month.Count() && month[start]->GroupId() < 0)
                month[start]->SetGroupId(0);
            q = start;
            continue;
        }

        const Run run = DetectRun(month, start);
        if (run.count >= 2) {
            // The new header takes the run's first place, so the run now ends at run.end + 1.
            month.InsertAt(start, NewHeader(*first, maxGroupId));
            BuildHeader(month, start, run.end + 1, run);
            changed = true;
            q = run.end + 1;
            continue;
        }
        // A lone entry cannot form a group, so any leftover group link is cleared.
        if (first->GroupId() != 0) {
            first->SetGroupId(0);
            changed = true;
        }
        q = run.end;
    }

    if (changed)
        month.SetBalancesStale(true);
    return changed;
}

} // namespace orza
