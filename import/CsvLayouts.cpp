// The CSV layouts of banks, card companies, an aggregation service and
// household programs, and the あぐりっぱ export file.

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "import/ImportText.h"
#include "import/StatementParsers.h"
#include "import/UOrzaImport.h"

#include <cstdio>
#include <map>
#include <optional>

namespace orza {

namespace {

// Numbers records of the same day (and source, where a layout says so).
class DayCounter {
public:
    // Returns "00" for the first record of a date and source, then "01", "02"… while both repeat
    // in a row. Any change resets the count, so a date that returns after another restarts at
    // "00".
    std::string Next(double date, std::string_view source = {})
    {
        if (date != m_date || source != m_source)
            m_count = 0;
        else
            ++m_count;
        m_date = date;
        m_source = std::string(source);
        char text[16];
        // At least two digits; past 99 the text grows to three.
        std::snprintf(text, sizeof text, "%.2d", m_count);
        return text;
    }

private:
    double m_date = -1;
    std::string m_source;
    int m_count = 0;
};

std::string LineNote(std::size_t index)
{
    return std::to_string(index + 1) + "行目の金額が大きすぎるため、読み込みませんでした。";
}

// The amount of a text, 0 when it is not a number; false (with a note naming
// the line) when it is beyond what an amount can hold.
bool AmountOf(TORZA_ImportDoc& doc, std::string_view text, std::size_t lineIndex, Amount& out)
{
    const AmountText read = ReadAmountText(text);
    // On TooLarge, out is left unchanged and the caller skips the line.
    if (read.status == AmountRead::TooLarge) {
        doc.AddNote(LineNote(lineIndex));
        return false;
    }
    out = read.value;
    return true;
}

void SetSigned(TORZA_Item& item, Amount value)
{
    // Zero counts as income.
    if (value >= 0)
        item.SetIncomeAmount(value);
    else
        item.SetExpenseAmount(SaturatingNeg(value));
}

// "yyyymmdd".
std::optional<double> CompactDate(std::string_view text)
{
    text = TrimBlanks(text);
    // Exactly eight characters after trimming, split 4-2-2; whether the day fits the month is left
    // to DateOf.
    if (text.size() != 8)
        return std::nullopt;
    const auto year = ParseSmallInt(text.substr(0, 4));
    const auto month = ParseSmallInt(text.substr(4, 2));
    const auto day = ParseSmallInt(text.substr(6, 2));
    if (!year || !month || !day)
        return std::nullopt;
    return DateOf(*year, *month, *day);
}

// Year, month and day taken from fixed positions of the text (1-based).
std::optional<double> PositionalDate(std::string_view text, std::size_t yearAt, std::size_t monthAt,
                                     std::size_t dayAt, std::size_t yearLength = 4)
{
    // Positions count Shift_JIS bytes through SjisBytes, and the month and day are always two
    // long. The Citi layout passes 7, 1, 4 for "mm/dd/yyyy".
    const auto year = ParseSmallInt(SjisBytes(text, yearAt, yearLength));
    const auto month = ParseSmallInt(SjisBytes(text, monthAt, 2));
    const auto day = ParseSmallInt(SjisBytes(text, dayAt, 2));
    if (!year || !month || !day)
        return std::nullopt;
    return DateOf(*year, *month, *day);
}

std::string DropLeadingYen(std::string_view text)
{
    // A backslash is one byte, "¥" two and "￥" three in UTF-8, which sets how much is removed;
    // commas go afterwards.
    if (text.starts_with("\\"))
        text.remove_prefix(1);
    else if (text.starts_with("¥") || text.starts_with("￥"))
        text.remove_prefix(text.starts_with("¥") ? 2 : 3);
    return WithoutCommas(text);
}

std::vector<std::string> TrimmedFields(std::string_view line)
{
    std::vector<std::string> fields = SplitCsvLine(line);
    for (std::string& field : fields)
        field = std::string(TrimBlanks(field));
    return fields;
}

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Only spaces separate words; tabs stay inside them.
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ')
            ++pos;
        if (pos > start)
            words.emplace_back(text.substr(start, pos - start));
    }
    return words;
}

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    // An empty from is ignored, since find would match it at position 0.
    if (from.empty())
        return;
    const auto at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

