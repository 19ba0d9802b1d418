#pragma once
// The accounts page without widgets: the balance grid of the displayed
// month, which list buttons apply to the selected account, and the account
// commands with their questions and refusals.

#include "core/Amount.h"
#include "core/YearMonth.h"
#include "platform/GridSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Account;
class TORZA_Book;
class TORZA_Currency;

inline constexpr int kAccountsHelpContext = 44;
inline constexpr const char* kDuplicateAccountName = "同じ名前の口座は登録出来ません";
inline constexpr const char* kEmptyAccountName = "新規口座の名前を入力してください。";
inline constexpr const char* kMandatoryAccountSuffix = "は必須の口座なので削除できません";
inline constexpr const char* kStatementCheckOn = "警告表示する";
inline constexpr const char* kStatementCheckOff = "警告表示しない";
inline constexpr const char* kDisabledMark = "※無効";
inline constexpr std::uint32_t kBalanceTotalColour = 0xCCFFFF;

// The balance period of a month: the calendar month or its closing-day
// period, with days after today brought back to today unless future entries
// count.
std::pair<double, double> BalancePeriod(const TORZA_Book& book, TYearMonth ym);

// Balances of one account at the start and the end of a period, in the
// account's currency: net of income and expense.
struct AccountBalance {
    Amount start = 0;
    Amount end = 0;
};
std::vector<AccountBalance> AccountBalances(TORZA_Book& book, double start, double end);

inline constexpr int kBalanceColumns = 7;
struct BalanceGridRow {
    std::array<std::string, kBalanceColumns> cells;
    bool total = false;
    int account = -1; // position in the account list; -1 on total rows
};
// The header texts of the balance grid.
const std::array<const char*, kBalanceColumns>& BalanceGridHeaders();
// One row per account, then one total row per currency in code order.
std::vector<BalanceGridRow> BuildBalanceGrid(TORZA_Book& book);

// The balance grid as the grid widget asks for it; only the currency and
// statement-check cells of account rows are chosen (from a list).
class BalanceGridSource final : public GridSource {
public:
    void SetRows(std::vector<BalanceGridRow> rows);
    const std::vector<BalanceGridRow>& Rows() const { return m_rows; }
    // The account of a grid row; -1 for total rows and rows past the end.
    int AccountAt(int row) const;
    // Whether a cell is chosen from a list.
    bool ChosenFromList(int row, int column) const;

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const override { return kBalanceColumns; }
    GridCell Cell(int row, int column) const override;
    std::string HeaderHtml(int column) const override;
    int ColumnWidth(int column) const override;

private:
    std::vector<BalanceGridRow> m_rows;
};

// "JPY (日本円 - 日本) ".
std::string CurrencyCellText(const TORZA_Currency* currency);

// Which list buttons act on the account at a position (-1: none selected).
struct AccountButtons {
    bool rename = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool toggle = false;
    const char* toggleCaption = "無効化";
};
AccountButtons AccountButtonState(const TORZA_Book& book, int position);

// The account commands; each answers true when it changed the book.
class AccountCommands {
public:
    AccountCommands(TORZA_Book& book, Prompts* prompts) : m_book(book), m_prompts(prompts) {}

    bool Add(std::string_view typedName);
    bool Remove(int position);
    // Asks for the new name in an input box.
    bool Rename(int position);
    bool Move(int position, bool up);
    bool ToggleEnabled(int position);
    // item: a line of the currency list; its first three characters are the code.
    bool SetCurrency(int position, std::string_view item);
    bool SetStatementCheck(int position, std::string_view item);

private:
    TORZA_Book& m_book;
    Prompts* m_prompts;
};

// The balance options of the page.
void SetBalanceAbsMonth(TORZA_Book& book, bool absMonth);
void SetBalanceIncludeFuture(TORZA_Book& book, bool includeFuture);

// Whether the accounts page's month buttons may go to that month: its
// closing-day period must still reach the book's entered months.
bool AccountsPageCanShow(const TORZA_Book& book, TYearMonth target);

} // namespace orza
