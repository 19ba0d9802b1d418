/*
 * Adapts a GridSource to Qt's table model and registers itself as the source's listener. Each data
 * call fetches the cell fresh from the source; only the row and column counts are cached. The
 * listener callbacks turn the source's change notices into the insert, remove and dataChanged
 * signals views need. Counts are read only in SetSource and GridChanged.
 */
#include "platform/qt/HtmlGridModel.h"

#include "platform/qt/HtmlGrid.h"

#include <QColor>

#include <algorithm>

namespace orza {
namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment AlignmentOf(GridAlign align)
{
    switch (align) {
    case GridAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

HtmlGridModel::HtmlGridModel(QObject* parent) : QAbstractTableModel(parent)
{
}

HtmlGridModel::~HtmlGridModel()
{
    // The listener is cleared only while it is still this model, so a listener set later by
    // someone else is left alone.
    if (m_source && m_source->Listener() == this)
        m_source->SetListener(nullptr);
}

void HtmlGridModel::SetSource(GridSource* source)
{
    beginResetModel();
    if (m_source && m_source->Listener() == this)
        m_source->SetListener(nullptr);
    m_source = source;
    // Negative counts from the source are treated as 0.
    m_rows = source ? std::max(0, source->RowCount()) : 0;
    m_columns = source ? std::max(0, source->ColumnCount()) : 0;
    if (source)
        source->SetListener(this);
    endResetModel();
}

int HtmlGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int HtmlGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant HtmlGridModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the cached counts, which are what the view has been told.
    if (!m_source || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    const int row = index.row();
    const int column = index.column();
    // Edit text is answered before the cell is fetched, as it needs no GridCell.
    if (role == Qt::EditRole)
        return ToQString(m_source->EditText(row, column));
    const GridCell cell = m_source->Cell(row, column);
    switch (role) {
    case Qt::DisplayRole: return ToQString(cell.html);
    case Qt::ToolTipRole: return cell.hint.empty() ? QVariant() : QVariant(ToQString(cell.hint));
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(cell.alignment));
    case Qt::BackgroundRole:
        return cell.background == kGridNoColour ? QVariant() : QVariant(QColor::fromRgb(cell.background));
    case Qt::ForegroundRole:
        // With neither colour set, the view's default text colour applies; otherwise, under a
        // HtmlGrid, the model reports the same colour the grid paints.
        if (cell.fontColour == kGridNoColour && cell.background == kGridNoColour)
            return {};
        // What the grid draws, made readable on the cell's background.
        if (const auto* grid = qobject_cast<const HtmlGrid*>(QObject::parent()))
            return grid->CellColours(cell, false).text;
        // Outside a HtmlGrid the cell's own text colour is reported as it is.
        return cell.fontColour == kGridNoColour ? QVariant() : QVariant(QColor::fromRgb(cell.fontColour));
    case Qt::CheckStateRole:
        if (cell.check < 0)
            return {};
        // A negative check means no check box; any other non-zero value is checked.
        return cell.check ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

QVariant HtmlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source || orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ToQString(m_source->HeaderHtml(section));
    return {};
}

Qt::ItemFlags HtmlGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void HtmlGridModel::GridRowsChanged(int firstRow, int lastRow)
{
    // The range is clipped to the cached rows: with 10 rows, -3..100 becomes 0..9, and a range
    // wholly outside sends nothing.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rows - 1);
    if (firstRow > lastRow || m_columns == 0)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, m_columns - 1));
}

void HtmlGridModel::GridChanged()
{
    if (!m_source)
        return;
    // Counts change at the end, so the rows and the current cell before
    // that point stay put.
    const int rows = std::max(0, m_source->RowCount());
    const int columns = std::max(0, m_source->ColumnCount());
    // Rows and columns are added or removed at the end only: going from 10 to 7 rows removes rows
    // 7..9.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
    // Every cell and every header section is then marked changed, since any of them may differ;
    // with no columns there is nothing to mark.
    if (m_columns > 0) {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }
}

} // namespace orza
