#pragma once
// The automatic-entry page of the main window ("自動記入"): the book's
// templates in the user's order with the commands that create, change,
// delete and reorder them.

#ifndef Q_MOC_RUN
#include "schedule/AutoFillCommands.h"
#endif

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace orza {

class Help;

// The seven cells of a template's row: rule, comment, amount, classification,
// account ("★" + card), from date, end.
std::array<std::string, 7> AutoFillRowTexts(const TORZA_Book& book, const TORZA_AutoFill& autoFill);

class AutoFillPage final : public QWidget {
    Q_OBJECT

public:
    AutoFillPage(QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help);

    // Told after a command changed the templates (the ledger refreshes its month).
    void SetChangedHook(std::function<void()> changed) { m_changed = std::move(changed); }
    // The editor the commands open; by default the template editor window.
    void SetEditor(AutoFillEditor editor) { m_editor = std::move(editor); }

    void Refill();
    void SelectRow(int row);
    // The selected template's row, -1 when none.
    int SelectedRow() const;

    void NewTemplate();
    void EditTemplate();
    void DeleteTemplate();
    void MoveTemplate(int offset);

    QTableWidget* Grid() const { return m_grid; }

private:
    void UpdateButtons();
    void Changed(int selectRow);

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Help* m_help;
    AutoFillEditor m_editor;
    std::function<void()> m_changed;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

// Puts the automatic-entry page into page (a placeholder whose own children
// are hidden) and answers it; a page put there before is replaced.
AutoFillPage* InstallAutoFillPage(
    QWidget* page, TORZA_Book& book, Prompts* prompts, Help* help, std::function<void()> changed);

} // namespace orza