// From the n-th character (1-based) on.
std::string FromChar(std::string_view text, std::size_t n)
{
    // n of 0 or past the end gives empty text; "ABCDEF" with n 3 gives "CDEF".
    return n >= 1 && n <= text.size() ? std::string(text.substr(n - 1)) : std::string();
}

// A signed integer of at most 18 digits; 0 when it is not one.
long long IntegerOr0(std::string_view text)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Eighteen digits always fit in a long long, so no overflow check is needed; "-12" gives -12,
    // "+7" gives 7, and "1a" or more than 18 digits give 0.
    if (text.empty() || text.size() > 18)
        return 0;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// A 32-bit integer as the old layouts read it; 0 when not one.
long long Int32Or0(std::string_view text)
{
    const long long value = IntegerOr0(text);
    // Values outside the 32-bit range become 0 rather than wrapping.
    return value >= -2147483648LL && value <= 2147483647LL ? value : 0;
}

} // namespace

// Rewrites Citibank descriptions: the first matching phrase sets the shop s and the content d.
// Offsets count characters of the description: "DOMESTIC TRANS FROM " is 20 long, so the sender
// starts at 21. When nothing matches, s stays empty, so the shop is cleared and the content kept.
void ApplyEnglishDescriptionRules(ImportRecord& record)
{
    TORZA_Item& item = *record.item;
    std::string d = item.Content();
    std::string s;
    auto has = [&d](std::string_view part) { return d.find(part) != std::string::npos; };
    if (has("DOMESTIC TRANS FROM")) {
        s = FromChar(d, 21);
        d = "振込み";
    } else if (has("BILL PAYMENT TO")) {
        s = FromChar(d, 17);
        d = "支払い";
        const std::vector<std::string> words = Words(s);
        // The first word after the prefix becomes the payee, and the remaining words are added to
        // the content.
        if (words.size() > 1) {
            s = words[0];
            for (std::size_t i = 1; i < words.size(); ++i)
                d += " " + words[i];
        }
        ReplaceFirst(d, "J-DEBIT PURCHASE", "デビット支払い");
        // Drops the payee from the content where it still appears followed by a space.
        ReplaceFirst(d, s + " ", "");
    } else if (has("OTHER ATM USAGE")) {
        s = FromChar(d, 17);
        d = "他行ATM引出し " + s;
        s = "CITIBANK(ATM)";
    } else if (has("ATM USAGE") || has("ATM WITHDRAW")) {
        s = FromChar(d, 11);
        d = "ATM引出し " + s;
        s = "CITIBANK(ATM)";
    } else if (has("J-DEBIT PURCHASE")) {
        const std::vector<std::string> words = Words(d);
        // The sixth word is the shop only when there are at least seven words.
        if (words.size() > 6)
            s = words[5];
        ReplaceFirst(d, "J-DEBIT PURCHASE", "デビット支払い");
        if (!s.empty())
            ReplaceFirst(d, s + " ", "");
    } else if (has("LOCAL WTAX")) {
        s = "CITIBANK";
        d = "地方税";
    } else if (has("NAT TAX")) {
        s = "CITIBANK";
        d = "国税";
    } else if (has("INTEREST EARNED")) {
        s = "CITIBANK";
        d = "利息";
    } else if (has("ATM SERVICE CHARGE") || has("ATM CHARGE")) {
        s = "CITIBANK(ATM)";
        d = "ATM手数料";
    } else if (has("ATM FEE REIMBURSE")) {
        s = "CITIBANK(ATM)";
        d = "ATM手数料還元";
        // The reimbursement arrives as income and is stored as a negative expense of the same
        // size: income 200 becomes expense -200 and income 0.
        item.SetExpenseAmount(SaturatingNeg(item.IncomeAmount()));
        item.SetIncomeAmount(0);
    }
    item.SetShop(s);
    item.SetContent(d);
}

// ---- あぐりっぱ ----------------------------------------------------------------

