/*
 * Modal list dialog that starts with the first given line current and closes only when accepted,
 * by OK or by double-clicking a line. Chosen then reports the current row, or 0 when there is
 * none.
 */
#include "books/ui/FrmPickup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace orza {

TfrmPickup::TfrmPickup(QWidget* parent, const std::vector<std::string>& items) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPickup"));
    setWindowTitle(QStringLiteral("費目テンプレートの選択"));
    // These hints give a title bar with no close button. Together with the empty reject override,
    // OK or a double-click is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTemplates"));
    for (const std::string& item : items)
        m_list->addItem(QString::fromStdString(item));
    // An empty list keeps the current row at -1, which Chosen turns into 0.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("標準の費目を使う場合は何もせずに OK を押して下さい。"), this));
    layout->addWidget(new QLabel(QStringLiteral("既存の家計簿の費目をコピーして使う事が出来ます。"), this));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

int TfrmPickup::Chosen() const
{
    const int row = m_list->currentRow();
    return row < 0 ? 0 : row;
}

} // namespace orza
