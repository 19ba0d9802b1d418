#include "platform/qt/HtmlGridHeader.h"

#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace orza {

HtmlGridHeader::HtmlGridHeader(HtmlGrid& grid) : QHeaderView(Qt::Horizontal, &grid), m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void HtmlGridHeader::SetHeight(int pixels)
{
    m_height = std::max(0, pixels);
    updateGeometry();
}

QSize HtmlGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_height > 0)
        size.setHeight(m_height);
    return size;
}

void HtmlGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QColor colour = m_grid.HeaderColour();
    if (colour.isValid()) {
        painter->fillRect(rect, colour);
        painter->setPen(m_grid.GridLineColour());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }
    const QRect inner = rect.adjusted(0, 0, -1, -1);
    if (const GridSource* source = m_grid.Source(); source && logicalIndex < source->ColumnCount()) {
        const std::string html = source->HeaderHtml(logicalIndex);
        if (!html.empty()) {
            const auto layout = m_grid.TextCache().Layout(html, font());
            DrawHtmlText(*painter, *layout, inner.adjusted(2, 0, -2, 0), Qt::AlignHCenter,
                         palette().color(QPalette::ButtonText), m_grid.LinkColour());
        }
    }
    if (const auto& ownerDraw = m_grid.OwnerDrawHook())
        ownerDraw(*painter, inner, -1, logicalIndex);
}

} // namespace orza
