/*
 * Adapts a Qt item model to the GridTextSource rows-and-columns interface and gives an item view a
 * copy command. ItemModelGridSource shifts the model's rows down by one when a header row is
 * wanted, so grid row 0 reads the horizontal header. OfferGridCopy builds such a source over the
 * view's current model each time its action fires, and hands it, with a QtClipboard, to
 * CopyGridToClipboard.
 */
#include "platform/qt/GridCopy.h"

#include "platform/qt/QtClipboard.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QVariant>

namespace orza {

ItemModelGridSource::ItemModelGridSource(const QAbstractItemModel& model, bool withHeader, bool rich)
    : m_model(model), m_withHeader(withHeader), m_rich(rich)
{
}

int ItemModelGridSource::RowCount() const
{
    // With a header, a model of 3 rows reports 4.
    return m_model.rowCount() + (m_withHeader ? 1 : 0);
}

int ItemModelGridSource::ColumnCount() const
{
    return m_model.columnCount();
}

std::string ItemModelGridSource::CellText(int column, int row) const
{
    if (m_withHeader) {
        if (row == 0)
            return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        // Grid row 1 maps back to model row 0 once the header row is taken off.
        --row;
    }
    return m_model.data(m_model.index(row, column), Qt::DisplayRole).toString().toStdString();
}

void OfferGridCopy(QAbstractItemView& grid, Prompts& prompts, bool rich)
{
    auto* copy = new QAction(QStringLiteral("表をテキスト形式でコピー"), &grid);
    copy->setObjectName(QStringLiteral("pmnGridCopy"));
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut keeps this Ctrl+C to the grid while it has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    grid.addAction(copy);
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    // The lambda holds the grid and the prompts by reference, so the prompts must outlive the
    // grid.
    QObject::connect(copy, &QAction::triggered, &grid, [&grid, &prompts, rich] {
        // The model is looked up when the action fires, so a model set after this call is the one
        // copied.
        if (!grid.model())
            return;
        QtClipboard clipboard;
        CopyGridToClipboard(ItemModelGridSource(*grid.model(), true, rich), clipboard, prompts);
    });
}

} // namespace orza
