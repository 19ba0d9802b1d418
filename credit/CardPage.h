#pragma once
// The card page of the main window and the card commands behind it: the
// list of cards with their outstanding principal at the start and end of the
// shown month, and adding, editing, deleting and ordering cards.

#include "core/Amount.h"
#include "core/OrzaRevoTerms.h"
#include "core/YearMonth.h"

#include <string>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;

inline constexpr int kCardPageColumns = 12;
inline constexpr const char* kCardPageHeaders[kCardPageColumns] = {
    "カード名",           "締め日",             "引落し日",           "休日シフト",
    "引落し口座",         "限度額",             "一括・分割<br>月初元金", "リボ払い<br>月初元金",
    "一括・分割<br>月末元金", "リボ払い<br>月末元金", "限度額<br>（月末時）",   "ステータス",
};

struct CardPageRow {
    const TORZA_CreditCard* card = nullptr; // null for a currency's totals row
    std::vector<std::string> cells;
};

// "2024年3月1日(金)～2024年3月31日(日)の利用状況".
std::string CardPageCaption(TYearMonth month);
// One row per card in list order, then one totals row per currency of the
// cards' payment accounts, in code order.
std::vector<CardPageRow> CardPageRows(TORZA_Book& book, TYearMonth month);

// "月末" for 0, else n + "日".
std::string DayText(int day);
// "当月", "翌月", "翌々月".
std::string PaymentMonthText(int months);

// What the card dialog edits.
struct CardSettings {
    std::string name;
    int closeDay = 0;
    int paymentMonth = 2;
    int paymentDay = 4;
    int shiftDirection = 1;
    TORZA_Account* account = nullptr;
    Amount limit = 0;
    double instalmentRate = 15.0;
    bool enabled = true;
    bool revolvingByDefault = false;
    TORZA_RevoInfo terms;
};

CardSettings SettingsOf(const TORZA_CreditCard& card);
// A fresh card: "名称未設定", the book's first account and the defaults.
CardSettings NewCardSettings(TORZA_Book& book);
// Whether another card than except has the trimmed name.
bool CardNameTaken(const TORZA_Book& book, const std::string& name, const TORZA_CreditCard* except);

// Stores the settings into the card: the card's lump-sum payments from today
// on are taken back first and written again under the new settings.
void StoreCardSettings(TORZA_Book& book, TORZA_CreditCard& card, const CardSettings& settings);
// Adds a card with the settings and answers it.
TORZA_CreditCard& AddCard(TORZA_Book& book, const CardSettings& settings);
// Deletes an unused card; answers the refusal (empty when deleted). Nothing
// is asked here.
std::string DeleteCard(TORZA_Book& book, TORZA_CreditCard& card);
// Swaps the card with its neighbour (delta -1 up, +1 down); false when
// there is none.
bool MoveCard(TORZA_Book& book, const TORZA_CreditCard& card, int delta);

inline constexpr const char* kDuplicateCardName = "すでに同じ名前でクレジットカードが登録されています";
inline constexpr const char* kNewCardName = "名称未設定";

} // namespace orza
