#pragma once
// The label menus of the ledger and the commands behind them: the label
// submenu of an entry, the popup of a label link in the description column,
// adding labels as text and the label editor. Every command acts on the
// popup entry and calls the refresh hook after a change.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/LabelCommands.h"
#include "ledger/ui/FrmEditLabel.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string_view>

class QMenu;
class QPoint;
class QWidget;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;
class TORZA_Item;

inline constexpr const char* kLabelSubmenuCaption = "タグ編集...";
inline constexpr const char* kOtherLabelsCaption = "他のタグを追加／削除";

class LabelMenus final : public QObject {
    Q_OBJECT

public:
    // Owned by the caller. windowParent (may be null) parents the label
    // popup and the editor; refresh shows the month again after a change.
    LabelMenus(TORZA_Book& book, Prompts& prompts, Help* help, QWidget* windowParent,
                std::function<void()> refresh);
    ~LabelMenus() override;

    // The entry the next command acts on: the row's entry when a popup
    // opens, the cursor row's for the Edit menu; null for a row without one.
    void SetEntry(const TORZA_Item* entry) { m_entry = entry; }
    const TORZA_Item* Entry() const { return m_entry; }

    // Appends the label submenu of the popup entry to menu under caption
    // and answers it.
    QMenu* AddLabelSubmenu(QMenu& menu, const QString& caption);
    // Fills menu with the label submenu's items: the book's labels (checked
    // when the entry has them), a separator, adding labels and the editor.
    void FillLabelSubmenu(QMenu& menu);

    // Builds the popup of a label link (pmnLabels) for the popup entry;
    // null when no label has that name any more.
    QMenu* LabelPopup(std::string_view labelName);
    // LabelPopup shown at a screen position; false when there was none.
    bool ShowLabelPopup(std::string_view labelName, const QPoint& globalPosition);
    int PopupLabelId() const { return m_popupLabelId; }
    // "このタグで家計簿を検索": searches the book for the popup's label;
    // the item is disabled while unset.
    std::function<void(int labelId)> OnSearchLabel;

    // ---- the commands, on the popup entry ----
    void ToggleLabel(int labelId);
    // "この行に新しいタグを追加...": the input box.
    void AddLabels();
    // "この行のタグを編集...": opens the label editor (window modal, not
    // blocking); its result is applied when it closes.
    void OpenEditor();
    // Removes the label of the label popup from the entry.
    void RemovePopupLabel();

    TFrmEditLabel* Editor() const { return m_editor; }
    LabelCommands& Commands() { return m_commands; }

private:
    void EditorFinished(int result);
    void Changed();

    TORZA_Book& m_book;
    Prompts& m_prompts;
    Help* m_help;
    QPointer<QWidget> m_windowParent;
    std::function<void()> m_refresh;
    LabelCommands m_commands;
    const TORZA_Item* m_entry = nullptr;
    const TORZA_Item* m_editorEntry = nullptr;
    int m_popupLabelId = 0;
    QPointer<QMenu> m_labelPopup;
    QPointer<TFrmEditLabel> m_editor;
};

} // namespace orza
