#pragma once
// The column header of a HtmlGrid: each section shows the source's header
// HTML, centred, then the grid's owner drawing with row -1.

#include <QHeaderView>

namespace orza {

class HtmlGrid;

class HtmlGridHeader final : public QHeaderView {
    Q_OBJECT

public:
    explicit HtmlGridHeader(HtmlGrid& grid);

    void SetHeight(int pixels);  // 0: what the style asks for
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    HtmlGrid& m_grid;
    int m_height = 0;
};

} // namespace orza
