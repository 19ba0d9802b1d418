// Every statement layout read from a small fixture of its own, record by
// record: dates, texts, amounts, keys, source keys and balances.

#include "ImportTestBook.h"

#include "core/OrzaClassification.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "import/StatementParsers.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

using test::D;
using test::ImportTestBook;
using test::Yen;

// Checks each statement layout by importing a fixture or inline bytes through ImportTestBook and
// comparing every resulting record with an Expected row. Load checks two things: that the import
// succeeded and that detection chose the wanted format. ExpectRecords compares the record count
// first. It then compares, per record, the item's date, shop, content, income, expense and import
// key, plus the record's source key and balance. PathOf turns a classification id back into its
// path, so tests can check where an entry was filed. Each test has one ImportTestBook holding the
// book and the scripted prompts, so accounts, cards and classifications an import creates are
// visible to the checks that follow it.
struct Expected {
    double date;
    std::string shop;
    std::string content;
    // Zero marks the side of the entry that is not used; the other side is built with Yen.
    Amount income;
    Amount expense;
    // Empty for layouts that give no import key, as in the household program layouts below.
    std::string importKey;
    std::string sourceKey;
    // Zero where the statement carries no balance, as in the card layouts.
    Amount balance;
};

// Formats a day as the book's XML number text, the same text import keys embed, so expected keys
// can be built from a date instead of written out.
std::string Day(int year, int month, int day)
{
    return FormatXmlNumber(D(year, month, day));
}

// The ASSERT on the count returns from this helper at once on a mismatch, so the indexed loop
// never reads past either vector; SCOPED_TRACE names the failing record index.
void ExpectRecords(const TORZA_ImportDoc& doc, const std::vector<Expected>& expected)
{
    ASSERT_EQ(doc.Records().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ImportRecord& record = doc.Records()[i];
        const TORZA_Item& item = *record.item;
        const Expected& e = expected[i];
        SCOPED_TRACE("record " + std::to_string(i));
        // Dates compare as exact doubles, so a layout whose key adds a time of day still has to
        // match the date itself exactly.
        EXPECT_EQ(item.Date(), e.date);
        EXPECT_EQ(item.Shop(), e.shop);
        EXPECT_EQ(item.Content(), e.content);
        EXPECT_EQ(item.IncomeAmount(), e.income);
        EXPECT_EQ(item.ExpenseAmount(), e.expense);
        EXPECT_EQ(item.ImportKey(), e.importKey);
        EXPECT_EQ(record.sourceKey, e.sourceKey);
        EXPECT_EQ(record.sourceBalance, e.balance);
    }
}

class StatementFormatsTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT lets a wrong format still return the document, so the caller's
    // record checks also report; the fixture name is streamed to tell the failures apart.
    std::unique_ptr<TORZA_ImportDoc> Load(const std::string& name, StatementFormat format)
    {
        bool loaded = false;
        auto doc = m_book.ImportFixture(name, &loaded);
        EXPECT_TRUE(loaded) << name;
        EXPECT_EQ(doc->Format(), format) << name;
        return doc;
    }

    // Returns "(none)" for an id with no classification, so a missing link fails as a readable
    // string comparison rather than a null dereference.
    std::string PathOf(int classificationId)
    {
        const TORZA_Classification* node = m_book.book().Classifications().FindById(classificationId);
        return node ? node->Path() : "(none)";
    }

    ImportTestBook m_book;
};

TEST_F(StatementFormatsTest, OfxWithAndWithoutEndTagsReadAlike)
{
    const std::vector<Expected> expected = {
        // Listed newest first: the first transaction has the statement balance.
        {D(2024, 3, 10), "東京電力", "電気料金", 0, Yen(3000), "1234567202403100001",
         "テスト銀行-0001-1234567", Yen(500000)},
        {D(2024, 3, 5), "", "給与", 2500005000, 0, "1234567202403050001", "テスト銀行-0001-1234567",
         Yen(503000)},
    };
    // The same expected list is checked against both fixtures, so the two must yield identical
    // records, keys and balances.
    for (const char* name : {"bank_sgml.ofx", "bank_xml.ofx"}) {
        SCOPED_TRACE(name);
        auto doc = Load(name, StatementFormat::Ofx);
        ExpectRecords(*doc, expected);
        // Only the first record's transaction type is checked, and it must read back as DEBIT from
        // either fixture.
        EXPECT_EQ(doc->Records()[0].item->ImportType(), "DEBIT");
    }
}

