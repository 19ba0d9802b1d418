#pragma once
// Presents a GridSource to Qt's item views. Nothing of the cells is kept
// here: every call asks the source. Only the row and column counts are
// remembered, because the view must be told when they change.

#include "platform/GridSource.h"

#include <QAbstractTableModel>

namespace orza {

class HtmlGridModel final : public QAbstractTableModel, public GridSourceListener {
    Q_OBJECT

public:
    explicit HtmlGridModel(QObject* parent = nullptr);
    ~HtmlGridModel() override;

    // The source is not owned; nullptr shows an empty grid.
    void SetSource(GridSource* source);
    GridSource* Source() const { return m_source; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the cell's HTML; Edit: the editor text; also tooltip, colours,
    // alignment and check state, for anything that reads the model in the
    // usual way (copying, accessibility).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Constant, because views ask for it on every painted cell; whether a
    // cell may really be edited is the source's answer when an edit starts.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void GridRowsChanged(int firstRow, int lastRow) override;
    void GridChanged() override;
    // Rows and columns stay (a reset here could run in the middle of the
    // window's destruction); every question finds no source and no cells.
    void GridSourceGone() override { m_source = nullptr; }

private:
    GridSource* m_source = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace orza
