/*
 * Carries out the report window's budget commands on the book's budget store. The store holds
 * budgets per month, which Budgets().Find returns and creates on request, plus a common budget; a
 * copy buffer lives in this object. Typed text goes through EvaluateBudgetText, which removes
 * separators and a leading "=" and reports failures through Prompts. Each command that changes
 * amounts marks the book as changed. The two clearing commands ask a yes/no question first when
 * prompts exist and go ahead without asking otherwise, while EditCommonFor needs prompts and
 * returns false without them.
 */
#include "reports/BudgetCommands.h"

#include "base/AmountExpression.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaMoney.h"

#include <algorithm>

namespace orza {

std::string FormatYearMonthJP(TYearMonth ym)
{
    return std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月";
}

BudgetCellAccess BudgetCellAccessOf(const TORZA_ReportParam& param, const ReportRow& row,
                                    const ReportColumnRef& column)
{
    // The order of the checks decides the answer. A column other than a budget column is NotBudget
    // whatever the row. The unclassified row comes before Computed. NotMonthly applies only to a
    // classification row in a real column, so a total column stays Computed even in a non-monthly
    // report.
    if (column.sub != SubColumn::Budget)
        return BudgetCellAccess::NotBudget;
    if (row.kind == ReportRowKind::Unclassified)
        return BudgetCellAccess::Unclassified;
    if (column.column < 0 || row.kind != ReportRowKind::Classification)
        return BudgetCellAccess::Computed;
    if (param.Mode != RepMode::Monthly)
        return BudgetCellAccess::NotMonthly;
    return BudgetCellAccess::Editable;
}

std::optional<Amount> EvaluateBudgetText(std::string_view text, Prompts* prompts)
{
    std::string cleaned = StripThousandsSeparators(text);
    // Removes leading spaces and tabs; for blank text find_first_not_of returns npos, and the min
    // with size clears the whole string.
    cleaned.erase(0, std::min(cleaned.size(), cleaned.find_first_not_of(" \t")));
    // Only one leading "=" is dropped.
    if (!cleaned.empty() && cleaned[0] == '=')
        cleaned.erase(0, 1);
    Amount value = 0;
    if (EvaluateAmountExpression(cleaned, value))
        return value;
    if (prompts) {
        // A text that evaluates once scaled down is sound but too large.
        Amount scaled = 0;
        const bool tooLarge = EvaluateAmountExpression("(" + cleaned + ")/1000000000000", scaled);
        prompts->Message(tooLarge ? kBudgetTooLargeMessage : kBadExpressionMessage, MsgType::Error, Btn::OK);
    }
    return std::nullopt;
}

void BudgetCommands::Inform(const std::string& text, MsgType type) const
{
    if (m_prompts)
        m_prompts->Message(text, type, Btn::OK);
}

const TORZA_AssocArrayOrzaMoney& BudgetCommands::AmountsOf(TYearMonth month) const
{
    // Find with false does not create the month. InheritPreviousMonth and InheritPreviousYear copy
    // this result into a local before Find with true may add a month to the same store.
    return m_book.Budgets().Find(month.year, month.month, false).Amounts();
}

bool BudgetCommands::EditCell(TYearMonth month, const TORZA_Classification& classification, int currencyCode,
                              std::string_view text)
{
    const std::optional<Amount> value = EvaluateBudgetText(text, m_prompts);
    if (!value)
        return false;
    TORZA_Budget& budget = m_book.Budgets().Find(month.year, month.month, true);
    // Get adds an entry for the classification when there is none.
    TORZA_IntlMoney& money = budget.Amounts().Get(classification.Id());
    // Both slots for the currency are replaced, expense first: typing 500 for an expense
    // classification stores expense 500 and income 0.
    if (classification.EffectiveIncome())
        money.SetSlot(currencyCode, 0, *value);
    else
        money.SetSlot(currencyCode, *value, 0);
    m_book.MarkChanged(nullptr);
    return true;
}

void BudgetCommands::SetCommonFromMonth(TYearMonth month)
{
    TORZA_Budgets& budgets = m_book.Budgets();
    // The selected month's budget is created if it has none before its amounts are copied.
    TORZA_Budget& selected = budgets.Find(month.year, month.month, true);
    TORZA_Budgets::CopyAmounts(budgets.Common(), selected);
    m_book.MarkChanged(nullptr);
    Inform("共通予算を設定しました。", MsgType::Information);
}

bool BudgetCommands::ClearCommon()
{
    // Without prompts the common budget is cleared without a question.
    if (m_prompts && m_prompts->Message("共通予算をクリアしても宜しいですか？", MsgType::Confirmation, Btn::YesNo) !=
                         Mr::Yes)
        return false;
    m_book.Budgets().Common().Amounts().Clear();
    m_book.MarkChanged(nullptr);
    return true;
}

bool BudgetCommands::ClearMonth(TYearMonth month)
{
    if (m_prompts &&
        m_prompts->Message("この月の予算をクリアしても宜しいですか？（共通予算がある場合は共通予算と同じ予算内容になります）",
                           MsgType::Confirmation, Btn::YesNo) != Mr::Yes)
        return false;
    // Removing the month's own budget makes AmountsOf fall back to the common amounts. A month
    // without its own budget is left untouched and not marked, yet true is still returned.
    if (const TORZA_Budget* own = m_book.Budgets().FindMonth(month.year, month.month)) {
        m_book.Budgets().Remove(own);
        m_book.MarkChanged(nullptr);
    }
    return true;
}

void BudgetCommands::CopyMonth(TYearMonth month)
{
    // Assigning to the optional copies the amounts (the common ones if the month has none), so
    // later edits to the month leave the copy as it is.
    m_copy = AmountsOf(month);
    Inform(FormatYearMonthJP(month) + "の予算をコピーしました。", MsgType::Information);
}

bool BudgetCommands::Paste(TYearMonth month)
{
    if (!m_copy)
        return false;
    // The whole amount table is replaced, not merged.
    m_book.Budgets().Find(month.year, month.month, true).Amounts() = *m_copy;
    m_book.MarkChanged(nullptr);
    return true;
}

void BudgetCommands::InheritPreviousMonth(TYearMonth month)
{
    const TORZA_AssocArrayOrzaMoney previous = AmountsOf(month.Previous());
    m_book.Budgets().Find(month.year, month.month, true).Amounts() = previous;
    m_book.MarkChanged(nullptr);
}

void BudgetCommands::InheritPreviousYear(TYearMonth month)
{
    // The year is that of the month before the selected one. For a January this is the previous
    // year, so that year's twelve months take the budgets of the year before it. For a May it is
    // the selected year itself, which takes the previous year's budgets.
    const int year = month.Previous().year;
    for (int m = 1; m <= 12; ++m) {
        // Each source is copied before the target month is found or created.
        const TORZA_AssocArrayOrzaMoney source = AmountsOf({year - 1, m});
        m_book.Budgets().Find(year, m, true).Amounts() = source;
    }
    m_book.MarkChanged(nullptr);
}

bool BudgetCommands::EditCommonFor(const TORZA_Classification& classification, int currencyCode)
{
    if (!m_prompts)
        return false;
    const bool income = classification.EffectiveIncome();
    TORZA_IntlMoney* common = m_book.Budgets().Common().Amounts().Find(classification.Id());
    // For an expense classification the net figure is negated before it is shown, and it saturates
    // instead of overflowing at the extreme value.
    Amount current = common ? common->Net(currencyCode) : 0;
    if (!income)
        current = SaturatingNeg(current);
    const std::optional<std::string> answer =
        m_prompts->InputText("共通予算の個別設定", "「" + classification.Name() + "」の予算を入力してください。",
                             FormatAmount(current), false);
    // A cancelled question (nullopt) leaves the common budget unchanged.
    if (!answer)
        return false;
    const std::optional<Amount> value = EvaluateBudgetText(*answer, m_prompts);
    if (!value)
        return false;
    // The entry is created only after a valid answer, so a cancelled or bad input adds nothing.
    TORZA_IntlMoney& money = m_book.Budgets().Common().Amounts().Get(classification.Id());
    if (income)
        money.SetSlot(currencyCode, 0, *value);
    else
        money.SetSlot(currencyCode, *value, 0);
    m_book.MarkChanged(nullptr);
    return true;
}

} // namespace orza
