/*
 * Reads a statement into an import document and prepares its records for review and for insertion
 * into the book. LoadBytes splits the bytes into lines and picks a layout from the file extension
 * or the header text, unless one is forced. It then hands the lines to that layout's parser and
 * runs PostProcess even when parsing fails. PostProcess stamps the import time, maps source
 * accounts, unticks records whose import key the book already holds, and guesses classifications.
 * ConvertTable checks a TORZA_General_Import of parallel text columns against the book's accounts
 * and cards, then makes records from it, and ApplyImport moves the ticked records into the book as
 * one undo step.
 */
#include "import/UOrzaImport.h"

#include "base/TextHelpers.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/text/Sjis.h"
#include "core/text/WordSort.h"
#include "import/ImportText.h"
#include "import/StatementParsers.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace orza {

namespace {

// Pairs a layout with its short name. kFormatNames is searched linearly in both directions, so the
// first matching entry wins either way.
struct FormatNameEntry {
    StatementFormat format;
    std::string_view name;
};

// One entry per layout except Unknown. FormatName therefore falls back to "unknown" for Unknown,
// and FormatFromName rejects the name "unknown" because no entry carries it.
constexpr std::array<FormatNameEntry, 13> kFormatNames{{
    {StatementFormat::Ofx, "ofx"},
    {StatementFormat::Agurippa, "agurippa"},
    {StatementFormat::JnbCsv, "jnb"},
    {StatementFormat::EbkCsv, "ebk"},
    {StatementFormat::HouseholdCsv, "household"},
    {StatementFormat::CitiCsv, "citi"},
    {StatementFormat::SaisonCsv, "saison"},
    {StatementFormat::CodedHouseholdCsv, "coded"},
    {StatementFormat::AggregationCsv, "aggregation"},
    {StatementFormat::SbiCsv, "sbi"},
    {StatementFormat::TransferAppCsv, "transfer-app"},
    {StatementFormat::UfjCsv, "ufj"},
    {StatementFormat::OwnCsv, "own"},
}};

// True when the first heads.size() fields equal heads, in order. Extra trailing fields are
// ignored, so callers that need an exact column count also test n.
bool StartsWithFields(const std::vector<std::string>& fields,
                      std::initializer_list<std::string_view> heads)
{
    // Guards the indexing below: a line with fewer fields than heads can never match.
    if (fields.size() < heads.size())
        return false;
    std::size_t i = 0;
    for (std::string_view head : heads) {
        if (fields[i++] != head)
            return false;
    }
    return true;
}

// substr clamps at the text's end, so a text shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// month/day/year with "/".
bool IsMdyDate(std::string_view text)
{
    // Needs two slashes, and the year is everything after the second one. Each of the three parts
    // must parse through ParseSmallInt, and DateOf must accept the combination, so a day beyond
    // the month's length fails.
    const auto first = text.find('/');
    if (first == std::string_view::npos)
        return false;
    const auto second = text.find('/', first + 1);
    if (second == std::string_view::npos)
        return false;
    const auto month = ParseSmallInt(text.substr(0, first));
    const auto day = ParseSmallInt(text.substr(first + 1, second - first - 1));
    const auto year = ParseSmallInt(text.substr(second + 1));
    return month && day && year && DateOf(*year, *month, *day).has_value();
}

// Folds only A–Z and passes every other byte through unchanged, including multibyte text. That is
// all the ".ofx" extension test needs.
std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Writes each name followed by a carriage return, the line break the prompt texts use. The set
// fixes the listing order by WordSortLess and holds each name once.
std::string JoinLines(const std::set<std::string, WordSortLess>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\r";
    return text;
}

// Each character boundary of a CP932 text, as byte offsets.
std::vector<bool> CharBoundaries(std::string_view sjis)
{
    // One slot per byte plus one for the end, so boundary[n] tells whether a prefix of n bytes
    // ends between characters.
    std::vector<bool> boundary(sjis.size() + 1, false);
    std::size_t pos = 0;
    while (pos < sjis.size()) {
        boundary[pos] = true;
        // A lead byte in the last position has no trail byte, so it counts as a single-byte
        // character and pos never passes the end.
        const bool pair = IsSjisLeadByte(static_cast<unsigned char>(sjis[pos])) && pos + 1 < sjis.size();
        pos += pair ? 2 : 1;
    }
    // The full length is always a boundary, even for an empty text.
    boundary[sjis.size()] = true;
    return boundary;
}

} // namespace

