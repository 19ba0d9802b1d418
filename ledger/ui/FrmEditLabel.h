#pragma once
// The label editor: picks the labels of one entry from the book's labels and
// renames or deletes labels of the book. Renames and deletions take effect
// at once, even when the dialog is then cancelled.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/LabelCommands.h"
#endif

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;
class TORZA_Labels;

class TFrmEditLabel final : public QDialog {
    Q_OBJECT

public:
    // entryLabels start selected. prompts asks the rename and delete
    // questions; help may be null.
    TFrmEditLabel(QWidget* parent, TORZA_Book& book, const TORZA_Labels& entryLabels, Prompts* prompts,
                  Help* help);

    // The selected labels' IDs in the list's order.
    std::vector<int> SelectedLabelIds() const;
    // Whether a label was renamed or deleted while the dialog was open.
    bool LabelsChanged() const { return m_labelsChanged; }

    QListWidget* LabelList() const { return m_labels; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void FillList(const std::vector<int>& selectedIds);
    int CurrentLabelId() const;
    void UpdateButtons();
    void RenameCurrent();
    void DeleteCurrent();

    TORZA_Book& m_book;
    LabelCommands m_commands;
    Help* m_help;
    bool m_labelsChanged = false;
    QListWidget* m_labels = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace orza
