/*
 * Turns a search query into an ordered hit list, and then into the rows of the search window's
 * table. RunSearch parses and normalises the keywords once and walks the book month by month. It
 * filters each entry by period, import moment, account or card, tags, keywords and classification,
 * and passes each survivor to TRetrieveResult::Add. Add keeps per-currency totals and, between
 * BeginBatch and EndBatch, only collects hits for one stable sort at the end. RetrieveRows then
 * reads the result's ordered Items and Total, with the book, to build escaped HTML cells,
 * backgrounds, tag names and receipt hints, followed by one total row per account currency.
 */
#include "reports/Search.h"

#include "core/CreditKind.h"
#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "core/text/KanaWidth.h"
#include "reports/ReportMoney.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_set>

namespace orza {

namespace {

// Backgrounds as 0xRRGGBB, in order: total rows, the description cell of receipt members, and the
// cells of receipt headers.
constexpr int kTotalsBackground = 0xFFFFCC;
constexpr int kMemberBackground = 0xFFEEEE;
constexpr int kHeaderBackground = 0xFFDDDD;

// Every byte up to and including the space counts as blank, control characters too. The unsigned
// cast keeps UTF-8 bytes (0x80 and up) from reading as negative, and so as blank.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Escapes the four characters that could break the cell markup or a double-quoted attribute value.
// The single quote passes unchanged.
std::string EscapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

double DayStart(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// First and last day of the month, both inclusive. A 30-day month gives {first, first + 29},
// matching the inclusive from and to of a query.
std::pair<double, double> CalendarMonth(TYearMonth ym)
{
    const double first = MonthDayCount(ym.year, ym.month, 1);
    return {first, first + DaysInMonth(ym.year, ym.month) - 1};
}

// The whole year as an inclusive pair of day counts.
std::pair<double, double> CalendarYear(int year)
{
    return {DayStart(year, 1, 1), DayStart(year, 12, 31)};
}

// The moment cut to whole seconds.
double WholeSecond(double moment)
{
    // Day counts become seconds, are floored and are turned back into days. The 1e-6 nudge keeps a
    // moment held as 43199.9999999 s from falling to 43199 instead of 43200.
    return std::floor(moment * 86400.0 + 1e-6) / 86400.0;
}

} // namespace

std::string NormalizeSearchText(std::string_view text)
{
    // Lower-casing runs after the width conversion, so letters that came from full width are
    // lowered too. Bytes outside A to Z, multibyte sequences included, are left alone.
    std::string out = ToHalfWidth(ToHiragana(text));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> ParseKeywords(std::string_view raw)
{
    // Only blanks of the raw text are trimmed here. The tokenizer below skips any blanks left
    // after normalising.
    std::size_t b = 0;
    std::size_t e = raw.size();
    while (b < e && IsBlank(raw[b]))
        ++b;
    while (e > b && IsBlank(raw[e - 1]))
        --e;
    // Normalising before splitting makes "OR" the same operator token as "or", and makes keywords
    // compare caselessly against shop and content normalised the same way.
    const std::string text = NormalizeSearchText(raw.substr(b, e - b));

    std::vector<std::string> tokens;
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && IsBlank(text[p]))
        ++p;
    while (p < n) {
        std::string token;
        // A quote opens a quoted token only at a token's start. Inside it, two quotes yield one
        // and a single quote closes it, so "a ""b""" gives a "b". An unclosed quote runs to the
        // end of the text.
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        token += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                token += text[p++];
            }
        } else {
            // An unquoted token runs to the next blank or comma. A quote inside it stays literal,
            // and text right after a closing quote, as in "a"b, starts a new token.
            const std::size_t start = p;
            while (p < n && !IsBlank(text[p]) && text[p] != ',')
                ++p;
            token.assign(text, start, p - start);
        }
        tokens.push_back(std::move(token));
        while (p < n && IsBlank(text[p]))
            ++p;
        // One comma and the blanks around it separate tokens. A comma as the last character pushes
        // an empty token, since no further pass would create one: "foo," gives foo and an empty
        // token. Between two commas, "a,,b", the unquoted branch stops at once and yields the
        // empty token itself.
        if (p < n && text[p] == ',') {
            if (p + 1 == n)
                tokens.emplace_back();
            ++p;
            while (p < n && IsBlank(text[p]))
                ++p;
        }
    }
    return tokens;
}

