/*
 * Builds the rows of the coming-entries list and of the one-payment detail from the book's months,
 * and applies the list's amount edits and postponements. BuildFutureList walks the months from
 * today's month up to the filter's horizon. EntryRow turns each qualifying entry into a row,
 * AddPurchaseRows follows each lump-sum payment with the purchases it settles, and each account's
 * income and expense are summed into totals that become Total rows at the end. PurchasesOf
 * supplies the same purchase set to the list, the detail view and PurchaseCount. Amount edits and
 * postponements each open one undo step on the book before anything changes.
 */
#include "ledger/FutureEntries.h"

#include "base/AmountExpression.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "credit/PaymentMethods.h"
#include "ledger/DayMemo.h"
#include "ledger/LedgerCells.h"
#include "schedule/DateCalc.h"

#include <algorithm>
#include <cstdio>

namespace orza {

namespace {

std::string MoneyText(const TORZA_Book& book, Amount amount, const TORZA_Currency* currency)
{
    // A zero amount gives an empty cell instead of a formatted 0. An entry without its own
    // currency is shown in the book's default currency.
    if (amount == 0)
        return {};
    return FormatLedgerMoney(amount, currency ? currency : book.DefaultCurrency(), book.DefaultCurrency());
}

std::string CardText(const TORZA_Item& entry)
{
    const TORZA_CreditCard* card = entry.Card();
    // The card's name is shown after a star. An entry without a card gives an empty cell.
    return card ? "★" + card->Name() : std::string();
}

std::string DateText(double day)
{
    return FormatDateJP(day, true, true);
}

FutureRow EntryRow(const TORZA_Book& book, TORZA_Item& entry)
{
    // Cells 0 to 5 hold the date, shop, content, income, expense and the card, or the account when
    // there is no card. Cell 6 stays empty on these rows.
    FutureRow row;
    row.entry = &entry;
    // Only lump-sum payments become Payment rows, which callers follow with their purchase rows.
    row.kind = entry.CreditRole() == CreditKind::LumpSumPayment ? FutureRowKind::Payment : FutureRowKind::Entry;
    row.cells[0] = DateText(entry.Date());
    row.cells[1] = entry.Shop();
    row.cells[2] = entry.Content();
    row.cells[3] = MoneyText(book, entry.IncomeAmount(), entry.Currency());
    row.cells[4] = MoneyText(book, entry.ExpenseAmount(), entry.Currency());
    if (entry.Card())
        row.cells[5] = CardText(entry);
    else if (entry.Account())
        row.cells[5] = entry.Account()->Name();
    return row;
}

// The purchases a payment settles, in month order.
std::vector<TORZA_Item*> PurchasesOf(TORZA_Book& book, const TORZA_Item& payment)
{
    std::vector<TORZA_Item*> purchases;
    const int settlementId = payment.SettlementId();
    // Settlement id 0 belongs to no settlement, and without a working start there is no month
    // range to scan. Both cases give an empty list.
    if (settlementId == 0 || !book.WorkingStart().IsSet())
        return purchases;
    // The scan runs from the working start to the later of the payment's month and the working
    // end, so a payment dated past the working range still reaches its own month.
    const TYearMonth last = std::max(YearMonthOfDay(payment.Date()), book.WorkingEnd());
    for (TYearMonth ym = book.WorkingStart(); ym <= last; ym = ym.Next()) {
        // Months missing from the book's month index are skipped without calling GetMonth.
        if (!book.Months().Find(ym.year, ym.month))
            continue;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            // The payment itself, entries of other settlements and receipt headers are left out,
            // so a receipt appears only through its member lines.
            if (entry == &payment || entry->SettlementId() != settlementId || entry->IsGroupHeader())
                continue;
            if (entry->CreditRole() != CreditKind::SettledPurchase)
                continue;
            purchases.push_back(entry);
        }
    }
    return purchases;
}

void AddPurchaseRows(TORZA_Book& book, const TORZA_Item& payment, std::vector<FutureRow>& rows)
{
    // Purchases are numbered from 1. lastHeader stops consecutive members of one receipt from
    // repeating the header row.
    int number = 0;
    const TORZA_Item* lastHeader = nullptr;
    for (TORZA_Item* purchase : PurchasesOf(book, payment)) {
        if (purchase->IsGroupMember()) {
            TORZA_Item* header = book.GroupHeaderOf(purchase);
            // A header row is written whenever a member's header differs from the previous
            // member's, so a receipt whose members are split by other purchases gets its header
            // again.
            if (header && header != lastHeader) {
                FutureRow headerRow;
                headerRow.kind = FutureRowKind::ReceiptHeader;
                headerRow.entry = header;
                headerRow.cells[0] = "レシート合計";
                headerRow.cells[1] = header->Shop();
                headerRow.cells[2] = header->Content();
                headerRow.cells[3] = MoneyText(book, header->IncomeAmount(), header->Currency());
                headerRow.cells[4] = MoneyText(book, header->ExpenseAmount(), header->Currency());
                headerRow.cells[5] = CardText(*header);
                // Header rows carry the label in column 0 and the date in column 6, the same
                // layout as the purchase rows below them.
                headerRow.cells[6] = DateText(header->Date());
                rows.push_back(std::move(headerRow));
            }
            lastHeader = header;
        }
        FutureRow row;
        row.kind = FutureRowKind::Purchase;
        row.entry = purchase;
        // A non-zero shift marks the purchase as postponed and prefixes its number with ※, so the
        // third purchase would read ※3.
        row.postponed = purchase->ShiftMonths() != 0;
        row.receiptMember = purchase->IsGroupMember();
        row.cells[0] = (row.postponed ? "※" : "") + std::to_string(++number);
        // Receipt members show a marker instead of the shop, because the header row above them
        // carries the shop.
        row.cells[1] = row.receiptMember ? "→（内訳）" : purchase->Shop();
        row.cells[2] = purchase->Content();
        row.cells[3] = MoneyText(book, purchase->IncomeAmount(), purchase->Currency());
        row.cells[4] = MoneyText(book, purchase->ExpenseAmount(), purchase->Currency());
        row.cells[5] = CardText(*purchase);
        row.cells[6] = DateText(purchase->Date());
        rows.push_back(std::move(row));
    }
}

} // namespace