// Linear search over kFormatNames. For example, Ofx gives "ofx" and Unknown gives "unknown".
std::string_view FormatName(StatementFormat format)
{
    for (const auto& entry : kFormatNames) {
        if (entry.format == format)
            return entry.name;
    }
    return "unknown";
}

// Exact, case-sensitive match, so "OFX" fails. format is left untouched whenever false is
// returned.
bool FormatFromName(std::string_view name, StatementFormat& format)
{
    for (const auto& entry : kFormatNames) {
        if (entry.name == name) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

// ---- general table ----------------------------------------------------------

void TORZA_General_Import::AddRow(std::string date, std::string shop, std::string description,
                                  std::string income, std::string expense, std::string path,
                                  std::string account, std::string card, int sourceLine)
{
    // Every row-parallel column gets exactly one entry, so index i addresses the same transaction
    // in all of them. The transfer flag starts empty, and SourceLines keeps the 1-based statement
    // line for notes.
    Dates.push_back(std::move(date));
    Shops.push_back(std::move(shop));
    Descriptions.push_back(std::move(description));
    Incomes.push_back(std::move(income));
    Expenses.push_back(std::move(expense));
    ClassificationPaths.push_back(std::move(path));
    AccountNames.push_back(std::move(account));
    CardNames.push_back(std::move(card));
    TransferFlags.emplace_back();
    SourceLines.push_back(sourceLine);
}

void TORZA_General_Import::AddTransferCounterpart(const std::string& accountName)
{
    // An empty table has no row to mirror, so nothing happens.
    if (Dates.empty())
        return;
    const std::size_t last = Dates.size() - 1;
    // Copies the last row into accountName with income and expense swapped, keeping its date,
    // texts, path and source line but no card. For example, a row with income "0" and expense
    // "5000" gets a counterpart with income "5000" and expense "0".
    TransferFlags[last] = "TRUE";
    // AddRow takes its arguments by value, so the copies of the last row's texts are made before
    // any column grows and may reallocate.
    AddRow(Dates[last], Shops[last], Descriptions[last], Expenses[last], Incomes[last],
           ClassificationPaths[last], accountName, {}, SourceLines[last]);
    // The counterpart is now the last row and gets its own transfer flag.
    TransferFlags.back() = "TRUE";
}

void TORZA_General_Import::AddBlankRow()
{
    // Adds a placeholder row with "0" amounts and empty texts, sharing the last row's date and
    // source line. An empty table has no date to copy, so it is skipped.
    if (Dates.empty())
        return;
    AddRow(Dates.back(), {}, {}, "0", "0", {}, {}, {}, SourceLines.back());
}

// ---- document -----------------------------------------------------------------

TORZA_ImportDoc::TORZA_ImportDoc(TORZA_Book& book) : m_book(book) {}

TORZA_ImportDoc::~TORZA_ImportDoc() = default;

double TORZA_ImportDoc::Today() const
{
    // Uses the book's clock service when one is present, else the book's own date. ConvertTable
    // uses this value for rows whose date does not parse.
    const Clock* clock = m_book.Services().clock;
    return clock ? clock->Today() : m_book.Today();
}

ImportRecord& TORZA_ImportDoc::NewRecord()
{
    ImportRecord record;
    // Each item is built against the book's currency table. The returned reference points into
    // m_records, so the next NewRecord call can invalidate it when the vector reallocates.
    record.item = std::make_unique<TORZA_Item>(&m_book.Currencies());
    m_records.push_back(std::move(record));
    return m_records.back();
}

StatementFormat DetectFormat(std::string_view fileName, std::vector<std::string>& lines)
{
    // The tests run in a fixed order and the first hit wins. The extension comes first, then the
    // first line's headers, then the date shapes of its fields, and last a scan of every line for
    // the own layout's header. The first line is split with SplitCsvLine, while later lines are
    // converted with FromSjis before comparing.
    const std::string name = LowerAscii(fileName);
    // Thanks to LowerAscii the extension test is case-insensitive, so "DATA.OFX" is OFX without
    // its content being looked at.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".ofx") == 0)
        return StatementFormat::Ofx;
    // Without lines none of the tests below can match.
    if (lines.empty())
        return StatementFormat::Unknown;

    const std::vector<std::string> f = SplitCsvLine(lines[0]);
    const std::size_t n = f.size();
    auto line = [&lines](std::size_t i) { return FromSjis(lines[i]); };

    if (n > 1 && f[0] == "あぐりっぱ" && f[1] == "1.0")
        return StatementFormat::Agurippa;
    // Needs exactly 11 columns, with the first two and the last headings fixed.
    if (n == 11 && f[0] == "操作日(年)" && f[1] == "操作日(月)" && f[10] == "残高")
        return StatementFormat::JnbCsv;
    if (n == 4 && StartsWithFields(f, {"取引日", "入出金(円)", "残高(円)", "入出金先内容"}))
        return StatementFormat::EbkCsv;
    if (n == 7
        && StartsWithFields(f, {"年月日", "内容", "費目コード", "費目名", "収入金額", "支出金額",
                                "クレジット利用フラグ"}))
        return StatementFormat::CodedHouseholdCsv;
    if (n > 9
        && StartsWithFields(f, {"購入日", "項目名", "内訳名", "取扱", "金額", "引出口座", "預入口座",
                                "レート換算金額", "引落日", "メモ"}))
        return StatementFormat::TransferAppCsv;
    if (n == 2 && f[0] == "カード名称" && lines.size() > 3 && StartsWith(line(1), "お支払日")
        && StartsWith(line(2), "今回ご請求額"))
        return StatementFormat::SaisonCsv;
    // Matches a single-field notice line. The layout is then settled by the fourth line, which
    // must equal one of three full header texts exactly.
    if (n == 1
        && f[0] == "#下記の情報はあくまで参考情報です。また、エラー情報、情報未取得分は含まれておりません。"
        && lines.size() > 3) {
        const std::string fourth = line(3);
        if (fourth == "*業界,企業名,備考,ご利用日,区分,摘要,支払金額（円）,預入金額（円）,残高（円）"
            || fourth == "*業界,企業名,備考,約定日,受渡日,取引名,銘柄名,数量,単価（円）,通貨,受渡代金（外貨）,受渡代金（円）"
            || fourth == "*業界,企業名,備考,ご利用日,ご利用先,ご利用者,お支払い区分,ご利用金額（円）,お支払い金額（円）")
            return StatementFormat::AggregationCsv;
    }
    if (n > 5 && StartsWithFields(f, {"日付", "内容", "出金金額(円)", "入金金額(円)", "残高(円)", "メモ"}))
        return StatementFormat::SbiCsv;
    if (n > 5 && StartsWithFields(f, {"日付", "摘要", "摘要内容", "支払い金額", "預かり金額", "差引残高"}))
        return StatementFormat::UfjCsv;
    // A header-less layout: the first field parses as a slash date, and the fourth is empty or one
    // of four kind words. n > 5 makes f[3] valid.
    if (n > 5 && ParseSlashDate(f[0])
        && (f[3].empty() || f[3] == "収入" || f[3] == "支出" || f[3] == "カード利用" || f[3] == "引出預入"))
        return StatementFormat::HouseholdCsv;
    // Also header-less: five or six fields, a month/day/year date first, and an empty last field.
    if ((n == 5 && IsMdyDate(f[0]) && f[4].empty()) || (n == 6 && IsMdyDate(f[0]) && f[5].empty()))
        return StatementFormat::CitiCsv;
    // Fallback scan for the own layout's header, which may follow preamble lines. Needs at least
    // seven fields. The lines before the header are erased so it becomes lines[0]; this is the
    // only test that modifies lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> g = SplitCsvLine(lines[i]);
        if (g.size() > 6 && StartsWithFields(g, {"日付", "お店", "内容", "収入", "支出", "費目", "口座"})) {
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
            return StatementFormat::OwnCsv;
        }
    }
    return StatementFormat::Unknown;
}

bool TORZA_ImportDoc::LoadFile(const std::filesystem::path& path)
{
    std::string bytes;
    const FileOps* files = m_book.Services().files;
    // Missing file services count as a read failure.
    FileResult read = files ? files->ReadFile(path, bytes) : FileResult::Fail("no file services");
    if (!read) {
        // On failure m_errorText is cleared, so FailureMessage reports only its generic text; the
        // FileResult's own text is not carried over.
        m_errorText.clear();
        return false;
    }
    // Only the file name, not its directory, is passed on, for the extension test.
    return LoadBytes(path.filename().string(), bytes);
}

bool TORZA_ImportDoc::LoadBytes(std::string_view fileName, std::string_view bytes,
                                StatementFormat forced)
{
    std::vector<std::string> lines = SplitStatementLines(bytes);
    m_format = forced == StatementFormat::Unknown ? DetectFormat(fileName, lines) : forced;
    // With OwnCsv forced, detection still runs on a copy, and the trimmed lines are taken only
    // when the scan returns OwnCsv. If an earlier test matches the first line instead, the lines
    // stay as read.
    if (forced == StatementFormat::OwnCsv) {
        std::vector<std::string> copy = lines;
        if (DetectFormat("", copy) == StatementFormat::OwnCsv)
            lines = std::move(copy);
    }
    const bool parsed = Parse(m_format, lines);
    // PostProcess runs even after a failed parse, so records a parser made before failing are
    // still stamped and classified. The return value still reports the failure.
    PostProcess();
    return parsed;
}

bool TORZA_ImportDoc::Parse(StatementFormat format, std::vector<std::string>& lines)
{
    // Hands the lines to the layout's parser, with this document receiving the records. Unknown,
    // and any value outside the enum, returns false.
    switch (format) {
    case StatementFormat::Ofx: return ParseOfx(*this, lines);
    case StatementFormat::Agurippa: return ParseAgurippa(*this, lines);
    case StatementFormat::JnbCsv: return ParseJnbCsv(*this, lines);
    case StatementFormat::EbkCsv: return ParseEbkCsv(*this, lines);
    case StatementFormat::HouseholdCsv: return ParseHouseholdCsv(*this, lines);
    case StatementFormat::CitiCsv: return ParseCitiCsv(*this, lines);
    case StatementFormat::SaisonCsv: return ParseSaisonCsv(*this, lines);
    case StatementFormat::CodedHouseholdCsv: return ParseCodedHouseholdCsv(*this, lines);
    case StatementFormat::AggregationCsv: return ParseAggregationCsv(*this, lines);
    case StatementFormat::SbiCsv: return ParseSbiCsv(*this, lines);
    case StatementFormat::TransferAppCsv: return ParseTransferAppCsv(*this, lines);
    case StatementFormat::UfjCsv: return ParseUfjCsv(*this, lines);
    case StatementFormat::OwnCsv: return ParseOwnCsv(*this, lines);
    case StatementFormat::Unknown: break;
    }
    return false;
}

std::string TORZA_ImportDoc::FailureMessage(const std::string& path) const
{
    // An interruption takes precedence over any error text. Otherwise the generic two-line message
    // is built, with m_errorText on a third line when it is set.
    if (m_interrupted)
        return path + "のインポート作業を中断しました。";
    std::string text = path + "を読み込めませんでした。" + "\r" + "対応していないフォーマットか、またはファイルが壊れています。";
    if (!m_errorText.empty())
        text += "\r" + m_errorText;
    return text;
}

// ---- conversion of the general table ---------------------------------------

bool TORZA_ImportDoc::ConvertTable(TORZA_General_Import& table)
{
    // Runs in three phases. It first collects the account and card names the book lacks, then
    // confirms and creates them, and then makes one record per row. It returns true only when at
    // least one record was made; false with m_interrupted set means the user declined or new cards
    // still need setting up.
    TORZA_Book& book = m_book;
    Prompts* prompts = book.PromptsOrNull();
    const std::size_t rows = table.Dates.size();

    std::set<std::string, WordSortLess> missingAccounts;
    std::set<std::string, WordSortLess> missingCards;
    // A card row is checked against cards only. A non-card row with an unknown account name is
    // queued for creation. One with an empty name gets the first account's name, written back into
    // the table so the record loop finds it, or stays empty when the book has no account.
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string& card = table.CardNames[i];
        if (!card.empty() && !book.CreditCards().FindByName(card)) {
            missingCards.insert(card);
            continue;
        }
        if (!card.empty())
            continue; // a card row moves no account money
        std::string& account = table.AccountNames[i];
        if (book.Accounts().FindByName(account))
            continue;
        if (!account.empty())
            missingAccounts.insert(account);
        else if (TORZA_Account* first = book.FirstAccount())
            account = first->Name();
    }
    for (const auto& pair : table.CardAccountPairs) {
        // A pair without an account name names nothing to create.
        if (!pair.second.empty() && !book.Accounts().FindByName(pair.second))
            missingAccounts.insert(pair.second);
    }

    if (!missingAccounts.empty()) {
        // Without a prompts object the answer is Cancel, so nothing is created unasked and the
        // import stops.
        const int answer = prompts
            ? prompts->MessageDialog(
                  "以下の口座を新規作成します。宜しいですか？\r（既存の口座を割り当てたい場合は、既存の口座の名前を以下のものと一致する名前に変更してください）\r"
                      + JoinLines(missingAccounts),
                  MsgType::Confirmation, Btn::Yes + Btn::Cancel, 0, 0)
            : Mr::Cancel;
        if (answer != Mr::Yes) {
            m_interrupted = true;
            return false;
        }
        // New accounts use the book's default currency.
        for (const std::string& name : missingAccounts)
            book.Accounts().AddNew(name, book.DefaultCurrency());
        book.MarkChanged();
    }
    if (!missingCards.empty()) {
        const int answer = prompts
            ? prompts->MessageDialog(
                  "以下のクレジットカードを新規作成します。宜しいですか？\r（既存のクレジットカードを割り当てたい場合は、既存のクレジットカードの名前を以下のものと一致する名前に変更してください）\r"
                      + JoinLines(missingCards),
                  MsgType::Confirmation, Btn::Yes + Btn::Cancel, 0, 0)
            : Mr::Cancel;
        if (answer != Mr::Yes) {
            m_interrupted = true;
            return false;
        }
        // New cards settle to the first account unless a pair below names another existing
        // account.
        for (const std::string& name : missingCards)
            book.CreditCards().AddNew(name, book.FirstAccount());
        book.MarkChanged();
    }
    // Runs after both creation steps, so a pair can name an account made just above. An unknown
    // card is skipped, and an unknown account name leaves the card's settlement as it was.
    for (const auto& [cardName, accountName] : table.CardAccountPairs) {
        TORZA_CreditCard* card = book.CreditCards().FindByName(cardName);
        if (!card)
            continue;
        TORZA_Account* account = book.Accounts().FindByName(accountName);
        if (card->SettlementAccount() != account && account) {
            card->SetSettlementAccount(account);
            book.MarkChanged();
        }
    }
    // Once any card has been created the import always stops here, even though the new cards stay
    // in the book.
    if (!missingCards.empty()) {
        if (prompts) {
            prompts->MessageDialog(
                "クレジットカードを新規に作成する必要があったため、インポートを中断しました。「クレジットカード設定」タブでそれぞれのカードの締め日、引き落とし日、引き落とし口座などを設定してからもう一度このインポートをやり直してください。\r\r今回新規に作成されたクレジットカードは以下の通りです：\r"
                    + JoinLines(missingCards),
                MsgType::Information, Btn::OK, 0, 0);
        }
        m_interrupted = true;
        return false;
    }

    // Rows whose date does not parse as a slash date get today's date.
    const double today = Today();
    bool made = false;
    TORZA_Classifications& classes = book.Classifications();
    for (std::size_t i = 0; i < rows; ++i) {
        // Commas are stripped first, so "1,234" reads as 1234. A too-large amount in either column
        // drops that row with a note naming its source line, and the other rows still go on.
        const AmountText income = ReadAmountText(WithoutCommas(table.Incomes[i]));
        const AmountText expense = ReadAmountText(WithoutCommas(table.Expenses[i]));
        if (income.status == AmountRead::TooLarge || expense.status == AmountRead::TooLarge) {
            AddNote(std::to_string(table.SourceLines[i]) + "行目の金額が大きすぎるため、読み込みませんでした。");
            continue;
        }
        ImportRecord& record = NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(ParseSlashDate(table.Dates[i]).value_or(today));
        item.SetShop(table.Shops[i]);
        item.SetContent(table.Descriptions[i]);
        item.SetIncomeAmount(income.value);
        item.SetExpenseAmount(expense.value);
        TORZA_CreditCard* card =
            table.CardNames[i].empty() ? nullptr : book.CreditCards().FindByName(table.CardNames[i]);
        item.SetCard(card);
        if (!card)
            item.SetAccount(book.Accounts().FindByName(table.AccountNames[i]));
        // Transfer rows take a fixed path chosen by direction, and any path the statement gave
        // them is ignored. Income above 0 means money came in, so of a mirrored pair one side goes
        // under the incoming path and the other under the outgoing one. Both the node and its
        // parent are excluded from analysis.
        if (!table.TransferFlags[i].empty()) {
            TORZA_Classification& node = classes.FindOrCreatePath(
                income.value > 0 ? "収入/収支外/口座移動(入)" : "収支外/口座移動(出)");
            node.SetAnalysisTarget(false);
            if (node.Parent())
                node.Parent()->SetAnalysisTarget(false);
            item.SetClassificationId(node.Id());
        } else if (!table.ClassificationPaths[i].empty()) {
            item.SetClassificationId(classes.FindOrCreatePath(table.ClassificationPaths[i]).Id());
        }
        made = true;
    }
    return made;
}

