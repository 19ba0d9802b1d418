/*
 * Paints each cell of a HtmlGrid by fetching the cell from the grid's source on every call. The
 * order is background, check box, text, its own grid lines when the view draws none, the owner
 * hook and then the focus frame. Placement runs from InnerRect to CheckRect to TextRect. LinkAt
 * and sizeHint take their layouts from the same cache and rectangles as painting, so a hit test
 * lands on the text as drawn. Editors come from the grid, are filled from the source's edit text
 * and pass their events to the grid; nothing is written back through the model.
 */
#include "platform/qt/HtmlGridDelegate.h"

#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

namespace orza {
namespace {

// Pixels kept clear at the left and right of the text, and at the left of the check box.
constexpr int kPadding = 2;

// Only the horizontal part; each drawing path centres the text vertically itself.
Qt::Alignment HorizontalAlignment(GridAlign align)
{
    switch (align) {
    case GridAlign::Centre: return Qt::AlignHCenter;
    case GridAlign::Right: return Qt::AlignRight;
    case GridAlign::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

HtmlGridDelegate::HtmlGridDelegate(HtmlGrid& grid) : QStyledItemDelegate(&grid), m_grid(&grid)
{
}

QRect HtmlGridDelegate::InnerRect(const QRect& cellRect) const
{
    // The grid lines are the last column and row of pixels of each cell.
    return m_grid && m_grid->showGrid() ? cellRect : cellRect.adjusted(0, 0, -1, -1);
}

QRect HtmlGridDelegate::CheckRect(const QRect& cellRect) const
{
    const QStyle* style = m_grid ? m_grid->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight);
    const QRect inner = InnerRect(cellRect);
    // The box sits kPadding in from the left and is centred vertically: with an inner height of 20
    // and an indicator height of, say, 13, its top is inner top + 3, the integer half of 7.
    return QRect(inner.left() + kPadding, inner.top() + (inner.height() - height) / 2, width, height);
}

QRect HtmlGridDelegate::TextRect(const GridCell& cell, const QRect& innerRect) const
{
    QRect rect = innerRect.adjusted(kPadding, 0, -kPadding, 0);
    // With a check box the text starts after it: a box at left 2 with width 13 has right() 14, so
    // the text starts at 14 + 1 + 2 = 17.
    if (cell.check >= 0)
        rect.setLeft(CheckRect(innerRect).right() + 1 + kPadding);
    return rect;
}

QFont HtmlGridDelegate::CellFont(const GridCell& cell, const QModelIndex& index) const
{
    QFont font = m_grid->font();
    // The current cell is also drawn bold when the grid asks for it, so the font can change as the
    // cursor moves, and with it the layout cache key.
    if (cell.bold || (m_grid->BoldCurrentCell() && index == m_grid->currentIndex()))
        font.setBold(true);
    return font;
}

void HtmlGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_grid || !m_grid->Source())
        return;
    const int row = index.row();
    const int column = index.column();
    const GridCell cell = m_grid->Source()->Cell(row, column);
    const QRect inner = InnerRect(option.rect);
    const bool selected = option.state & QStyle::State_Selected;
    const GridTextColours colours = m_grid->CellColours(cell, selected);

    // Unselected cells without their own colour are not filled, so whatever the view has already
    // painted there stays.
    if (selected || cell.background != kGridNoColour)
        painter->fillRect(inner, colours.background);

    if (cell.check >= 0) {
        QStyleOptionViewItem check(option);
        check.rect = CheckRect(option.rect);
        // Only the enabled flag is kept from the view's state; a non-zero check shows as on, zero
        // as off.
        check.state = (option.state & QStyle::State_Enabled) | (cell.check ? QStyle::State_On : QStyle::State_Off);
        m_grid->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, m_grid);
    }