bool ParseAgurippa(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    // Compares the line's start with marker, upper-casing only the line's a–z, so marker must be
    // upper case.
    auto upperStarts = [](std::string_view line, std::string_view marker) {
        if (line.size() < marker.size())
            return false;
        for (std::size_t i = 0; i < marker.size(); ++i) {
            char c = line[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != marker[i])
                return false;
        }
        return true;
    };
    std::size_t i = 0;
    const std::size_t n = lines.size();
    while (i < n) {
        // Each block runs from a "<START_CP_" line to an "<END_CP_" line or the end; lines outside
        // blocks are ignored.
        while (i < n && !upperStarts(lines[i], "<START_CP_"))
            ++i;
        if (i >= n)
            break;
        ++i;
        auto atEnd = [&] { return i >= n || upperStarts(lines[i], "<END_CP_"); };
        std::string bank, branch, account;
        Amount balance = 0;
        // Header lines are consumed until one gives a bank or branch; its fourth field is a whole
        // number scaled by kAmountScale, and 0 when missing or not a number.
        while (!atEnd() && bank.empty() && branch.empty()) {
            const std::vector<std::string> f = SplitCsvLine(lines[i]);
            bank = f.size() > 0 ? f[0] : std::string();
            branch = f.size() > 1 ? f[1] : std::string();
            account = f.size() > 2 ? f[2] : std::string();
            balance = f.size() >= 4 ? SaturatingMul(IntegerOr0(f[3]), kAmountScale) : 0;
            ++i;
        }
        // Branch "0" with account "JPY" is stored as ゆうちょ, with the bank field as the account and
        // "-" as the branch.
        if (branch == "0" && account == "JPY") {
            account = bank;
            branch = "-";
            bank = "ゆうちょ";
        }
        const std::size_t first = doc.Records().size();
        for (; !atEnd(); ++i) {
            const std::vector<std::string> f = SplitCsvLine(lines[i]);
            if (f.size() < 8)
                continue;
            const std::optional<double> date = ParseSlashDate(f[0]);
            if (!date)
                continue;
            Amount income = 0;
            Amount expense = 0;
            if (!AmountOf(doc, f[2], i, income) || !AmountOf(doc, f[4], i, expense))
                continue;
            // The number comes from the first five Shift_JIS bytes of field 1 and is padded to
            // three digits; no number gives "000".
            const auto sequence = ParseSmallInt(SjisBytes(ToSjis(f[1]).bytes(), 1, 5));
            char number[16];
            std::snprintf(number, sizeof number, "%.3d", sequence.value_or(0));
            ImportRecord& record = doc.NewRecord();
            TORZA_Item& item = *record.item;
            item.SetDate(*date);
            item.SetContent(f[1]);
            item.SetIncomeAmount(income);
            item.SetExpenseAmount(expense);
            item.SetImportKey(account + DayCountText(*date) + number);
            record.sourceKey = bank + "-" + branch + "-" + account;
            if (bank == "シティバンク銀行")
                ApplyEnglishDescriptionRules(record);
        }
        // Balances are filled in only for the records this block added, starting at index first.
        if (doc.Records().size() > first) {
            // Newest first, as the statements list them.
            auto& records = doc.Records();
            const std::size_t end = records.size();
            // If the block's last record is not older than its first, the rows run oldest first
            // and are walked from the end, so the walk always goes from newest to oldest.
            const bool backward = records[end - 1].item->Date() >= records[first].item->Date();
            // The header balance belongs to the newest record; each older one gets the newer one's
            // balance minus its income plus its expense. Balance 5000 with newest income 1000
            // gives 4000 for the next.
            Amount current = balance;
            const TORZA_Item* previous = nullptr;
            for (std::size_t k = 0; k < end - first; ++k) {
                ImportRecord& record = records[backward ? end - 1 - k : first + k];
                if (previous)
                    current = SaturatingAdd(SaturatingSub(current, previous->IncomeAmount()),
                                            previous->ExpenseAmount());
                record.sourceBalance = current;
                previous = record.item.get();
            }
        }
    }
    return true;
}

// ---- bank and card layouts ------------------------------------------------------

