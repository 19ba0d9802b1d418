/*
 * Turns a month's entries into plain text rows for the simple ledger table, and supplies the row
 * searches the window uses to place its cursor. BuildEntryRows keeps the month's order, drops
 * instalment lines, inserts a single separator row between past and future entries and appends the
 * trailing blank rows. RowOf fills the eight columns of each entry. The finder functions then work
 * only on the entry pointers and dates of those rows.
 */
#include "ledger/EntryListModel.h"

#include "core/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"
#include "ledger/MonthView.h"

#include <cmath>

namespace orza {

std::string FormatMoneyForList(Amount amount)
{
    std::string text = FormatAmount(amount);
    // The sign is removed before grouping so that it is not counted as a digit. For example,
    // "-1234567.5" becomes "1,234,567" plus ".5" with the sign put back.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point);
    // Commas are inserted from right to left, so positions not yet used stay valid.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    return (negative ? "-" : "") + whole + fraction;
}

namespace {

TEntryRow RowOf(TORZA_Book& book, const TORZA_Item& entry)
{
    TEntryRow row;
    row.entry = &entry;
    row.date = entry.Date();
    auto& c = row.cells;
    if (entry.Date() > 0) {
        c[0] = std::to_string(DayOfMonth(entry.Date())) + "日(" +
               std::string(WeekdayName(entry.Date())) + ")";
    }
    c[1] = entry.Shop();
    c[2] = entry.Content();
    if (entry.IncomeAmount() != 0)
        c[3] = FormatMoneyForList(entry.IncomeAmount());
    if (entry.ExpenseAmount() != 0)
        c[4] = FormatMoneyForList(entry.ExpenseAmount());
    if (entry.ClassificationId() >= 0) {
        if (const TORZA_Classification* found =
                book.Classifications().FindById(entry.ClassificationId()))
            c[5] = found->Name();
    }
    // The book's first account is treated as cash, so its name is left out of the account column
    // unless the entry uses a card.
    const TORZA_Account* cash = book.Accounts().First();
    if (entry.Card())
        c[6] = "★" + entry.Card()->Name();
    else if (entry.Account() && entry.Account() != cash)
        c[6] = entry.Account()->Name();
    // A balance is shown only for entries with an account that are not group members and that move
    // money or use an account other than cash. It is the running balance in the entry's own
    // currency.
    if (entry.Account() && !entry.IsGroupMember() &&
        (entry.IncomeAmount() != 0 || entry.ExpenseAmount() != 0 || entry.Account() != cash)) {
        if (const TORZA_Currency* currency = entry.Currency())
            c[7] = FormatMoneyForList(entry.RunningBalance().NetOf(*currency));
    }
    return row;
}

} // namespace

std::vector<TEntryRow> BuildEntryRows(TORZA_Book& book, const TORZA_Month& month)
{
    const double today = book.Today();
    std::vector<TEntryRow> rows;
    bool separated = false;
    bool earlierThanToday = false;
    for (const TORZA_Item* entry : month.Items()) {
        // Instalment lines are shown through their purchase.
        if (entry->IsInstallmentLine())
            continue;
        // There is only one separator, placed before the first future entry when an earlier entry
        // lies before today and the row above is dated on or before today. For example, with
        // entries on days 3, 5 and 12 and today being day 10, the blank row goes between days 5
        // and 12.
        if (!separated && entry->Date() > today && earlierThanToday && !rows.empty() &&
            rows.back().date > 0 && rows.back().date <= today) {
            rows.emplace_back();
            separated = true;
        }
        // This is set only after the test above, so the current entry cannot qualify itself.
        if (entry->Date() > 0 && entry->Date() < today)
            earlierThanToday = true;
        rows.push_back(RowOf(book, *entry));
    }
    rows.resize(rows.size() + kTrailingBlankRows);
    return rows;
}

int FirstFreeRow(const std::vector<TEntryRow>& rows, bool second)
{
    int first = 0;
    int found = 0;
    // Only blank rows directly below a dated entry count, which means the separator and the first
    // trailing blank.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 1; --r) {
        const auto at = static_cast<std::size_t>(r);
        if (rows[at].entry || !rows[at - 1].entry || rows[at - 1].date <= 0)
            continue;
        if (++found == 1) {
            first = r;
            if (!second)
                return r;
        } else {
            return r;
        }
    }
    // When second is asked for but only one such row exists, that row is returned.
    return first;
}

int FirstBlankRow(const std::vector<TEntryRow>& rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].entry)
            return static_cast<int>(r);
    }
    // Rows from BuildEntryRows always end with blank rows, so 0 here means the rows came from
    // elsewhere or are empty.
    return 0;
}

int RowForDate(const std::vector<TEntryRow>& rows, double day)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].entry || rows[r].date <= 0)
            continue;
        // The dates are floored, so any time of day within the same day matches.
        if (std::floor(rows[r].date) == std::floor(day))
            return static_cast<int>(r);
        if (rows[r].date > day)
            return r > 0 ? static_cast<int>(r) - 1 : -1;
    }
    return -1;
}

int ProposedDayAt(const std::vector<TEntryRow>& rows, int row)
{
    // The start is clamped to the last row. An empty list gives -1, so the loop does not run and
    // the result is 1.
    for (int r = std::min(row, static_cast<int>(rows.size()) - 1); r >= 0; --r) {
        const TEntryRow& at = rows[static_cast<std::size_t>(r)];
        if (at.entry && at.date > 0)
            return DayOfMonth(at.date);
    }
    return 1;
}

int RowOfEntry(const std::vector<TEntryRow>& rows, const TORZA_Item* entry)
{
    if (!entry)
        return -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Entries are matched by pointer identity, so an equal entry held elsewhere is not found.
        if (rows[r].entry == entry)
            return static_cast<int>(r);
    }
    return -1;
}

} // namespace orza