// ---- post-processing --------------------------------------------------------

void TORZA_ImportDoc::PostProcess()
{
    const Clock* clock = m_book.Services().clock;
    // Every record gets the same time stamp: Now when a clock exists, the book's Today otherwise.
    const double now = clock ? clock->Now() : m_book.Today();
    // Every key already imported into the book, gathered in one walk over
    // the months rather than one walk per record.
    std::unordered_set<std::string> known;
    // The book is walked only when some record carries an import key, since keyless records are
    // always new.
    bool anyKey = false;
    for (const ImportRecord& record : m_records)
        anyKey = anyKey || !record.item->ImportKey().empty();
    if (anyKey) {
        std::vector<TYearMonth> months;
        for (const auto& month : m_book.Months())
            months.push_back({month->Year(), month->Month()});
        for (TYearMonth ym : months) {
            const TORZA_Month* month = m_book.GetMonth(ym, false, true);
            if (!month)
                continue;
            for (const TORZA_Item* entry : month->Items()) {
                // Only book items with ImportNew set and a non-empty key contribute to the known
                // set.
                if (entry->ImportNew() && !entry->ImportKey().empty())
                    known.insert(entry->ImportKey());
            }
        }
    }
    for (ImportRecord& record : m_records) {
        TORZA_Item& item = *record.item;
        item.SetImportedAt(now);
        AssignMappedAccount(record);
        // A record is new unless its key is already in the book. Re-importing a statement whose
        // parser gives the same keys therefore leaves every keyed record unticked, while keyless
        // records stay ticked.
        item.SetImportNew(item.ImportKey().empty() || !known.contains(item.ImportKey()));
    }
    // Runs last, after account mapping and the new-flag pass.
    AutoClassify();
}