bool ParseJnbCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        // Fields 0–2 date, 3–5 time, 6 number, 7 content, 8 expense, 9 income, 10 balance.
        if (f.size() != 11)
            continue;
        const auto year = ParseSmallInt(f[0]);
        const auto month = ParseSmallInt(f[1]);
        const auto day = ParseSmallInt(f[2]);
        if (!year || !month || !day || *year == 0 || *month == 0 || *day == 0)
            continue;
        const std::optional<double> date = DateOf(*year, *month, *day);
        if (!date)
            continue;
        Amount income = 0, expense = 0, balance = 0;
        if (!AmountOf(doc, f[9], i, income) || !AmountOf(doc, f[8], i, expense)
            || !AmountOf(doc, f[10], i, balance))
            continue;
        // Missing time parts count as 0; 10, 30, 0 gives 37800 seconds.
        const double seconds = static_cast<double>(ParseSmallInt(f[3]).value_or(0) * 3600
                                                   + ParseSmallInt(f[4]).value_or(0) * 60
                                                   + ParseSmallInt(f[5]).value_or(0));
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        item.SetContent(f[7]);
        item.SetIncomeAmount(income);
        item.SetExpenseAmount(expense);
        record.sourceBalance = balance;
        record.sourceKey = "JNBCSV";
        // The time is added to the date as a fraction of a day before it becomes text, and the row
        // number in field 6 ends the key.
        item.SetImportKey("JNB" + DayCountText(*date + seconds / 86400.0) + f[6]);
        made = true;
    }
    return made;
}

bool ParseEbkCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    DayCounter counter;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 3)
            continue;
        const std::optional<double> date = CompactDate(f[0]);
        if (!date)
            continue;
        Amount amount = 0, balance = 0;
        if (!AmountOf(doc, f[1], i, amount) || !AmountOf(doc, f[2], i, balance))
            continue;
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        item.SetContent(f[3]);
        // A positive amount is income and a negative one an expense.
        SetSigned(item, amount);
        record.sourceBalance = balance;
        record.sourceKey = "EBKCSV";
        item.SetImportKey("EBK" + DayCountText(*date) + counter.Next(*date));
        made = true;
    }
    return made;
}

bool ParseCitiCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    DayCounter counter;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 3)
            continue;
        const std::optional<double> date = PositionalDate(f[0], 7, 1, 4);
        if (!date)
            continue;
        Amount amount = 0;
        if (!AmountOf(doc, DropLeadingYen(f[2]), i, amount))
            continue;
        std::string number = f[3];
        // A number written as 'nnn' loses its first and last character, so "'1234'" gives "1234",
        // and a lone "'" becomes empty. Int32Or0 then gives "0" for anything that is not a number.
        if (number.starts_with("'"))
            number = number.size() >= 2 ? number.substr(1, number.size() - 2) : std::string();
        const std::string n = std::to_string(Int32Or0(number));
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        item.SetContent(CollapseBlanks(f[1]));
        SetSigned(item, amount);
        record.sourceKey = "Citi" + n;
        item.SetImportKey("Citi" + n + DayCountText(*date) + counter.Next(*date));
        ApplyEnglishDescriptionRules(record);
        made = true;
    }
    return made;
}

bool ParseSaisonCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    DayCounter counter;
    // The first five lines are headings.
    for (std::size_t i = 5; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 5)
            continue;
        // "yyyy/mm/dd" read by position: year at 1, month at 6, day at 9.
        const std::optional<double> date = PositionalDate(f[0], 1, 6, 9);
        if (!date)
            continue;
        Amount expense = 0;
        if (!AmountOf(doc, f[5], i, expense))
            continue;
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        std::string content;
        if (f.size() > 6 && !f[6].empty())
            content = f[6] + " ";
        // Optional field 6 and a space, then field 2, then the use date from field 0 in
        // parentheses.
        item.SetContent(content + f[2] + "(" + f[0] + "利用分)");
        item.SetShop(f[1]);
        item.SetExpenseAmount(expense);
        record.sourceKey = "SAISONCSV";
        item.SetImportKey("SAISON" + DayCountText(*date) + counter.Next(*date));
        made = true;
    }
    return made;
}

