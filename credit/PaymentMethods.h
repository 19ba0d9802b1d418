#pragma once
// Changing how a card purchase is paid: in one sum, in instalments with a
// handling fee, or revolving; postponing a payment by a month and taking the
// postponement back.

#include "core/Amount.h"

#include <optional>
#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

enum class PaymentMethod { LumpSum, Instalments, Revolving };

// How the fee of an instalment plan is given.
enum class InstalmentFee {
    CardRate,  // the card's annual rate
    GivenRate, // an annual rate typed in
    GivenFee,  // the fee itself typed in
};

struct InstalmentLine {
    Amount principal = 0;
    Amount fee = 0;
    Amount payment = 0; // principal + fee
};

struct InstalmentPlan {
    Amount total = 0;    // what all payments add up to
    Amount totalFee = 0; // total - purchase
    std::vector<InstalmentLine> lines;
};

// The plan of a purchase of amount over count instalments. With a fee typed
// in, the total is amount + fee; otherwise rate (annual, percent) gives the
// total by the annuity formula, rounded to whole currency units. From there
// on everything is integer arithmetic on amounts: the payments add up to the
// total and the principals to the amount exactly. nullopt when count is
// below 1 or the total leaves the range of an amount.
std::optional<InstalmentPlan> InstalmentSchedule(Amount amount, int count, double rate);
std::optional<InstalmentPlan> InstalmentScheduleWithFee(Amount amount, int count, Amount fee);

// The purchases a change of method on entry applies to: the entry itself,
// or every member of its receipt when wholeReceipt is set.
std::vector<TORZA_Item*> AffectedPurchases(TORZA_Book& book, TORZA_Item& entry, bool wholeReceipt);

// Changes the payment method of a card purchase (or of the whole receipt
// with wholeReceipt). For instalments the plan and the start shift (months
// added to the first payment) are given; the plan's lines become the
// purchase's parts. Records the change for undo in the book's current undo
// step. Answers the entry that stands for the purchase afterwards.
TORZA_Item* ChangePaymentMethod(TORZA_Book& book, TORZA_Item& entry, bool wholeReceipt, PaymentMethod method,
                                const InstalmentPlan* plan = nullptr, int startShift = 0, double rate = 0);

inline constexpr const char* kApplyToWholeReceipt = "支払い方法の変更をレシート全体に適用しますか？";
inline constexpr const char* kPostponeOldFormat =
    "このクレジットカードアイテムはv2.22以前のOrza家計簿で既に\r"
    "引き落とし記入が行われたため、自動的に先送りすることが出来ません。\r"
    "手動で変更する方法に関しての詳細はヘルプを参照して下さい。";
inline constexpr const char* kPostponeInstalment =
    "分割払いの先送りは出来ません。分割払いの変更は次に表示される「クレジット支払い方法の変更画面」で行ってください。";
inline constexpr const char* kNotCardPurchase = "クレジットカードによる購入行ではありません。";
inline constexpr const char* kUndoPostponeInstalment =
    "分割払いの先送りは出来ません。分割払いの変更は「クレジット支払い方法の変更画面」で行ってください。";

// Postpones the payment of a card purchase (a receipt total with its
// members) by one month. Answers the refusal, empty when done.
std::string PostponePayment(TORZA_Book& book, TORZA_Item& entry);
// Sets the postponement back to 0. Answers the refusal, empty when done.
std::string UndoPostponement(TORZA_Book& book, TORZA_Item& entry);

// Part entries' description: the purchase's + "(分割i/n回)".
std::string InstalmentPartComment(const std::string& content, int index, int count);

} // namespace orza
