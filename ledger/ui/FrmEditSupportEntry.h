#pragma once
// The editor of one input-assist list of a book (shops or descriptions): the
// registered items on the left, the items to drop on the right, moving
// between them, and a rebuild of the list from the book's entries. OK makes
// the left side the book's list.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/SupportLists.h"
#endif

#include <QDialog>

class QListWidget;
class QPushButton;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;

inline constexpr const char* kEditSupportEntryCaption = "入力支援リストの編集";
inline constexpr const char* kRebuildSupportQuestion = "入力支援キーワードの再構築を行いますか？";
inline constexpr int kEditSupportEntryHelp = 102;

class TfrmEditSupportEntry final : public QDialog {
    Q_OBJECT

public:
    // prompts may be null (the rebuild then asks nothing), help too.
    TfrmEditSupportEntry(TORZA_Book& book, SupportListKind kind, Prompts* prompts, Help* help,
                         QWidget* parent = nullptr);

    QListWidget* EntryList() const { return m_entryList; }
    QListWidget* RemovedList() const { return m_removedList; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* RestoreButton() const { return m_restore; }
    QPushButton* RebuildButton() const { return m_rebuild; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* HelpButton() const { return m_help; }
    const SupportListEditor& Editor() const { return m_editor; }

    // Whether OK changed the book's list (the ledger's drop-down list must
    // then be filled again).
    bool ListChanged() const { return m_listChanged; }

    // "再構築...": asks, then refills the registered side from the entries.
    void Rebuild();

public slots:
    void accept() override;

private:
    void Fill();
    void UpdateButtons();
    void Move(bool toRemoved);

    SupportListEditor m_editor;
    Prompts* m_prompts;
    QListWidget* m_entryList = nullptr;
    QListWidget* m_removedList = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_rebuild = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    bool m_listChanged = false;
};

// Runs the editor modally for the menu commands. True when it was closed
// with OK (the ledger's drop-down list is then filled afresh).
bool EditSupportEntries(QWidget* parent, TORZA_Book& book, SupportListKind kind, Prompts* prompts,
                        Help* help);

} // namespace orza
