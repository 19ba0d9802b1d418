#pragma once
// The holiday page of the main window ("休日設定"): the book's holiday rules
// with the commands that add, change, delete and reorder them.

#include "schedule/BinaryDayList.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace orza {

class Prompts;
class TORZA_Book;

class HolidayPage final : public QWidget {
    Q_OBJECT
public:
    // Opens the rule dialog on a rule (null for a new one); nullopt when
    // cancelled. Tests replace the dialog through it.
    using RuleEditor = std::function<std::optional<TBinaryDayListItem>(const TBinaryDayListItem* rule)>;

    HolidayPage(QWidget* parent, TORZA_Book& book, Prompts* prompts);

    void SetRuleEditor(RuleEditor editor) { m_editor = std::move(editor); }
    void SetChangedHook(std::function<void()> changed) { m_changed = std::move(changed); }

    void Refill();
    void SelectRow(int row);
    int SelectedRule() const;

    void NewRule();
    void EditRule();
    void DeleteRule();
    void MoveRule(int offset);

private:
    THolidayList* List() const;
    void UpdateButtons();
    void Changed(int selectRow);

    TORZA_Book& m_book;
    Prompts* m_prompts;
    RuleEditor m_editor;
    std::function<void()> m_changed;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

// Puts the holiday page into page (a placeholder whose own children are
// hidden) and answers it; a page put there before is replaced.
HolidayPage* InstallHolidayPage(QWidget* page, TORZA_Book& book, Prompts* prompts,
                                std::function<void()> changed);

} // namespace orza
