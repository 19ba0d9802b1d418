/*
 * Adapts the ledger rows and cell rules to the grid's source interface. Cell contents come from
 * m_cells, and refills, top-row moves and cursor moves repaint through NotifyChanged or
 * NotifyRowsChanged. Edits are gated by Editable, and committed text goes to the owner's commit
 * handler. m_cells is built on m_rows, which works only because m_rows is declared first.
 */
#include "ledger/LedgerGridSource.h"

#include "core/OrzaBook/OrzaBook.h"

#include "core/UOrzaMonth.h"

namespace orza {

namespace {

// The ledger's no-colour value maps to the grid's own no-colour rather than being converted; every
// other value has its bytes reordered.
std::uint32_t ToGrid(std::uint32_t bgr)
{
    return bgr == kLedgerNoColour ? kGridNoColour : GridColourFromBgr(bgr);
}

} // namespace

LedgerGridSource::LedgerGridSource(TORZA_Book& book) : m_rows(book), m_cells(book, m_rows)
{
    // Dates are coloured by the book's holidays: a listed or substitute
    // holiday like a Sunday.
    m_cells.SetHolidayTest([&book](double day) { return (book.DayOffFlags(day) & 0x0Cu) != 0; });
}

// LedgerRows decides which cursor row to keep; the whole grid is then repainted, since any row may
// have changed.
int LedgerGridSource::RefreshMonth(TORZA_Month* month, int cursorRow)
{
    const int row = m_rows.RefreshMonth(month, cursorRow);
    NotifyChanged();
    return row;
}

void LedgerGridSource::Clear()
{
    m_rows.Clear();
    NotifyChanged();
}

// Setting the same top row returns early without repainting.
void LedgerGridSource::SetTopRow(int row)
{
    const int old = m_cells.TopRow();
    if (old == row)
        return;
    m_cells.SetTopRow(row);
    NotifyRowsChanged(old, old);
    NotifyRowsChanged(row, row);
}

// The previous cursor row is repainted to drop its bold cell only when the cursor left it; a row
// of -1 is never repainted.
void LedgerGridSource::SetCurrentCell(int row, int column)
{
    const int old = m_currentRow;
    m_currentRow = row;
    m_currentColumn = column;
    if (old >= 0 && old != row)
        NotifyRowsChanged(old, old);
    if (row >= 0)
        NotifyRowsChanged(row, row);
}

// A null month does not block editing; only a month whose file was unreadable does.
bool LedgerGridSource::Editable(int row, int column) const
{
    const TORZA_Month* month = m_rows.Month();
    return m_editingEnabled && m_rows.Object(row) && column <= m_lastEditableColumn &&
           column != kColClassification && column != kColBalance &&
           !(month && month->FileUnreadable());
}

GridCell LedgerGridSource::Cell(int row, int column) const
{
    GridCell cell;
    cell.html = m_cells.Text(row, column);
    cell.background = ToGrid(m_cells.Background(row, column));
    cell.fontColour = ToGrid(m_cells.FontColour(row, column));
    cell.alignment = m_cells.Alignment(row, column);
    cell.bold = row == m_currentRow && column == m_currentColumn;
    cell.hint = m_cells.Hint(row, column);
    cell.editable = Editable(row, column);
    return cell;
}

// Columns outside the ledger's range get width 0 instead of reading past the widths table.
int LedgerGridSource::ColumnWidth(int column) const
{
    if (column < 0 || column >= kLedgerColumnCount)
        return 0;
    return kLedgerDefaultWidths[static_cast<std::size_t>(column)];
}

bool LedgerGridSource::BeginEdit(int row, int column)
{
    return Editable(row, column);
}

bool LedgerGridSource::CommitEdit(int row, int column, const std::string& text)
{
    // Without a handler the commit is refused, so the grid keeps its editor text.
    return m_commitHandler && m_commitHandler(row, column, text);
}

void LedgerGridSource::LinkClicked(int row, int column, const std::string& href)
{
    // The href is resolved against the row before the handler sees it; a click with no handler set
    // is ignored.
    if (m_linkHandler)
        m_linkHandler(row, column, m_cells.ResolveLink(row, href));
}

} // namespace orza
