#pragma once
// What each cell of the ledger grid shows: its text (mini HTML with links),
// colours, alignment, hint and editor text, all computed from the entry of
// its row. Colours are 0xBBGGRR like the book's own colour values;
// kLedgerNoColour leaves the grid's colour.

#include "core/Amount.h"
#include "platform/GridSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orza {

class LedgerRows;
class TORZA_Book;
class TORZA_Currency;
class TORZA_Item;

inline constexpr int kLedgerColumnCount = 8;
enum LedgerColumn : int {
    kColDate = 0,
    kColShop = 1,
    kColContent = 2,
    kColIncome = 3,
    kColExpense = 4,
    kColClassification = 5,
    kColAccount = 6,
    kColBalance = 7,
};

inline constexpr std::array<int, kLedgerColumnCount> kLedgerDefaultWidths{64, 64, 206, 64,
                                                                          64, 64, 64, 64};
inline constexpr int kLedgerRowHeight = 21;
inline constexpr int kLedgerHeaderHeight = 24;

inline constexpr std::uint32_t kLedgerNoColour = 0xFFFFFFFFu;
inline constexpr std::uint32_t kLedgerGridColour = 0xFCFCFC;
inline constexpr std::uint32_t kLedgerHeaderColour = 0xE3DFE0;
inline constexpr std::uint32_t kLedgerSelectionColour = 0xFF9933;
inline constexpr std::uint32_t kLedgerFillerColour = 0xE2EFF1;

// Link targets the cells carry.
inline constexpr const char* kLinkUnmatchedBalance = "unmatch_blc";
inline constexpr const char* kLinkOpenMemo = "OpenMemo";
inline constexpr const char* kLinkLabelMenu = "タグメニューを表示";
inline constexpr const char* kLinkWithdrawalDetail = "クレジットカード引き落しの明細を表示 ( [Ctrl] + D )";
inline constexpr const char* kLinkPaymentMethod = "引き落とし・決済方式の設定...";
inline constexpr const char* kUnmatchedBalanceHint = "残高がインポート情報と一致していません。";
inline constexpr const char* kOldWithdrawalDetailError =
    "ver2.22以前のOrza家計簿で記入されたクレジットカード引き落し\rの明細を見ることは出来ません。";

// The header of a column: its caption, coloured and centred.
std::string LedgerHeaderHtml(int column);

// Money text: the currency's decimals and thousands separators; a currency
// other than the book's default shows its symbol in front, or its code
// behind when it has none. Without a currency, whole units.
std::string FormatLedgerMoney(Amount amount, const TORZA_Currency* currency,
                              const TORZA_Currency* defaultCurrency);

// What a click on a link of a cell asks for.
struct LedgerLink {
    enum class Kind {
        UnmatchedBalance, // the balance mismatch dialog of the row's entry
        DayMemo,          // the memo of the cursor row's day
        Label,            // the label popup; name holds the label's name
        WithdrawalDetail, // kind 3: the detail of the card withdrawal
        OldWithdrawal,    // kind 7: kOldWithdrawalDetailError
        CreditPopup,      // the grid popup with its card items only
        None,             // a label link naming no label, or no entry
    };
    Kind kind = Kind::None;
    std::string name;
};

class LedgerCells {
public:
    LedgerCells(TORZA_Book& book, const LedgerRows& rows);

    // The topmost visible row: it never shows "〃" marks.
    void SetTopRow(int row) { m_topRow = row; }
    int TopRow() const { return m_topRow; }
    // Whether a day is a holiday of the book's calendar; unset, no day is.
    void SetHolidayTest(std::function<bool(double)> isHoliday) { m_isHoliday = std::move(isHoliday); }

    std::string Text(int row, int column) const;
    std::uint32_t Background(int row, int column) const;
    std::uint32_t FontColour(int row, int column) const;
    GridAlign Alignment(int row, int column) const;
    std::string Hint(int row, int column) const;
    std::string LinkHint(int row, int column, std::string_view href) const;
    LedgerLink ResolveLink(int row, std::string_view href) const;
    // The text an editor of the cell starts with.
    std::string EditText(int row, int column) const;

    // "2024年3月1日(金)"; the form of hints and menu captions.
    static std::string FullDate(double day);

private:
    // A row other than the topmost visible one, below a row with an object.
    const TORZA_Item* Above(int row) const;
    std::string ContentText(const TORZA_Item& entry) const;
    std::string BalanceText(const TORZA_Item& entry) const;
    std::string CardPrincipalHint(const TORZA_Item& entry) const;
    std::string Money(Amount amount, const TORZA_Item& entry) const;
    bool IsCash(const TORZA_Item& entry) const;
    bool IsFiller(int row) const;
    bool IsFuture(const TORZA_Item* entry) const;

    TORZA_Book& m_book;
    const LedgerRows& m_rows;
    int m_topRow = 0;
    std::function<bool(double)> m_isHoliday;
};

} // namespace orza