void TORZA_ImportDoc::AssignMappedAccount(ImportRecord& record)
{
    TORZA_Item& item = *record.item;
    // Only records with neither an account nor a card are mapped, through sourceKey.
    if (item.Account() || item.Card())
        return;
    const std::int32_t* mapped = m_book.ImportAccountMap().Find(record.sourceKey);
    if (!mapped)
        return;
    // A negative stored id denotes a card: -3 looks up card id 3. Zero or more is an account id.
    if (*mapped < 0)
        item.SetCard(m_book.CreditCards().FindById(-*mapped));
    else
        item.SetAccount(m_book.Accounts().FindById(*mapped));
}

void TORZA_ImportDoc::AutoClassify()
{
    // Guesses are cached per description, so each distinct text is looked up once. A failed guess
    // is cached too and leaves the record unchanged.
    std::unordered_map<std::string, GuessResult> seen;
    for (ImportRecord& record : m_records) {
        TORZA_Item& item = *record.item;
        // classificationFixed counts only while the id is 0 or more; a fixed record without a
        // valid id is still guessed.
        if (record.classificationFixed && item.ClassificationId() >= 0)
            continue;
        const std::string& content = item.Content();
        // Descriptions starting with either of these two prefixes keep whatever classification
        // they already have.
        if (StartsWith(content, "物販") || StartsWith(content, "Edy支払"))
            continue;
        auto it = seen.find(content);
        if (it == seen.end())
            it = seen.emplace(content, GuessClassification(m_book, content)).first;
        if (it->second.classification) {
            item.SetClassificationId(it->second.classification->Id());
            record.guessedClassification = it->second.guessed;
        }
    }
}

