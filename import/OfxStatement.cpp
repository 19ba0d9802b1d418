// Online-banking statements (OFX), in the SGML form whose value elements
// carry no end tags and in the XML form. Lines are decoded from UTF-8, cut
// into tags and texts, the missing end tags are supplied, and the result is
// read with the book files' XML model.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "import/ImportText.h"
#include "import/StatementParsers.h"
#include "import/UOrzaImport.h"

#include <optional>

namespace orza {

namespace {

// Deeper nesting than any statement needs; a file beyond it is refused
// rather than walked.
constexpr std::size_t kMaxOfxDepth = 200;

// Error text given to the document when any line fails DecodeUtf8Line; ParseOfx stops at that
// line.
constexpr const char* kUnknownCode = "UTF-8 Unknown code.";

// The line's UTF-8 checked; nullopt on a byte that cannot start a character,
// a sequence cut short by the end of the line, or a broken continuation.
std::optional<std::string> DecodeUtf8Line(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    std::size_t pos = 0;
    while (pos < line.size()) {
        const auto b = static_cast<unsigned char>(line[pos]);
        std::size_t length = 1;
        // The lead byte alone fixes the length: below 0x80 one byte, 0xC0–0xDF two, 0xE0–0xEF
        // three, 0xF0–0xF7 four. A continuation byte (0x80–0xBF) or 0xF8–0xFF in lead position
        // ends the decode. For example, E3 81 82 is taken as one three-byte character.
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC0 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3;
        else if (b >= 0xF0 && b <= 0xF7)
            length = 4;
        else
            return std::nullopt;
        // A line ending in a lone 0xE3, for example, asks for two bytes it does not have.
        if (pos + length > line.size())
            return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            // Each continuation byte must have the form 10xxxxxx: its top two bits, masked by
            // 0xC0, must equal 0x80.
            if ((static_cast<unsigned char>(line[pos + i]) & 0xC0) != 0x80)
                return std::nullopt;
        }
        // The checked bytes are copied unchanged, so before the CP932 fitting the text equals the
        // input.
        text.append(line.substr(pos, length));
        pos += length;
    }
    // What CP932 cannot hold becomes its replacement character.
    return FitToCp932(text);
}

// Text is character data, Open a start tag, Close an end tag, and Whole a self-closing tag such as
// "<X/>".
enum class TokenKind { Text, Open, Close, Whole };

struct Token {
    TokenKind kind;
    std::string text; // the tag as written, or the text
    std::string name; // tag name, upper-cased
};

// Only a–z are changed; UTF-8 multi-byte sequences use bytes of 0x80 and above, so they pass
// through untouched.
std::string UpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Adds the tag token; declarations, processing instructions and comments are
// dropped.
void AddTag(std::vector<Token>& tokens, std::string_view tag)
{
    // The tag always ends in '>'. "<>" is not dropped here but leaves an empty name, which is
    // refused further down.
    if (tag.size() < 2 || tag[1] == '?' || tag[1] == '!')
        return;
    const bool closing = tag[1] == '/';
    std::string_view body = tag.substr(closing ? 2 : 1);
    if (!body.empty() && body.back() == '>')
        body.remove_suffix(1);
    const bool whole = !closing && !body.empty() && body.back() == '/';
    // The name ends at the first space, tab or '/'. For example, "<STMTTRN id=1>" gives STMTTRN
    // and "<BR/>" gives BR.
    const auto end = body.find_first_of(" \t/");
    const std::string name = UpperAscii(body.substr(0, end));
    if (name.empty())
        return;
    // A closing tag is never Whole: "</X/>" counts as Close.
    tokens.push_back({closing ? TokenKind::Close : whole ? TokenKind::Whole : TokenKind::Open,
                      std::string(tag), name});
}

// Cuts the line after each '>'. For example, "<NAME>Shop</NAME>" gives Open NAME, Text "Shop" and
// Close NAME, while "<TRNAMT>-1500" gives Open TRNAMT and, from the tail, Text "-1500".
void Tokenize(std::string_view line, std::vector<Token>& tokens)
{
    // A line without any '>' adds nothing, so SGML header lines such as "OFXHEADER:100" never
    // reach the tokens.
    bool any = false;
    std::string_view rest = line;
    for (auto gt = rest.find('>'); gt != std::string_view::npos; gt = rest.find('>')) {
        const std::string_view piece = TrimBlanks(rest.substr(0, gt + 1));
        rest.remove_prefix(gt + 1);
        any = true;
        if (!piece.empty() && piece.front() == '<') {
            AddTag(tokens, piece);
            continue;
        }
        // A piece without '<' (a stray '>') becomes text as a whole, the '>' included.
        const auto lt = piece.find('<');
        const std::string_view text = TrimBlanks(piece.substr(0, lt));
        if (!text.empty())
            tokens.push_back({TokenKind::Text, std::string(text), {}});
        if (lt != std::string_view::npos)
            AddTag(tokens, piece.substr(lt));
    }
    const std::string_view tail = TrimBlanks(rest);
    if (any && !tail.empty())
        tokens.push_back({TokenKind::Text, std::string(tail), {}});
}

// Supplies the end tags the SGML form leaves out and joins the tokens into
// one line per element. False when the nesting is too deep.
bool CloseTags(const std::vector<Token>& tokens, std::vector<std::string>& lines)
{
    std::vector<const std::string*> stack;
    bool lineWaits = false; // the current line is an opening tag awaiting its end
    bool afterText = false;
    // The end tag joins the open tag's line when only text came between them. For example,
    // "<CODE>" then "0" then "<SEVERITY>" gives the line "<CODE>0</CODE>".
    auto endTag = [&](const std::string& name) {
        const std::string tag = "</" + name + ">";
        if (lineWaits && !lines.empty()) {
            lines.back() += tag;
        } else {
            lines.push_back(tag);
        }
        lineWaits = false;
    };
    for (const Token& token : tokens) {
        switch (token.kind) {
        // Text is appended to the last line. It does not clear lineWaits, and it skips the
        // afterText reset at the bottom of the loop.
        case TokenKind::Text:
            if (lines.empty())
                lines.emplace_back();
            lines.back() += token.text;
            afterText = true;
            continue;
        case TokenKind::Open:
            // Text right after an open tag marks an SGML value element, so its missing end tag is
            // written before the next element starts.
            if (afterText && !stack.empty()) {
                endTag(*stack.back());
                stack.pop_back();
            }
            // At most kMaxOfxDepth elements stay open at once; opening one more fails the whole
            // statement.
            if (stack.size() >= kMaxOfxDepth)
                return false;
            // The pointer stays valid because the tokens vector is not changed while the lines are
            // built.
            stack.push_back(&token.name);
            lines.push_back(token.text);
            lineWaits = true;
            break;
        case TokenKind::Whole:
            if (afterText && !stack.empty()) {
                endTag(*stack.back());
                stack.pop_back();
            }
            lines.push_back(token.text);
            lineWaits = false;
            break;
        case TokenKind::Close: {
            // Searches from the innermost element outward. For example, with [OFX, STMTTRN, NAME]
            // open, "</STMTTRN>" first closes NAME, then STMTTRN.
            std::size_t at = stack.size();
            while (at > 0 && *stack[at - 1] != token.name)
                --at;
            if (at == 0)
                break; // not open: a stray end tag closes nothing
            while (stack.size() > at) {
                endTag(*stack.back());
                stack.pop_back();
            }
            endTag(token.name);
            stack.pop_back();
            break;
        }
        }
        afterText = false;
    }
    // At the end, whatever is still open is closed, innermost first.
    while (!stack.empty()) {
        endTag(*stack.back());
        stack.pop_back();
    }
    return true;
}

// The value is stored as CP932 bytes in the model, so it is turned back into UTF-8 and trimmed. An
// absent element and an empty one both give "", which is why Has exists.
std::string ValueOf(const TXMLItem* element, std::string_view name)
{
    const TXMLItem* found = element ? element->FindElement(name) : nullptr;
    return found ? std::string(TrimBlanks(FromSjis(found->Value()))) : std::string();
}

bool Has(const TXMLItem* element, std::string_view name)
{
    return element && element->FindElement(name);
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Digits of a date part; the fallback when they are not a number.
int DatePart(std::string_view text, std::size_t first, std::size_t count, int fallback)
{
    const auto value = ParseSmallInt(SjisBytes(text, first, count));
    return value ? *value : fallback;
}

// Gives the records of one statement their balances, newest first.
void AssignBalances(std::vector<ImportRecord>& records, std::size_t begin, Amount balance)
{
    if (begin >= records.size())
        return;
    const std::size_t end = records.size();
    // If the last record's date is the same as or later than the first's, the list runs oldest
    // first. The walk then starts at the end, because the statement balance belongs to the newest
    // record.
    const bool backward = records[end - 1].item->Date() >= records[begin].item->Date();
    const TORZA_Item* previous = nullptr;
    Amount current = balance;
    for (std::size_t k = 0; k < end - begin; ++k) {
        ImportRecord& record = records[backward ? end - 1 - k : begin + k];
        // Each older balance undoes the newer record: the newer balance minus its income plus its
        // expense. For example, a balance of 10000 after an income of 3000 gives 7000 before it.
        // The saturating steps keep the result in the Amount range.
        if (previous) {
            current = SaturatingAdd(SaturatingSub(current, previous->IncomeAmount()),
                                    previous->ExpenseAmount());
        }
        record.sourceBalance = current;
        previous = record.item.get();
    }
}

// Turns a top-up into a pair of records. The original becomes the incoming transfer. A mirror
// record is inserted at recordIndex, which moves the original to recordIndex + 1.
void AddTopUpCounterpart(TORZA_ImportDoc& doc, std::size_t recordIndex)
{
    TORZA_Book& book = doc.Book();
    const auto [incoming, outgoing] = book.Classifications().TransferPair();
    // Both record references are used only before the insert, which may move the records.
    ImportRecord counter;
    {
        const ImportRecord& record = doc.Records()[recordIndex];
        counter.item = std::make_unique<TORZA_Item>(&book.Currencies());
        counter.item->SetDate(record.item->Date());
        counter.item->SetShop(record.item->Shop());
        counter.item->SetContent("チャージ（出金） ");
        // Income and expense are swapped, and the keys get a trailing "c", so the mirror keeps its
        // own import key.
        counter.item->SetIncomeAmount(record.item->ExpenseAmount());
        counter.item->SetExpenseAmount(record.item->IncomeAmount());
        counter.item->SetImportKey(record.item->ImportKey() + "c");
        counter.sourceKey = record.sourceKey + "c";
        counter.sourceBalance = record.sourceBalance;
        if (outgoing)
            counter.item->SetClassificationId(outgoing->Id());
    }
    ImportRecord& record = doc.Records()[recordIndex];
    record.item->SetContent(record.item->Content() + "（入金） ");
    if (incoming)
        record.item->SetClassificationId(incoming->Id());
    doc.Records().insert(doc.Records().begin() + static_cast<std::ptrdiff_t>(recordIndex),
                         std::move(counter));
}

} // namespace

// Failure comes in two kinds. An undecodable line, too deep a nesting or an impossible date sets
// an error. A scrambled book, a file without message elements or a file without transactions
// returns false with no error.
bool ParseOfx(TORZA_ImportDoc& doc, const std::vector<std::string>& lines)
{
    std::vector<Token> tokens;
    for (const std::string& raw : lines) {
        const std::optional<std::string> line = DecodeUtf8Line(raw);
        if (!line) {
            doc.SetError(kUnknownCode);
            return false;
        }
        // Tokens accumulate across lines, so an element may span several lines.
        Tokenize(*line, tokens);
    }
    std::vector<std::string> joined;
    if (!CloseTags(tokens, joined)) {
        doc.SetError("OFXファイルの入れ子が深すぎます。");
        return false;
    }
    // One element around everything: a statement may carry a line in front of
    // its <OFX> element (a phone app's <ORG>), and the XML reader keeps only
    // the first top-level element.
    std::vector<std::string> xml{"<?xml version=\"1.0\" ?>", "<STATEMENT>"};
    xml.reserve(joined.size() + 3);
    for (const std::string& line : joined) {
        // A scrambled book file is not a statement: refuse it before the XML
        // reader would ask for its password.
        if (UpperAscii(TrimBlanks(line)).starts_with("<ENCRYPTEDDATA"))
            return false;
        // FitToCp932 has already limited every character to what CP932 can hold.
        xml.push_back(ToSjis(line).bytes());
    }
    xml.emplace_back("</STATEMENT>");
    TXMLProject document(nullptr);
    document.SetBase64Values(false);
    document.LoadFromLines(xml);

    // This is where an <ORG> line placed before <OFX>, such as the one InsertComptaOrg writes, is
    // read.
    const std::string org = ValueOf(&document.Root(), "ORG");
    // Bank messages are looked for first, then card messages, then the parent of any BANKTRANLIST.
    TXMLItem* messages = document.FindElement("BANKMSGSRSV1");
    if (!messages)
        messages = document.FindElement("CREDITCARDMSGSRSV1");
    if (!messages) {
        if (TXMLItem* list = document.FindElement("BANKTRANLIST"))
            messages = list->Parent();
    }
    if (!messages)
        return false;

    TORZA_Book& book = doc.Book();
    const double today = doc.Today();
    const DateTimeParts now = SplitDayCount(today);
    std::string bankId, accountId, transactionId;
    std::optional<Amount> statementBalance;
    int transactionNumber = 0;
    bool made = false;
    // Bank, account and TRNUID values carry over from earlier children to later ones that lack
    // them.
    for (TXMLItem& s : messages->Children()) {
        if (Has(&s, "BANKID"))
            bankId = ValueOf(&s, "BANKID");
        if (Has(&s, "ACCTID"))
            accountId = ValueOf(&s, "ACCTID");
        if (Has(&s, "TRNUID")) {
            transactionId = ValueOf(&s, "TRNUID");
            // A TRNUID of "0" is treated as absent.
            if (transactionId == "0")
                transactionId.clear();
        }
        // Placeholder account ids are replaced by the TRNUID.
        if ((accountId.empty() || accountId == "0" || accountId == "00000000000")
            && !transactionId.empty())
            accountId = transactionId;
        bool hasBalance = false;
        // statementBalance persists into later children, but hasBalance holds only for this one. A
        // child without BALAMT stamps the earlier balance on its records without recomputing it.
        if (Has(&s, "BALAMT")) {
            const AmountText balance = ReadAmountText(ValueOf(&s, "BALAMT"));
            if (balance.status == AmountRead::Ok) {
                statementBalance = balance.value;
                hasBalance = true;
            }
        }
        const std::size_t firstRecord = doc.Records().size();
        const TXMLItem* list = s.FindElement("BANKTRANLIST");
        if (!list)
            continue;
        for (const TXMLItem& trn : list->Children()) {
            if (!trn.IsNamed("STMTTRN"))
                continue;
            // The 1-based count runs over the whole file, skipped transactions included, so notes
            // can name the transaction.
            ++transactionNumber;
            const std::string fitId = ValueOf(&trn, "FITID");
            AmountText amount = ReadAmountText(ValueOf(&trn, "TRNAMT"));
            // An amount that is not a number is read as 0; only an amount that is too large drops
            // the transaction.
            if (amount.status == AmountRead::TooLarge) {
                doc.AddNote("OFXの" + std::to_string(transactionNumber) + "件目の取引（FITID " + fitId
                            + "）は金額が大きすぎるため、読み込みませんでした。");
                continue;
            }
            const std::string posted = ValueOf(&trn, "DTPOSTED");
            const int year = DatePart(posted, 1, 4, now.year);
            const int month = DatePart(posted, 5, 2, now.month);
            const int day = DatePart(posted, 7, 2, now.day);
            const std::optional<double> date = DateOf(year, month, day);
            // An impossible date fails the whole statement. For example, "20240230" asks for 30
            // February.
            if (!date) {
                doc.SetError("取引の日付が正しくありません：" + posted);
                return false;
            }

            ImportRecord& record = doc.NewRecord();
            TORZA_Item& item = *record.item;
            item.SetDate(*date);
            // The key is "org-bank-account". When the bank and account ids are all-zero
            // placeholders and an ORG exists, the ORG alone is used.
            record.sourceKey = org + "-" + bankId + "-" + accountId;
            if (bankId == "00000" && accountId == "00000000000" && !org.empty())
                record.sourceKey = org;
            // The FITID is prefixed with the account id when the bank or account id is real, or
            // when there is no ORG. Otherwise the ORG is the prefix. For example, bank "00000",
            // account "00000000000", ORG "Wallet" and FITID "17" give "Wallet17".
            if (Has(&trn, "FITID")) {
                if (!bankId.empty() && bankId != "00000" && bankId != "0")
                    item.SetImportKey(accountId + fitId);
                else if ((!accountId.empty() && accountId != "00000000000" && accountId != "0")
                         || org.empty())
                    item.SetImportKey(accountId + fitId);
                else
                    item.SetImportKey(org + fitId);
            }
            item.SetContent(ValueOf(&trn, "NAME"));
            item.SetImportType(ValueOf(&trn, "TRNTYPE"));
            item.SetCheckNumber(ValueOf(&trn, "CHECKNUM"));
            const std::string memo = ValueOf(&trn, "MEMO");
            // MEMO becomes the shop when NAME gave a description, and becomes the description
            // otherwise.
            if (!item.Content().empty())
                item.SetShop(memo);
            else
                item.SetContent(memo);

            Amount value = amount.status == AmountRead::Ok ? amount.value : 0;
            static constexpr std::string_view kUsed = "ご利用金額:\\";
            static constexpr std::string_view kFee = " 手数料・利息:";
            const auto usedAt = item.Shop().find(kUsed);
            // A zero amount is taken from the shop text instead. For example, "ご利用金額:\1,234
            // 手数料・利息:0" gives "1,234", then 1234 units, which is 12340000 ten-thousandths. PAYMENT
            // makes it negative, and description and shop are then swapped. A non-numeric used
            // amount stays 0 but the swap still happens.
            if (value == 0 && usedAt != std::string::npos) {
                const std::string& shop = item.Shop();
                const std::size_t from = usedAt + kUsed.size();
                const auto to = shop.find(kFee, from);
                const AmountText used = ReadAmountText(
                    WithoutCommas(shop.substr(from, to == std::string::npos ? std::string::npos : to - from)));
                if (used.status == AmountRead::TooLarge) {
                    // Removes the record just started for this transaction before skipping it.
                    doc.Records().pop_back();
                    doc.AddNote("OFXの" + std::to_string(transactionNumber) + "件目の取引（FITID "
                                + fitId + "）は金額が大きすぎるため、読み込みませんでした。");
                    continue;
                }
                value = item.ImportType() == "PAYMENT" ? -used.value : used.value;
                std::string content = item.Content();
                item.SetContent(item.Shop());
                item.SetShop(std::move(content));
            }
            // Zero or negative amounts become expenses. SaturatingNeg keeps the most negative
            // Amount from overflowing.
            if (value > 0)
                item.SetIncomeAmount(value);
            else
                item.SetExpenseAmount(SaturatingNeg(value));

            std::string path = ValueOf(&trn, "HIMOKU");
            if (!Has(&trn, "HIMOKU"))
                path = ValueOf(&trn, "ORZA_CATEGORY");
            // HIMOKU wins over ORZA_CATEGORY. Either one, even empty, fixes the classification,
            // and a path not yet known is created.
            if (Has(&trn, "HIMOKU") || Has(&trn, "ORZA_CATEGORY")) {
                item.SetClassificationId(book.Classifications().FindOrCreatePath(path).Id());
                record.classificationFixed = true;
            }
            if (statementBalance)
                record.sourceBalance = *statementBalance;
            made = true;
            // The counterpart is inserted at an index no lower than firstRecord, so both records
            // fall in this child's balance range.
            if (Contains(item.Content(), "チャージ") || Contains(item.Shop(), "チャージ"))
                AddTopUpCounterpart(doc, doc.Records().size() - 1);
        }
        if (hasBalance && doc.Records().size() > firstRecord)
            AssignBalances(doc.Records(), firstRecord, *statementBalance);
    }
    // True once any transaction became a record, even if the statement failed nothing else.
    return made;
}

} // namespace orza
