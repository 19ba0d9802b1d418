#pragma once
// The rows of the ledger grid: one row per shown entry of the displayed month
// in the month's order, blank rows where new entries are typed, and the
// rules that say where the cursor may stand.
//
// Rows count from 0 and cover the body of the grid (the header is not a
// row). A row's object is an entry of the month (owned by the book), a blank
// placeholder (an undated entry owned by these rows, which the editor turns
// into a new entry), or nothing before the first fill.

#include <memory>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Item;
class TORZA_Month;

// Blank rows kept below the last entry.
inline constexpr int kLedgerTrailingBlanks = 6;

class LedgerRows {
public:
    explicit LedgerRows(TORZA_Book& book);
    ~LedgerRows();
    LedgerRows(const LedgerRows&) = delete;
    LedgerRows& operator=(const LedgerRows&) = delete;

    TORZA_Book& Book() const { return m_book; }
    // The month of the last fill; null before it and after Clear.
    TORZA_Month* Month() const { return m_month; }

    int Count() const { return static_cast<int>(m_rows.size()); }
    // Null for a row without object and for rows out of range.
    TORZA_Item* Object(int row) const;
    // The object when it is a dated entry of the month, else null.
    TORZA_Item* Entry(int row) const;
    bool IsPlaceholder(int row) const;
    // No object, or a placeholder.
    bool IsBlank(int row) const;
    bool IsDated(int row) const { return Entry(row) != nullptr; }
    // 0 for a blank row and rows out of range.
    double DateAt(int row) const;
    // -1 when the entry has no row.
    int RowOf(const TORZA_Item* entry) const;

    // Entries that never get a row of their own (the instalments of a
    // divided card purchase).
    static bool IsHidden(const TORZA_Item& entry);

    // Frees the placeholders and drops every row.
    void Clear();

    // The entry after which the next fill keeps one extra blank row (the row
    // the user continues typing in). The fill clears it.
    void SetPendingBlankAfter(const TORZA_Item* entry) { m_pendingBlankAfter = entry; }
    const TORZA_Item* PendingBlankAfter() const { return m_pendingBlankAfter; }

    // Brings the rows in line with the month: its balances are recomputed,
    // its shown entries take rows 0.. in order, one blank row separates the
    // entries up to today from later ones (when earlier entries lead up to
    // them), and at least kLedgerTrailingBlanks blank rows follow. A null
    // month leaves the rows as they are.
    void Fill(TORZA_Month* month);
    // Fill, then the cursor row the grid keeps: a cursor below the first free
    // row moves up to it.
    int RefreshMonth(TORZA_Month* month, int cursorRow);

    // Scanning up from the last row, the first blank row directly below a
    // dated row; with second, the second such row (the separator row when
    // the month has later entries), or the first when there is no second.
    // 0 when there is none.
    int FirstFreeRow(bool second) const;
    // Where a cursor placement by the program lands: a blank row climbs up
    // over the blank rows above it, so that no gap is left above the cursor.
    // A row out of range is clamped first.
    int SelectRow(int row) const;
    // Whether the user may put the cursor on a cell: never on the balance
    // column; on a row of an entry; on a blank row next to an entry; on a row
    // two above an entry.
    bool CanSelect(int row, int column) const;

private:
    struct Row {
        TORZA_Item* object = nullptr;
        std::unique_ptr<TORZA_Item> placeholder; // set when object is ours
    };
    std::unique_ptr<TORZA_Item> NewPlaceholder() const;

    TORZA_Book& m_book;
    TORZA_Month* m_month = nullptr;
    std::vector<Row> m_rows;
    const TORZA_Item* m_pendingBlankAfter = nullptr;
};

} // namespace orza