void TORZA_ImportDoc::UncheckAll()
{
    // Clears the new flag on every record, so ApplyImport would add none of them.
    for (ImportRecord& record : m_records)
        record.item->SetImportNew(false);
}

void TORZA_ImportDoc::PreClassify()
{
    std::vector<std::string> stops;
    {
        // Splits the IgnoreAfter option at CR and LF into stop strings and drops empty pieces, so
        // a CR LF pair yields no empty stop.
        const std::string& text = m_book.Options().IgnoreAfter;
        std::size_t start = 0;
        // start may equal text.size(), so a last piece without a line break is still read; start =
        // end + 1 then passes the size and ends the loop.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                stops.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    for (ImportRecord& record : m_records) {
        TORZA_Item& item = *record.item;
        // Records whose statement fixed a valid classification keep it.
        if (record.classificationFixed && item.ClassificationId() >= 0)
            continue;
        std::string cut = item.Content();
        std::size_t at = std::string::npos;
        // Cuts each description before the earliest stop string found: stop "*" turns "SHOP*123"
        // into "SHOP". npos is the largest size_t, so stops that are not found never win.
        for (const std::string& stop : stops)
            at = std::min(at, cut.find(stop));
        if (at != std::string::npos)
            cut.resize(at);
        // The cut text is looked up in the description map first. If it is absent, Suggest runs on
        // the full description; when neither matches, the classification stays as it was.
        if (const std::int32_t* id = m_book.DescriptionMap().Find(cut))
            item.SetClassificationId(*id);
        else if (TORZA_Classification* suggested = m_book.Classifications().Suggest(item.Content()))
            item.SetClassificationId(suggested->Id());
    }
}

