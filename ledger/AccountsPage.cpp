/*
 * Backs the accounts page without widgets. BuildBalanceGrid takes the displayed month's period
 * from BalancePeriod and gets each account's start and end balance from AccountBalances. It lays
 * these out as one row per account plus one total row per currency, which BalanceGridSource serves
 * to the grid widget. AccountButtonState decides which list buttons apply. AccountCommands reuses
 * it in Move and ToggleEnabled, so the buttons and the commands agree. Position 0 can never be
 * removed, moved or disabled. Each command that changes the book calls MarkChanged.
 */
#include "ledger/AccountsPage.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerMessages.h"
#include "platform/MiniHtml.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <map>
#include <optional>

namespace orza {

namespace {

// An account without a currency gives -1, which is passed on to Net.
int CodeOf(const TORZA_Currency* currency)
{
    return currency ? currency->NumericCode() : -1;
}

// Removes ASCII blanks first, then full-width blanks, each from both ends.
std::string Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // The full-width blank of Japanese input counts as blank too.
    constexpr std::string_view kWide = "\xE3\x80\x80";
    while (text.starts_with(kWide))
        text.remove_prefix(kWide.size());
    while (text.ends_with(kWide))
        text.remove_suffix(kWide.size());
    return std::string(text);
}

bool ValidPosition(const TORZA_Book& book, int position)
{
    // Positions index the account list directly; -1 means nothing is selected.
    return position >= 0 && position < book.Accounts().Count();
}

std::string Money(Amount amount, const TORZA_Currency* currency, const TORZA_Book& book)
{
    // Formats relative to the book's default currency.
    return FormatLedgerMoney(amount, currency, book.DefaultCurrency());
}

} // namespace

// Periods are day counts. With BalanceAbsMonth the period runs from the first to the last day of
// the calendar month; otherwise it is the book's closing-day period for that month.
std::pair<double, double> BalancePeriod(const TORZA_Book& book, TYearMonth ym)
{
    double start = 0;
    double end = 0;
    if (book.Options().BalanceAbsMonth) {
        start = MonthDayCount(ym.year, ym.month, 1);
        end = MonthDayCount(ym.year, ym.month, DaysInMonth(ym.year, ym.month));
    } else {
        std::tie(start, end) = book.AccountingPeriod(ym);
    }
    // Both ends are clamped to today, so a period lying wholly after today collapses to today for
    // both start and end.
    if (!book.Options().BalanceIncludeFuture) {
        start = std::min(start, book.Today());
        end = std::min(end, book.Today());
    }
    return {start, end};
}

std::vector<AccountBalance> AccountBalances(TORZA_Book& book, double start, double end)
{
    TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
    TORZA_AssocArrayOrzaMoney final(&book.Currencies());
    // The end day is passed ahead of the start day, and both arrays are keyed by account id.
    book.BalancesBetween(nullptr, initial, final, end, start);
    std::vector<AccountBalance> result;
    // The result index equals the account position, which BuildBalanceGrid relies on when it
    // indexes balances by i.
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        const TORZA_Account& account = book.Accounts()[i];
        const int code = CodeOf(account.AccountCurrency());
        AccountBalance balance;
        // An account with no entry in either array keeps 0 for that side.
        if (const TORZA_IntlMoney* money = initial.Find(account.AccountId()))
            balance.start = money->Net(code);
        if (const TORZA_IntlMoney* money = final.Find(account.AccountId()))
            balance.end = money->Net(code);
        result.push_back(balance);
    }
    return result;
}

const std::array<const char*, kBalanceColumns>& BalanceGridHeaders()
{
    // One static array, so every caller sees the same pointers; its order matches the column
    // indices used by Cell.
    static const std::array<const char*, kBalanceColumns> headers{
        "No.", "口座名", "月初め残高", "最終残高", "通貨", "残高不一致", "ステータス"};
    return headers;
}

std::string CurrencyCellText(const TORZA_Currency* currency)
{
    // A null currency gives an empty cell. The text ends with a space after the closing
    // parenthesis.
    if (!currency)
        return {};
    return currency->Code() + " (" + currency->Name() + " - " + currency->Country() + ") ";
}

