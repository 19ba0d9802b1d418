#pragma once
// Lets the user pick the classification template of a new book: the
// program's standard tree or the tree of another book.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace orza {

class TfrmPickup final : public QDialog {
    Q_OBJECT

public:
    // items: the lines of the list; the first is preselected.
    TfrmPickup(QWidget* parent, const std::vector<std::string>& items);

    // The chosen line, 0 when none.
    int Chosen() const;
    QListWidget* List() const { return m_list; }

    // There is no way out but OK.
    void reject() override {}

private:
    QListWidget* m_list = nullptr;
};

} // namespace orza