namespace {

// SBI and UFJ: read from the bottom up, amounts without commas.
bool ParseBottomUp(TORZA_ImportDoc& doc, const std::vector<std::string>& lines, bool sbi)
{
    bool made = false;
    DayCounter counter;
    for (std::size_t i = lines.size(); i-- > 1;) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 5)
            continue;
        const std::optional<double> date = ParseSlashDate(f[0]);
        if (!date)
            continue;
        Amount income = 0, expense = 0, balance = 0;
        // SBI: 2 expense, 3 income, 4 balance, 5 note. UFJ: 2 shop, 3 expense, 4 income, 5
        // balance.
        const std::string& incomeText = sbi ? f[3] : f[4];
        const std::string& expenseText = sbi ? f[2] : f[3];
        const std::string& balanceText = sbi ? f[4] : f[5];
        if (!AmountOf(doc, WithoutCommas(incomeText), i, income)
            || !AmountOf(doc, WithoutCommas(expenseText), i, expense)
            || !AmountOf(doc, WithoutCommas(balanceText), i, balance))
            continue;
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        if (sbi) {
            // An SBI note of "-" is left out.
            item.SetContent(f[5] == "-" ? f[1] : f[1] + "(" + f[5] + ")");
        } else {
            item.SetContent(f[1]);
            item.SetShop(f[2]);
        }
        item.SetIncomeAmount(income);
        item.SetExpenseAmount(expense);
        record.sourceBalance = balance;
        record.sourceKey = sbi ? "SBICSV" : "UFJCSV";
        item.SetImportKey((sbi ? "SBI" : "UFJ") + DayCountText(*date) + counter.Next(*date));
        made = true;
    }
    return made;
}

} // namespace

bool ParseSbiCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    return ParseBottomUp(doc, lines, true);
}

bool ParseUfjCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    return ParseBottomUp(doc, lines, false);
}

// ---- household programs -----------------------------------------------------------

bool ParseCodedHouseholdCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    TORZA_Classifications& classes = doc.Book().Classifications();
    // The first five lines are headings.
    for (std::size_t i = 5; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 6)
            continue;
        const std::optional<double> date = CompactDate(f[0]);
        if (!date)
            continue;
        Amount income = 0, expense = 0;
        if (!AmountOf(doc, f[4], i, income) || !AmountOf(doc, f[5], i, expense))
            continue;
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        // A name in field 1 that suggests a classification becomes the content; otherwise it is
        // the shop, and the path in field 3, when given, is found or created and marked as an
        // analysis target.
        if (TORZA_Classification* suggested = classes.Suggest(f[1])) {
            item.SetContent(f[1]);
            item.SetClassificationId(suggested->Id());
        } else {
            item.SetShop(f[1]);
            if (!f[3].empty()) {
                TORZA_Classification& node = classes.FindOrCreatePath(f[3]);
                node.SetAnalysisTarget(true);
                item.SetClassificationId(node.Id());
            }
        }
        item.SetIncomeAmount(income);
        item.SetExpenseAmount(expense);
        // Field 6 other than "0" gives source key "cd", otherwise empty.
        record.sourceKey = f[6] != "0" ? "cd" : "";
        made = true;
    }
    return made;
}

