#pragma once
// Lets any Qt item model be copied with CopyGridToClipboard: the horizontal
// header becomes the fixed first row.

#include "platform/GridText.h"

class QAbstractItemModel;
class QAbstractItemView;

namespace orza {

class ItemModelGridSource final : public GridTextSource {
public:
    // The model must outlive this object. rich: the cells hold markup.
    ItemModelGridSource(const QAbstractItemModel& model, bool withHeader, bool rich);

    int RowCount() const override;
    int ColumnCount() const override;
    std::string CellText(int column, int row) const override;
    bool IsRich() const override { return m_rich; }

private:
    const QAbstractItemModel& m_model;
    bool m_withHeader;
    bool m_rich;
};

class Prompts;

// Gives a grid the popup command "表をテキスト形式でコピー" (Ctrl+C while the
// grid has the focus), copying the whole grid with its header row. rich:
// the cells hold markup, which the copy leaves out.
void OfferGridCopy(QAbstractItemView& grid, Prompts& prompts, bool rich = false);

} // namespace orza