bool KeywordsEmpty(const std::vector<std::string>& tokens)
{
    // True for an empty list as well. An empty token is not "or", so it keeps the search on; an
    // empty word is found at position 0 of any text, so it matches every entry.
    return std::all_of(tokens.begin(), tokens.end(), [](const std::string& t) { return t == "or"; });
}

bool MatchKeywords(const std::vector<std::string>& tokens, std::string_view shop, std::string_view content,
                   SearchIn searchIn)
{
    // Tokens are read left to right. A token that fails with no "or" after it makes the whole test
    // false at once. A token followed by "or" stores its result in orSatisfied and lets the next
    // alternative decide. Trace "a or b c": with a true, b is skipped and c decides; with a false,
    // b is tested and a false b returns false.
    bool skipNext = false;
    bool orSatisfied = false;
    bool matched = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (skipNext && orSatisfied) {
            // An alternative after "or" is not tested once an earlier one matched.
            skipNext = false;
            continue;
        }
        if (token == "or") {
            skipNext = true;
            continue;
        }
        skipNext = false;
        // A lone "-" leaves an empty word, which every text contains, so negated it never matches.
        const bool negated = !token.empty() && token[0] == '-';
        const std::string_view word = negated ? std::string_view(token).substr(1) : std::string_view(token);
        // UTF-8 needs no care here: a valid sequence never matches from the
        // middle of another character.
        matched = (searchIn != SearchIn::Content && shop.find(word) != std::string_view::npos) ||
                  (searchIn != SearchIn::Shop && content.find(word) != std::string_view::npos);
        if (negated)
            matched = !matched;
        // A token followed by "or" never returns false on its own, even as the last word before a
        // trailing "or".
        const bool nextIsOr = i + 1 < tokens.size() && tokens[i + 1] == "or";
        if (nextIsOr)
            orSatisfied = matched;
        if (!matched && !nextIsOr)
            return false;
    }
    // The last tested token's result. A list of only "or" leaves it false, but RunSearch does not
    // call this function when KeywordsEmpty holds.
    return matched;
}

// ---- TRetrieveResult -----------------------------------------------------

TRetrieveResult::TRetrieveResult(TORZA_Book& book) : m_book(book), m_total(&book.Currencies()) {}

// The sort mode and the bundle flag survive, so RunSearch sets them after clearing.
void TRetrieveResult::Clear()
{
    m_items.clear();
    m_hits.clear();
    m_headers.clear();
    m_total.Clear();
}

void TRetrieveResult::SetMode(SortKind sort, bool bundle)
{
    m_sort = sort;
    m_bundle = bundle;
}

// A strict weak order on the chosen key. A SortKind outside the listed values makes every pair
// equal, so hits keep the order in which they were added.
bool TRetrieveResult::Before(const Hit& a, const Hit& b) const
{
    switch (m_sort) {
    case SortKind::DateAscending:
        return a.entry->Date() < b.entry->Date();
    case SortKind::DateDescending:
        return a.entry->Date() > b.entry->Date();
    case SortKind::ExpenseAscending:
        return a.expense < b.expense;
    case SortKind::ExpenseDescending:
        return a.expense > b.expense;
    case SortKind::IncomeAscending:
        return a.income < b.income;
    case SortKind::IncomeDescending:
        return a.income > b.income;
    }
    return false;
}