namespace {

// The aggregation service's dates: "m/d" in the last twelve months, or a
// year in the Heisei era ("H20"), two or four digits.
double ServiceDate(std::string_view text, double today)
{
    // Splits at every slash: "3/15" gives two parts and "H20/3/15" three.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    int year = 0;
    std::optional<int> month, day;
    if (parts.size() == 2) {
        const DateTimeParts now = SplitDayCount(today);
        month = ParseSmallInt(parts[0]);
        day = ParseSmallInt(parts[1]);
        year = now.year;
        // A month later than today's is taken as last year: in February, "11/20" belongs to the
        // year before.
        if (month && *month > now.month)
            --year;
    } else if (parts.size() == 3) {
        const std::string_view head = parts[0];
        std::optional<int> number;
        // "H20" gives 2008, "08" gives 2008, four digits stand as written, and any other head
        // returns 0.
        if (head.starts_with("H")) {
            number = ParseSmallInt(head.substr(1));
            if (number)
                year = *number + 1988;
        } else if (head.size() == 2) {
            number = ParseSmallInt(head);
            if (number)
                year = 2000 + *number;
        } else if (head.size() == 4) {
            number = ParseSmallInt(head);
            if (number)
                year = *number;
        }
        if (!number)
            return 0;
        month = ParseSmallInt(parts[1]);
        day = ParseSmallInt(parts[2]);
    } else {
        return 0;
    }
    if (!month || !day || *month == 0 || *day == 0)
        return 0;
    // An invalid date gives 0, which the caller skips.
    return DateOf(year, *month, *day).value_or(0);
}

} // namespace

bool ParseAggregationCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    bool made = false;
    DayCounter counter;
    const double today = doc.Today();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> f = SplitCsvLine(lines[i]);
        if (f.size() <= 8)
            continue;
        const bool bank = f[0] == "銀行（明細）";
        const bool card = f[0] == "クレジット（明細）";
        if (!bank && !card)
            continue;
        const double date = ServiceDate(f[3], today);
        if (date == 0)
            continue;
        // A ten-field card row has its shop split over fields 4 and 5; joining them moves the
        // expense to field 7.
        if (card && f.size() == 10) {
            f[4] += f[5];
            f.erase(f.begin() + 5);
        }
        Amount expense = 0, income = 0, balance = 0;
        if (bank) {
            if (!AmountOf(doc, f[6], i, expense) || !AmountOf(doc, f[7], i, income)
                || !AmountOf(doc, f[8], i, balance))
                continue;
        } else if (!AmountOf(doc, f[7], i, expense)) {
            continue;
        }
        ImportRecord& record = doc.NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(date);
        record.sourceKey = f[1];
        // The counter also resets when the source changes, so each account's rows on one day start
        // at "00".
        item.SetImportKey(f[1] + DayCountText(date) + counter.Next(date, f[1]));
        if (bank) {
            // "*" marks an empty shop or description.
            if (f[4] == "*")
                f[4].clear();
            if (f[5] == "*")
                f[5].clear();
            item.SetShop(f[4]);
            item.SetContent(CollapseBlanks(f[5]));
            item.SetExpenseAmount(expense);
            item.SetIncomeAmount(income);
            record.sourceBalance = balance;
            if (f[1] == "シティバンク銀行")
                ApplyEnglishDescriptionRules(record);
        } else {
            item.SetShop(f[4]);
            item.SetExpenseAmount(expense);
        }
        made = true;
    }
    return made;
}

bool ParseHouseholdCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    // Rows gather in a general table that ConvertTable turns into records at the end.
    TORZA_General_Import table;
    std::string date, shop, account, card;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> f = TrimmedFields(lines[i]);
        if (f.size() <= 4)
            continue;
        // Only the first full-width space in field 1 is removed.
        if (const auto blank = f[1].find("　"); blank != std::string::npos)
            f[1].erase(blank, std::string_view("　").size());
        const int lineNumber = static_cast<int>(i + 1);
        // Repayment rows add the current shop and account to CardAccountPairs and give no row.
        if (f.size() >= 6 && (f[5] == "借入金返済/カード支払" || f[5] == "借入金返済/支払利息")) {
            table.CardAccountPairs.emplace_back(shop, account);
            continue;
        }
        const bool cardUse = f[3] == "カード利用";
        // A row with no field 5 starts a group whose date, shop and account or card carry over to
        // later rows. A blank row separates a group whose shop repeats the previous one, once the
        // table has rows.
        if (f.size() == 5 || f[5].empty()) {
            if (f[1] == shop && table.Count() > 0)
                table.AddBlankRow();
            date = f[0];
            shop = f[1];
            account = cardUse ? std::string() : f[4];
            card = cardUse ? f[4] : std::string();
            continue;
        }
        std::string rowDate = date, rowShop = shop, rowAccount = account, rowCard = card;
        // A row with its own date uses its own shop and account; its shop also becomes the current
        // shop, while the group date stays.
        if (!f[0].empty()) {
            rowDate = f[0];
            rowShop = shop = f[1];
            rowAccount = cardUse ? std::string() : f[4];
            rowCard = cardUse ? f[4] : std::string();
        }
        // Field 6 when present, otherwise the shop name.
        const std::string description = f.size() > 6 && !f[6].empty() ? f[6] : f[1];
        const std::string amount = DropLeadingYen(f[2]);
        // "収入" is income; "引出預入" is a transfer with no classification plus a counterpart in the
        // account named by field 5; anything else is an expense classified by field 5.
        if (f[3] == "収入") {
            table.AddRow(rowDate, rowShop, description, amount, "0", f[5], rowAccount, rowCard, lineNumber);
        } else if (f[3] == "引出預入") {
            table.AddRow(rowDate, rowShop, description, "0", amount, {}, rowAccount, rowCard, lineNumber);
            table.AddTransferCounterpart(f[5]);
        } else {
            table.AddRow(rowDate, rowShop, description, "0", amount, f[5], rowAccount, rowCard, lineNumber);
        }
    }
    return doc.ConvertTable(table);
}

