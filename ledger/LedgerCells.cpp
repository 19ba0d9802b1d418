/*
 * Computes what each cell of the ledger grid shows. Free functions format money and column
 * headers, and LedgerCells answers each query for a cell by fetching the row's entry from
 * LedgerRows and reading it together with the book's accounts, classifications, currencies and
 * options. Text returns mini HTML with links, whose href values ResolveLink later maps to a
 * LedgerLink, while Hint and EditText return plain text. The caller sets m_topRow to stop ditto
 * marks on the first visible row, and m_isHoliday, when set, changes the colour of dates.
 */
#include "ledger/LedgerCells.h"

#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaMoney.h"
#include "core/YearMonth.h"
#include "ledger/LedgerRows.h"
#include "ledger/MonthView.h"
#include "platform/MiniHtml.h"

#include <cstdio>
#include <cstdlib>

namespace orza {

namespace {

// Shown in place of a date, shop or account that repeats the row above.
constexpr const char* kDitto = "〃";
// Each occurrence of this marker in content text is wrapped in a link to kLinkOpenMemo.
constexpr const char* kMemoMark = "[メモ]";
// Background for card-related amount, account and balance cells.
constexpr std::uint32_t kCardColour = 0xAAFFFF;
// Background for a receipt's header cells.
constexpr std::uint32_t kReceiptColour = 0xDDDDFF;

// Text for an attribute value in double quotes.
std::string EscapeAttribute(std::string_view text)
{
    // EscapeMiniHtml runs first; any double quote it leaves then becomes &quot; so the text cannot
    // end the attribute, e.g. a"b becomes a&quot;b.
    std::string escaped = EscapeMiniHtml(text);
    std::string result;
    for (char c : escaped) {
        if (c == '"')
            result += "&quot;";
        else
            result += c;
    }
    return result;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so the memo link, which contains kMemoMark
    // itself, is not wrapped again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::size_t CodePoints(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        // Counts the UTF-8 lead bytes and skips the 10xxxxxx continuation bytes, so "1,000円"
        // counts 6.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::string WithSeparators(std::string whole)
{
    // Commas are inserted from the right so that earlier offsets stay valid; "1234567" gets commas
    // at 4 and then 1, giving "1,234,567". Stopping at zero avoids a leading comma, so "123456"
    // gives "123,456".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    return whole;
}

bool IsAmountColumn(int column)
{
    return column == kColIncome || column == kColExpense;
}

} // namespace

std::string LedgerHeaderHtml(int column)
{
    // The captions are indexed by LedgerColumn, so their order must match the enum.
    static constexpr std::array<const char*, kLedgerColumnCount> kCaptions{
        "日付", "お店", "内容", "収入", "支出", "費目", "口座", "残高"};
    // A column out of range gives an empty header.
    if (column < 0 || column >= kLedgerColumnCount)
        return {};
    const char* colour = column == kColIncome ? "#0000cc" : column == kColExpense ? "#cc0000" : "#666666";
    return std::string("<font color=\"") + colour + "\">" + kCaptions[static_cast<std::size_t>(column)] +
           "</font>";
}

std::string FormatLedgerMoney(Amount amount, const TORZA_Currency* currency,
                              const TORZA_Currency* defaultCurrency)
{
    // Digits are capped at 4, the width the fraction is padded to below. Without a currency
    // nothing follows the point.
    const int digits = currency ? std::min(currency->Digits(), 4) : 0;
    const Amount rounded = currency ? RoundToCurrency(*currency, amount) : RoundToWholeUnits(amount);
    const bool negative = rounded < 0;
    // The magnitude as unsigned: the most negative Amount has no positive twin.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(rounded + 1)) + 1 : static_cast<std::uint64_t>(rounded);
    const std::uint64_t scale = static_cast<std::uint64_t>(kAmountScale);
    // The whole part is magnitude / kAmountScale with separators. The sign is added last, in front
    // of any symbol.
    std::string text = WithSeparators(std::to_string(magnitude / scale));
    if (digits > 0) {
        char fraction[8];
        // The remainder is zero-padded to four places and its first digits characters are kept, so
        // a currency with two digits and a remainder of 500 prints "05".
        std::snprintf(fraction, sizeof fraction, "%04llu",
                      static_cast<unsigned long long>(magnitude % scale));
        text += '.';
        text.append(fraction, static_cast<std::size_t>(digits));
    }
    // A symbol or code is added only when both currencies are known and differ, e.g. a currency
    // with symbol "$" gives "$12.50", or "-$12.50" when negative.
    if (currency && defaultCurrency && currency != defaultCurrency) {
        if (!currency->Symbol().empty())
            text = currency->Symbol() + text;
        else
            text += currency->Code();
    }
    return negative ? "-" + text : text;
}

LedgerCells::LedgerCells(TORZA_Book& book, const LedgerRows& rows) : m_book(book), m_rows(rows) {}

std::string LedgerCells::FullDate(double day)
{
    const TYearMonth ym = YearMonthOfDay(day);
    return std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月" + std::to_string(DayOfMonth(day)) +
           "日(" + std::string(WeekdayName(day)) + ")";
}

const TORZA_Item* LedgerCells::Above(int row) const
{
    // Row 0 and the topmost visible row get no row above, so they always show their own values
    // rather than ditto marks.
    if (row <= 0 || row <= m_topRow)
        return nullptr;
    return m_rows.Object(row - 1);
}

bool LedgerCells::IsCash(const TORZA_Item& entry) const
{
    // Cash means an entry that is not on a card and whose account is the book's first account; an
    // entry without an account is never cash.
    return !entry.Card() && entry.Account() && entry.Account() == m_book.Accounts().First();
}

bool LedgerCells::IsFuture(const TORZA_Item* entry) const
{
    // A null entry and an undated entry (date 0) never count as future.
    return entry && entry->Date() != 0 && entry->Date() > m_book.Today();
}

bool LedgerCells::IsFiller(int row) const
{
    // A filler row is a blank row between two blank rows; row 0 never is one.
    return row > 0 && m_rows.IsBlank(row) && m_rows.IsBlank(row - 1) && m_rows.IsBlank(row + 1);
}

std::string LedgerCells::Money(Amount amount, const TORZA_Item& entry) const
{
    return FormatLedgerMoney(amount, entry.Currency(), m_book.DefaultCurrency());
}

std::string LedgerCells::ContentText(const TORZA_Item& entry) const
{
    // kFont is left open, so each use appends its own attributes or the closing ">" of the tag.
    static const std::string kFont = "<font size=\"9\"";
    static const std::string kDetailLink =
        std::string("><a href=\"") + kLinkWithdrawalDetail + "\">";
    const CreditKind kind = entry.CreditRole();
    const bool header = entry.IsGroupHeader();
    std::string text = EscapeMiniHtml(entry.Content());
    // Group headers get no payment prefix. For settled purchases the test is on group members
    // instead.
    if (kind == CreditKind::LumpSumPayment && !header) {
        text = kFont + kDetailLink + "[明細...]</a></font>" + text;
    } else if (kind == CreditKind::RevolvingAutoPayment && !header) {
        text = kFont + " color=\"#00bb00\"><a href=\"" + kLinkWithdrawalDetail + "\">[リボ自動返済]</a></font>" + text;
    } else if (kind == CreditKind::RevolvingRepayment && !header) {
        text = kFont + kDetailLink + "[リボ任意返済]</a></font>" + text;
    } else if (kind == CreditKind::CardRepayment && !header) {
        text = kFont + kDetailLink + "[カード任意返済]</a></font>" + text;
    } else if (kind == CreditKind::SettledPurchase && !entry.IsGroupMember()) {
        // The tag is [リボ] when revolving, [n回払い] when the installment count is above zero, and
        // [一括] otherwise; e.g. 3 installments gives [3回払い].
        std::string method = "[一括]";
        if (entry.Revolving())
            method = "[リボ]";
        else if (entry.InstallmentCount() > 0)
            method = "[" + std::to_string(entry.InstallmentCount()) + "回払い]";
        text = kFont + "><a href=\"" + kLinkPaymentMethod + "\">" + method + "</a></font>" + text;
    }
    // The search runs on the already escaped text.
    ReplaceAll(text, kMemoMark, std::string("<a href=\"") + kLinkOpenMemo + "\">" + kMemoMark + "</a>");

    std::string labels;
    for (const TORZA_Label* label : entry.Labels().Items()) {
        if (!label || label->Deleted())
            continue;
        if (!labels.empty())
            labels += ",";
        // Each label link's href is kLinkLabelMenu, a colon and the label name, escaped for the
        // attribute; ResolveLink reads the name back after the first colon.
        labels += "<font size=\"9\"><a href=\"" + EscapeAttribute(std::string(kLinkLabelMenu) + ":" + label->Name()) +
                  "\">" + EscapeMiniHtml(label->Name()) + "</a></font>";
    }
    // Labels come before the content, separated by one space. With no live labels the content
    // stands alone.
    return labels.empty() ? text : labels + " " + text;
}

std::string LedgerCells::BalanceText(const TORZA_Item& entry) const
{
    // Group members show no balance, and neither does a cash entry with no amounts.
    if (entry.IsGroupMember())
        return {};
    if (entry.IncomeAmount() == 0 && entry.ExpenseAmount() == 0 && IsCash(entry))
        return {};
    const TORZA_Currency* currency = entry.Currency();
    if (!currency)
        currency = m_book.DefaultCurrency();
    if (!currency)
        return {};
    const CreditKind kind = entry.CreditRole();
    // The running balance holds amounts per currency, and only the net in the chosen currency is
    // shown.
    const Amount balance = entry.RunningBalance().NetOf(*currency);
    if (kind == CreditKind::SettledPurchase)
        return Money(balance, entry);
    // Settled purchases show a balance even without an account. Pending purchases and entries
    // without an account show nothing.
    if (kind == CreditKind::PendingPurchase || !entry.Account())
        return {};
    std::string text = Money(balance, entry);
    // The mismatch link appears only when the account asks for it and FeeBase is nonzero and
    // differs from the balance; e.g. FeeBase 5000 against a balance of 4800 adds [不一致].
    if (entry.Account()->ShowUnmatchWarning() && entry.FeeBase() != 0 && entry.FeeBase() != balance)
        text = std::string("<font size=\"9\"><a href=\"") + kLinkUnmatchedBalance + "\">[不一致]</a></font>" + text;
    return text;
}

std::string LedgerCells::Text(int row, int column) const
{
    const TORZA_Item* entry = m_rows.Object(row);
    // A row with no entry gives empty text in every column.
    if (!entry)
        return {};
    const TORZA_Item* above = Above(row);
    switch (column) {
    case kColDate:
        if (entry->Date() == 0)
            return {};
        // A group member below another row leaves date and shop empty, so the row at the top of
        // the group carries them.
        if (above && entry->IsGroupMember())
            return {};
        if (above && entry->Date() == above->Date())
            return kDitto;
        return std::to_string(DayOfMonth(entry->Date())) + "日(" + std::string(WeekdayName(entry->Date())) + ")";
    case kColShop:
        if (above && entry->IsGroupMember())
            return {};
        // The shop is dittoed only when it is nonempty and both date and shop match the row above.
        if (above && !entry->Shop().empty() && entry->Date() == above->Date() && entry->Shop() == above->Shop())
            return kDitto;
        return EscapeMiniHtml(entry->Shop());
    case kColContent:
        return ContentText(*entry);
    case kColIncome:
    case kColExpense: {
        const bool income = column == kColIncome;
        Amount amount = income ? entry->IncomeAmount() : entry->ExpenseAmount();
        if (entry->IsGroupHeader()) {
            // A receipt shows its net once, on the side it falls.
            const Amount net = SaturatingSub(entry->IncomeAmount(), entry->ExpenseAmount());
            // E.g. income 3000 and expense 5000 give a net of -2000, so the income cell is empty
            // and the expense cell shows 2000. Saturating arithmetic keeps extreme amounts from
            // overflowing.
            amount = income ? (net > 0 ? net : 0) : (net < 0 ? SaturatingNeg(net) : 0);
        }
        // A zero amount shows as an empty cell, not as 0.
        return amount == 0 ? std::string() : Money(amount, *entry);
    }
    case kColClassification: {
        const int id = entry->ClassificationId();
        // A negative ID means no classification.
        if (id < 0)
            return {};
        if (const TORZA_Classification* found = m_book.Classifications().FindById(id))
            return EscapeMiniHtml(found->Name());
        // Painting must not add the placeholder node that NameOf would.
        char digits[16];
        // An unknown ID is padded to three digits between the prefix and ")", so ID 7 gives the
        // prefix followed by "007)".
        std::snprintf(digits, sizeof digits, "%03d", id);
        return std::string(TORZA_Classifications::kPlaceholderPrefix) + digits + ")";
    }
    case kColAccount:
        if (!entry->Account() && !entry->Card())
            return {};
        // Cash entries leave the account empty and group members ditto it. A card wins over an
        // account and is shown with a star before its name.
        if (IsCash(*entry))
            return {};
        if (entry->IsGroupMember())
            return kDitto;
        if (entry->Card())
            return "★" + EscapeMiniHtml(entry->Card()->Name());
        return EscapeMiniHtml(entry->Account()->Name());
    case kColBalance:
        return BalanceText(*entry);
    default:
        return {};
    }
}

std::uint32_t LedgerCells::Background(int row, int column) const
{
    // Filler rows take one colour in every column before anything else is checked.
    if (IsFiller(row))
        return kLedgerFillerColour;
    std::uint32_t colour = kLedgerGridColour;
    const TORZA_Item* entry = m_rows.Object(row);
    // The checks run in order and later ones overwrite earlier ones. In an amount cell the card
    // settlement colour wins over the auto-fill colour, and ExtraPaintReceipt overrides both on
    // group headers.
    if (entry) {
        const bool header = entry->IsGroupHeader();
        const bool member = entry->IsGroupMember();
        const CreditKind kind = entry->CreditRole();
        if (header && (column == kColShop || column == kColContent))
            colour = kReceiptColour;
        if (member && column == kColContent)
            colour = 0xEEEEFF;
        if (column == kColContent && entry->ShiftMonths() > 0)
            colour = 0x80FFFF;
        if (IsAmountColumn(column) && entry->AutoFillId() > 0)
            colour = entry->IncomeAmount() != 0 || entry->ExpenseAmount() != 0 ? 0xDDFFDD : 0x66CC66;
        if (IsAmountColumn(column) && entry->SettlementId() != 0 && !entry->Card())
            colour = kCardColour;
        if (m_book.Options().ExtraPaintReceipt && header && column >= kColIncome && column <= kColClassification)
            colour = kReceiptColour;
        if (column == kColAccount && entry->Card() && !member)
            colour = kCardColour;
        if (column == kColBalance && IsCardPayment(kind))
            colour = kCardColour;
    }
    // This shading runs last and applies even to rows without an entry, so a blank row between two
    // future entries is shaded like them.
    if (column == kColContent &&
        (IsFuture(entry) || (IsFuture(m_rows.Object(row - 1)) && IsFuture(m_rows.Object(row + 1)))))
        colour = 0xDDDDDD;
    return colour;
}

std::uint32_t LedgerCells::FontColour(int row, int column) const
{
    const TORZA_Item* entry = m_rows.Object(row);
    constexpr std::uint32_t kText = 0x444444;
    // Rows without an entry use the default text colour.
    if (!entry)
        return kText;
    switch (column) {
    case kColDate: {
        if (entry->Date() == 0)
            return 0x888888;
        const int weekday = WeekdayIndex(entry->Date());
        const bool holiday = m_isHoliday && m_isHoliday(entry->Date());
        // Weekday index 6 without a holiday has its own colour. Index 0 and holidays share
        // another, so a holiday that falls on index 6 takes the second colour.
        if (weekday == 6 && !holiday)
            return 0xFF4444;
        if (weekday == 0 || holiday)
            return 0x4444FF;
        return 0x888888;
    }
    case kColIncome:
        return entry->IsGroupHeader() ? 0xFF2222 : 0xEE4444;
    case kColExpense:
        return entry->IsGroupHeader() ? 0x6644FF : 0x4444EE;
    case kColClassification: {
        if (entry->ClassificationId() < 0)
            return kText;
        const TORZA_Classification* found = m_book.Classifications().FindById(entry->ClassificationId());
        // An ID that finds nothing, which Text shows as a placeholder, gets a colour of its own;
        // classifications that are found differ by whether they have a parent.
        if (!found)
            return 0x0000FF;
        return found->Parent() ? 0x66AA44 : 0x778844;
    }
    case kColBalance: {
        const CreditKind kind = entry->CreditRole();
        if (kind == CreditKind::SettledPurchase)
            return 0x0099DD;
        // Pending purchases return kLedgerNoColour so the grid's own colour is used.
        if (kind == CreditKind::PendingPurchase)
            return kLedgerNoColour;
        if (entry->Account() && entry->Account() != m_book.Accounts().First())
            return 0x00AA00;
        return 0x777777;
    }
    default:
        return kText;
    }
}

GridAlign LedgerCells::Alignment(int row, int column) const
{
    if (IsAmountColumn(column) || column == kColBalance)
        return GridAlign::Right;
    const TORZA_Item* entry = m_rows.Object(row);
    // A group member's shop cell is right-aligned like the money columns.
    if (column == kColShop && entry && entry->IsGroupMember())
        return GridAlign::Right;
    return GridAlign::Left;
}

std::string LedgerCells::CardPrincipalHint(const TORZA_Item& entry) const
{
    // The settle card is preferred over the entry's own card; with neither there is no hint.
    const TORZA_CreditCard* card = entry.SettleCard() ? entry.SettleCard() : entry.Card();
    if (!card)
        return {};
    const TORZA_Currency* currency =
        card->SettlementAccount() ? card->SettlementAccount()->AccountCurrency() : nullptr;
    if (!currency)
        currency = m_book.DefaultCurrency();
    if (!currency)
        return {};
    TORZA_AssocArrayOrzaMoney initial(&m_book.Currencies());
    TORZA_AssocArrayOrzaMoney closing(&m_book.Currencies());
    // BalancesBetween is asked for the entry's single day and is passed the entry itself. Only the
    // closing side is read.
    m_book.BalancesBetween(&entry, initial, closing, entry.Date(), entry.Date());
    const Amount unsettled = closing.Get(CardKey(card->CardId())).NetOf(*currency);
    const Amount revolving = closing.Get(RevolvingKey(card->CardId())).NetOf(*currency);
    // The lump-sum and installment principal is the revolving balance minus the unsettled one, and
    // the revolving principal is the negated revolving balance; e.g. unsettled -30000 and
    // revolving -10000 give 20000 and 10000.
    std::string lump = FormatLedgerMoney(SaturatingSub(revolving, unsettled), currency, m_book.DefaultCurrency());
    std::string revo = FormatLedgerMoney(SaturatingNeg(revolving), currency, m_book.DefaultCurrency());
    // Both amounts are left-padded with spaces to the same code-point count so they line up, e.g.
    // "5,000" gets two spaces to match "120,000". "\r" separates the two lines.
    const std::size_t width = std::max(CodePoints(lump), CodePoints(revo));
    lump.insert(0, width - CodePoints(lump), ' ');
    revo.insert(0, width - CodePoints(revo), ' ');
    return "一括・分割元金：" + lump + "\r" + "  リボ利用元金：" + revo;
}

std::string LedgerCells::Hint(int row, int column) const
{
    const TORZA_Item* entry = m_rows.Entry(row);
    if (!entry)
        return {};
    // Amount hints put the typed formula before the plain cell text, e.g. "1000+200=1,200";
    // without a formula the hint is only the text.
    auto withFormula = [&](const std::string& formula) {
        const std::string text = MiniHtmlPlainText(Text(row, column));
        return formula.empty() ? text : formula + "=" + text;
    };
    switch (column) {
    case kColDate:
        return FullDate(entry->Date());
    case kColShop:
        return entry->Shop();
    case kColContent:
        return MiniHtmlPlainText(Text(row, column));
    case kColIncome:
        return withFormula(entry->IncomeFormula());
    case kColExpense:
        return withFormula(entry->ExpenseFormula());
    case kColClassification:
        // The hint gives the classification's full path. An unknown ID gets no hint, unlike the
        // placeholder that Text shows.
        if (const TORZA_Classification* found = m_book.Classifications().FindById(entry->ClassificationId()))
            return m_book.Classifications().PathOf(*found);
        return {};
    case kColAccount:
        // Unlike Text, the hint shows the account even for cash entries and group members, and
        // without escaping.
        if (entry->Card())
            return "★" + entry->Card()->Name();
        return entry->Account() ? entry->Account()->Name() : std::string();
    case kColBalance: {
        const CreditKind kind = entry->CreditRole();
        if (kind == CreditKind::SettledPurchase || (IsCardPayment(kind)))
            return CardPrincipalHint(*entry);
        return {};
    }
    default:
        return {};
    }
}

std::string LedgerCells::LinkHint(int /*row*/, int column, std::string_view href) const
{
    // The only link Text puts in the balance column is the mismatch link, so every link there gets
    // its hint. Other links use their href as the hint.
    if (column == kColBalance)
        return kUnmatchedBalanceHint;
    return std::string(href);
}

LedgerLink LedgerCells::ResolveLink(int row, std::string_view href) const
{
    LedgerLink link;
    // Exact hrefs are tested first. The label test only looks for kLinkLabelMenu anywhere in the
    // href, and any other href on a row with an entry maps to a credit kind chosen from the
    // entry's credit role.
    if (href == kLinkUnmatchedBalance) {
        link.kind = LedgerLink::Kind::UnmatchedBalance;
    } else if (href == kLinkOpenMemo) {
        link.kind = LedgerLink::Kind::DayMemo;
    } else if (href.find(kLinkLabelMenu) != std::string_view::npos) {
        const std::size_t colon = href.find(':');
        // The name is everything after the first colon, or empty when there is no colon. A name
        // that finds no live label leaves the kind at None.
        const std::string name(colon == std::string_view::npos ? std::string_view() : href.substr(colon + 1));
        const TORZA_Label* label = m_book.Labels().FindByName(name);
        if (label && !label->Deleted()) {
            link.kind = LedgerLink::Kind::Label;
            link.name = label->Name();
        }
    } else if (const TORZA_Item* entry = m_rows.Object(row)) {
        const CreditKind kind = entry->CreditRole();
        link.kind = kind == CreditKind::LumpSumPayment   ? LedgerLink::Kind::WithdrawalDetail
                    : kind == CreditKind::OldWithdrawal ? LedgerLink::Kind::OldWithdrawal
                                : LedgerLink::Kind::CreditPopup;
    }
    return link;
}

std::string LedgerCells::EditText(int row, int column) const
{
    const TORZA_Item* entry = m_rows.Object(row);
    if (!entry)
        return {};
    switch (column) {
    case kColDate:
        // The date editor starts with the day of the month only.
        return entry->Date() == 0 ? std::string() : std::to_string(DayOfMonth(entry->Date()));
    case kColShop:
        return entry->Shop();
    case kColContent: {
        std::string names;
        for (const TORZA_Label* label : entry->Labels().Items()) {
            if (!label || label->Deleted())
                continue;
            names += (names.empty() ? "" : ",") + label->Name();
        }
        // Live labels form a "Tag:" prefix, comma-separated, before the content, e.g. "Tag:食費,外食
        // ランチ".
        return names.empty() ? entry->Content() : "Tag:" + names + " " + entry->Content();
    }
    case kColIncome:
    case kColExpense: {
        const bool income = column == kColIncome;
        const std::string& formula = income ? entry->IncomeFormula() : entry->ExpenseFormula();
        // A typed formula takes precedence over the amount and is edited as typed.
        if (!formula.empty())
            return formula;
        Amount amount = income ? entry->IncomeAmount() : entry->ExpenseAmount();
        if (amount == 0)
            return {};
        // Typed without a decimal point, amounts count in minor units.
        if (m_book.Options().UseDecimalPoint && entry->Currency()) {
            // The amount is multiplied by 10 once for each of the currency's digits, so with two
            // digits 1250 becomes 125000 before FormatAmount.
            for (int i = 0; i < entry->Currency()->Digits(); ++i)
                amount = SaturatingMul(amount, 10);
        }
        return FormatAmount(amount);
    }
    case kColClassification:
        // The classification editor starts from the displayed name with the mini HTML removed.
        return MiniHtmlPlainText(Text(row, column));
    case kColAccount:
        if (entry->Card())
            return "★" + entry->Card()->Name();
        return entry->Account() ? entry->Account()->Name() : std::string();
    default:
        return {};
    }
}

} // namespace orza