void TRetrieveResult::Add(TORZA_Item* entry, bool swap, bool includeNonAnalysed)
{
    if (!entry)
        return;
    // The hit holds the amounts as shown: with swap, expense and income trade places before
    // ordering and totalling.
    const Hit hit{entry, swap ? entry->IncomeAmount() : entry->ExpenseAmount(),
                  swap ? entry->ExpenseAmount() : entry->IncomeAmount()};
    // In bundle mode a receipt member is neither listed nor totalled, so only its receipt row
    // carries it.
    if (m_bundle && entry->IsGroupMember())
        return;
    const bool byExpense = m_sort == SortKind::ExpenseAscending || m_sort == SortKind::ExpenseDescending;
    const bool byIncome = m_sort == SortKind::IncomeAscending || m_sort == SortKind::IncomeDescending;
    // Amount orders list only one-sided entries. Under an expense order, expense 500 with income 0
    // is kept, expense 500 with income 100 is dropped, and so is any expense of 0. Because this
    // check runs before totalling, dropped entries add nothing to the totals.
    if (byExpense && !(hit.expense != 0 && hit.income <= 0))
        return;
    if (byIncome && !(hit.income != 0 && hit.expense <= 0))
        return;

    const TORZA_Currency* currency = entry->Currency();
    // An entry without a currency is totalled under code -1.
    const int code = currency ? currency->NumericCode() : -1;
    // A member whose receipt is already listed was counted with it.
    const bool covered = entry->IsGroupMember() && m_headers.count(-entry->GroupId()) > 0;
    const TORZA_Classification* classification =
        entry->ClassificationId() >= 0 ? m_book.Classifications().FindById(entry->ClassificationId()) : nullptr;
    // With includeNonAnalysed, every uncovered hit counts. Otherwise entries with a SettleCard
    // never count, and uncovered entries count only when they are unclassified or their
    // classification is an analysis target. A covered member in a non-analysed classification is
    // subtracted, taking it back out of the receipt counted before it.
    if (includeNonAnalysed) {
        if (!covered)
            m_total.AddBoth(code, hit.expense, hit.income);
    } else if (!entry->SettleCard()) {
        const bool analysed = !classification || classification->EffectiveAnalysisTarget();
        if (!covered && analysed)
            m_total.AddBoth(code, hit.expense, hit.income);
        else if (covered && classification && !analysed)
            m_total.AddBoth(code, SaturatingNeg(hit.expense), SaturatingNeg(hit.income));
    }
    if (entry->IsGroupHeader())
        m_headers.insert(entry->GroupId());

    // In batch mode hits are only appended. m_items is left untouched until EndBatch rebuilds it,
    // so Items() is stale in between.
    if (m_batch) {
        m_hits.push_back(hit);
        return;
    }
    // Before the first listed hit whose key comes after its own: equal keys
    // keep the order in which they were found.
    const auto position = std::upper_bound(m_hits.begin(), m_hits.end(), hit,
                                           [this](const Hit& a, const Hit& b) { return Before(a, b); });
    m_items.insert(m_items.begin() + (position - m_hits.begin()), entry);
    m_hits.insert(position, hit);
}

void TRetrieveResult::BeginBatch()
{
    m_batch = true;
}

void TRetrieveResult::EndBatch()
{
    m_batch = false;
    // The same order as adding one at a time, without moving the list for
    // every hit.
    std::stable_sort(m_hits.begin(), m_hits.end(), [this](const Hit& a, const Hit& b) { return Before(a, b); });
    // m_items is rebuilt from m_hits, which holds every hit, including any added before
    // BeginBatch.
    m_items.clear();
    m_items.reserve(m_hits.size());
    for (const Hit& hit : m_hits)
        m_items.push_back(hit.entry);
}

// Removes every occurrence from both vectors so they stay aligned. The totals and the receipt set
// are left as they were.
void TRetrieveResult::Forget(const TORZA_Item* entry)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), entry), m_items.end());
    m_hits.erase(std::remove_if(m_hits.begin(), m_hits.end(), [entry](const Hit& h) { return h.entry == entry; }),
                 m_hits.end());
}

// ---- the search ----------------------------------------------------------