void TORZA_ImportDoc::ApplyCardIncomeRule(bool ignoreCardIncome)
{
    for (ImportRecord& record : m_records) {
        TORZA_Item& item = *record.item;
        // Only income-only card records (expense 0, income not 0) change. They are unticked while
        // ignoreCardIncome is set and ticked otherwise, overriding any earlier choice.
        if (item.Card() && item.ExpenseAmount() == 0 && item.IncomeAmount() != 0)
            item.SetImportNew(!ignoreCardIncome);
    }
}

void TORZA_ImportDoc::SwapShopAndContent()
{
    for (ImportRecord& record : m_records) {
        TORZA_Item& item = *record.item;
        // Swaps shop and description on every record; calling this twice restores them.
        std::string shop = item.Shop();
        item.SetShop(item.Content());
        item.SetContent(std::move(shop));
    }
}

// ---- classification by description -----------------------------------------

GuessResult GuessClassification(TORZA_Book& book, std::string_view text)
{
    const TAssocArrayInteger& map = book.DescriptionMap();
    TORZA_Classifications& classes = book.Classifications();
    GuessResult result;
    // An exact match on the whole text returns at once and is not marked as guessed.
    if (const std::int32_t* id = map.Find(std::string(text))) {
        result.classification = classes.FindById(*id);
        return result;
    }
    // Lengths count CP932 bytes; a prefix never ends inside a two-byte
    // character, or half a character would match unrelated keys.
    const Sjis sjis = ToSjis(text);
    const std::vector<bool> boundary = CharBoundaries(sjis.bytes());
    // Tries prefixes from the full byte length down to 5 bytes and stops at the first one that
    // yields a classification.
    for (std::size_t n = sjis.size(); !result.classification && n > 4; --n) {
        if (!boundary[n])
            continue;
        const std::string prefix = FromSjis(std::string_view(sjis.bytes()).substr(0, n));
        if (const std::int32_t* id = map.Find(prefix)) {
            // If FindById finds no classification for the id, the loop goes on with shorter
            // prefixes.
            result.classification = classes.FindById(*id);
            continue;
        }
        bool found = false;
        std::int32_t lastId = 0;
        // Scans every key and keeps the last one that contains the prefix, in the map's iteration
        // order. With prefix "ABCDE", the keys "xABCDE" and "ABCDEF" both match, and whichever
        // comes later wins.
        for (const auto& [key, id] : map) {
            if (key.find(prefix) != std::string::npos) {
                found = true;
                lastId = id;
            }
        }
        if (found) {
            result.classification = classes.FindById(lastId);
            result.guessed = true;
        }
    }
    return result;
}

