/*
 * Draws each header section in one of two ways. With a fixed header colour it is a flat fill with
 * its own grid lines; without one, the style draws it. The source's header HTML is then centred in
 * it and the grid's owner hook is called with row -1. Text and colours come from the grid on every
 * paint.
 */
#include "platform/qt/HtmlGridHeader.h"

#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace orza {

HtmlGridHeader::HtmlGridHeader(HtmlGrid& grid) : QHeaderView(Qt::Horizontal, &grid), m_grid(grid)
{
    // Sections neither react to clicks nor highlight with the current column.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void HtmlGridHeader::SetHeight(int pixels)
{
    m_height = std::max(0, pixels);
    // Negative heights count as 0; updateGeometry makes the view lay the header out again at the
    // new sizeHint.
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
    const GridTextColours colours = m_grid.HeaderColours();
    if (colour.isValid()) {
        painter->fillRect(rect, colour);
        // Filled lines: whole device pixels at any scale.
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), m_grid.GridLineColour());
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_grid.GridLineColour());
    } else {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }
    const QRect inner = rect.adjusted(0, 0, -1, -1);
    // Text is drawn only for sections the source still has columns for.
    if (const GridSource* source = m_grid.Source(); source && logicalIndex < source->ColumnCount()) {
        const std::string html = source->HeaderHtml(logicalIndex);
        if (!html.empty()) {
            const auto layout = m_grid.TextCache().Layout(html, font());
            DrawHtmlText(*painter, *layout, inner.adjusted(2, 0, -2, 0), Qt::AlignHCenter, colours.text,
                         m_grid.LinkColour(), colours.background);
        }
    }
    if (const auto& ownerDraw = m_grid.OwnerDrawHook())
        ownerDraw(*painter, inner, -1, logicalIndex);
}

} // namespace orza