void RunSearch(TORZA_Book& book, const SearchQuery& query, TRetrieveResult& result)
{
    result.Clear();
    result.SetMode(query.sort, query.bundle);
    const std::vector<std::string> tokens = ParseKeywords(query.keywords);
    const bool noKeywords = KeywordsEmpty(tokens);

    // The start month is the one the book returns after the month before query.from. With none,
    // the result stays cleared and EndBatch is never reached.
    TORZA_Month* first = book.NextMonthWithObject(YearMonthOfDay(query.from).Previous());
    if (!first)
        return;
    const TYearMonth start{first->Year(), first->Month()};
    book.RecalcMonth(start);
    // The walk ends at the book's working end or at query.to's month, whichever comes first.
    TYearMonth end = book.WorkingEnd();
    if (const TYearMonth last = YearMonthOfDay(query.to); last < end)
        end = last; // later months hold no entry of the period

    std::set<int> chosen(query.classificationIds.begin(), query.classificationIds.end());
    TORZA_Classifications& table = book.Classifications();
    // Matches when the classification or any of its ancestors was chosen, so choosing a parent
    // takes in its whole subtree.
    auto inChosen = [&](const TORZA_Classification& c) {
        if (chosen.count(c.Id()))
            return true;
        for (const TORZA_Classification* p = c.Parent(); p; p = p->Parent())
            if (chosen.count(p->Id()))
                return true;
        return false;
    };
    // Shops and descriptions repeat a lot; each distinct text is normalised once.
    std::unordered_map<std::string, std::string> normalised;
    // Returns a reference into the map. unordered_map element references stay valid across later
    // insertions and rehashes, so both references handed to MatchKeywords together remain good.
    auto norm = [&normalised](const std::string& text) -> const std::string& {
        auto it = normalised.find(text);
        if (it == normalised.end())
            it = normalised.emplace(text, NormalizeSearchText(text)).first;
        return it->second;
    };
    // Listed import moments are whole seconds, so the window [importMoment, importMoment + 1 s)
    // catches every entry of that import, for example one stamped 0.4 s after the listed moment.
    const double momentEnd = query.importMoment + 1.0 / 86400.0;

    result.BeginBatch();
    for (TYearMonth ym = start; ym <= end; ym = ym.Next()) {
        TORZA_Month* month = book.GetMonth(ym, false, false);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (query.noClassificationOnly && entry->ClassificationId() >= 0)
                continue;
            // An import filter whose moment is 0 or less filters nothing.
            if (query.importedOnly && query.importMoment > 0 &&
                !(entry->ImportNew() && query.importMoment <= entry->ImportedAt() && entry->ImportedAt() < momentEnd))
                continue;
            if (entry->Date() < query.from || entry->Date() > query.to)
                continue;
            if (query.account && entry->Account() != query.account)
                continue;
            // A card filter keeps both entries bought with the card and entries that settle it.
            if (query.card && entry->Card() != query.card && entry->SettleCard() != query.card)
                continue;
            if (entry->IsInstallmentLine())
                continue;
            bool hasTags = true;
            // Every listed tag must be on the entry. An empty list keeps every entry.
            for (int id : query.labelIds) {
                const auto& labels = entry->Labels().Items();
                if (std::none_of(labels.begin(), labels.end(),
                                 [id](const TORZA_Label* l) { return l && l->LabelId() == id; })) {
                    hasTags = false;
                    break;
                }
            }
            if (!hasTags)
                continue;
            bool matched = false;
            if (!noKeywords)
                matched = MatchKeywords(tokens, norm(entry->Shop()), norm(entry->Content()), query.searchIn);
            // With unclassified-only, keywords alone decide. With classifications chosen, the
            // classification test replaces a keyword match, and it also applies when there are no
            // keywords. Without either restriction, an absent keyword list matches every entry.
            if (query.noClassificationOnly) {
                if (noKeywords)
                    matched = true;
            } else if ((matched || noKeywords) && !chosen.empty()) {
                const TORZA_Classification* c =
                    entry->ClassificationId() >= 0 ? table.FindById(entry->ClassificationId()) : nullptr;
                matched = c && inChosen(*c);
            } else if (noKeywords) {
                matched = true;
            }
            // Drops matches whose classification exists and is not an analysis target.
            // Unclassified entries stay.
            if (query.analysedOnly && matched && entry->ClassificationId() >= 0) {
                const TORZA_Classification* c = table.FindById(entry->ClassificationId());
                if (c && !c->EffectiveAnalysisTarget())
                    matched = false;
            }
            if (matched)
                result.Add(entry, query.card && entry->SettleCard() == query.card, query.includeNonAnalysed);
        }
    }
    result.EndBatch();
}

