#pragma once
// The items of the ledger grid's popup menu for the entry of a row. An item
// whose feature is not in the program yet is listed but disabled.

#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Item;

enum class LedgerPopupCommand {
    Labels,             // the label submenu (LedgerLabelSubmenu)
    CopyBelow,
    PasteHere,
    InsertRow,
    DeleteRow,
    RevolvingPayment,   // write a voluntary revolving repayment, or change one
    ChangeCardMethod,
    PostponeWithdrawal,
    ResetWithdrawalDate,
    JumpToWithdrawal,
    WithdrawalDetail,
    BalanceAdjust,
};

struct LedgerPopupItem {
    LedgerPopupCommand command;
    std::string caption;
    bool enabled = false;
};

// What the card records tell about a purchase; found by the card side.
struct LedgerWithdrawalInfo {
    const TORZA_Item* withdrawal = nullptr; // the withdrawal entry, null when none is found
    bool dateMoved = false;                 // its date was moved from the usual one
};

// The popup for the row's object; empty for a row without one. creditOnly
// keeps only the card items (a click on a card link of the row).
std::vector<LedgerPopupItem> LedgerPopupItems(const TORZA_Book& book, const TORZA_Item* object,
                                               const LedgerWithdrawalInfo& withdrawal, bool creditOnly);

struct LedgerLabelItem {
    std::string caption;
    bool checked = false;
    int labelId = 0; // 0 for the two commands after the labels
};
// The label submenu "タグ編集...": the book's labels (checked when the entry
// has them), then adding a label and opening the label editor.
std::vector<LedgerLabelItem> LedgerLabelSubmenu(const TORZA_Book& book, const TORZA_Item& entry);

} // namespace orza