double DefaultFutureHorizon(const TORZA_Book& book)
{
    const TYearMonth today = YearMonthOfDay(book.Today());
    const TYearMonth after = today.Plus(2);
    // limit is the day before the 1st of the month after next. With today in May, after is July
    // and limit is the day count of June 30.
    const double limit = MonthDayCount(after.year, after.month, 1) - 1;
    // A closing-day period starts at most a month before its month; a few
    // more steps than that are never needed.
    for (int step = 0; step < 36; ++step) {
        // The accounting periods of today's month and each later month are tried in turn, and the
        // first whose start reaches limit gives the horizon.
        const double first = book.AccountingPeriod(today.Plus(step)).first;
        if (first >= limit)
            return first;
    }
    // If none of the 36 periods reaches limit, the horizon falls back to the 1st of the month
    // after next.
    return limit + 1;
}

FutureList BuildFutureList(TORZA_Book& book, const FutureFilter& filter)
{
    FutureList list;
    // One total per account, in the book's account order, each holding amounts per currency code.
    list.totals.assign(static_cast<std::size_t>(book.Accounts().Count()), TORZA_IntlMoney(&book.Currencies()));
    const double today = book.Today();
    const TYearMonth start = YearMonthOfDay(today);
    // Today's month is used when the book has it; otherwise the scan starts at the month
    // NextMonthWithObject returns.
    TORZA_Month* month = book.Months().Find(start.year, start.month) ? book.GetMonth(start, false, false) : nullptr;
    if (!month)
        month = book.NextMonthWithObject(start);
    while (month) {
        const TYearMonth ym{month->Year(), month->Month()};
        // A month whose 1st lies past the horizon ends the scan. A month that straddles the
        // horizon is still read and is cut off by entry date below.
        if (MonthDayCount(ym.year, ym.month, 1) > filter.horizon)
            break;
        month = book.GetMonth(ym, false, false);
        if (!month)
            break;
        for (TORZA_Item* entry : month->Items()) {
            // The first entry dated past the horizon ends the month, and the rest of that month's
            // items are not read.
            if (entry->Date() > filter.horizon)
                break;
            // Entries of today or earlier are skipped. Settled purchases appear only beneath their
            // payment, and installment lines are not listed at all.
            if (entry->Date() <= today || entry->CreditRole() == CreditKind::SettledPurchase ||
                entry->IsInstallmentLine())
                continue;
            // autoOnly keeps only entries with a positive AutoFillId. creditOnly keeps only
            // entries with a non-zero settlement id.
            if (filter.autoOnly && entry->AutoFillId() <= 0)
                continue;
            if (filter.creditOnly && entry->SettlementId() == 0)
                continue;
            // Only entries with an account count toward the totals, and receipt headers never do.
            // An entry without a currency, or whose account is not in the book's list, is still
            // shown but not summed.
            if (TORZA_Account* account = entry->Account(); account && !entry->IsGroupHeader()) {
                const int index = book.Accounts().IndexOf(account);
                const TORZA_Currency* currency = entry->Currency();
                if (index >= 0 && currency)
                    list.totals[static_cast<std::size_t>(index)].AddBoth(
                        currency->NumericCode(), entry->ExpenseAmount(), entry->IncomeAmount());
            }
            list.rows.push_back(EntryRow(book, *entry));
            if (entry->CreditRole() == CreditKind::LumpSumPayment)
                AddPurchaseRows(book, *entry, list.rows);
        }
        month = book.NextMonthWithObject(ym);
    }

    // The %2d fields pad the month and day with blanks, not zeros.
    const DateTimeParts horizon = SplitDayCount(filter.horizon);
    char horizonText[64];
    std::snprintf(horizonText, sizeof horizonText, "%4d/%2d/%2d(", horizon.year, horizon.month, horizon.day);
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        const TORZA_Account& account = book.Accounts()[i];
        const TORZA_Currency* currency = account.AccountCurrency();
        const TORZA_IntlMoney& total = list.totals[static_cast<std::size_t>(i)];
        // Only the account's own currency is read from its total, so amounts in other currencies
        // do not appear on its row. An account without a currency reads code -1.
        const int code = currency ? currency->NumericCode() : -1;
        // An account with neither positive income nor positive expense in its currency gets no
        // total row.
        if (total.Income(code) <= 0 && total.Expense(code) <= 0)
            continue;
        if (list.firstTotalRow < 0)
            list.firstTotalRow = static_cast<int>(list.rows.size());
        FutureRow row;
        row.kind = FutureRowKind::Total;
        row.cells[0] = std::string(horizonText) + std::string(ShortWeekday(filter.horizon)) + ")";
        row.cells[1] = "までの";
        row.cells[2] = "口座（" + account.Name() + "）の合計";
        row.cells[3] = FormatLedgerMoney(total.Income(code), currency, book.DefaultCurrency());
        row.cells[4] = FormatLedgerMoney(total.Expense(code), currency, book.DefaultCurrency());
        list.rows.push_back(std::move(row));
    }
    return list;
}