std::vector<BalanceGridRow> BuildBalanceGrid(TORZA_Book& book)
{
    const auto [start, end] = BalancePeriod(book, book.CurrentMonth());
    const std::vector<AccountBalance> balances = AccountBalances(book, start, end);
    std::vector<BalanceGridRow> rows;
    // Totals per currency code; std::map keeps them in code order.
    struct Total {
        const TORZA_Currency* currency = nullptr;
        Amount start = 0;
        Amount end = 0;
    };
    std::map<std::string, Total> totals;
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        const TORZA_Account& account = book.Accounts()[i];
        const TORZA_Currency* currency = account.AccountCurrency();
        const AccountBalance& balance = balances[static_cast<std::size_t>(i)];
        BalanceGridRow row;
        row.account = i;
        // The account name is escaped because each cell is rendered as mini HTML. The row number
        // is the position plus one, so position 0 shows "1.".
        row.cells = {std::to_string(i + 1) + ".",
                     EscapeMiniHtml(account.Name()),
                     Money(balance.start, currency, book),
                     Money(balance.end, currency, book),
                     CurrencyCellText(currency),
                     account.ShowUnmatchWarning() ? kStatementCheckOn : kStatementCheckOff,
                     account.Enabled() ? "" : kDisabledMark};
        rows.push_back(std::move(row));
        // Accounts without a currency are grouped under their UnknownCurrencyCode key.
        const std::string code = currency ? currency->Code() : account.UnknownCurrencyCode();
        Total& total = totals[code];
        // Each account overwrites this, so a total row uses the currency of the last account with
        // that code.
        total.currency = currency;
        // Disabled accounts still get a row but are left out of the totals. SaturatingAdd clamps
        // at the Amount range instead of wrapping.
        if (account.Enabled()) {
            total.start = SaturatingAdd(total.start, balance.start);
            total.end = SaturatingAdd(total.end, balance.end);
        }
    }
    // Total rows keep account -1, and cells 0 and 4 to 6 stay empty.
    for (const auto& [code, total] : totals) {
        BalanceGridRow row;
        row.total = true;
        row.cells[1] = "<p align=\"right\"><font color=\"#008000\">合計(" + code + "):</font></p>";
        row.cells[2] = "<font color=\"#008000\">" + Money(total.start, total.currency, book) + "</font>";
        row.cells[3] = "<font color=\"#008000\">" + Money(total.end, total.currency, book) + "</font>";
        rows.push_back(std::move(row));
    }
    return rows;
}

void BalanceGridSource::SetRows(std::vector<BalanceGridRow> rows)
{
    m_rows = std::move(rows);
    // The grid is notified after each replacement so it asks for rows again.
    NotifyChanged();
}

int BalanceGridSource::AccountAt(int row) const
{
    // Out-of-range rows give -1, as total rows do.
    if (row < 0 || row >= RowCount())
        return -1;
    return m_rows[static_cast<std::size_t>(row)].account;
}

bool BalanceGridSource::ChosenFromList(int row, int column) const
{
    // Only the currency column (4) and the statement-check column (5) are list choices, and only
    // on account rows.
    return AccountAt(row) >= 0 && (column == 4 || column == 5);
}

GridCell BalanceGridSource::Cell(int row, int column) const
{
    GridCell cell;
    // Out-of-range cells come back as a default GridCell.
    if (row < 0 || row >= RowCount() || column < 0 || column >= kBalanceColumns)
        return cell;
    const BalanceGridRow& line = m_rows[static_cast<std::size_t>(row)];
    cell.html = line.cells[static_cast<std::size_t>(column)];
    // Total rows get the tinted background on every column.
    if (line.total)
        cell.background = GridColourFromBgr(kBalanceTotalColour);
    if (column == 0 || column == 5)
        cell.alignment = GridAlign::Centre;
    else if (column == 2 || column == 3)
        cell.alignment = GridAlign::Right;
    else if (column == 1 && line.total)
        cell.alignment = GridAlign::Right;
    return cell;
}

std::string BalanceGridSource::HeaderHtml(int column) const
{
    if (column < 0 || column >= kBalanceColumns)
        return {};
    const std::string text = BalanceGridHeaders()[static_cast<std::size_t>(column)];
    // The last (status) column header uses a smaller font.
    if (column == kBalanceColumns - 1)
        return "<p align=\"center\"><b><font size=\"8\">" + text + "</font></b></p>";
    return "<p align=\"center\"><b>" + text + "</b></p>";
}

