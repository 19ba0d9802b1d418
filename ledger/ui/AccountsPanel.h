#pragma once
// The accounts page of the main window: the account list with its buttons
// on the left, the balances of the displayed month on the right.

#include "core/YearMonth.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orza {

class BalanceGridSource;
class Help;
class HtmlGrid;
class Prompts;
class TORZA_Book;

class AccountsPanel final : public QWidget {
    Q_OBJECT

public:
    explicit AccountsPanel(QWidget* parent = nullptr);
    ~AccountsPanel() override;

    void SetBook(TORZA_Book* book, Prompts* prompts, Help* help);

    // The ledger must show the change (names, currencies, enabled accounts).
    std::function<void()> OnAccountsChanged;
    // The options dialog ("変更" of the default currency).
    std::function<void()> OnOpenOptions;
    // The page's month buttons: show the 1st of that month, staying here.
    std::function<void(TYearMonth)> OnShowMonth;

    // Refills the list, keeping the selection, and the balance grid.
    void Refresh();
    void RefreshBalances();
    // Re-applies the selected account to the buttons and the grid.
    void SelectAccount(int position);
    int SelectedAccount() const;

    QListWidget* AccountList() const { return m_list; }
    QLineEdit* NameField() const { return m_name; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* ToggleButton() const { return m_toggle; }
    HtmlGrid* BalanceGrid() const { return m_grid; }
    QLabel* Caption() const { return m_caption; }
    QCheckBox* IncludeFuture() const { return m_includeFuture; }
    QRadioButton* AbsMonth() const { return m_absMonth; }
    QRadioButton* ClosingDayMonth() const { return m_closingMonth; }
    // Chooses an item of the drop-down of a currency or statement-check cell.
    void ChooseInCell(int row, int column, const QString& item);

private:
    void FillList(int select);
    void UpdateButtons();
    void AddAccount();
    void DeleteAccount();
    void RenameAccount();
    void MoveAccount(bool up);
    void ToggleAccount();
    void OpenCellList(int row, int column);
    void StepMonth(int months);
    void Changed();

    TORZA_Book* m_book = nullptr;
    Prompts* m_prompts = nullptr;
    Help* m_help = nullptr;
    bool m_filling = false;
    std::unique_ptr<BalanceGridSource> m_source;

    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_toggle = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_currency = nullptr;
    QCheckBox* m_includeFuture = nullptr;
    QRadioButton* m_absMonth = nullptr;
    QRadioButton* m_closingMonth = nullptr;
    HtmlGrid* m_grid = nullptr;
};

} // namespace orza
