/*
 * Records undo snapshots of entries and plays back the latest step. RecordUndo stores a copy of
 * each entry, tagged with the current step number, the record kind and the entry's position in its
 * day. Undo pops every record of the newest step: an After record deletes the live entry matching
 * it, and a Before record reinserts the copy at its old position. Regrouping is suspended during
 * the playback. The touched months are then regrouped and recalculated in month order, and
 * revolving balances are recomputed per card from the earliest affected date.
 */
#include "core/OrzaBook/OrzaBook.h"

#include <algorithm>

namespace orza {

namespace {

// Labels must match in count and in order; the same labels in a different order do not count as
// the same.
bool SameLabels(const TORZA_Labels& a, const TORZA_Labels& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

void TORZA_Book::RecordUndo(const TORZA_Item& entry, UndoRecordKind kind)
{
    // m_undoList holds the released copy until Undo takes it back with Extract.
    auto snapshot = std::make_unique<TORZA_Item>(entry);
    snapshot->SetUndoSequence(m_undoStep);
    snapshot->SetUndoKind(kind);
    // The position is computed from the live entry, because the copy does not yet sit in any
    // month.
    snapshot->SetUndoPositionInDay(PositionInDay(&entry));
    m_undoList.Add(snapshot.release());
    MarkChanged(&entry);
    // The lines of an instalment plan come and go with their purchase.
    if (entry.InstallmentCount() > 0 && !entry.IsGroupMember()) {
        for (TORZA_Item* line : PlanLines(entry.InstallmentId()))
            RecordUndo(*line, kind);
    }
}

// Undo deletes the first live non-header entry of the snapshot's month that passes this
// comparison.
bool TORZA_Book::SameAsSnapshot(const TORZA_Item& live, const TORZA_Item& snapshot) const
{
    // Purchase and settlement numbers are issued anew whenever an entry comes
    // back, and remaining debts and receipt groups are rewritten by later
    // passes, so none of them identifies the entry.
    return live.Date() == snapshot.Date() && live.Shop() == snapshot.Shop()
        && live.Content() == snapshot.Content() && live.IncomeAmount() == snapshot.IncomeAmount()
        && live.ExpenseAmount() == snapshot.ExpenseAmount()
        && live.ClassificationId() == snapshot.ClassificationId()
        && live.Account() == snapshot.Account() && live.Card() == snapshot.Card()
        && live.SettleCard() == snapshot.SettleCard() && live.ShiftMonths() == snapshot.ShiftMonths()
        && live.AutoFillId() == snapshot.AutoFillId()
        && live.InstallmentId() == snapshot.InstallmentId()
        && live.InstallmentCount() == snapshot.InstallmentCount()
        && live.Revolving() == snapshot.Revolving()
        && live.RevolvingAutoPay() == snapshot.RevolvingAutoPay()
        && live.HandlingFee() == snapshot.HandlingFee()
        && live.IncomeFormula() == snapshot.IncomeFormula()
        && live.ExpenseFormula() == snapshot.ExpenseFormula()
        && live.CheckNumber() == snapshot.CheckNumber()
        && SameLabels(live.Labels(), snapshot.Labels()) && live.ImportKey() == snapshot.ImportKey();
}

// Walks the month to the position-th non-header entry of the same date and places the new entry at
// that index. For example, with a day holding A, a header H and B, position 2 stops at B. If the
// day has fewer entries, the walk stops at the first later date or at the month's end.
void TORZA_Book::InsertAtPositionInDay(std::unique_ptr<TORZA_Item> entry, int position)
{
    // Positions count the entries of the day from 1, receipt headers left
    // out; 0 is an unknown position.
    if (position <= 0) {
        Insert(nullptr, std::move(entry));
        return;
    }
    // If no month is returned, the function returns without placing the entry.
    TORZA_Month* month = GetMonthOf(entry->Date(), true, true);
    if (!month)
        return;
    const double date = entry->Date();
    int index = 0;
    int seen = 0;
    for (; index < month->Count(); ++index) {
        const TORZA_Item* other = (*month)[index];
        if (other->Date() > date)
            break;
        if (other->Date() < date || other->IsGroupHeader())
            continue;
        if (++seen == position)
            break;
    }
    PlaceEntry(*month, index, std::move(entry));
}

bool TORZA_Book::Undo()
{
    if (m_undoList.Empty())
        return false;
    // Only records carrying this newest sequence number are undone, taken from the end of the list
    // backward.
    const int step = m_undoList[m_undoList.Count() - 1]->UndoSequence();

    // Grouping is suspended so Delete and insertion do not regroup each month one entry at a time.
    // The earlier value is restored afterwards rather than cleared.
    const bool wasSuspended = m_groupingSuspended;
    m_groupingSuspended = true;
    std::vector<TORZA_Month*> touched;
    std::vector<std::pair<TORZA_CreditCard*, double>> revolving;
    auto touch = [&touched](TORZA_Month* month) {
        if (month && std::find(touched.begin(), touched.end(), month) == touched.end())
            touched.push_back(month);
    };
    // Collects the card behind a revolving purchase, or the settlement card of a revolving
    // repayment, and keeps the earliest date per card. For example, card entries dated the 10th
    // and then the 3rd lead to a recompute from the 3rd.
    auto noteRevolving = [&revolving](const TORZA_Item& entry) {
        TORZA_CreditCard* card = entry.Revolving() && entry.Card() ? entry.Card()
                               : entry.CreditRole() == CreditKind::RevolvingRepayment              ? entry.SettleCard()
                                                                      : nullptr;
        if (!card)
            return;
        auto known = std::find_if(revolving.begin(), revolving.end(),
                                  [card](const auto& item) { return item.first == card; });
        if (known == revolving.end())
            revolving.emplace_back(card, entry.Date());
        else
            known->second = std::min(known->second, entry.Date());
    };

    while (!m_undoList.Empty() && m_undoList[m_undoList.Count() - 1]->UndoSequence() == step) {
        std::unique_ptr<TORZA_Item> snapshot(m_undoList.Extract(m_undoList.Count() - 1));
        // An After record stands for what the change produced, so its live match is removed. If no
        // month or no match is found, the record is simply dropped.
        if (snapshot->UndoKind() == UndoRecordKind::After) {
            TORZA_Month* month = GetMonthOf(snapshot->Date(), false, true);
            if (!month)
                continue;
            for (TORZA_Item* live : month->Items()) {
                if (!live->IsGroupHeader() && SameAsSnapshot(*live, *snapshot)) {
                    noteRevolving(*live);
                    Delete(live);
                    touch(month);
                    break;
                }
            }
        } else {
            // The account or card may have been deleted since.
            if (snapshot->Account() && m_accounts.IndexOf(snapshot->Account()) < 0)
                snapshot->SetAccount(FirstAccount());
            if (snapshot->Card() && m_creditCards.IndexOf(snapshot->Card()) < 0) {
                snapshot->SetCard(nullptr);
                snapshot->SetAccount(FirstAccount());
            }
            if (snapshot->SettleCard() && m_creditCards.IndexOf(snapshot->SettleCard()) < 0)
                snapshot->SetSettleCard(nullptr);
            noteRevolving(*snapshot);
            const int position = snapshot->UndoPositionInDay();
            // The undo fields are cleared so the reinserted entry does not carry record data.
            snapshot->SetUndoSequence(0);
            snapshot->SetUndoKind(UndoRecordKind::Before);
            snapshot->SetUndoPositionInDay(0);
            // The date is kept aside because the snapshot is moved into InsertAtPositionInDay.
            const double date = snapshot->Date();
            InsertAtPositionInDay(std::move(snapshot), position);
            TORZA_Month* month = GetMonthOf(date, false, true);
            touch(month);
            if (month)
                RecalcMonth({month->Year(), month->Month()});
        }
    }
    m_groupingSuspended = wasSuspended;

    // Regrouping and recalculation run from the earliest month onward.
    std::sort(touched.begin(), touched.end(), [](const TORZA_Month* a, const TORZA_Month* b) {
        return a->Before(b->Year(), b->Month());
    });
    for (TORZA_Month* month : touched) {
        Regroup(*month);
        RecalcMonth({month->Year(), month->Month()});
    }
    for (const auto& [card, day] : revolving)
        RecomputeRevolving(card, day, true);
    return true;
}

} // namespace orza