    if (!cell.html.empty()) {
        const QColor& textColour = colours.text;
        const QRect textRect = TextRect(cell, inner);
        const Qt::Alignment alignment = HorizontalAlignment(cell.alignment);
        const QFont font = CellFont(cell, index);
        // Text without markup is drawn as given on one line, vertically centred; markup goes
        // through the grid's layout cache and DrawHtmlText.
        if (!HasMiniHtmlMarkup(cell.html)) {
            // Most cells are plain text: no parsing, no cache.
            painter->setFont(font);
            painter->setPen(textColour);
            painter->drawText(textRect, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                              QString::fromUtf8(cell.html.data(), static_cast<qsizetype>(cell.html.size())));
        } else {
            const auto layout = m_grid->TextCache().Layout(cell.html, font);
            DrawHtmlText(*painter, *layout, textRect, alignment, textColour, m_grid->LinkColour(),
                         colours.background);
        }
    }

    if (!m_grid->showGrid()) {
        // Filled, not stroked: one logical pixel is whole device pixels at
        // any scale, where a stroke of width 1 at scale 2 lies half a pixel
        // off and leaves a seam of the view's base beside it.
        const QRect& r = option.rect;
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), m_grid->GridLineColour());
        // The bottom line is one pixel shorter because the right-hand line already covers the
        // corner pixel.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width() - 1, 1), m_grid->GridLineColour());
    }

    if (const auto& ownerDraw = m_grid->OwnerDrawHook()) {
        // Saved and restored so that any pen, font or clip the hook sets does not reach the focus
        // frame drawn next.
        painter->save();
        ownerDraw(*painter, inner, row, column);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = inner;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        // The frame is told the colour under it, matching the fill above: the selection colour, or
        // the palette's base.
        focus.backgroundColor = selected ? m_grid->SelectionBackground() : option.palette.color(QPalette::Base);
        m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
    }
}

QSize HtmlGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_grid || !m_grid->Source())
        return QStyledItemDelegate::sizeHint(option, index);
    const GridCell cell = m_grid->Source()->Cell(index.row(), index.column());
    const auto layout = m_grid->TextCache().Layout(cell.html, CellFont(cell, index));
    // The laid-out text plus padding on both sides, plus one pixel each way for the grid line.
    return QSize(static_cast<int>(layout->width) + 2 * kPadding + 1, static_cast<int>(layout->height) + 1);
}

QWidget* HtmlGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return m_grid ? m_grid->CreateEditor(parent, index) : nullptr;
}

void HtmlGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !m_grid || !m_grid->Source())
        return;
    // The editor starts from the source's edit text, not from the cell's HTML.
    const std::string text = m_grid->Source()->EditText(index.row(), index.column());
    line->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void HtmlGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

void HtmlGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    // The editor covers the cell without its grid lines, so the lines stay visible while editing.
    editor->setGeometry(InnerRect(option.rect));
}

bool HtmlGridDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    // Check boxes and links are the grid's business.
    return false;
}

bool HtmlGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The view installs the delegate on its editors; the grid decides what
    // their keys and focus changes mean, instead of the stock delegate's
    // queued commit.
    return m_grid ? m_grid->EditorEvent(object, event) : false;
}

std::string HtmlGridDelegate::LinkAt(const QModelIndex& index, const QRect& cellRect, QPoint position) const
{
    if (!m_grid || !m_grid->Source() || !index.isValid())
        return {};
    const GridCell cell = m_grid->Source()->Cell(index.row(), index.column());
    // A cell without a '<' is never laid out here and has no link.
    if (cell.html.find('<') == std::string::npos)
        return {};
    const auto layout = m_grid->TextCache().Layout(cell.html, CellFont(cell, index));
    const int link = HtmlLinkAt(*layout, TextRect(cell, InnerRect(cellRect)), HorizontalAlignment(cell.alignment),
                                QPointF(position));
    // The layout's index names one entry of its deduplicated href list.
    return link < 0 ? std::string() : layout->hrefs[static_cast<std::size_t>(link)];
}

} // namespace orza
