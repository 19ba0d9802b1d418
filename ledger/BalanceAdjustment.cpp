/*
 * Supports the balance adjustment dialog and the balance mismatch warning. WriteAdjustment
 * evaluates the typed actual balance and compares it with the book's balance for the account on
 * the chosen day. It stores the dialog's settings in the book options, then writes the difference
 * as one expense entry inside a new undo step. Helpers convert the denomination list to and from
 * CR-separated text, format a denomination, and multiply it by a counted number.
 * BuildMismatchTexts and ApplyMismatchChoice serve the warning that compares an entry's FeeBase
 * with its running balance.
 */
#include "ledger/BalanceAdjustment.h"

#include "base/DayCount.h"
#include "base/AmountExpression.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"
#include "ledger/LedgerCells.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace orza {

namespace {

int CodeOf(const TORZA_Currency* currency)
{
    return currency ? currency->NumericCode() : -1;
}

std::string Money(const TORZA_Book& book, const TORZA_Currency* currency, Amount amount)
{
    return FormatLedgerMoney(amount, currency, book.DefaultCurrency());
}

} // namespace

std::vector<Amount> ParseMoneyList(std::string_view text)
{
    std::vector<Amount> result;
    std::size_t start = 0;
    // Splits at each CR or LF, so "1000\r\n500" yields "1000", "", and "500". The <= test also
    // examines the piece after the last separator.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::optional<Amount> value = ParseAmount(text.substr(start, end - start));
        // Unparsable, zero and negative lines are dropped.
        if (value && *value > 0)
            result.push_back(*value);
        start = end + 1;
    }
    return result;
}

std::string MoneyListText(const std::vector<Amount>& denominations)
{
    std::string text;
    // Joined with CR, which ParseMoneyList splits again.
    for (Amount value : denominations) {
        if (!text.empty())
            text += '\r';
        text += FormatAmount(value);
    }
    return text;
}

std::string DenominationText(Amount amount)
{
    // Amounts under one unit in size are divided by 100 and printed with two decimals from the
    // last two digits; larger ones are rounded to whole units.
    const bool fraction = amount < kAmountScale && amount > -kAmountScale;
    const Amount shown = fraction ? DivRoundHalfEven(amount, 100) : DivRoundHalfEven(amount, kAmountScale);
    const Amount whole = fraction ? shown / 100 : shown;
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string grouped;
    // Inserts a comma before each group of three digits counted from the right, e.g. 1234567
    // becomes "1,234,567".
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    // The sign is tested on the rounded value rather than the whole part, so a negative fraction
    // still shows its minus.
    if (shown < 0)
        grouped.insert(0, "-");
    if (fraction) {
        const Amount cents = shown < 0 ? -(shown % 100) : shown % 100;
        grouped += cents < 10 ? ".0" + std::to_string(cents) : "." + std::to_string(cents);
    }
    return grouped;
}

long long ParseCount(std::string_view text)
{
    // Only spaces are trimmed. Empty text, any other character, or an out-of-range value gives 0,
    // while "-3" parses as -3.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return count;
}

Amount BreakdownSubtotal(Amount denomination, long long count)
{
    // A huge count clamps to the Amount range instead of overflowing.
    return SaturatingMul(denomination, static_cast<Amount>(count));
}

double AdjustmentStartDate(const TORZA_Book& book, double cursorDate)
{
    // A positive cursor date wins. Otherwise today is used for today's month or when no month is
    // shown, and the first day of the displayed month for any other month.
    if (cursorDate > 0)
        return cursorDate;
    const TYearMonth displayed = book.CurrentMonth();
    if (displayed == YearMonthOfDay(book.Today()) || !displayed.IsSet())
        return book.Today();
    return MonthDayCount(displayed.year, displayed.month, 1);
}

Amount BookBalanceAt(TORZA_Book& book, const TORZA_Account& account, double day)
{
    TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
    TORZA_AssocArrayOrzaMoney final(&book.Currencies());
    // The balance runs from day 0 through the given day; an account with no record gives 0.
    book.BalancesBetween(nullptr, initial, final, day, 0);
    const TORZA_IntlMoney* money = final.Find(account.AccountId());
    return money ? money->Net(CodeOf(account.AccountCurrency())) : 0;
}

