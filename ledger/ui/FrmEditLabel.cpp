/*
 * Lets the user pick several tags for an entry and rename or delete single tags on the way. The
 * list is built from the book's tags sorted by name, with each item's tag id in its UserRole data,
 * and starts with the entry's own tags selected. Rename and delete act only when exactly one tag
 * is selected, go through m_commands, which asks the user, and set m_labelsChanged when they
 * succeed. The buttons' enabled state follows the selection through UpdateButtons.
 */
#include "ledger/ui/FrmEditLabel.h"

#include "core/OrzaBook/OrzaBook.h"
#include "platform/Help.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

TFrmEditLabel::TFrmEditLabel(QWidget* parent, TORZA_Book& book, const TORZA_Labels& entryLabels,
                             Prompts* prompts, Help* help)
    : QDialog(parent), m_book(book), m_commands(book, prompts), m_help(help)
{
    setObjectName(QStringLiteral("FrmEditLabel"));
    setWindowTitle(QStringLiteral("タグの選択・編集"));

    m_labels = new QListWidget(this);
    m_labels->setObjectName(QStringLiteral("lbLabels"));
    m_labels->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* note = new QLabel(QStringLiteral("※複数のタグを選択する場合は、\n"
                                           "[CTRLキーを]押しながら選びたいタグ\n"
                                           "をクリックしてください。"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The buttons are not auto-default, so Enter anywhere in the dialog triggers only the OK
        // button set as default below.
        b->setAutoDefault(false);
        return b;
    };
    m_clear = button("btnClearSelection", QStringLiteral("選択を全て解除"));
    m_rename = button("btnRename", QStringLiteral("名前を変更"));
    m_delete = button("btnDelete", QStringLiteral("このタグを削除"));
    m_ok = button("btnOK", QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = button("btnCancel", QStringLiteral("キャンセル"));
    QPushButton* helpButton = button("btnHelp", QStringLiteral("ヘルプ"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_clear);
    side->addWidget(m_rename);
    side->addWidget(m_delete);
    side->addStretch();
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_labels);
    listColumn->addWidget(note);
    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    std::vector<int> selected;
    for (const TORZA_Label* label : entryLabels.Items()) {
        // Null entries in the entry's tags are skipped.
        if (label)
            selected.push_back(label->LabelId());
    }
    FillList(selected);

    connect(m_labels, &QListWidget::itemSelectionChanged, this, &TFrmEditLabel::UpdateButtons);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_labels->clearSelection();
        UpdateButtons();
    });
    connect(m_rename, &QPushButton::clicked, this, &TFrmEditLabel::RenameCurrent);
    connect(m_delete, &QPushButton::clicked, this, &TFrmEditLabel::DeleteCurrent);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpEditLabel);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    // Help opens from the button and from the platform's standard help key, and does nothing when
    // no Help is given.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    m_labels->setFocus();
}

void TFrmEditLabel::FillList(const std::vector<int>& selectedIds)
{
    const QSignalBlocker blocker(m_labels);
    m_labels->clear();
    for (const TORZA_Label* label : LabelsByName(m_book)) {
        auto* item = new QListWidgetItem(QString::fromStdString(label->Name()), m_labels);
        // Each item keeps its tag id in UserRole, which is what SelectedLabelIds and DeleteCurrent
        // read back.
        item->setData(Qt::UserRole, label->LabelId());
        const bool selected =
            std::find(selectedIds.begin(), selectedIds.end(), label->LabelId()) != selectedIds.end();
        item->setSelected(selected);
        if (selected && !m_labels->currentItem())
            m_labels->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    // UpdateButtons is called directly because the blocker suppressed the selection signal during
    // the fill.
    UpdateButtons();
}

std::vector<int> TFrmEditLabel::SelectedLabelIds() const
{
    std::vector<int> ids;
    for (int row = 0; row < m_labels->count(); ++row) {
        const QListWidgetItem* item = m_labels->item(row);
        if (item->isSelected())
            ids.push_back(item->data(Qt::UserRole).toInt());
    }
    return ids;
}

int TFrmEditLabel::CurrentLabelId() const
{
    const std::vector<int> ids = SelectedLabelIds();
    // 0 stands for no single tag; with two tags selected the result is 0, and rename and delete do
    // nothing.
    return ids.size() == 1 ? ids.front() : 0;
}

void TFrmEditLabel::UpdateButtons()
{
    const std::size_t selected = SelectedLabelIds().size();
    m_clear->setEnabled(selected > 0);
    m_rename->setEnabled(selected == 1);
    m_delete->setEnabled(selected == 1);
}

void TFrmEditLabel::RenameCurrent()
{
    const int id = CurrentLabelId();
    if (id > 0 && m_commands.AskRename(id)) {
        m_labelsChanged = true;
        // The new name may sort elsewhere.
        FillList(SelectedLabelIds());
    }
    UpdateButtons();
}

void TFrmEditLabel::DeleteCurrent()
{
    const int id = CurrentLabelId();
    if (id > 0 && m_commands.AskDelete(id)) {
        m_labelsChanged = true;
        for (int row = 0; row < m_labels->count(); ++row) {
            if (m_labels->item(row)->data(Qt::UserRole).toInt() == id) {
                // Only the deleted tag's row is removed, since deleting one tag does not change
                // the order of the rest; takeItem hands the item over, so it is deleted here.
                delete m_labels->takeItem(row);
                break;
            }
        }
    }
    UpdateButtons();
}

} // namespace orza