// ---- periods and import moments ------------------------------------------

std::pair<double, double> QuickPickPeriod(TORZA_Book& book, QuickPick pick, double currentFrom, double currentTo,
                                          bool followClosing)
{
    const double today = book.Today();
    switch (pick) {
    case QuickPick::All: {
        const TYearMonth first = book.WorkingStart();
        const TYearMonth last = book.WorkingEnd();
        // With no working range, the link falls back to today's calendar month.
        if (!first.IsSet() || !last.IsSet())
            return CalendarMonth(YearMonthOfDay(today));
        return {CalendarMonth(first).first, CalendarMonth(last).second};
    }
    case QuickPick::PrevMonth:
        // Month links step from the current period. The day before currentFrom, or the day after
        // currentTo, falls in the neighbouring calendar month, or with followClosing in the
        // neighbouring accounting period as the book reckons it.
        return followClosing ? book.AccountingPeriod(book.PeriodOf(currentFrom - 1))
                             : CalendarMonth(YearMonthOfDay(currentFrom).Previous());
    case QuickPick::ThisMonth:
        return followClosing ? book.AccountingPeriod(book.PeriodOf(today)) : CalendarMonth(YearMonthOfDay(today));
    case QuickPick::NextMonth:
        return followClosing ? book.AccountingPeriod(book.PeriodOf(currentTo + 1))
                             : CalendarMonth(YearMonthOfDay(currentTo).Next());
    case QuickPick::PrevYear:
        return CalendarYear(YearMonthOfDay(currentFrom).year - 1);
    case QuickPick::ThisYear:
        return CalendarYear(YearMonthOfDay(today).year);
    // Both the previous and the next year count from currentFrom's year, while the This links
    // count from today.
    case QuickPick::NextYear:
        return CalendarYear(YearMonthOfDay(currentFrom).year + 1);
    }
    // A pick outside the listed values keeps the current period.
    return {currentFrom, currentTo};
}

std::vector<double> ImportMoments(TORZA_Book& book)
{
    std::set<double> moments;
    const TYearMonth first = book.WorkingStart();
    const TYearMonth last = book.WorkingEnd();
    // The IsSet test inside the loop condition makes an unset working range yield an empty list.
    for (TYearMonth ym = first; first.IsSet() && ym <= last; ym = ym.Next()) {
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (const TORZA_Item* entry : month->Items())
            if (entry->ImportNew())
                moments.insert(WholeSecond(entry->ImportedAt()));
    }
    return std::vector<double>(moments.rbegin(), moments.rend());
}