FutureList BuildPaymentDetail(TORZA_Book& book, TORZA_Item& payment)
{
    FutureList list;
    // The payment's own row comes first, followed by its purchases laid out as in the main list.
    list.rows.push_back(EntryRow(book, payment));
    AddPurchaseRows(book, payment, list.rows);
    return list;
}

int PurchaseCount(TORZA_Book& book, const TORZA_Item& payment)
{
    return static_cast<int>(PurchasesOf(book, payment).size());
}

PostponeState PostponeAvailability(TORZA_Book& book, const TORZA_Item* entry)
{
    PostponeState state;
    // Only settled purchases can be postponed. No entry, or any other kind of entry, leaves every
    // flag false.
    if (!entry || entry->CreditRole() != CreditKind::SettledPurchase)
        return state;
    const int shift = entry->ShiftMonths();
    // A negative shift enables neither the buttons nor the postpone item. A positive shift also
    // enables the undo button.
    if (shift == 0) {
        state.postponeButton = true;
        state.postponeItem = true;
    } else if (shift > 0) {
        state.postponeButton = true;
        state.postponeItem = true;
        state.undoButton = true;
    }
    bool shifted = shift > 0;
    // For a receipt header, the undo item is also enabled when any member has a positive shift,
    // while the buttons follow only the header's own shift.
    if (entry->IsGroupHeader()) {
        for (const TORZA_Item* member : book.GroupMembers(entry))
            shifted = shifted || member->ShiftMonths() > 0;
    }
    state.undoItem = shifted;
    return state;
}

