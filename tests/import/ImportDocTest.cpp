// The import run around the parsers: format detection, duplicates against the
// book, the import account map, classification by description, the review's
// rules and adding the kept records as one undo step.

#include "ImportTestBook.h"

#include "core/OrzaClassification.h"
#include "core/text/Sjis.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

using test::D;
using test::FixturesDir;
using test::ImportTestBook;
using test::ReadFileBytes;
using test::Yen;

// Tests how TORZA_ImportDoc runs an import around the parsers: format detection, recognising
// records already in the book, the import account map, classification from the description map,
// the card-income and content rules, and ApplyImport moving ticked records into the book.
// SjisLines converts UTF-8 lines into the Shift-JIS bytes that DetectFormat and the loaders read.
// The ImportDocTest fixture gives each test a fresh ImportTestBook, plus AddClass to get a
// classification id by path. Records come from ImportFixture, ImportBytes or NewRecord, and are
// given an account before ApplyImport so they can be added.
std::vector<std::string> SjisLines(std::initializer_list<std::string_view> lines)
{
    std::vector<std::string> result;
    for (std::string_view line : lines)
        result.push_back(ToSjis(line).bytes());
    return result;
}

TEST(DetectFormatTest, EveryRowOfTheTable)
{
    struct Case {
        std::string fileName;
        std::vector<std::string> lines;
        StatementFormat format;
    };
    const std::string aggregationHead =
        "#下記の情報はあくまで参考情報です。また、エラー情報、情報未取得分は含まれておりません。";
    // A .ofx name chooses Ofx whatever the content, even no lines at all. Every other layout is
    // chosen by its header lines. Each near miss must stay Unknown: version 2.0, one column short,
    // no blank line after the Saison header, an aggregation head without its column row, the type
    // 振替, and the date 02/30.
    const std::vector<Case> cases = {
        {"STATEMENT.OFX", SjisLines({"not even text"}), StatementFormat::Ofx},
        {"a.ofx", {}, StatementFormat::Ofx},
        {"a.csv", SjisLines({"あぐりっぱ,1.0"}), StatementFormat::Agurippa},
        {"a.csv", SjisLines({"あぐりっぱ,2.0"}), StatementFormat::Unknown},
        {"a.csv", SjisLines({"操作日(年),操作日(月),x,x,x,x,x,x,x,x,残高"}), StatementFormat::JnbCsv},
        {"a.csv", SjisLines({"操作日(年),操作日(月),x,x,x,x,x,x,x,残高"}), StatementFormat::Unknown},
        {"a.csv", SjisLines({"取引日,入出金(円),残高(円),入出金先内容"}), StatementFormat::EbkCsv},
        {"a.csv", SjisLines({"年月日,内容,費目コード,費目名,収入金額,支出金額,クレジット利用フラグ"}),
         StatementFormat::CodedHouseholdCsv},
        {"a.csv", SjisLines({"購入日,項目名,内訳名,取扱,金額,引出口座,預入口座,レート換算金額,引落日,メモ"}),
         StatementFormat::TransferAppCsv},
        {"a.csv", SjisLines({"カード名称,x", "お支払日,1", "今回ご請求額,2", ""}), StatementFormat::SaisonCsv},
        {"a.csv", SjisLines({"カード名称,x", "お支払日,1", "今回ご請求額,2"}), StatementFormat::Unknown},
        {"a.csv",
         SjisLines({aggregationHead, "#", "#",
                    "*業界,企業名,備考,ご利用日,ご利用先,ご利用者,お支払い区分,ご利用金額（円）,お支払い金額（円）"}),
         StatementFormat::AggregationCsv},
        {"a.csv", SjisLines({aggregationHead, "#", "#", "*業界"}), StatementFormat::Unknown},
        {"a.csv", SjisLines({"日付,内容,出金金額(円),入金金額(円),残高(円),メモ"}), StatementFormat::SbiCsv},
        {"a.csv", SjisLines({"日付,摘要,摘要内容,支払い金額,預かり金額,差引残高"}), StatementFormat::UfjCsv},
        {"a.csv", SjisLines({"2024/3/5,店,100,支出,現金,食費"}), StatementFormat::HouseholdCsv},
        {"a.csv", SjisLines({"2024/3/5,店,100,,現金,食費"}), StatementFormat::HouseholdCsv},
        {"a.csv", SjisLines({"2024/3/5,店,100,振替,現金,食費"}), StatementFormat::Unknown},
        {"a.csv", SjisLines({"03/05/2024,x,1,y,,"}), StatementFormat::CitiCsv},
        {"a.csv", SjisLines({"03/05/2024,x,1,y,z,,"}), StatementFormat::CitiCsv},
        {"a.csv", SjisLines({"02/30/2024,x,1,y,,"}), StatementFormat::Unknown},
        {"a.csv", SjisLines({"title", "日付,お店,内容,収入,支出,費目,口座"}), StatementFormat::OwnCsv},
        {"a.csv", SjisLines({"日付,お店,内容,収入,支出,費目"}), StatementFormat::Unknown},
        {"empty.csv", {}, StatementFormat::Unknown},
    };
    for (const Case& c : cases) {
        // This is a copy because DetectFormat may change the lines it is given, as the own-layout
        // check below shows.
        std::vector<std::string> lines = c.lines;
        EXPECT_EQ(DetectFormat(c.fileName, lines), c.format)
            << c.fileName << " " << (c.lines.empty() ? "" : FromSjis(c.lines[0]));
    }
    // The own layout's header becomes the first line.
    std::vector<std::string> own = SjisLines({"title", "", "日付,お店,内容,収入,支出,費目,口座", "row"});
    ASSERT_EQ(DetectFormat("a.csv", own), StatementFormat::OwnCsv);
    // The title line and the blank line are dropped, so four lines become two: the header and the
    // row.
    EXPECT_EQ(own.size(), 2u);
}

