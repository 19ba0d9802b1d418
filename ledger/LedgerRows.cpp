#include "ledger/LedgerRows.h"

#include "core/OrzaBook/OrzaBook.h"

#include <algorithm>

namespace orza {

LedgerRows::LedgerRows(TORZA_Book& book) : m_book(book) {}

LedgerRows::~LedgerRows() = default;

TORZA_Item* LedgerRows::Object(int row) const
{
    if (row < 0 || row >= Count())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].object;
}

TORZA_Item* LedgerRows::Entry(int row) const
{
    TORZA_Item* object = Object(row);
    return object && !IsPlaceholder(row) && object->Date() != 0 ? object : nullptr;
}

bool LedgerRows::IsPlaceholder(int row) const
{
    return row >= 0 && row < Count() && m_rows[static_cast<std::size_t>(row)].placeholder != nullptr;
}

bool LedgerRows::IsBlank(int row) const
{
    return Entry(row) == nullptr;
}

double LedgerRows::DateAt(int row) const
{
    const TORZA_Item* entry = Entry(row);
    return entry ? entry->Date() : 0;
}

int LedgerRows::RowOf(const TORZA_Item* entry) const
{
    if (!entry)
        return -1;
    for (int row = 0; row < Count(); ++row) {
        if (m_rows[static_cast<std::size_t>(row)].object == entry)
            return row;
    }
    return -1;
}

bool LedgerRows::IsHidden(const TORZA_Item& entry)
{
    return entry.IsInstallmentLine();
}

void LedgerRows::Clear()
{
    m_rows.clear();
    m_month = nullptr;
}

std::unique_ptr<TORZA_Item> LedgerRows::NewPlaceholder() const
{
    auto blank = std::make_unique<TORZA_Item>(&m_book.Currencies());
    blank->SetAccount(m_book.Accounts().First());
    return blank;
}

void LedgerRows::Fill(TORZA_Month* month)
{
    if (!month)
        return;
    m_month = month;
    // Not every change marks the month's balances stale (a receipt regroup,
    // an entry changed in place); the balance column must not lag behind.
    month->SetBalancesStale(true);
    m_book.RecalcMonth({month->Year(), month->Month()});

    // Rows are rebuilt from the month. Objects that are not ours are never
    // read here: an entry deleted since the last fill is only a stale
    // pointer, and its row simply gets whatever the month holds now. A
    // placeholder stays with its row index, so an editor open on a blank row
    // keeps its object across a refill.
    std::vector<Row> old = std::move(m_rows);
    m_rows.clear();
    auto placeBlank = [&] {
        const std::size_t at = m_rows.size();
        Row row;
        if (at < old.size() && old[at].placeholder)
            row.placeholder = std::move(old[at].placeholder);
        else
            row.placeholder = NewPlaceholder();
        row.object = row.placeholder.get();
        m_rows.push_back(std::move(row));
    };

    const double today = m_book.Today();
    const TORZA_Item* previous = nullptr;
    bool pastSeen = false;
    bool separatorPlaced = false;
    for (TORZA_Item* entry : *month) {
        if (IsHidden(*entry))
            continue;
        // The separator row goes in front of the first later entry when the
        // entries before it lead up to today. A blank row kept after the
        // entry just placed already serves as that row.
        if (entry->Date() > today && !separatorPlaced) {
            separatorPlaced = true;
            const bool blankAbove = !m_rows.empty() && m_rows.back().placeholder;
            if (pastSeen && previous && previous->Date() != 0 && previous->Date() <= today && !blankAbove)
                placeBlank();
        }
        Row row;
        row.object = entry;
        m_rows.push_back(std::move(row));
        if (entry->Date() < today)
            pastSeen = true;
        previous = entry;
        if (entry == m_pendingBlankAfter) {
            placeBlank();
            m_pendingBlankAfter = nullptr;
        }
    }

    const int entries = month->Count();
    const int wanted = std::max({static_cast<int>(old.size()), entries + kLedgerTrailingBlanks + 1,
                                 static_cast<int>(m_rows.size()) + kLedgerTrailingBlanks});
    while (static_cast<int>(m_rows.size()) < wanted)
        placeBlank();
}

int LedgerRows::RefreshMonth(TORZA_Month* month, int cursorRow)
{
    Fill(month);
    const int freeRow = FirstFreeRow(false);
    return cursorRow > freeRow ? freeRow : cursorRow;
}

int LedgerRows::FirstFreeRow(bool second) const
{
    int first = 0;
    bool found = false;
    for (int row = Count() - 1; row > 0; --row) {
        if (IsBlank(row) && IsDated(row - 1)) {
            if (!second || found)
                return row;
            first = row;
            found = true;
        }
    }
    return first;
}

int LedgerRows::SelectRow(int row) const
{
    row = std::clamp(row, 0, std::max(Count() - 1, 0));
    const TORZA_Item* entry = Entry(row);
    if (entry && entry->Date() > m_book.Today())
        return row;
    while (row > 0 && IsBlank(row - 1))
        --row;
    return row;
}

bool LedgerRows::CanSelect(int row, int column) const
{
    if (column < 0 || column >= 7 || row < 0 || row >= Count())
        return false;
    if (IsDated(row))
        return true;
    if (IsPlaceholder(row) && (row == 0 || Object(row - 1) == nullptr || IsDated(row - 1) || IsDated(row + 1)))
        return true;
    return IsDated(row + 2);
}

} // namespace orza