bool CanEditFutureAmount(const FutureRow& row, int column)
{
    // Only columns 3 (income) and 4 (expense) can be edited. Total rows, rows without an entry,
    // and entries whose AutoFillId is 0 or below are read-only.
    return (column == 3 || column == 4) && row.entry && row.kind != FutureRowKind::Total &&
           row.entry->AutoFillId() > 0;
}

std::string FutureAmountEditText(const TORZA_Item& entry, int column)
{
    return FormatAmount(column == 3 ? entry.IncomeAmount() : entry.ExpenseAmount());
}

std::string ApplyFutureAmount(TORZA_Book& book, TORZA_Item& entry, int column, std::string_view text)
{
    if (column != 3 && column != 4)
        return {};
    Amount amount = 0;
    // An empty text keeps 0 without being evaluated.
    if (!text.empty() && !EvaluateAmountExpression(text, amount)) {
        // Text that does not read as a number counts as 0, but a number
        // too large for an amount must not silently become 0.
        // The same text with every number made 1 tells the two apart.
        std::string shape;
        // Each run of digits becomes one 1 and every other character is kept, so
        // "99999999999999999999+5" becomes "1+1".
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool digit = text[i] >= '0' && text[i] <= '9';
            if (!digit)
                shape += text[i];
            else if (i == 0 || text[i - 1] < '0' || text[i - 1] > '9')
                shape += '1';
        }
        Amount probe = 0;
        // If the reshaped text evaluates, the original failed only because a number was too large,
        // and the edit is refused. Otherwise the text is not an expression and counts as 0.
        if (EvaluateAmountExpression(shape, probe))
            return kFutureAmountTooLarge;
        amount = 0;
    }
    // The amount is rounded for the entry's currency before it is written.
    amount = RoundEntryAmount(entry.Currency(), amount);
    TORZA_ItemEditRec edit;
    // Only the edited side gets the amount and the other side is set to 0, so this edit never
    // leaves an entry with both income and expense.
    edit.IncomeAmount = column == 3 ? amount : 0;
    edit.ExpenseAmount = column == 4 ? amount : 0;
    // The undo step is opened and the Before record taken before ApplyEdit changes the entry. The
    // After record is made only when ApplyEdit returns the written entry.
    book.BeginUndoStep();
    book.RecordUndo(entry, UndoRecordKind::Before);
    if (TORZA_Item* written = book.ApplyEdit(&entry, nullptr, false, edit, kEditAmounts))
        book.RecordUndo(*written, UndoRecordKind::After);
    return {};
}

std::string PostponeEntry(TORZA_Book& book, TORZA_Item& entry, bool undo)
{
    // The undo step is opened before either card rule runs, so the whole postponement undoes as a
    // single step.
    book.BeginUndoStep();
    return undo ? UndoPostponement(book, entry) : PostponePayment(book, entry);
}

} // namespace orza
