#pragma once
// Paints the cells of a HtmlGrid from its source: background, check box,
// the mini HTML (plain text straight through drawText, markup through the
// grid's layout cache), the grid lines, the owner drawing and the focus
// frame. Its hit tests use the same layout as the painting.

#include "platform/GridSource.h"

#include <QStyledItemDelegate>

#include <string>

namespace orza {

class HtmlGrid;

class HtmlGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit HtmlGridDelegate(HtmlGrid& grid);

    // The grid calls this as it goes away, so that nothing reaches it from
    // an editor that is torn down after it.
    void Detach() { m_grid = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Empty: the grid commits through the source itself.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // cellRect is the rectangle the view gives the cell (visualRect).
    std::string LinkAt(const QModelIndex& index, const QRect& cellRect, QPoint position) const;
    QRect CheckRect(const QRect& cellRect) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QRect InnerRect(const QRect& cellRect) const;
    QRect TextRect(const GridCell& cell, const QRect& innerRect) const;
    QFont CellFont(const GridCell& cell, const QModelIndex& index) const;

    HtmlGrid* m_grid;
};

} // namespace orza
