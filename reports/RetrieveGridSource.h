#pragma once
// The hit table of the search window as the shared grid shows it.

#include "platform/GridSource.h"
#include "reports/Search.h"

#include <functional>
#include <vector>

namespace orza {

class RetrieveGridSource final : public GridSource {
public:
    explicit RetrieveGridSource(TORZA_Book& book) : m_book(book) {}

    // Replaces the rows (Fill).
    void SetRows(std::vector<RetrieveRow> rows, bool cardChosen);
    const std::vector<RetrieveRow>& Rows() const { return m_rows; }
    TORZA_Item* EntryAt(int row) const;

    // A click on a tag link of the description: the row and the tag's name.
    std::function<void(int row, const std::string& tag)> OnTagClicked;

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const override { return kRetColumnCount; }
    GridCell Cell(int row, int column) const override;
    std::string HeaderHtml(int column) const override { return RetrieveHeading(column, m_cardChosen); }
    int ColumnWidth(int column) const override;
    void LinkClicked(int row, int column, const std::string& href) override;
    std::string LinkHint(int row, int column, const std::string& href) const override;

private:
    TORZA_Book& m_book;
    std::vector<RetrieveRow> m_rows;
    bool m_cardChosen = false;
};

} // namespace orza