class ImportDocTest : public ::testing::Test {
protected:
    TORZA_Book& Book() { return m_book.book(); }

    // Finds the classification at the path, or creates it, and returns its id.
    int AddClass(const std::string& path) { return Book().Classifications().FindOrCreatePath(path).Id(); }

    ImportTestBook m_book;
};

TEST_F(ImportDocTest, UnreadableStatementsFailWithTheMessageAndChangeNothing)
{
    struct Case {
        std::string name;
        std::string bytes;
    };
    // Builds the FF FE byte-order mark, then each byte of an own-layout header followed by a NUL.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("日付,お店,内容,収入,支出,費目,口座"))
        utf16 += std::string{c, '\0'};
    const std::vector<Case> cases = {
        {"empty.csv", ""},
        {"unknown.csv", ToSjis("見出し,不明\r\n1,2\r\n").bytes()},
        {"utf16.csv", utf16},
        {"binary.csv", std::string("\x00\x01\x02\xFF\xFE", 5)},
    };
    for (const Case& c : cases) {
        bool loaded = true;
        // loaded starts true, so the check below proves that the load itself reported failure.
        auto doc = m_book.ImportBytes(c.name, c.bytes, &loaded);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(doc->Records().empty()) << c.name;
        // The message is built from the path passed to FailureMessage, not from the name that was
        // loaded.
        EXPECT_EQ(doc->FailureMessage("/in/" + c.name),
                  "/in/" + c.name + "を読み込めませんでした。\r対応していないフォーマットか、またはファイルが壊れています。");
    }
    // A failed load changes nothing in the book, adds no entries and asks no questions.
    EXPECT_FALSE(Book().Changed());
    EXPECT_TRUE(m_book.Entries().empty());
    EXPECT_TRUE(m_book.prompts().asked().empty());
}

