/*
 * Runs a card reader program and turns its output into import records. ReadCard checks that the
 * program exists, runs the identity option when one is set and needed and then the data option,
 * gathering both outputs into one buffer split into lines. RunReader shows a message and fails on
 * error output, a timeout, a crash or a non-zero exit. LoadSuicaHistory and LoadEdyHistory walk
 * those lines from last to first, take a card key from the identity line and dates and amounts
 * from fixed byte positions, and add a transfer counterpart for each top-up before PostProcess.
 */
#include "import/CardReader.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "import/ImportText.h"
#include "import/UOrzaImport.h"
#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompts.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace orza {

namespace {

// Splits on runs of spaces and tabs with no quoting, so "-h  -x" gives {"-h", "-x"} and an empty
// or all-blank option gives no arguments.
std::vector<std::string> SplitOption(const std::string& option)
{
    std::vector<std::string> args;
    std::size_t pos = 0;
    while (pos < option.size()) {
        while (pos < option.size() && (option[pos] == ' ' || option[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        while (pos < option.size() && option[pos] != ' ' && option[pos] != '\t')
            ++pos;
        if (pos > start)
            args.push_back(option.substr(start, pos - start));
    }
    return args;
}

// Only A–Z change; every other byte, multibyte text included, passes through.
std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// One run of the reader; false with the message shown when it failed.
bool RunReader(const ReaderSettings& settings, const std::string& option, ProcessRunner& runner,
               Prompts& prompts, const std::string& failureText, std::string& out, int timeoutMs)
{
    // The program's own folder becomes the child's working folder.
    const std::filesystem::path program(settings.program);
    const ProcessRun run =
        runner.Run(settings.program, SplitOption(option), program.parent_path().string(), timeoutMs);
    if (!run.started) {
        prompts.MessageDialog("CreateProcess() failed!", MsgType::Error, Btn::OK, 0, 0);
        return true; // the run yields no output
    }
    // The first reason found wins: any error output, then a timeout, then a crash or non-zero
    // exit. It is shown after failureText.
    std::string reason;
    if (!run.err.empty())
        reason = FromSjis(run.err);
    else if (run.timedOut)
        reason = "読み取りプログラムが時間内に終了しませんでした。";
    else if (run.crashed || run.exitCode != 0)
        reason = "読み取りプログラムが異常終了しました（終了コード " + std::to_string(run.exitCode) + "）。";
    if (!reason.empty()) {
        prompts.MessageDialog(failureText + reason, MsgType::Error, Btn::OK, 0, 0);
        return false;
    }
    // Appended rather than replaced, so the data run's output follows the identity run's in the
    // same buffer.
    out += run.out;
    return true;
}

// format takes one int, so "%.6d" turns 42 into "000042"; anything past 31 characters is cut.
std::string Pad(int value, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool KnownReaderOptions(CardKind kind, const std::string& programPath, ReaderSettings& settings)
{
    // Only the file name is compared, case-insensitively, so "SFCPEEP.EXE" in any folder matches.
    if (LowerAscii(std::filesystem::path(programPath).filename().string()) != "sfcpeep.exe")
        return false;
    // An SF card gets "-h" for history and "-i" for identity; Edy gets "-e" and kNotNeeded, which
    // ReadCard skips.
    settings.dataOption = kind == CardKind::SfCard ? "-h" : "-e";
    settings.idOption = kind == CardKind::SfCard ? "-i" : kNotNeeded;
    return true;
}

bool ReadCard(CardKind kind, const ReaderSettings& settings, ProcessRunner& runner,
              const FileOps& files, Prompts& prompts, std::vector<std::string>& lines, int timeoutMs)
{
    // Cleared first, so every failing return leaves lines empty.
    lines.clear();
    if (!files.FileExists(settings.program)) {
        prompts.MessageDialog("アプリケーションが見つかりません。\r" + settings.program, MsgType::Error,
                              Btn::OK, 0, 0);
        return false;
    }
    const bool sf = kind == CardKind::SfCard;
    std::string out;
    // The identity run happens when its option is non-empty, except for Edy with kNotNeeded.
    if (!settings.idOption.empty() && !(kind == CardKind::Edy && settings.idOption == kNotNeeded)) {
        if (!RunReader(settings, settings.idOption, runner, prompts,
                       sf ? "Suica IDを読み込めませんでした：\r" : "Edy IDを読み込めませんでした：\r", out,
                       timeoutMs))
            return false;
        // Adds a line break when the identity output does not end in one, so its last line does
        // not run into the first data line.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += "\r\n";
    }
    if (!RunReader(settings, settings.dataOption, runner, prompts,
                   sf ? "Suica情報を読み込めませんでした：\r" : "Edy情報を読み込めませんでした：\r", out,
                   timeoutMs))
        return false;
    lines = SplitStatementLines(out);
    return true;
}

std::string CardLoadFailureMessage(CardKind kind, const std::vector<std::string>& lines)
{
    // One heading line, then each input line converted with FromSjis and ended by "\r".
    std::string text = kind == CardKind::SfCard ? "Suicaを読み込めませんでした。\r" : "Edyを読み込めませんでした。\r";
    for (const std::string& line : lines)
        text += FromSjis(line) + "\r";
    return text;
}

// ---- history layouts ------------------------------------------------------------

namespace {

// The whole text when it is no longer than count; "abcdef" with count 4 gives "cdef".
std::string LastBytes(std::string_view text, std::size_t count)
{
    return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

// prefix must already be lower case, since only the text side is lowered.
bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return LowerAscii(std::string(text.substr(0, prefix.size()))) == prefix;
}

// Swaps the record's income and expense and keeps its date, shop, type and balance. Both keys get
// a "c" suffix so the counterpart never carries the original's key.
ImportRecord MakeCounterpart(TORZA_ImportDoc& doc, const ImportRecord& record, std::string content)
{
    ImportRecord counter;
    counter.item = std::make_unique<TORZA_Item>(&doc.Book().Currencies());
    counter.item->SetDate(record.item->Date());
    counter.item->SetShop(record.item->Shop());
    counter.item->SetContent(std::move(content));
    counter.item->SetIncomeAmount(record.item->ExpenseAmount());
    counter.item->SetExpenseAmount(record.item->IncomeAmount());
    counter.item->SetImportKey(record.item->ImportKey() + "c");
    counter.item->SetImportType(record.item->ImportType());
    counter.sourceKey = record.sourceKey + "c";
    counter.sourceBalance = record.sourceBalance;
    return counter;
}

// Makes the last record the incoming side of a top-up, with its outgoing
// side inserted before it.
void AddTopUp(TORZA_ImportDoc& doc, std::string outgoingText)
{
    auto& records = doc.Records();
    // Either side of the pair may be null; that side then keeps its classification.
    const auto [incoming, outgoing] = doc.Book().Classifications().TransferPair();
    ImportRecord counter = MakeCounterpart(doc, records.back(), std::move(outgoingText));
    if (outgoing)
        counter.item->SetClassificationId(outgoing->Id());
    if (incoming)
        records.back().item->SetClassificationId(incoming->Id());
    // Inserted just before the last record, so the outgoing side comes first.
    records.insert(records.end() - 1, std::move(counter));
}

} // namespace

bool TORZA_ImportDoc::LoadSuicaHistory(const std::vector<std::string>& lines)
{
    // Each "idm:" line, in any case, sets the key to "sca" plus the last four bytes of the trimmed
    // line; the last such line wins, and with none the key stays "Suica".
    std::string cardKey = "Suica";
    for (const std::string& line : lines) {
        if (StartsNoCase(line, "idm:"))
            cardKey = "sca" + FromSjis(LastBytes(TrimBlanks(line), 4));
    }
    bool made = false;
    bool first = true;
    Amount previous = 0;
    // Walks from the last line to the first, so each balance is compared with the row read just
    // before it.
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::vector<std::string> f = SplitTabLineSjis(lines[i]);
        // Lines of 8 fields or fewer are dropped here; after the date, only lines of exactly 13
        // fields are kept.
        if (f.size() <= 8)
            continue;
        // Field 2 holds a two-digit year at byte 1, the month at byte 5 and the day at byte 9;
        // year 08 becomes 2008.
        const auto year = ParseSmallInt(SjisBytes(f[2], 1, 2));
        const auto month = ParseSmallInt(SjisBytes(f[2], 5, 2));
        const auto day = ParseSmallInt(SjisBytes(f[2], 9, 2));
        if (!year || !month || !day || *year == 0 || *month == 0 || *day == 0 || f.size() != 13)
            continue;
        const std::optional<double> date = DateOf(2000 + *year, *month, *day);
        if (!date)
            continue;
        const AmountText balanceText = ReadAmountText(f[11]);
        if (balanceText.status == AmountRead::TooLarge) {
            AddNote(std::to_string(i + 1) + "行目の金額が大きすぎるため、読み込みませんでした。");
            continue;
        }
        const Amount balance = balanceText.value;
        // The amount is the balance drop since the previous kept row: 1000 then 840 gives 160
        // spent, and a rise gives a negative amount stored as income. The first row has no
        // previous balance and gets 0.
        const Amount amount = first ? 0 : SaturatingSub(previous, balance);
        first = false;
        previous = balance;

        auto text = [&f](std::size_t k) { return FromSjis(f[k]); };
        std::string entry = text(6);
        std::string exit = text(10);
        // An unregistered station gets the codes from fields 3 and 4 (entry) or 7 and 8 (exit) in
        // parentheses.
        if (entry == "未登録")
            entry += "(" + text(3) + text(4) + ")";
        if (exit == "未登録")
            exit += "(" + text(7) + text(8) + ")";

        ImportRecord& record = NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        if (amount > 0)
            item.SetExpenseAmount(amount);
        else
            item.SetIncomeAmount(SaturatingNeg(amount));
        item.SetImportKey(cardKey + text(12));
        record.sourceKey = cardKey;
        record.sourceBalance = balance;
        item.SetImportType("Suica");
        // With field 6 empty the shop is built from fields 9 and 10, otherwise from fields 5 and
        // 6.
        item.SetShop(f[6].empty() ? text(9) + "(" + text(10) + ")" : text(5) + "(" + text(6) + ")");
        made = true;
        // A journey names both stations; otherwise "入金" is a top-up with an outgoing counterpart,
        // and any other row keeps field 1 as its content.
        if (!entry.empty() && !exit.empty()) {
            item.SetContent(entry + " → " + exit);
        } else if (text(1) == "入金") {
            item.SetContent("Suicaチャージ（入金）");
            AddTopUp(*this, "Suicaチャージ（出金）");
        } else {
            item.SetContent(text(1));
        }
    }
    PostProcess();
    return made;
}

bool TORZA_ImportDoc::LoadEdyHistory(const std::vector<std::string>& lines)
{
    std::string cardKey = "Edy";
    // The same key rule as for Suica, with "edy:" and the prefix "edy".
    for (const std::string& line : lines) {
        if (StartsNoCase(line, "edy:"))
            cardKey = "edy" + FromSjis(LastBytes(TrimBlanks(line), 4));
    }
    bool made = false;
    bool first = true;
    Amount previous = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::vector<std::string> f = SplitTabLineSjis(lines[i]);
        if (f.size() != 5)
            continue;
        // Field 1 holds a four-digit year at byte 1, the month at byte 7 and the day at byte 11.
        const auto year = ParseSmallInt(SjisBytes(f[1], 1, 4));
        const auto month = ParseSmallInt(SjisBytes(f[1], 7, 2));
        const auto day = ParseSmallInt(SjisBytes(f[1], 11, 2));
        if (!year || !month || !day)
            continue;
        const std::optional<double> date = DateOf(*year, *month, *day);
        // Rows dated 2000-01-01 are skipped along with invalid dates, and so are rows whose amount
        // and balance are both "0".
        if (!date || (*year == 2000 && *month == 1 && *day == 1))
            continue;
        if (TrimBlanks(f[2]) == "0" && TrimBlanks(f[3]) == "0")
            continue;
        const AmountText amount = ReadAmountText(f[2]);
        const AmountText balance = ReadAmountText(f[3]);
        if (amount.status == AmountRead::TooLarge || balance.status == AmountRead::TooLarge) {
            AddNote(std::to_string(i + 1) + "行目の金額が大きすぎるため、読み込みませんでした。");
            continue;
        }
        // The first kept row seeds previous with its own balance, so it is income only as a top-up
        // or gift.
        if (first)
            previous = balance.value;
        first = false;
        const std::string kind = FromSjis(SjisBytesFrom(f[0], 6));
        const std::string tail = FromSjis(SjisBytesFrom(f[1], 15));
        const auto sequence = ParseSmallInt(f[4]);
        const bool topUp = kind == "ﾁｬｰｼﾞ";
        // Any other row is income when the balance rose since the previous kept row, otherwise an
        // expense; the amount in field 2 is used as given in both cases.
        const bool income = topUp || kind == "ｷﾞﾌﾄ" || balance.value > previous;

        ImportRecord& record = NewRecord();
        TORZA_Item& item = *record.item;
        item.SetDate(*date);
        if (income)
            item.SetIncomeAmount(amount.value);
        else
            item.SetExpenseAmount(amount.value);
        // The sequence number in field 4 is padded to six digits; a missing number gives "000000".
        item.SetImportKey(cardKey + Pad(sequence.value_or(0), "%.6d"));
        record.sourceKey = cardKey;
        record.sourceBalance = balance.value;
        item.SetImportType("Edy");
        if (topUp) {
            item.SetContent("Edy" + kind + "（入金） ");
            AddTopUp(*this, "Edy" + kind + "（出金） ");
        } else {
            item.SetContent("Edy" + kind + " ");
        }
        // Appends the text from byte 15 of field 1 to the last record, which is still this row
        // after a top-up because its counterpart went in before it.
        Records().back().item->SetContent(Records().back().item->Content() + tail);
        previous = balance.value;
        made = true;
    }
    PostProcess();
    return made;
}

} // namespace orza