int BalanceGridSource::ColumnWidth(int column) const
{
    static constexpr std::array<int, kBalanceColumns> widths{40, 120, 90, 90, 150, 100, 0};
    return column >= 0 && column < kBalanceColumns ? widths[static_cast<std::size_t>(column)] : 0;
}

AccountButtons AccountButtonState(const TORZA_Book& book, int position)
{
    AccountButtons state;
    // An invalid position, including -1, leaves every button off and the caption at its default.
    if (!ValidPosition(book, position))
        return state;
    const int count = book.Accounts().Count();
    state.rename = true;
    state.remove = true;
    // Cash stays first: nothing moves to position 0 or away from it.
    state.up = position >= 2;
    state.down = position >= 1 && position <= count - 2;
    state.toggle = position >= 1;
    state.toggleCaption = book.Accounts()[position].Enabled() ? "無効化" : "復活";
    return state;
}

bool AccountCommands::Add(std::string_view typedName)
{
    // Surrounding blanks are trimmed before checking. An empty name is refused without a message.
    const std::string name = Trim(typedName);
    if (name.empty())
        return false;
    // Names compare after trimming, so a padded copy of an existing name is caught.
    if (m_book.Accounts().FindByName(name)) {
        LedgerTell(m_prompts, kDuplicateAccountName, MsgType::Warning, kAccountsHelpContext);
        return false;
    }
    if (LedgerAsk(m_prompts, "口座「" + name + "」を追加しますか？", Btn::Yes + Btn::No + Btn::Help,
                  kAccountsHelpContext) != Mr::Yes)
        return false;
    // New accounts take the book's default currency.
    m_book.Accounts().AddNew(name, m_book.DefaultCurrency());
    m_book.MarkChanged();
    return true;
}

bool AccountCommands::Remove(int position)
{
    if (!ValidPosition(m_book, position))
        return false;
    TORZA_Account& account = m_book.Accounts()[position];
    // The first account is mandatory and cannot be removed.
    if (position == 0) {
        LedgerTell(m_prompts, account.Name() + kMandatoryAccountSuffix, MsgType::Warning,
                   kAccountsHelpContext);
        return false;
    }
    // A non-empty reason means the account is still used; that text is shown as the refusal.
    const std::string reason = m_book.UsageOf(&account);
    if (!reason.empty()) {
        LedgerTell(m_prompts, reason, MsgType::Warning, 0);
        return false;
    }
    if (LedgerAsk(m_prompts, "口座「" + account.Name() + "」を削除しますか？",
                  Btn::Yes + Btn::No + Btn::Help, kAccountsHelpContext) != Mr::Yes)
        return false;
    m_book.Accounts().Remove(&account);
    m_book.MarkChanged();
    return true;
}

bool AccountCommands::Rename(int position)
{
    if (!ValidPosition(m_book, position))
        return false;
    TORZA_Account& account = m_book.Accounts()[position];
    // Rename needs the input box, so without prompts it does nothing.
    if (!m_prompts)
        return false;
    const std::optional<std::string> answer =
        m_prompts->InputText("口座の名称変更", "新しい名前を入力して下さい", account.Name(), false);
    // Cancelling or returning the same text is not a change; the comparison is repeated after
    // trimming.
    if (!answer || *answer == account.Name())
        return false;
    const std::string name = Trim(*answer);
    if (name == account.Name())
        return false;
    if (name.empty()) {
        LedgerTell(m_prompts, kEmptyAccountName, MsgType::Warning, kAccountsHelpContext);
        return false;
    }
    const TORZA_Account* other = m_book.Accounts().FindByName(name);
    // Only a different account with that name blocks the rename.
    if (other && other != &account) {
        LedgerTell(m_prompts, kDuplicateAccountName, MsgType::Warning, kAccountsHelpContext);
        return false;
    }
    account.SetName(name);
    m_book.MarkChanged();
    return true;
}

bool AccountCommands::Move(int position, bool up)
{
    // Uses the button state, so a refused button is also a refused command; position 1 never swaps
    // into position 0.
    const AccountButtons state = AccountButtonState(m_book, position);
    if (up ? !state.up : !state.down)
        return false;
    m_book.Accounts().Move(position, up ? position - 1 : position + 1);
    m_book.MarkChanged();
    return true;
}

