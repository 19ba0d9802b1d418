// The commands that only read: months, entries, balances.

#include "app/cli/CliOutput.h"
#include "app/cli/CliSession.h"

#include "core/OrzaCreditCard.h"

namespace orza::cli {

namespace {

// A day counts as noted when its main note holds any character other than space, tab, CR or LF. It
// also counts when its before or after note is non-empty, even if that note is only whitespace.
bool HasNote(const TORZA_Month& month, int day)
{
    return month.DayNote(day).find_first_not_of(" \t\r\n") != std::string::npos ||
           !month.DayNoteBefore(day).empty() || !month.DayNoteAfter(day).empty();
}

// The book folder and the month of "BOOK yyyymm".
bool BookAndMonth(CliSession& session, const Args& args, const char* command, TYearMonth& ym)
{
    // The arguments must be exactly the book folder and the month.
    if (args.size() != 2) {
        Complain(std::string("usage: ") + command + " BOOK yyyymm");
        return false;
    }
    const std::optional<TYearMonth> parsed = ParseYearMonth(args[1]);
    if (!parsed) {
        Complain("not a month yyyymm: " + std::string(args[1]));
        return false;
    }
    ym = *parsed;
    // ym is set before the book is opened, but callers use it only when this returns true.
    return session.OpenBook(args[0], false);
}

std::string CurrencyCodeText(const TORZA_Currencies& currencies, int numericCode)
{
    // -1 stands for no currency and prints as an empty field. A code the currency list does not
    // know prints as its digits, e.g. 999 gives "999".
    if (numericCode == -1)
        return "";
    if (const TORZA_Currency* currency = currencies.FindByNumeric(numericCode))
        return currency->Code();
    return std::to_string(numericCode);
}

} // namespace

// Prints one record per month: yyyymm, the entry count, and the number of noted days.
int RunMonths(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: months BOOK");
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    for (TYearMonth ym : session.MonthList()) {
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        // A month that GetMonth does not return with these arguments is skipped without a record.
        if (!month)
            continue;
        int notes = 0;
        for (int day = 1; day <= month->DaysInMonth(); ++day)
            notes += HasNote(*month, day) ? 1 : 0;
        // A month is listed if it has entries or at least one noted day; only months with neither
        // are skipped.
        if (month->Empty() && notes == 0)
            continue;
        PrintRecord({FormatYearMonth(ym), std::to_string(month->Count()), std::to_string(notes)});
    }
    return kExitOk;
}

int RunEntries(CliSession& session, const Args& args)
{
    TYearMonth ym;
    if (!BookAndMonth(session, args, "entries", ym))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    // Prepared as the ledger shows it: with the card payments due in it.
    const TORZA_Month* month = book.InWorkingRange(ym) ? book.PrepareMonth(ym, false) : nullptr;
    // Months outside the working range, or ones PrepareMonth does not return, print nothing and
    // still exit with success.
    if (!month)
        return kExitOk;
    for (const TORZA_Item* item : *month) {
        std::string classificationPath;
        if (const TORZA_Classification* node =
                book.Classifications().FindById(item->ClassificationId()))
            classificationPath = node->Path();
        std::string labels;
        for (const TORZA_Label* label : item->Labels().Items()) {
            if (!labels.empty())
                labels += ',';
            labels += std::to_string(label->LabelId());
        }
        const TORZA_Currency* currency = item->Currency();
        // The running balance is taken in the item's own currency, or with code -1 when the item
        // has none.
        const Amount running = item->RunningBalance().Net(currency ? currency->NumericCode() : -1);
        // The thirteen fields appear in the same order as PrintEntry in the report commands uses.
        PrintRecord({
            FormatDate(item->Date()),
            EscapeField(item->Shop()),
            EscapeField(item->Content()),
            FormatAmountText(item->IncomeAmount()),
            FormatAmountText(item->ExpenseAmount()),
            std::to_string(item->ClassificationId()),
            EscapeField(classificationPath),
            item->Account() ? std::to_string(item->Account()->AccountId()) : "",
            item->Card() ? std::to_string(item->Card()->CardId()) : "",
            std::to_string(ToInt(item->CreditRole())),
            std::to_string(item->GroupId()),
            labels,
            FormatAmountText(running),
        });
    }
    return kExitOk;
}

int RunBalances(CliSession& session, const Args& args)
{
    TYearMonth ym;
    if (!BookAndMonth(session, args, "balances", ym))
        return kExitFailure;
    const TORZA_Month* month = session.Book().GetMonth(ym);
    // A month the book does not have prints nothing and still succeeds.
    if (!month)
        return kExitOk;
    // Prints one record per balance key and per currency held under it. Example: income 500 and
    // expense 1200 print a net of -700; the subtraction saturates instead of overflowing.
    for (const auto& [key, money] : month->FinalBalances()) {
        for (int i = 0; i < money.Count(); ++i) {
            const Amount income = money.IncomeAt(i);
            const Amount expense = money.ExpenseAt(i);
            PrintRecord({std::to_string(key), CurrencyCodeText(session.Currencies(), money.CodeAt(i)),
                         FormatAmountText(income), FormatAmountText(expense),
                         FormatAmountText(SaturatingSub(income, expense))});
        }
    }
    return kExitOk;
}

} // namespace orza::cli