TEST_F(ImportDocTest, KnownTransactionKeysComeBackUnticked)
{
    auto first = m_book.ImportFixture("bank_sgml.ofx");
    ASSERT_EQ(first->Records().size(), 2u);
    for (const ImportRecord& record : first->Records())
        EXPECT_TRUE(record.item->ImportNew());
    first->Records()[0].item->SetAccount(Book().Accounts().First());
    first->Records()[1].item->SetAccount(Book().Accounts().First());
    // ApplyImport returns the number of records it added: both fixture records here.
    EXPECT_EQ(ApplyImport(Book(), first->Records(), false, false, true), 2);

    // The same statement again, also with a changed amount, and in its
    // other form: every record is already in the book.
    std::string changed = ReadFileBytes(FixturesDir() / "import" / "bank_sgml.ofx");
    // The amount changes from -3000 to -3500, yet the records are still known. This shows they are
    // matched by transaction key, not by amount.
    changed.replace(changed.find("-3000"), 5, "-3500");
    for (const std::string& bytes :
         {ReadFileBytes(FixturesDir() / "import" / "bank_xml.ofx"), changed}) {
        auto again = m_book.ImportBytes("again.ofx", bytes);
        ASSERT_EQ(again->Records().size(), 2u);
        for (const ImportRecord& record : again->Records())
            EXPECT_FALSE(record.item->ImportNew()) << record.item->ImportKey();
    }

    // Layouts without keys never recognise a record.
    auto coded = m_book.ImportFixture("coded.csv");
    for (ImportRecord& record : coded->Records())
        record.item->SetAccount(Book().Accounts().First());
    ApplyImport(Book(), coded->Records(), false, false, true);
    auto codedAgain = m_book.ImportFixture("coded.csv");
    ASSERT_EQ(codedAgain->Records().size(), 2u);
    for (const ImportRecord& record : codedAgain->Records())
        EXPECT_TRUE(record.item->ImportNew());
}

TEST_F(ImportDocTest, ImportAccountMapAssignsAccountsAndCards)
{
    TORZA_Account& bank = Book().Accounts().AddNew("銀行", Book().DefaultCurrency());
    TORZA_CreditCard& card = Book().CreditCards().AddNew("カード", &bank);
    struct Case {
        std::int32_t mapped;
        TORZA_Account* account;
        TORZA_CreditCard* card;
    };
    // A positive map value names an account id. A negative value names a card by its negated id.
    // An unknown id such as 9999 assigns neither. The key matches the source key of bank_sgml.ofx.
    for (const Case& c : {Case{bank.AccountId(), &bank, nullptr}, Case{-card.CardId(), nullptr, &card},
                          Case{9999, nullptr, nullptr}}) {
        Book().ImportAccountMap().SetValue("テスト銀行-0001-1234567", c.mapped);
        auto doc = m_book.ImportFixture("bank_sgml.ofx");
        for (const ImportRecord& record : doc->Records()) {
            EXPECT_EQ(record.item->Account(), c.account) << c.mapped;
            EXPECT_EQ(record.item->Card(), c.card) << c.mapped;
        }
    }
    // A record that already names its account keeps it.
    ImportRecord record;
    record.item = std::make_unique<TORZA_Item>();
    record.item->SetAccount(Book().Accounts().First());
    record.sourceKey = "テスト銀行-0001-1234567";
    TORZA_ImportDoc doc(Book());
    // AssignMappedAccount leaves a record that already has an account as it is.
    doc.AssignMappedAccount(record);
    EXPECT_EQ(record.item->Account(), Book().Accounts().First());
}