// ---- applying --------------------------------------------------------------

std::string ImportContent(const TORZA_Item& item, bool removeHeadNumbers, bool addCheckNumber,
                          bool showType, bool forDisplay)
{
    // A check number takes precedence over the type, for example "RENT (Check#102)". The type is
    // appended when showType is set and either forDisplay is true or the type is non-empty, so the
    // review can show " ()" for an empty type while stored text never gets it.
    std::string text = removeHeadNumbers ? RemoveLeadingDigits(item.Content()) : item.Content();
    if (addCheckNumber && !item.CheckNumber().empty())
        text += " (Check#" + item.CheckNumber() + ")";
    else if (showType && (forDisplay || !item.ImportType().empty()))
        text += " (" + item.ImportType() + ")";
    return text;
}

int ApplyImport(TORZA_Book& book, std::vector<ImportRecord>& records, bool showType,
                bool removeHeadNumbers, bool addCheckNumber)
{
    int added = 0;
    // The undo scope is opened at the first ticked record, so all insertions form one step and an
    // import that adds nothing leaves no step.
    std::optional<UndoScope> undo;
    for (ImportRecord& record : records) {
        // Records whose item has already gone to the book are skipped.
        if (!record.item)
            continue;
        TORZA_Item& item = *record.item;
        if (!item.ImportNew()) {
            // Unticked records stay in the list but still lose their leading digits when
            // removeHeadNumbers is set.
            if (removeHeadNumbers)
                item.SetContent(RemoveLeadingDigits(item.Content()));
            continue;
        }
        item.SetContent(ImportContent(item, removeHeadNumbers, addCheckNumber, showType, false));
        if (!undo)
            undo.emplace(book); // no step for an import that adds nothing
        // The date is read before the item is handed to Insert.
        const double date = item.Date();
        TORZA_Item* placed = book.Insert(nullptr, std::move(record.item));
        // When Insert returns null, the record is neither recorded for undo nor counted.
        if (!placed)
            continue;
        // Only placed items enter the undo step and extend the book's recorded start to their
        // month.
        undo->After(*placed);
        book.ExtendRecordedStart(YearMonthOfDay(date));
        ++added;
    }
    // Removes every record whose item is now empty; the rest stay for the caller.
    std::erase_if(records, [](const ImportRecord& record) { return !record.item; });
    return added;
}

} // namespace orza
