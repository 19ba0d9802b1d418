#pragma once
// The ledger rows and cell rules as the source of the shared HTML grid.
// Source rows are the ledger rows (the header is separate); colours are
// turned from the book's 0xBBGGRR into the grid's 0xRRGGBB.

#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "platform/GridSource.h"

#include <functional>
#include <string>

namespace orza {

class TORZA_Book;
class TORZA_Month;

class LedgerGridSource : public GridSource {
public:
    explicit LedgerGridSource(TORZA_Book& book);

    LedgerRows& Rows() { return m_rows; }
    const LedgerRows& Rows() const { return m_rows; }
    LedgerCells& Cells() { return m_cells; }
    const LedgerCells& Cells() const { return m_cells; }

    // Refills from the month and repaints; answers the cursor row to keep
    // (LedgerRows::RefreshMonth).
    int RefreshMonth(TORZA_Month* month, int cursorRow);
    // Frees the placeholders; the grid shows no rows.
    void Clear();

    // The topmost visible row: its date and shop cells lose their "〃" marks,
    // so the old and the new top rows are repainted.
    void SetTopRow(int row);
    // The cursor cell is drawn bold.
    void SetCurrentCell(int row, int column);
    // Cells of a row with an object take an editor (except the
    // classification and balance columns) once editing is enabled.
    void SetEditingEnabled(bool enabled) { m_editingEnabled = enabled; }
    // Columns right of this one take no editor (while their own editing is
    // not there yet).
    void SetLastEditableColumn(int column) { m_lastEditableColumn = column; }
    // Takes a committed editor text; answers whether the text was accepted.
    // Unset: every commit is refused.
    void SetCommitHandler(std::function<bool(int row, int column, const std::string& text)> handler)
    {
        m_commitHandler = std::move(handler);
    }
    // The rows were refilled by someone else (the editor): repaint them all.
    void RowsRefilled() { NotifyChanged(); }
    // Called with the resolved target of a clicked link.
    void SetLinkHandler(std::function<void(int row, int column, const LedgerLink& link)> handler)
    {
        m_linkHandler = std::move(handler);
    }

    int RowCount() const override { return m_rows.Count(); }
    int ColumnCount() const override { return kLedgerColumnCount; }
    GridCell Cell(int row, int column) const override;
    std::string HeaderHtml(int column) const override { return LedgerHeaderHtml(column); }
    int ColumnWidth(int column) const override;
    bool CanSelect(int row, int column) const override { return m_rows.CanSelect(row, column); }
    std::string EditText(int row, int column) const override { return m_cells.EditText(row, column); }
    bool BeginEdit(int row, int column) override;
    bool CommitEdit(int row, int column, const std::string& text) override;
    void LinkClicked(int row, int column, const std::string& href) override;
    std::string LinkHint(int row, int column, const std::string& href) const override
    {
        return m_cells.LinkHint(row, column, href);
    }

private:
    bool Editable(int row, int column) const;

    LedgerRows m_rows;
    LedgerCells m_cells;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    bool m_editingEnabled = false;
    int m_lastEditableColumn = kLedgerColumnCount - 1;
    std::function<void(int, int, const LedgerLink&)> m_linkHandler;
    std::function<bool(int, int, const std::string&)> m_commitHandler;
};

} // namespace orza