std::string ShortfallText(const TORZA_Book& book, const TORZA_Account& account, Amount difference)
{
    return "（" + Money(book, account.AccountCurrency(), difference) + "不足）";
}

std::optional<Amount> EvaluateActualBalance(std::string_view text, const TORZA_Currency* currency)
{
    // Thousands separators are removed before the expression is evaluated, and the result is
    // rounded for the account's currency.
    const std::string plain = StripThousandsSeparators(text);
    Amount amount = 0;
    if (!EvaluateAmountExpression(plain, amount))
        return std::nullopt;
    return RoundEntryAmount(currency, amount);
}

AdjustmentResult WriteAdjustment(TORZA_Book& book, const AdjustmentRequest& request)
{
    AdjustmentResult result;
    // A missing account returns an empty result with no error text.
    if (!request.account)
        return result;
    const TORZA_Currency* currency = request.account->AccountCurrency();
    const std::optional<Amount> actual = EvaluateActualBalance(request.actualText, currency);
    if (!actual) {
        result.error = kBadExpressionError;
        return result;
    }
    if (request.classificationId < 0) {
        result.error = kNoClassificationError;
        return result;
    }
    const Amount bookBalance = BookBalanceAt(book, *request.account, request.date);
    // A difference past the range would be written clamped: a wrong entry.
    const Amount difference = SaturatingSub(bookBalance, *actual);
    // Example: a book balance of 10,000 and an actual balance of 9,200 write an expense of 800. An
    // actual balance above the book balance gives a negative expense.
    if (difference == kAmountMax || difference == kAmountMin) {
        result.error = kAdjustmentTooLarge;
        return result;
    }

    BalanceAdjOptions& options = book.Options().BalanceAdj;
    BalanceAdjOptions stored = options;
    stored.MoneyList = MoneyListText(request.denominations);
    stored.ClassificationID = request.classificationId;
    stored.Comment = request.comment;
    stored.PutDate = request.putDate;
    // The options are replaced, and the book marked changed, only when some stored field differs.
    if (!(stored == options)) {
        options = stored;
        book.MarkChanged();
    }

    TORZA_ItemEditRec edit;
    edit.Date = request.date;
    edit.Content = request.comment;
    // With putDate, today's date and the actual balance are appended to the content.
    if (request.putDate)
        edit.Content += "(" + FormatDate(book.Today()) + "記入)" + "実際の残高:" + Money(book, currency, *actual);
    edit.ClassificationId = request.classificationId;
    edit.Account = request.account;
    edit.IncomeAmount = 0;
    edit.ExpenseAmount = difference;
    constexpr std::uint16_t kAllFields = kEditAmounts | kEditPayment | kEditRevolving | kEditClassification |
                                         kEditDate | kEditShop | kEditContent;
    // The undo step begins before the entry is written, and the after-state is recorded only when
    // an entry was created.
    book.BeginUndoStep();
    result.entry = book.ApplyEdit(nullptr, nullptr, false, edit, kAllFields);
    if (result.entry)
        book.RecordUndo(*result.entry, UndoRecordKind::After);
    return result;
}

MismatchTexts BuildMismatchTexts(const TORZA_Book& book, const TORZA_Item& entry)
{
    MismatchTexts texts;
    texts.date = FormatDate(entry.Date());
    // Falls back to the book's default currency, and the balance is 0 when neither currency
    // exists.
    const TORZA_Currency* currency = entry.Currency() ? entry.Currency() : book.DefaultCurrency();
    if (entry.Account())
        texts.account = entry.Account()->Name();
    const Amount statement = entry.FeeBase();
    const Amount balance = currency ? entry.RunningBalance().NetOf(*currency) : 0;
    texts.statement = Money(book, currency, statement);
    texts.book = Money(book, currency, balance);
    texts.difference = Money(book, currency, SaturatingSub(balance, statement));
    return texts;
}

bool ApplyMismatchChoice(TORZA_Book& book, const TORZA_Item& entry, bool dontShowWarning)
{
    TORZA_Account* account = entry.Account();
    // Returns false without a change when there is no account or the warning is already in the
    // requested state.
    if (!account || account->ShowUnmatchWarning() != dontShowWarning)
        return false;
    account->SetShowUnmatchWarning(!dontShowWarning);
    book.MarkChanged();
    return true;
}

} // namespace orza
