#pragma once
// The budget commands of the report window: typing a budget into a cell,
// the common budget, and copying budgets between months. Questions and
// messages go through the book's Prompts.

#include "core/OrzaAssocArray.h"
#include "core/YearMonth.h"
#include "platform/Prompts.h"
#include "reports/ReportTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace orza {

class Prompts;
class TORZA_Book;
class TORZA_Classification;

inline constexpr const char* kBudgetComputedMessage =
    "この予算は各月の費目の予算から自動計算されます。予算を変更したい場合は各月の費目の予算を変更してください。";
inline constexpr const char* kBudgetSwitchToMonthly =
    "予算を入力するには「月次レポート」モードに切り替える必要があります。今すぐ切り替えますか？";
inline constexpr const char* kBudgetUnclassifiedMessage = "「費目未指定」欄には予算は設定できません。";
inline constexpr const char* kBadExpressionMessage = "数式が正しくありません。";
inline constexpr const char* kBudgetTooLargeMessage = "金額が大きすぎます。";

// "2024年4月".
std::string FormatYearMonthJP(TYearMonth ym);

// Whether a budget may be typed into the cell.
enum class BudgetCellAccess {
    Editable,
    NotMonthly,   // the report is not monthly: offer to switch
    Computed,     // total column, totals or category row
    Unclassified, // the "費目未指定" row
    NotBudget,    // not a budget sub-column (nothing to say)
};

BudgetCellAccess BudgetCellAccessOf(const TORZA_ReportParam& param, const ReportRow& row,
                                    const ReportColumnRef& column);

// The value of a typed budget: thousands separators and a leading "=" are
// dropped, the rest is evaluated. nullopt after a message on a bad
// expression or an amount beyond the range.
std::optional<Amount> EvaluateBudgetText(std::string_view text, Prompts* prompts);

class BudgetCommands {
public:
    BudgetCommands(TORZA_Book& book, Prompts* prompts) : m_book(book), m_prompts(prompts) {}

    // Stores a typed budget for the month: income = value and expense = 0 for
    // an income classification, the other way round otherwise. A text that
    // does not evaluate keeps the old value (false, after the message).
    bool EditCell(TYearMonth month, const TORZA_Classification& classification, int currencyCode,
                  std::string_view text);

    // "選択月の予算を共通予算に設定".
    void SetCommonFromMonth(TYearMonth month);
    // "共通予算をクリア", after a question.
    bool ClearCommon();
    // "選択月の予算をクリア", after a question.
    bool ClearMonth(TYearMonth month);
    // "選択月の予算をコピー": kept in this object.
    void CopyMonth(TYearMonth month);
    bool HasCopy() const { return m_copy.has_value(); }
    // "コピーした予算をペースト"; false without a copy.
    bool Paste(TYearMonth month);
    // "前の月の予算を継承".
    void InheritPreviousMonth(TYearMonth month);
    // "前の年の予算を継承": every month of the year of the month before
    // the selected one takes the budget of the same month a year earlier.
    void InheritPreviousYear(TYearMonth month);
    // The context menu's "「name」の共通予算を変更...".
    bool EditCommonFor(const TORZA_Classification& classification, int currencyCode);

private:
    // The month's budget amounts, or the common ones when it has none.
    const TORZA_AssocArrayOrzaMoney& AmountsOf(TYearMonth month) const;
    void Inform(const std::string& text, MsgType type) const;

    TORZA_Book& m_book;
    Prompts* m_prompts;
    std::optional<TORZA_AssocArrayOrzaMoney> m_copy;
};

} // namespace orza
