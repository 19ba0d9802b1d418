#pragma once
// The balance adjustment and the balance mismatch dialogs without widgets:
// the denominations, the counted breakdown, the book balance of a day, the
// one correcting entry, and the texts of the mismatch dialog.

#include "core/Amount.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Book;
class TORZA_Currency;
class TORZA_Item;

inline constexpr const char* kAdjustBalanceCaption = "帳尻合わせ（残高補正）";
inline constexpr const char* kNoClassificationError = "費目が指定されていません。";
inline constexpr const char* kBadExpressionError = "数式が正しくありません。";
inline constexpr const char* kAdjustmentTooLarge = "金額が大きすぎるため、帳尻合わせを行えません。";
inline constexpr const char* kNoClassificationText = "*未設定*";
inline constexpr const char* kNoClassificationNotice = "※【使途不明】等の費目を指定してください。";
inline constexpr int kAdjustBalanceHelpContext = 120;

// Denominations, one per line: empty lines, zeros and lines that are not
// numbers are dropped.
std::vector<Amount> ParseMoneyList(std::string_view text);
// The stored form: the values joined by CR.
std::string MoneyListText(const std::vector<Amount>& denominations);
// A denomination as the breakdown grid shows it: no decimals, or two when it
// is below 1.
std::string DenominationText(Amount amount);

// The count typed for a denomination; anything but a whole number counts 0.
long long ParseCount(std::string_view text);
// denomination × count, saturating.
Amount BreakdownSubtotal(Amount denomination, long long count);

// The day the dialog opens on: the cursor row's date when it has one, else
// today in today's month, else the 1st of the displayed month.
double AdjustmentStartDate(const TORZA_Book& book, double cursorDate);

// The account's balance at the end of the day, in its currency.
Amount BookBalanceAt(TORZA_Book& book, const TORZA_Account& account, double day);

// What the dialog hands over on OK.
struct AdjustmentRequest {
    TORZA_Account* account = nullptr;
    double date = 0;
    std::string comment;
    bool putDate = true;
    int classificationId = -1;
    std::string actualText;  // the typed actual balance
    std::vector<Amount> denominations;
};

struct AdjustmentResult {
    TORZA_Item* entry = nullptr; // the written entry
    std::string error;           // why nothing was written
};

// "（1,000不足）": book minus actual, in the account's currency.
std::string ShortfallText(const TORZA_Book& book, const TORZA_Account& account, Amount difference);

// Checks the request, stores the dialog's options and writes the correcting
// entry as one undo step. Nothing is written when the actual balance does not
// evaluate, the difference does not fit an amount or no classification is
// chosen.
AdjustmentResult WriteAdjustment(TORZA_Book& book, const AdjustmentRequest& request);

// The actual balance typed into the dialog; nullopt when it does not
// evaluate or does not fit.
std::optional<Amount> EvaluateActualBalance(std::string_view text, const TORZA_Currency* currency);

// ---- the balance mismatch dialog ----
struct MismatchTexts {
    std::string date;      // "yyyy/mm/dd"
    std::string account;
    std::string statement; // the balance the statement recorded
    std::string book;      // the entry's balance in the book
    std::string difference;
};
MismatchTexts BuildMismatchTexts(const TORZA_Book& book, const TORZA_Item& entry);
// After the dialog closed: the account's statement check becomes the
// opposite of the box when it differs. True when it changed.
bool ApplyMismatchChoice(TORZA_Book& book, const TORZA_Item& entry, bool dontShowWarning);

} // namespace orza
