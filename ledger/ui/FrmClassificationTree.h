#pragma once
// "費目ツリー": the classification chooser as a window of its own, a tool
// window that stays on top (used where no classification page is at hand).
// Enter or a double-click accepts the selected classification, Escape
// cancels; the shortcut keys work as in the ledger's chooser.

#include <QDialog>

#include <functional>

class QLabel;

namespace orza {

class ClassificationTreeWidget;
class TORZA_Book;

class TFrmClassificationTree final : public QDialog {
public:
    TFrmClassificationTree(QWidget* parent, TORZA_Book& book);

    // The line "[ENTER]で確定。[ESC]でキャンセル" under the tree.
    void ShowStatusBar(bool show);
    // Selects the classification and makes it visible.
    void Preset(int classificationId);
    // The accepted classification, -1 before one is accepted.
    int ChosenId() const { return m_chosen; }
    ClassificationTreeWidget* Tree() const { return m_tree; }

    // Called with the classification of a clicked node.
    std::function<void(int classificationId)> onClick;

private:
    ClassificationTreeWidget* m_tree = nullptr;
    QLabel* m_status = nullptr;
    int m_chosen = -1;
};

} // namespace orza