TEST_F(StatementFormatsTest, OfxCardStatementRules)
{
    // Amount 0 with the used amount in MEMO; a top-up with its counterpart;
    // a classification named by the statement; a stray end tag.
    const std::string ofx =
        "<OFX>\n<SIGNONMSGSRSV1><SONRS><FI><ORG>カード会社</FI></SONRS></SIGNONMSGSRSV1>\n"
        "<CREDITCARDMSGSRSV1>\n<CCSTMTTRNRS>\n<TRNUID>0\n<CCSTMTRS>\n<CCACCTFROM>\n<ACCTID>00000000000\n"
        "</CCACCTFROM>\n</NOSUCHTAG>\n<BANKTRANLIST>\n"
        "<STMTTRN>\n<TRNTYPE>PAYMENT\n<DTPOSTED>20240302\n<TRNAMT>0\n<FITID>A1\n<NAME>テストストア\n"
        "<MEMO>ご利用金額:\\1,234 手数料・利息:0\n</STMTTRN>\n"
        "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240303\n<TRNAMT>5000\n<FITID>A2\n"
        "<NAME>モバイルチャージ\n<HIMOKU>テスト費/チャージ\n</STMTTRN>\n"
        "</BANKTRANLIST>\n</CCSTMTRS>\n</CCSTMTTRNRS>\n</CREDITCARDMSGSRSV1>\n</OFX>\n";
    bool loaded = false;
    // The bytes are inline so every tag in play is visible; the upper-case extension still yields
    // OFX records.
    auto doc = m_book.ImportBytes("card.OFX", ofx, &loaded);
    ASSERT_TRUE(loaded);
    // The two adjacent literals join into two dashes followed by the account id, so the expected
    // source key is the organisation name, two dashes, then the ACCTID value.
    const std::string key = "-" "-00000000000";
    // Three records come from two transactions. The zero TRNAMT payment takes its expense from the
    // amount in MEMO. The CREDIT top-up yields an outgoing counterpart, keyed with a trailing c,
    // listed before the incoming record itself.
    ExpectRecords(*doc, {
                            {D(2024, 3, 2), "テストストア", "ご利用金額:\\1,234 手数料・利息:0", 0,
                             Yen(1234), "カード会社A1", "カード会社" + key, 0},
                            {D(2024, 3, 3), "", "チャージ（出金） ", 0, Yen(5000), "カード会社A2c",
                             "カード会社" + key + "c", 0},
                            {D(2024, 3, 3), "", "モバイルチャージ（入金） ", Yen(5000), 0,
                             "カード会社A2", "カード会社" + key, 0},
                        });
    // The named classification is made, but a top-up is filed as a transfer.
    EXPECT_TRUE(doc->Records()[2].classificationFixed);
    EXPECT_NE(m_book.book().Classifications().FindEnabledByName("チャージ"), nullptr);
    // TransferPair yields the incoming and outgoing transfer classifications in that order; the
    // incoming record must take the first and its counterpart the second.
    const auto [incoming, outgoing] = m_book.book().Classifications().TransferPair();
    EXPECT_EQ(doc->Records()[2].item->ClassificationId(), incoming->Id());
    EXPECT_EQ(doc->Records()[1].item->ClassificationId(), outgoing->Id());
}