TEST_F(ImportDocTest, GuessClassificationByDescription)
{
    const int food = AddClass("テスト費/食費");
    const int one = AddClass("テスト費/一");
    const int two = AddClass("テスト費/二");
    const int kana = AddClass("テスト費/カナ");
    // DescriptionMap maps description text to a classification id, and GuessClassification
    // searches it.
    TAssocArrayInteger& map = Book().DescriptionMap();
    map.SetValue("スーパーマーケット", food);
    map.SetValue("ABCDE1", one);
    map.SetValue("ABCDE2", two);
    map.SetValue("xxアイウ", kana);
    map.SetValue("shopping", food);

    struct Case {
        std::string text;
        int id; // -1: none
        bool guessed;
    };
    // An exact key, or a key that is a prefix of the text, gives guessed false. A match found
    // through the text's first five bytes gives guessed true.
    const std::vector<Case> cases = {
        {"スーパーマーケット", food, false},
        {"SHOPPING", food, false},            // keys match without regard to case
        {"スーパーマーケット東店", food, false}, // a prefix that is a key
        {"ABCDEZ", two, true},                // contained: the last key wins
        {"ABCD", -1, false},                  // 4 bytes: only an exact key
        {"ABCDE", two, true},
        // "アイエ": the 5-byte prefix would end inside エ, whose lead byte
        // also starts ウ; half a character matches nothing.
        {"アイエ", -1, false},
        {"アイウ", kana, true},
        {"ほかの説明", -1, false},
    };
    for (const Case& c : cases) {
        const GuessResult result = GuessClassification(Book(), c.text);
        // -1 stands for no classification found.
        EXPECT_EQ(result.classification ? result.classification->Id() : -1, c.id) << c.text;
        EXPECT_EQ(result.guessed, c.guessed) << c.text;
    }
}

TEST_F(ImportDocTest, AutoAndPreReviewClassification)
{
    const int food = AddClass("テスト費/食費");
    const int fixed = AddClass("テスト費/固定");
    Book().DescriptionMap().SetValue("パン屋さん", food);
    // PreClassify cuts each content at this option's text before it looks the content up.
    Book().Options().IgnoreAfter = "＃\r\n";
    TORZA_ImportDoc doc(Book());
    auto add = [&doc](const std::string& content, int id, bool isFixed) {
        ImportRecord& record = doc.NewRecord();
        record.item->SetContent(content);
        record.item->SetClassificationId(id);
        record.classificationFixed = isFixed;
    };
    add("パン屋さん駅前", -1, false);
    add("パン屋さん駅前", fixed, true);  // named by the statement: kept
    add("物販パン屋さん", -1, false);     // never guessed
    add("パン屋さん＃123", -1, false);    // cut at the stop string before review
    // AutoClassify matches record 0 by prefix without marking it guessed, keeps record 1's id
    // because the statement fixed it, and leaves record 2 alone because the key does not start its
    // text.
    doc.AutoClassify();
    EXPECT_EQ(doc.Records()[0].item->ClassificationId(), food);
    EXPECT_FALSE(doc.Records()[0].guessedClassification);
    EXPECT_EQ(doc.Records()[1].item->ClassificationId(), fixed);
    EXPECT_EQ(doc.Records()[2].item->ClassificationId(), -1);
    // Record 3 is reset so that PreClassify on its own has to find food, after cutting "パン屋さん＃123"
    // at ＃.
    doc.Records()[3].item->SetClassificationId(-1);
    doc.PreClassify();
    EXPECT_EQ(doc.Records()[3].item->ClassificationId(), food);
    EXPECT_EQ(doc.Records()[1].item->ClassificationId(), fixed);
}

TEST_F(ImportDocTest, CardIncomeStartsUntickedWhileIgnored)
{
    TORZA_CreditCard& card = Book().CreditCards().AddNew("カード", Book().Accounts().First());
    TORZA_ImportDoc doc(Book());
    for (Amount income : {Yen(500), Amount{0}}) {
        ImportRecord& record = doc.NewRecord();
        record.item->SetCard(&card);
        record.item->SetIncomeAmount(income);
        record.item->SetExpenseAmount(income == 0 ? Yen(100) : 0);
        record.item->SetImportNew(true);
    }
    // With the rule on, a card record that has income is unticked, while a card record with only
    // an expense keeps its tick. Turning the rule off ticks the income record again.
    doc.ApplyCardIncomeRule(true);
    EXPECT_FALSE(doc.Records()[0].item->ImportNew());
    EXPECT_TRUE(doc.Records()[1].item->ImportNew());
    doc.ApplyCardIncomeRule(false);
    EXPECT_TRUE(doc.Records()[0].item->ImportNew());
}