bool ParseTransferAppCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    TORZA_General_Import table;
    std::map<std::string, Amount> balances;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = TrimmedFields(lines[i]);
        // Fields: 1 and 2 classification path, 4 amount, 5 from, 6 to, 8 date, 9 description.
        if (f.size() <= 9)
            continue;
        const int lineNumber = static_cast<int>(i + 1);
        const std::string path = f[2].empty() ? f[1] : f[1] + "/" + f[2];
        const std::string& from = f[5];
        const std::string& to = f[6];
        const Amount value = IntegerOr0(f[4]);
        // Only "to" gives income to it; two different accounts give an outgoing row plus a
        // transfer counterpart; only "from" gives an expense. Otherwise the amount is a new
        // balance, and the row records the change from the running one.
        if (from.empty() && !to.empty()) {
            table.AddRow(f[8], {}, f[9], f[4], "0", path, to, {}, lineNumber);
            balances[to] = SaturatingAdd(balances[to], value);
        } else if (!from.empty() && !to.empty() && from != to) {
            table.AddRow(f[8], {}, f[9], "0", f[4], path, from, {}, lineNumber);
            balances[from] = SaturatingSub(balances[from], value);
            balances[to] = SaturatingAdd(balances[to], value);
            table.AddTransferCounterpart(to);
        } else if (!from.empty() && to.empty()) {
            table.AddRow(f[8], {}, f[9], "0", f[4], path, from, {}, lineNumber);
            balances[from] = SaturatingSub(balances[from], value);
        } else {
            Amount& balance = balances[from];
            // Saturating: a hostile file must not overflow the running sums.
            const Amount change = SaturatingSub(value, balance);
            // Running balance 3000 and new value 2500 give a change of -500, written as expense
            // "500"; an account seen first starts from 0.
            balance = value;
            table.AddRow(f[8], {}, f[9], change > 0 ? std::to_string(change) : "0",
                         change < 0 ? std::to_string(SaturatingNeg(change)) : "0", path, from, {}, lineNumber);
        }
    }
    return doc.ConvertTable(table);
}

bool ParseOwnCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    TORZA_General_Import table;
    TORZA_Book& book = doc.Book();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = TrimmedFields(lines[i]);
        // Receipt total rows ("レシート合計(") are skipped.
        if (f.size() <= 6 || f[2].find("レシート合計(") != std::string::npos)
            continue;
        std::string account, card;
        // A name marked with a leading ★ is a card, stored without the mark; the name of a known
        // credit card is also a card; any other name is an account.
        if (f[6].starts_with("★"))
            card = f[6].substr(std::string_view("★").size());
        else if (book.CreditCards().FindByName(f[6]))
            card = f[6];
        else
            account = f[6];
        table.AddRow(f[0], f[1], f[2], f[3], f[4], f[5], account, card, static_cast<int>(i + 1));
    }
    return doc.ConvertTable(table);
}

} // namespace orza
