#pragma once
// Any grid source as text to copy: the header row first, then every row.

#include "platform/GridSource.h"
#include "platform/GridText.h"

namespace orza {

class GridSourceText final : public GridTextSource {
public:
    explicit GridSourceText(const GridSource& source) : m_source(source) {}

    int RowCount() const override { return m_source.RowCount() + 1; }
    int ColumnCount() const override { return m_source.ColumnCount(); }
    std::string CellText(int column, int row) const override
    {
        return row == 0 ? m_source.HeaderHtml(column) : m_source.Cell(row - 1, column).html;
    }
    bool IsRich() const override { return true; }

private:
    const GridSource& m_source;
};

} // namespace orza