std::string FormatImportMoment(double moment)
{
    const DateTimeParts t = SplitDayCount(moment);
    char text[40];
    // Every field is printed zero-padded, for example hour 9 as 09, in the layout
    // ParseImportMoment reads back.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

double ParseImportMoment(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const std::string copy(text);
    // Any text that does not yield six numbers, or has a field out of range, gives 0, which
    // RunSearch treats as no import filter. The year itself is not range-checked.
    if (std::sscanf(copy.c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6 || mo < 1 || mo > 12 ||
        d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return 0;
    // The time adds its fraction of a day: 1:30:00 adds 5400 / 86400 = 0.0625.
    return MonthDayCount(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

std::string FormatDateSlashes(double day)
{
    const DateTimeParts d = SplitDayCount(day);
    // No zero padding, unlike FormatImportMoment.
    return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

// ---- the table -----------------------------------------------------------

std::string RetrieveHeading(int column, bool cardChosen)
{
    static const char* const kCaptions[kRetColumnCount] = {"日付", "お店", "内容", "収入", "支出",
                                                           "費目", "口座", "残高", "カード残高", "リボ残高"};
    // Only the income column carries markup. In a card's statement it takes the repayment caption.
    if (column == kRetIncome)
        return cardChosen ? "<P align=\"center\">返済</p>" : "<P align=\"center\">収入</p>";
    // A column out of range gives an empty caption.
    return column >= 0 && column < kRetColumnCount ? kCaptions[column] : "";
}

namespace {

// Builds the small coloured tag put before a description. Repayment roles get fixed labels. A
// purchase with a card is labelled as revolving, by its instalment count (3 gives [3回払い]) or as a
// single payment. A purchase with ShiftMonths above 0 also gets a highlighted background. Any
// other role, or a purchase without a card, gives an empty string.
std::string CardPrefix(const TORZA_Item& entry)
{
    std::string prefix;
    switch (entry.CreditRole()) {
    case CreditKind::RevolvingAutoPayment:
        prefix = "[リボ自動返済]";
        break;
    case CreditKind::RevolvingRepayment:
        prefix = "[リボ任意返済]";
        break;
    case CreditKind::CardRepayment:
        prefix = "[カード任意返済]";
        break;
    case CreditKind::SettledPurchase:
    case CreditKind::PendingPurchase:
        if (!entry.Card())
            break;
        if (entry.Revolving())
            prefix = "[リボ]";
        else if (entry.InstallmentCount() > 0)
            prefix = "[" + std::to_string(entry.InstallmentCount()) + "回払い]";
        else
            prefix = "[一括]";
        if (entry.ShiftMonths() > 0)
            prefix = "<body bgcolor=\"#FFFF80\">" + prefix + "</body>";
        break;
    default:
        break;
    }
    if (prefix.empty())
        return prefix;
    return "<font size=\"9\" color=\"#00bb00\">" + prefix + "</font>";
}

} // namespace

std::vector<RetrieveRow> RetrieveRows(TORZA_Book& book, const TRetrieveResult& result,
                                      const TORZA_CreditCard* chosenCard)
{
    std::vector<RetrieveRow> rows;
    rows.reserve(result.Items().size() + 4);
    const TORZA_Currency* defaultCurrency = book.DefaultCurrency();
    const bool extraPaint = book.Options().ExtraPaintReceipt;
    for (TORZA_Item* entry : result.Items()) {
        RetrieveRow row;
        row.entry = entry;
        // The same swap rule as in RunSearch: the amounts of an entry that settles chosenCard
        // trade columns.
        const bool swap = chosenCard && entry->SettleCard() == chosenCard;
        const Amount e = swap ? entry->IncomeAmount() : entry->ExpenseAmount();
        const Amount i = swap ? entry->ExpenseAmount() : entry->IncomeAmount();
        const TORZA_Currency* currency = entry->Currency();
        row.cells[kRetDate] = FormatDateSlashes(entry->Date());
        row.cells[kRetShop] = EscapeHtml(entry->Shop());

        std::string content;
        // Undated entries and LumpSumPayment lines get no card tag.
        if (entry->Date() > 0 && entry->CreditRole() != CreditKind::LumpSumPayment)
            content = CardPrefix(*entry);
        content += EscapeHtml(entry->Content());
        std::string tags;
        // Each tag link carries the escaped name in its href. tagNames keeps the raw names in link
        // order, skipping null and deleted labels, for OnTagClicked.
        for (const TORZA_Label* label : entry->Labels().Items()) {
            if (!label || label->Deleted())
                continue;
            if (!tags.empty())
                tags += ",";
            const std::string name = EscapeHtml(label->Name());
            tags += "<font size=\"9\"><a href=\"タグメニューを表示:" + name + "\">" + name + "</a></font>";
            row.tagNames.push_back(label->Name());
        }
        row.cells[kRetContent] = tags.empty() ? content : tags + "-" + content;
        row.cells[kRetIncome] = MoneyTextOrBlank(i, currency, defaultCurrency);
        row.cells[kRetExpense] = MoneyTextOrBlank(e, currency, defaultCurrency);
        if (entry->ClassificationId() >= 0)
            if (const TORZA_Classification* c = book.Classifications().FindById(entry->ClassificationId()))
                row.cells[kRetClassification] = EscapeHtml(c->Name());
        // A card, shown with a star, takes the account column ahead of an account.
        if (entry->Card())
            row.cells[kRetAccount] = EscapeHtml("★" + entry->Card()->Name());
        else if (entry->Account())
            row.cells[kRetAccount] = EscapeHtml(entry->Account()->Name());
        // Balances show only for account entries without a card. An entry whose running balance
        // holds nothing shows the placeholder XXXXX.
        if (entry->Account() && !entry->Card()) {
            row.cells[kRetBalance] = entry->RunningBalance().Count() == 0
                                         ? std::string("XXXXX")
                                         : MoneyText(entry->RunningBalance().Net(currency ? currency->NumericCode() : -1),
                                                     currency, defaultCurrency);
        }
        if (entry->SettleCard() || entry->Card()) {
            // The chosen card comes first, then the card the entry settles, then the card it was
            // bought with.
            const TORZA_CreditCard* card =
                chosenCard ? chosenCard : entry->SettleCard() ? entry->SettleCard() : entry->Card();
            TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
            TORZA_AssocArrayOrzaMoney final(&book.Currencies());
            // Balances are taken on the entry's own date, and only the final ones are read.
            book.BalancesBetween(entry, initial, final, entry->Date(), entry->Date());
            // The card's figures are read in its settlement account's currency, or in the default
            // currency when the card has no settlement account.
            const TORZA_Currency* cardCurrency =
                card->SettlementAccount() ? card->SettlementAccount()->AccountCurrency() : defaultCurrency;
            const int code = cardCurrency ? cardCurrency->NumericCode() : -1;
            const TORZA_IntlMoney* all = final.Find(CardKey(card->CardId()));
            const TORZA_IntlMoney* revolving = final.Find(RevolvingKey(card->CardId()));
            const Amount l = all ? all->Net(code) : 0;
            const Amount v = revolving ? revolving->Net(code) : 0;
            // The card balance excludes the revolving part: a total of 30000 with 12000 revolving
            // shows 18000 and 12000. A missing key counts as 0.
            row.cells[kRetCardBalance] = MoneyText(SaturatingSub(l, v), cardCurrency, defaultCurrency);
            row.cells[kRetRevolvingBalance] = MoneyText(v, cardCurrency, defaultCurrency);
        }
        if (entry->IsGroupMember()) {
            row.background[kRetContent] = kMemberBackground;
        } else if (entry->IsGroupHeader()) {
            row.background[kRetContent] = kHeaderBackground;
            // The receipt's hint lists its members one per line, each with date, classification
            // name (or a fixed text when it has none), content and expense.
            for (const TORZA_Item* member : book.GroupMembers(entry)) {
                const TORZA_Classification* c = book.Classifications().FindById(member->ClassificationId());
                if (!row.hint.empty())
                    row.hint += "\n";
                row.hint += FormatDateSlashes(member->Date()) + " [" + (c ? c->Name() : std::string("費目未定義")) +
                            "] " + member->Content() + " " +
                            MoneyTextWithMark(member->ExpenseAmount(), member->Currency());
            }
            // With the ExtraPaintReceipt option, the header's shop through expense cells, columns
            // 1 to 4, get the header background too.
            if (extraPaint)
                for (int c = kRetShop; c <= kRetExpense; ++c)
                    row.background[c] = kHeaderBackground;
        }
        rows.push_back(std::move(row));
    }

    // Total rows come one per distinct currency code among the accounts, sorted by code through
    // the map. Accounts without a currency add none, and the first currency seen keeps its code. A
    // row appears whether or not any hit used that currency.
    std::map<std::string, const TORZA_Currency*> codes;
    for (int a = 0; a < book.Accounts().Count(); ++a)
        if (const TORZA_Currency* currency = book.Accounts()[a].AccountCurrency())
            codes.emplace(currency->Code(), currency);
    for (const auto& [code, currency] : codes) {
        RetrieveRow row;
        row.cells[kRetContent] = "■合計(" + code + ")■";
        row.cells[kRetIncome] = MoneyText(result.Total().IncomeOf(*currency), currency, defaultCurrency);
        row.cells[kRetExpense] = MoneyText(result.Total().ExpenseOf(*currency), currency, defaultCurrency);
        for (int& background : row.background)
            background = kTotalsBackground;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace orza
