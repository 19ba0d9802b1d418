/*
 * Edits one input-assist list through a SupportListEditor. Two multi-select lists show the
 * editor's registered items and the items to drop, and the move buttons send the selected rows
 * from one side to the other. Every action calls the editor and then refills both lists with Fill,
 * so the widgets keep no state of their own: list row i is always editor item i as last filled. OK
 * runs the editor's Apply and records whether it changed the book's list. Cancel closes without
 * calling Apply.
 */
#include "ledger/ui/FrmEditSupportEntry.h"

#include "platform/Help.h"
#include "platform/Prompts.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

namespace {

// Returns the rows of the selected items in ascending order, because selectedItems() does not
// promise list order. For example, picking row 5 and then row 2 yields {2, 5}. With nothing
// selected, the result is empty.
std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clears the list first, so row i shows items[i].text and the row numbers match the editor's
// indexes.
void FillList(QListWidget* list, const std::vector<SupportListItem>& items)
{
    list->clear();
    for (const SupportListItem& item : items)
        list->addItem(QString::fromStdString(item.text));
}

} // namespace

// The editor is built from the book and kind before any widget exists, so Fill at the end of the
// constructor can read it.
TfrmEditSupportEntry::TfrmEditSupportEntry(TORZA_Book& book, SupportListKind kind, Prompts* prompts,
                                           Help* help, QWidget* parent)
    : QDialog(parent), m_editor(book, kind), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmEditSupportEntry"));
    setWindowTitle(QString::fromUtf8(kEditSupportEntryCaption));

    m_entryList = new QListWidget(this);
    m_entryList->setObjectName(QStringLiteral("lstEntry"));
    // Extended selection lets several rows be moved at once with Shift or Ctrl.
    m_entryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_removedList = new QListWidget(this);
    m_removedList->setObjectName(QStringLiteral("lstRemoved"));
    m_removedList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_remove = new QPushButton(QStringLiteral("→ → → →"), this);
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    m_restore = new QPushButton(QStringLiteral("← ← ← ←"), this);
    m_restore->setObjectName(QStringLiteral("btnRestore"));
    m_rebuild = new QPushButton(QStringLiteral("再構築..."), this);
    m_rebuild->setObjectName(QStringLiteral("btnRebuild"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_help = new QPushButton(QStringLiteral("ヘルプ"), this);
    m_help->setObjectName(QStringLiteral("btnHelp"));

    // The move buttons must not take Enter from the lists.
    for (QPushButton* button : {m_remove, m_restore, m_rebuild, m_help})
        button->setAutoDefault(false);

    // Move(true) sends the selection from the registered side to the removed side, and Move(false)
    // sends it back.
    connect(m_remove, &QPushButton::clicked, this, [this] { Move(true); });
    connect(m_restore, &QPushButton::clicked, this, [this] { Move(false); });
    connect(m_rebuild, &QPushButton::clicked, this, &TfrmEditSupportEntry::Rebuild);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda captures the help pointer itself, so with a null help the button does nothing.
    connect(m_help, &QPushButton::clicked, this, [help] {
        if (help)
            help->Open(kEditSupportEntryHelp);
    });
    connect(m_entryList, &QListWidget::itemSelectionChanged, this, &TfrmEditSupportEntry::UpdateButtons);
    connect(m_removedList, &QListWidget::itemSelectionChanged, this, &TfrmEditSupportEntry::UpdateButtons);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_remove);
    moves->addWidget(m_restore);
    moves->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("登録されているアイテム"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("入力支援から削除するアイテム"), this), 0, 2);
    lists->addWidget(m_entryList, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_removedList, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_rebuild);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    // Fill also disables both move buttons, because a freshly filled list has no selection.
    Fill();
    resize(520, 420);
}

void TfrmEditSupportEntry::Fill()
{
    FillList(m_entryList, m_editor.Entries());
    FillList(m_removedList, m_editor.Removed());
    UpdateButtons();
}

void TfrmEditSupportEntry::UpdateButtons()
{
    m_remove->setEnabled(!m_entryList->selectedItems().isEmpty());
    m_restore->setEnabled(!m_removedList->selectedItems().isEmpty());
}

// Fill rebuilds both lists, which drops the selection, so both move buttons end up disabled after
// every move.
void TfrmEditSupportEntry::Move(bool toRemoved)
{
    if (toRemoved)
        m_editor.MoveToRemoved(SelectedRows(m_entryList));
    else
        m_editor.MoveToEntries(SelectedRows(m_removedList));
    Fill();
}

void TfrmEditSupportEntry::Rebuild()
{
    // With no prompts the rebuild runs without asking. Any answer other than Yes leaves the lists
    // as they are.
    if (m_prompts
        && m_prompts->MessageDialog(kRebuildSupportQuestion, MsgType::Confirmation, Btn::YesNo, 0, 0) != Mr::Yes)
        return;
    // Every month of the book is read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_editor.Rebuild();
    QGuiApplication::restoreOverrideCursor();
    Fill();
}

void TfrmEditSupportEntry::accept()
{
    // The result of Apply is stored before the dialog closes, so ListChanged() is already valid
    // when exec() returns.
    m_listChanged = m_editor.Apply();
    QDialog::accept();
}

// Returns true for any OK, even when Apply changed nothing; ListChanged() tells those cases apart.
bool EditSupportEntries(QWidget* parent, TORZA_Book& book, SupportListKind kind, Prompts* prompts,
                        Help* help)
{
    TfrmEditSupportEntry dialog(book, kind, prompts, help, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orza