bool AccountCommands::ToggleEnabled(int position)
{
    if (!AccountButtonState(m_book, position).toggle)
        return false;
    TORZA_Account& account = m_book.Accounts()[position];
    // The state is flipped before the message, so the message reports the new state.
    account.SetEnabled(!account.Enabled());
    m_book.MarkChanged();
    if (account.Enabled()) {
        LedgerTell(m_prompts, "「" + account.Name() + "」を復活させました。", MsgType::Information,
                   kAccountsHelpContext);
    } else {
        LedgerTell(m_prompts,
                   "「" + account.Name() + "」を無効にしました。\r" +
                       "今後はこの口座を家計簿内で入力することはできません。\r" +
                       "また、グラフにもこの口座は反映されません。\r" +
                       "復活ボタンを押すと、元の状態に戻せます",
                   MsgType::Information, kAccountsHelpContext);
    }
    return true;
}

bool AccountCommands::SetCurrency(int position, std::string_view item)
{
    // The item must hold at least a three-character code, as in "JPY (...)".
    if (!ValidPosition(m_book, position) || item.size() < 3)
        return false;
    const TORZA_Currency* currency = m_book.Currencies().FindByCode(item.substr(0, 3));
    TORZA_Account& account = m_book.Accounts()[position];
    if (!currency || currency == account.AccountCurrency())
        return false;
    account.SetAccountCurrency(currency);
    // After the change, if no account uses the default currency any more, the default moves to the
    // first account's currency.
    bool defaultUsed = false;
    for (int i = 0; i < m_book.Accounts().Count(); ++i)
        defaultUsed = defaultUsed || m_book.Accounts()[i].AccountCurrency() == m_book.DefaultCurrency();
    if (!defaultUsed && m_book.Accounts().First() && m_book.Accounts().First()->AccountCurrency())
        m_book.SetDefaultCurrency(m_book.Accounts().First()->AccountCurrency());
    // Every month's balances change with the account's currency.
    const TYearMonth first = m_book.WorkingStart();
    if (first.IsSet()) {
        if (TORZA_Month* month = m_book.Months().Find(first.year, first.month))
            month->SetBalancesStale(true);
        m_book.MarkLaterStale(first);
    }
    m_book.MarkChanged();
    return true;
}

bool AccountCommands::SetStatementCheck(int position, std::string_view item)
{
    if (!ValidPosition(m_book, position))
        return false;
    // Only the two exact list texts are accepted; any other item is refused.
    const bool on = item == kStatementCheckOn;
    if (!on && item != kStatementCheckOff)
        return false;
    TORZA_Account& account = m_book.Accounts()[position];
    // Choosing the current state changes nothing and leaves the book unmarked.
    if (account.ShowUnmatchWarning() == on)
        return false;
    account.SetShowUnmatchWarning(on);
    m_book.MarkChanged();
    return true;
}

void SetBalanceAbsMonth(TORZA_Book& book, bool absMonth)
{
    // A no-op when unchanged, so the book is not marked changed.
    if (book.Options().BalanceAbsMonth == absMonth)
        return;
    book.Options().BalanceAbsMonth = absMonth;
    book.MarkChanged();
}

void SetBalanceIncludeFuture(TORZA_Book& book, bool includeFuture)
{
    // A no-op when unchanged, so the book is not marked changed.
    if (book.Options().BalanceIncludeFuture == includeFuture)
        return;
    book.Options().BalanceIncludeFuture = includeFuture;
    book.MarkChanged();
}

bool AccountsPageCanShow(const TORZA_Book& book, TYearMonth target)
{
    const TYearMonth first = book.RecordedStart();
    const TYearMonth last = book.RecordedEnd();
    // With no recorded months, every month may be shown.
    if (!first.IsSet() || !last.IsSet())
        return true;
    // A month is allowed when its closing-day period overlaps the span from the first day of the
    // first recorded month to the last day of the last one.
    const auto [start, end] = book.AccountingPeriod(target);
    if (end < MonthDayCount(first.year, first.month, 1))
        return false;
    return start <= MonthDayCount(last.year, last.month, DaysInMonth(last.year, last.month));
}

} // namespace orza