TEST_F(ImportDocTest, ContentSuffixesForReviewAndBook)
{
    TORZA_Item item;
    item.SetContent("0123 振込");
    // The first flag drops the leading number field "0123". With the last flag set, the type
    // suffix appears even when the type is empty, giving "振込 ()". A check number replaces the type
    // as "Check#77". With every flag off, the content comes back unchanged.
    EXPECT_EQ(ImportContent(item, true, true, true, true), "振込 ()");
    EXPECT_EQ(ImportContent(item, true, true, true, false), "振込");
    item.SetImportType("DEBIT");
    EXPECT_EQ(ImportContent(item, false, true, true, false), "0123 振込 (DEBIT)");
    item.SetCheckNumber("77");
    EXPECT_EQ(ImportContent(item, false, true, true, false), "0123 振込 (Check#77)");
    EXPECT_EQ(ImportContent(item, false, false, false, false), "0123 振込");
}

TEST_F(ImportDocTest, ApplyAddsTheTickedRecordsAsOneUndoStep)
{
    auto doc = m_book.ImportFixture("bank_sgml.ofx");
    ASSERT_EQ(doc->Records().size(), 2u);
    for (ImportRecord& record : doc->Records())
        record.item->SetAccount(Book().Accounts().First());
    // A record far before the book's range.
    ImportRecord& old = doc->NewRecord();
    old.item->SetDate(D(1999, 12, 31));
    old.item->SetContent("昔");
    old.item->SetExpenseAmount(Yen(1));
    old.item->SetAccount(Book().Accounts().First());
    old.item->SetImportNew(true);
    doc->Records()[1].item->SetImportNew(false);

    const int undoBefore = Book().UndoList().Count();
    // Two records are added: the ticked fixture record and the old one. The second fixture record
    // was unticked above.
    EXPECT_EQ(ApplyImport(Book(), doc->Records(), true, false, true), 2);
    EXPECT_EQ(doc->Records().size(), 1u); // the unticked record stays with the document
    const auto entries = m_book.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->Content(), "昔");
    // The fixture record's content gains its " (DEBIT)" type suffix when it is added.
    EXPECT_EQ(entries[1]->Content(), "電気料金 (DEBIT)");
    EXPECT_EQ(Book().RecordedStart(), (TYearMonth{1999, 12}));
    EXPECT_TRUE(Book().Changed());

    // A single Undo removes both entries and restores the undo count, so the whole apply was one
    // step.
    ASSERT_TRUE(Book().Undo());
    EXPECT_TRUE(m_book.Entries().empty());
    EXPECT_EQ(Book().UndoList().Count(), undoBefore);
}

TEST_F(ImportDocTest, ImportedEntriesSurviveSaveAndReopen)
{
    auto doc = m_book.ImportFixture("ufj.csv");
    for (ImportRecord& record : doc->Records())
        record.item->SetAccount(Book().Accounts().First());
    ASSERT_EQ(ApplyImport(Book(), doc->Records(), false, false, true), 2);
    ASSERT_EQ(Book().Save(false), Mr::Yes);

    // The reopened book holds only what was saved. Loading the same statement again finds every
    // record already present.
    auto reopened = m_book.Reopen();
    TORZA_ImportDoc again(*reopened);
    ASSERT_TRUE(again.LoadFile(FixturesDir() / "import" / "ufj.csv"));
    ASSERT_EQ(again.Records().size(), 2u);
    for (const ImportRecord& record : again.Records())
        EXPECT_FALSE(record.item->ImportNew());
}

} // namespace
} // namespace orza
