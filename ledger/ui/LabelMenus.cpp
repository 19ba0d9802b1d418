/*
 * Builds the label menus on request from the book and the entry set with SetEntry, and routes
 * their commands to a LabelCommands object. Without an entry, FillLabelSubmenu leaves its menu
 * empty and LabelPopup answers null. Each command reports whether it changed something, and only
 * then is the refresh hook called. The label popup is created once and cleared and refilled on
 * each use. The label editor opens without blocking, and its result is applied in EditorFinished
 * when it closes.
 */
#include "ledger/ui/LabelMenus.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerPopup.h"
#include "ledger/ui/FrmEditLabel.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QWidget>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

LabelMenus::LabelMenus(TORZA_Book& book, Prompts& prompts, Help* help, QWidget* windowParent,
                         std::function<void()> refresh)
    : m_book(book), m_prompts(prompts), m_help(help), m_windowParent(windowParent),
      m_refresh(std::move(refresh)), m_commands(book, &prompts)
{
}

LabelMenus::~LabelMenus()
{
    // Both are guarded pointers, so a popup that was never built or an editor that already deleted
    // itself gives null here, and deleting null does nothing.
    delete m_labelPopup.data();
    delete m_editor.data();
}

QMenu* LabelMenus::AddLabelSubmenu(QMenu& menu, const QString& caption)
{
    QMenu* submenu = menu.addMenu(caption);
    FillLabelSubmenu(*submenu);
    return submenu;
}

void LabelMenus::FillLabelSubmenu(QMenu& menu)
{
    menu.clear();
    if (!m_entry)
        return;
    const std::vector<LedgerLabelItem> items = LedgerLabelSubmenu(m_book, *m_entry);
    // The last two items are the commands; the ones before them are labels.
    const std::size_t labelCount = items.size() >= 2 ? items.size() - 2 : 0;
    for (std::size_t i = 0; i < labelCount; ++i) {
        QAction* action = menu.addAction(Q(items[i].caption));
        action->setCheckable(true);
        action->setChecked(items[i].checked);
        const int labelId = items[i].labelId;
        // The id is copied into the lambda so each action toggles its own label after items has
        // gone out of scope.
        connect(action, &QAction::triggered, this, [this, labelId] { ToggleLabel(labelId); });
    }
    if (labelCount > 0)
        menu.addSeparator();
    if (items.size() < 2)
        return;
    QAction* add = menu.addAction(Q(items[labelCount].caption));
    connect(add, &QAction::triggered, this, &LabelMenus::AddLabels);
    QAction* edit = menu.addAction(Q(items[labelCount + 1].caption));
    connect(edit, &QAction::triggered, this, &LabelMenus::OpenEditor);
}

QMenu* LabelMenus::LabelPopup(std::string_view labelName)
{
    const TORZA_Label* label = m_book.Labels().FindByName(labelName);
    // Null when no label has that name, the label is marked deleted, or no entry is set.
    if (!label || label->Deleted() || !m_entry)
        return nullptr;
    // Kept in a member because the search and remove actions read it when triggered, after this
    // method has returned.
    m_popupLabelId = label->LabelId();
    if (!m_labelPopup) {
        m_labelPopup = new QMenu(m_windowParent);
        m_labelPopup->setObjectName(QStringLiteral("pmnLabels"));
    }
    // clear() removes only actions; the submenu from the previous fill is a child menu of the
    // popup and has to be deleted explicitly, or each showing would add another one.
    qDeleteAll(m_labelPopup->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    m_labelPopup->clear();
    QAction* search = m_labelPopup->addAction(QStringLiteral("このタグで家計簿を検索"));
    search->setEnabled(static_cast<bool>(OnSearchLabel));
    connect(search, &QAction::triggered, this, [this] {
        // Checked again at trigger time, because the hook may have been cleared after the popup
        // was filled.
        if (OnSearchLabel)
            OnSearchLabel(m_popupLabelId);
    });
    QAction* remove = m_labelPopup->addAction(QStringLiteral("このタグを削除"));
    connect(remove, &QAction::triggered, this, &LabelMenus::RemovePopupLabel);
    AddLabelSubmenu(*m_labelPopup, Q(kOtherLabelsCaption));
    return m_labelPopup;
}

bool LabelMenus::ShowLabelPopup(std::string_view labelName, const QPoint& globalPosition)
{
    QMenu* popup = LabelPopup(labelName);
    if (!popup)
        return false;
    popup->popup(globalPosition);
    return true;
}

void LabelMenus::Changed()
{
    if (m_refresh)
        m_refresh();
}

void LabelMenus::ToggleLabel(int labelId)
{
    if (m_commands.Toggle(m_entry, labelId))
        Changed();
}

void LabelMenus::AddLabels()
{
    if (m_commands.AddByText(m_entry))
        Changed();
}

void LabelMenus::RemovePopupLabel()
{
    if (m_commands.Remove(m_entry, m_popupLabelId))
        Changed();
}

void LabelMenus::OpenEditor()
{
    const TORZA_Item* entry = m_commands.LiveEntry(m_entry);
    // Only one editor is open at a time. While one is open, or when the entry is no longer live,
    // the call does nothing.
    if (!entry || m_editor)
        return;
    // The entry is kept separately because m_entry may change while the dialog is open, and the
    // result belongs to the entry the editor was opened for.
    m_editorEntry = entry;
    m_editor = new TFrmEditLabel(m_windowParent, m_book, entry->Labels(), &m_prompts, m_help);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editor, &QDialog::finished, this, &LabelMenus::EditorFinished);
    m_editor->open();
}

void LabelMenus::EditorFinished(int result)
{
    if (!m_editor)
        return;
    // Both values are read while the dialog still exists, before the guarded pointer is dropped.
    const bool labelsChanged = m_editor->LabelsChanged();
    const std::vector<int> chosen = m_editor->SelectedLabelIds();
    m_editor = nullptr; // deletes itself on close
    const TORZA_Item* entry = m_editorEntry;
    m_editorEntry = nullptr;
    // A rename or deletion shows in the ledger even when the dialog was
    // cancelled or its entry has gone meanwhile.
    const bool entryChanged = result == QDialog::Accepted && m_commands.SetFromIds(entry, chosen);
    // Because of the &&, SetFromIds runs only on acceptance. A cancelled dialog that renamed a
    // label still triggers the refresh through labelsChanged.
    if (entryChanged || labelsChanged)
        Changed();
}

} // namespace orza