TEST_F(StatementFormatsTest, OfxRefusals)
{
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // One hundred thousand unclosed tags after the root make a nesting that must be refused with
    // the nesting message.
    std::string deep = "<OFX>\n";
    for (int i = 0; i < 100000; ++i)
        deep += "<A>";
    // An empty error means the load fails with no error text. The three malformed UTF-8 cases
    // share one message: a lone high byte, a sequence cut short at the end, and a stray
    // continuation byte.
    const std::vector<Case> cases = {
        {"latin1", "<OFX><BANKMSGSRSV1><NAME>caf\xE9</NAME>", "UTF-8 Unknown code."},
        {"truncated", "<OFX><NAME>\xE3\x81", "UTF-8 Unknown code."},
        {"continuation", "<OFX><NAME>\xBF", "UTF-8 Unknown code."},
        {"utf16", std::string("<\0O\0F\0X\0>\0", 10), ""},
        {"deep", deep, "OFXファイルの入れ子が深すぎます。"},
        {"no statement", "<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>", ""},
        {"empty", "", ""},
        {"scrambled", "<?xml version=\"1.0\" ?>\r\n<EncryptedData>\r\n<CipherData>\r\n<CipherValue>\r\n00\r\n"
                      "</CipherValue>\r\n</CipherData>\r\n</EncryptedData>\r\n",
         ""},
        {"impossible date",
         "<OFX><BANKMSGSRSV1><STMTTRNRS><BANKTRANLIST><STMTTRN><DTPOSTED>20241345<TRNAMT>1"
         "</STMTTRN></BANKTRANLIST></STMTTRNRS></BANKMSGSRSV1></OFX>",
         "取引の日付が正しくありません：20241345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from true proves the import itself sets the flag to false.
        bool loaded = true;
        auto doc = m_book.ImportBytes("x.ofx", c.bytes, &loaded);
        EXPECT_FALSE(loaded);
        // A refused file leaves no partial records, even when only the date is wrong.
        EXPECT_TRUE(doc->Records().empty());
        EXPECT_EQ(doc->ErrorText(), c.error);
    }
    // Nothing was asked: not even a password for the scrambled file.
    EXPECT_TRUE(m_book.prompts().asked().empty());
}

TEST_F(StatementFormatsTest, OfxAmountBeyondRangeDropsOnlyThatRecord)
{
    const std::string ofx =
        "<OFX><BANKMSGSRSV1><STMTTRNRS><BANKTRANLIST>"
        "<STMTTRN><DTPOSTED>20240301<TRNAMT>1e20<FITID>1</STMTTRN>"
        "<STMTTRN><DTPOSTED>20240302<TRNAMT>-5<FITID>2</STMTTRN>"
        "</BANKTRANLIST></STMTTRNRS></BANKMSGSRSV1></OFX>";
    bool loaded = false;
    auto doc = m_book.ImportBytes("x.ofx", ofx, &loaded);
    // One bad amount does not fail the file: the 1e20 record is dropped and the -5 record loads as
    // an expense of 5.
    EXPECT_TRUE(loaded);
    ASSERT_EQ(doc->Records().size(), 1u);
    EXPECT_EQ(doc->Records()[0].item->ExpenseAmount(), Yen(5));
    // Exactly one note remains, and it names the dropped transaction by its position, 1件目.
    ASSERT_EQ(doc->Notes().size(), 1u);
    EXPECT_NE(doc->Notes()[0].find("1件目"), std::string::npos);
}

TEST_F(StatementFormatsTest, AgurippaBlocks)
{
    // Keys are the account number, the date text and a three-digit running number that goes 001
    // then 002 across different days; every record shares one source key.
    auto doc = Load("agurippa.csv", StatementFormat::Agurippa);
    const std::string source = "テスト銀行-本店-7654321";
    ExpectRecords(*doc, {
                            {D(2024, 3, 1), "", "00001振込 テスト", Yen(50000), 0,
                             "7654321" + Day(2024, 3, 1) + "001", source, Yen(120000)},
                            {D(2024, 3, 2), "", "00002ATM", 0, Yen(20000),
                             "7654321" + Day(2024, 3, 2) + "002", source, Yen(100000)},
                        });
}

TEST_F(StatementFormatsTest, BankAndCardLayouts)
{
    {
        // These keys add a fraction of a day to the date before formatting, 37800/86400 = 0.4375
        // for the first record and 0.375 for the second, then a four-digit number; the source key
        // is a fixed text.
        auto doc = Load("jnb.csv", StatementFormat::JnbCsv);
        ExpectRecords(*doc, {
                                {D(2024, 3, 5), "", "振込 テスト", Yen(50000), 0,
                                 "JNB" + FormatXmlNumber(D(2024, 3, 5) + 37800.0 / 86400.0) + "1001",
                                 "JNBCSV", Yen(150000)},
                                {D(2024, 3, 6), "", "ATM", 0, Yen(10000),
                                 "JNB" + FormatXmlNumber(D(2024, 3, 6) + 0.375) + "1002", "JNBCSV",
                                 Yen(140000)},
                            });
    }
    {
        auto doc = Load("ebk.csv", StatementFormat::EbkCsv);
        // Two records on the same day are numbered 00 and 01, and each carries the balance after
        // it: 98800 after the 1200 expense, then 148800 after the 50000 income.
        ExpectRecords(*doc, {
                                {D(2024, 3, 5), "", "VISA ﾃｽﾄ", 0, Yen(1200), "EBK" + Day(2024, 3, 5) + "00",
                                 "EBKCSV", Yen(98800)},
                                {D(2024, 3, 5), "", "給与", Yen(50000), 0, "EBK" + Day(2024, 3, 5) + "01",
                                 "EBKCSV", Yen(148800)},
                            });
    }
    {
        auto doc = Load("citi.csv", StatementFormat::CitiCsv);
        // The count restarts each day, so both keys end in 00; no balance is read, so both expect
        // zero.
        ExpectRecords(*doc, {
                                {D(2024, 3, 5), "CITIBANK(ATM)", "ATM引出し SHINJUKU", 0, Yen(10000),
                                 "Citi12345" + Day(2024, 3, 5) + "00", "Citi12345", 0},
                                {D(2024, 3, 6), "CITIBANK", "利息", Yen(12), 0,
                                 "Citi12345" + Day(2024, 3, 6) + "00", "Citi12345", 0},
                            });
    }
    {
        auto doc = Load("saison.csv", StatementFormat::SaisonCsv);
        // A single card record whose content joins the memo with the usage note; no balance.
        ExpectRecords(*doc, {
                                {D(2024, 3, 1), "テストストア", "メモ 本人(2024/03/01利用分)", 0, Yen(5400),
                                 "SAISON" + Day(2024, 3, 1) + "00", "SAISONCSV", 0},
                            });
    }
    {
        auto doc = Load("sbi.csv", StatementFormat::SbiCsv);
        // Different days, so both keys end in 00; the balance runs 100000 after the 10 of
        // interest, then 99000 after the 1000 transfer.
        ExpectRecords(*doc, {
                                {D(2024, 3, 5), "", "利息(普通)", Yen(10), 0, "SBI" + Day(2024, 3, 5) + "00",
                                 "SBICSV", Yen(100000)},
                                {D(2024, 3, 6), "", "振込 テスト", 0, Yen(1000), "SBI" + Day(2024, 3, 6) + "00",
                                 "SBICSV", Yen(99000)},
                            });
    }
    {
        // Read from the bottom: the last line is counted 00.
        auto doc = Load("ufj.csv", StatementFormat::UfjCsv);
        // Both records are on one day, and the balance column is kept per record: 100000, then
        // 98000 after the 2000 card expense.
        ExpectRecords(*doc, {
                                {D(2024, 3, 6), "テスト商事", "振込", Yen(5000), 0,
                                 "UFJ" + Day(2024, 3, 6) + "00", "UFJCSV", Yen(100000)},
                                {D(2024, 3, 6), "テストストア", "カード", 0, Yen(2000),
                                 "UFJ" + Day(2024, 3, 6) + "01", "UFJCSV", Yen(98000)},
                            });
    }
    {
        auto doc = Load("aggregation.csv", StatementFormat::AggregationCsv);
        // Each record takes its institution name as both source key and key prefix, so bank and
        // card lines are keyed apart; only the bank line has a balance.
        ExpectRecords(*doc, {
                                {D(2024, 3, 5), "", "振込 テスト", Yen(5000), 0,
                                 "テスト銀行" + Day(2024, 3, 5) + "00", "テスト銀行", Yen(105000)},
                                {D(2024, 3, 6), "テストストア", "", 0, Yen(1200),
                                 "テストカード" + Day(2024, 3, 6) + "00", "テストカード", 0},
                            });
    }
}

TEST_F(StatementFormatsTest, HouseholdProgramLayouts)
{
    {
        auto doc = Load("coded.csv", StatementFormat::CodedHouseholdCsv);
        ExpectRecords(*doc, {
                                // A keyword of the book names the classification.
                                {D(2024, 3, 5), "", "テスト食堂", 0, Yen(800), "", "", 0},
                                // Else the statement's classification, made when missing.
                                {D(2024, 3, 6), "テスト収入", "", Yen(300000), 0, "", "cd", 0},
                            });
        // The paths are read after the load, so the classification made from the statement must
        // already exist in the book by then.
        EXPECT_EQ(PathOf(doc->Records()[0].item->ClassificationId()), "食費/外食");
        EXPECT_EQ(PathOf(doc->Records()[1].item->ClassificationId()), "テスト費/雑収入");
    }
    {
        auto doc = Load("transferapp.csv", StatementFormat::TransferAppCsv);
        ExpectRecords(*doc, {
                                {D(2024, 3, 1), "", "残高", Yen(1500), 0, "", "", 0},
                                {D(2024, 3, 2), "", "ランチ", 0, Yen(300), "", "", 0},
                            });
        EXPECT_EQ(PathOf(doc->Records()[1].item->ClassificationId()), "テスト費/外食");
        // The layout names no account here; the record lands on the book's first account.
        EXPECT_EQ(doc->Records()[1].item->Account(), m_book.book().Accounts().First());
    }
    {
        auto doc = Load("own.csv", StatementFormat::OwnCsv);
        ExpectRecords(*doc, {{D(2024, 3, 5), "テストストア", "パン", 0, Yen(1200), "", "", 0}});
        // A single line restores shop, content, amount and classification path, with no key or
        // source key.
        EXPECT_EQ(PathOf(doc->Records()[0].item->ClassificationId()), "テスト費/食料品");
    }
}

TEST_F(StatementFormatsTest, HugeAmountsAreDroppedWithTheirLineNumbers)
{
    // The running balances of the household app's layout saturate; the
    // amounts beyond range are dropped, each named by its line.
    const std::string big = "999999999999999999";
    const std::string csv = ToSjis("購入日,項目名,内訳名,取扱,金額,引出口座,預入口座,レート換算金額,引落日,メモ\r\n"
                                   "x,費,,," + big + ",,現金,0,2024/03/01,a\r\n"
                                   "x,費,,," + big + ",,現金,0,2024/03/01,b\r\n"
                                   "x,費,,,-" + big + ",現金,現金,0,2024/03/02,c\r\n"
                                   "x,費,,,12,現金,,0,2024/03/03,d\r\n")
                                .bytes();
    bool loaded = false;
    auto doc = m_book.ImportBytes("app.csv", csv, &loaded);
    EXPECT_TRUE(loaded);
    // Only the 12 expense on the last row survives, and the notes give one message per dropped
    // line, in file order.
    ASSERT_EQ(doc->Records().size(), 1u);
    EXPECT_EQ(doc->Records()[0].item->ExpenseAmount(), Yen(12));
    EXPECT_EQ(doc->Notes(), (std::vector<std::string>{"2行目の金額が大きすぎるため、読み込みませんでした。",
                                                      "3行目の金額が大きすぎるため、読み込みませんでした。",
                                                      "4行目の金額が大きすぎるため、読み込みませんでした。"}));
}

TEST_F(StatementFormatsTest, HouseholdCsvCreatesAccountsAndBooksTransfers)
{
    auto doc = Load("household.csv", StatementFormat::HouseholdCsv);
    // No answer is scripted, yet the import asks exactly once, lists the accounts it will create,
    // and proceeds; テスト銀行 exists afterwards.
    ASSERT_EQ(m_book.prompts().asked().size(), 1u);
    EXPECT_NE(m_book.prompts().asked()[0].text.find("以下の口座を新規作成します。"), std::string::npos);
    TORZA_Account* bank = m_book.book().Accounts().FindByName("テスト銀行");
    ASSERT_NE(bank, nullptr);
    // The ATM line becomes two records of 10000 on one day: an expense from the bank and an income
    // to 現金.
    ExpectRecords(*doc, {
                            {D(2024, 3, 5), "スーパー", "牛乳", 0, Yen(1000), "", "", 0},
                            {D(2024, 3, 6), "給与", "給与", Yen(200000), 0, "", "", 0},
                            {D(2024, 3, 7), "ATM", "ATM", 0, Yen(10000), "", "", 0},
                            {D(2024, 3, 7), "ATM", "ATM", Yen(10000), 0, "", "", 0},
                        });
    const auto& records = doc->Records();
    EXPECT_EQ(records[2].item->Account(), bank);
    EXPECT_EQ(records[3].item->Account(), m_book.book().Accounts().FindByName("現金"));
    // The pair is filed under the outgoing and the incoming transfer classifications.
    EXPECT_EQ(PathOf(records[2].item->ClassificationId()), "収支外/口座移動(出)");
    EXPECT_EQ(PathOf(records[3].item->ClassificationId()), "収入/収支外/口座移動(入)");
    const TORZA_Classification* out = m_book.book().Classifications().FindById(records[2].item->ClassificationId());
    ASSERT_NE(out, nullptr);
    // The outgoing transfer classification is excluded from analysis.
    EXPECT_FALSE(out->AnalysisTarget());
}

TEST_F(StatementFormatsTest, DecliningNewAccountsInterruptsAndAddsNothing)
{
    // Cancel on the new-accounts question stops the import before any account or record is added.
    m_book.prompts().AnswerDialog(Mr::Cancel);
    bool loaded = true;
    auto doc = m_book.ImportFixture("household.csv", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(doc->Interrupted());
    EXPECT_TRUE(doc->Records().empty());
    EXPECT_EQ(m_book.book().Accounts().FindByName("テスト銀行"), nullptr);
    // FailureMessage appends the interruption text directly to the path it is given, with no
    // separator.
    EXPECT_EQ(doc->FailureMessage("/x/household.csv"), "/x/household.csvのインポート作業を中断しました。");
}

TEST_F(StatementFormatsTest, UnknownCardStopsOnceThenImports)
{
    // One Shift_JIS line whose card name, 新カード, the book does not yet have.
    const std::string csv = ToSjis("2024/03/05,テストストア,1000,カード利用,新カード,テスト費/雑貨\r\n").bytes();
    bool loaded = true;
    auto first = m_book.ImportBytes("card.csv", csv, &loaded);
    EXPECT_FALSE(loaded);
    // The first pass creates the card but interrupts; it shows two texts, the second reporting the
    // interruption.
    EXPECT_TRUE(first->Interrupted());
    TORZA_CreditCard* card = m_book.book().CreditCards().FindByName("新カード");
    ASSERT_NE(card, nullptr);
    const auto& texts = m_book.prompts().texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("インポートを中断しました"), std::string::npos);

    // The same bytes again find the card and load, so the stop happens once per new card; the
    // record is booked on the card with no account.
    auto second = m_book.ImportBytes("card.csv", csv, &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(second->Records().size(), 1u);
    EXPECT_EQ(second->Records()[0].item->Card(), card);
    EXPECT_EQ(second->Records()[0].item->Account(), nullptr);
}

TEST_F(StatementFormatsTest, EnglishDescriptions)
{
    struct Case {
        std::string description;
        Amount income;
        std::string shop;
        std::string content;
        Amount expense;
    };
    // Only the reimbursement has an income, and it expects an expense of -110, the negated income;
    // every other case expects zero. An unmatched description keeps its text and gets no shop.
    const std::vector<Case> cases = {
        {"DOMESTIC TRANS FROM TEST CORP", 0, "TEST CORP", "振込み", 0},
        {"BILL PAYMENT TO ACME J-DEBIT PURCHASE", 0, "ACME", "支払い デビット支払い", 0},
        {"OTHER ATM USAGE SHIBUYA", 0, "CITIBANK(ATM)", "他行ATM引出し SHIBUYA", 0},
        {"ATM USAGE SHINJUKU", 0, "CITIBANK(ATM)", "ATM引出し SHINJUKU", 0},
        {"NAT TAX", 0, "CITIBANK", "国税", 0},
        {"LOCAL WTAX", 0, "CITIBANK", "地方税", 0},
        {"ATM FEE REIMBURSE", Yen(110), "CITIBANK(ATM)", "ATM手数料還元", -Yen(110)},
        {"SOMETHING ELSE", 0, "", "SOMETHING ELSE", 0},
    };
    for (const Case& c : cases) {
        // Each case runs the rules on a bare record holding only content and income, apart from
        // any parser.
        ImportRecord record;
        record.item = std::make_unique<TORZA_Item>();
        record.item->SetContent(c.description);
        record.item->SetIncomeAmount(c.income);
        ApplyEnglishDescriptionRules(record);
        EXPECT_EQ(record.item->Shop(), c.shop) << c.description;
        EXPECT_EQ(record.item->Content(), c.content) << c.description;
        EXPECT_EQ(record.item->ExpenseAmount(), c.expense) << c.description;
    }
}

} // namespace
} // namespace orza
