#pragma once
// The list of coming income and payments without widgets: the default
// horizon, the rows of the list (entries after today, each card payment with
// the purchases it settles, per-account totals), the one-payment detail, the
// availability of the postponement commands and the amount change of an
// automatic entry.

#include "core/Amount.h"
#include "core/OrzaMoney.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Item;

inline constexpr const char* kFutureCaption = "今後の入金・支払い予定";
inline constexpr const char* kPaymentDetailCaption = "クレジットカード引き落とし明細";
inline constexpr const char* kOnlyAutoAmounts = "自動記入の金額のみ修正することが可能です";
inline constexpr const char* kFutureAmountTooLarge = "金額が大きすぎます。";
inline constexpr int kFutureHelpContext = 78;
inline constexpr int kFutureColumns = 7;

// The last day listed when the window opens: the first day of the
// accounting period that starts on or after the day before the 1st of the
// month after next.
double DefaultFutureHorizon(const TORZA_Book& book);

enum class FutureRowKind {
    Entry,         // an entry dated after today
    Payment,       // a card's lump-sum payment (its purchases follow)
    Purchase,      // a purchase settled by the payment above
    ReceiptHeader, // the receipt total before its first purchase
    Total,         // an account's totals up to the horizon
};

struct FutureRow {
    std::array<std::string, kFutureColumns> cells;
    FutureRowKind kind = FutureRowKind::Entry;
    TORZA_Item* entry = nullptr; // none on total rows
    bool postponed = false;      // a purchase with ShiftMonths other than 0
    bool receiptMember = false;
};

struct FutureFilter {
    double horizon = 0;
    bool creditOnly = false;
    bool autoOnly = false;
};

struct FutureList {
    std::vector<FutureRow> rows;
    int firstTotalRow = -1; // -1: no total rows
    // Income and expense per account, in account order.
    std::vector<TORZA_IntlMoney> totals;
};

FutureList BuildFutureList(TORZA_Book& book, const FutureFilter& filter);
// The payment's row followed by its purchases.
FutureList BuildPaymentDetail(TORZA_Book& book, TORZA_Item& payment);
// How many purchase rows the payment has.
int PurchaseCount(TORZA_Book& book, const TORZA_Item& payment);

// Which postponement commands apply to a row's entry.
struct PostponeState {
    bool postponeButton = false;
    bool undoButton = false;
    bool postponeItem = false;
    bool undoItem = false;
};
PostponeState PostponeAvailability(TORZA_Book& book, const TORZA_Item* entry);

// Whether the amount cells of a row may be edited: only those of automatic
// entries, only the income and expense columns.
bool CanEditFutureAmount(const FutureRow& row, int column);
// The editor's starting text: the amount as a plain decimal number.
std::string FutureAmountEditText(const TORZA_Item& entry, int column);
// Applies an edited amount (column 3 income, 4 expense; the other side
// becomes 0) through the engine as one undo step. An empty text sets 0; text
// that does not evaluate sets 0; an amount past the range is refused with
// kFutureAmountTooLarge. Answers the refusal, empty when applied.
std::string ApplyFutureAmount(TORZA_Book& book, TORZA_Item& entry, int column, std::string_view text);

// Postpones or un-postpones through the card rules, as one undo step;
// answers the refusal, empty when done.
std::string PostponeEntry(TORZA_Book& book, TORZA_Item& entry, bool undo);

} // namespace orza
