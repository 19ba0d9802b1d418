// Makes the sample book archive that the program installs at first start:
// twenty months (January 2007 to August 2008) of a young family's household
// book, entered through the book engine exactly as the entry window would,
// saved into a scratch data folder and packed into one archive.
//
// Usage: make_sample_book OUTPUT.ozk
//
// The output is the same on every run: the clock is fixed at the last day of
// the book and the few varying amounts come from a fixed-seed generator.

#include "books/BackupArchive.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "tools/FixedRandom.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

// The sample covers these twenty months, both ends included; Write, ExpectedFileNames and the
// archive header all walk or record this same range.
constexpr TYearMonth kFirstMonth{2007, 1};
constexpr TYearMonth kLastMonth{2008, 8};
// The archive claims the version that first shipped this sample.
constexpr int kSampleCreatorVersion = 508;

// Prints the message to standard error and ends the program with status 1, so callers such as
// ClassificationId need no return after it.
[[noreturn]] void Fail(const std::string& text)
{
    std::fprintf(stderr, "make_sample_book: %s\n", text.c_str());
    std::exit(1);
}

// Turns whole yen into the engine's scaled amount, converting to Amount before the multiply so the
// product is formed in Amount; 158 yen becomes 158 * kAmountScale.
Amount Yen(int yen)
{
    return Amount{yen} * kAmountScale;
}

// Chooses the payment in Add: Cash books to the cash account, Bank to the bank account, and Card
// sets the card with no account.
enum class Pay { Cash, Bank, Card };

// One thing a shop sells: what the receipt line says, its classification
// path and its usual price.
struct Article {
    // The classification is a slash-separated path that ClassificationId must find exactly in the
    // default tree; price is in whole yen for one unit.
    const char* content;
    const char* classification;
    int price;
};

// Receipt draws grocery lines from these; each receipt uses an article at most once.
constexpr std::array kGroceries = {
    Article{"キャベツ", "食費/食材/野菜", 158},       Article{"玉ねぎ", "食費/食材/野菜", 198},
    Article{"にんじん", "食費/食材/野菜", 128},       Article{"トマト", "食費/食材/野菜", 298},
    Article{"ほうれん草", "食費/食材/野菜", 158},     Article{"豚肉こま切れ", "食費/食材/肉類", 398},
    Article{"鶏もも肉", "食費/食材/肉類", 458},       Article{"合いびき肉", "食費/食材/肉類", 350},
    Article{"鮭切り身", "食費/食材/魚介類", 398},     Article{"あじ", "食費/食材/魚介類", 250},
    Article{"牛乳", "食費/食材/乳製品", 198},         Article{"ヨーグルト", "食費/食材/乳製品", 168},
    Article{"食パン", "食費/食材/穀類", 158},         Article{"うどん", "食費/食材/穀類", 98},
    Article{"卵", "食費/食材/卵類", 198},             Article{"豆腐", "食費/食材/豆類", 98},
    Article{"納豆", "食費/食材/豆類", 88},            Article{"バナナ", "食費/食材/フルーツ", 198},
    Article{"冷凍食品", "食費/食材/加工品", 298},     Article{"醤油", "食費/食材/調味料", 298},
    Article{"お菓子", "食費/嗜好品/お菓子", 218},     Article{"ビール", "食費/嗜好品/酒類（飲酒用）", 998},
};

constexpr std::array kDrugstore = {
    Article{"ティッシュペーパー", "生活・日用品/日用雑貨", 298},
    Article{"トイレットペーパー", "生活・日用品/日用雑貨", 348},
    Article{"洗濯用洗剤", "生活・日用品/洗剤", 398},
    Article{"シャンプー", "生活・日用品/洗剤", 598},
    Article{"かぜ薬", "健康・医療/医薬品", 1280},
    Article{"歯ブラシ", "生活・日用品/日用雑貨", 198},
};

// The third shop gets its own handling in WriteMonth: it never gets a card purchase and its
// receipts hold only one or two lines.
constexpr std::array kGroceryShops = {"スーパーまるやま", "スーパーさくら", "八百屋"};

// Things that happen once in the twenty months.
struct Event {
    // A one-off entry; one of income and expense is zero in every row below.
    int year, month, day;
    const char* shop;
    const char* content;
    int income;
    int expense;
    const char* classification;
    Pay pay;
};

// These are added after all the monthly entries, so they sit alongside whatever WriteMonth
// generated for the same day.
constexpr std::array kEvents = {
    Event{2007, 1, 3, "神社", "初詣のお賽銭", 0, 500, "交際費/会費等", Pay::Cash},
    Event{2007, 1, 3, "実家", "お年玉", 0, 10000, "交際費/お土産・贈答品", Pay::Cash},
    Event{2007, 2, 14, "洋菓子店", "バレンタインのチョコ", 0, 1500, "食費/嗜好品/お菓子", Pay::Cash},
    Event{2007, 3, 18, "家電量販店", "掃除機", 0, 24800, "家電・家具/家電", Pay::Card},
    Event{2007, 4, 8, "公園の売店", "お花見のお弁当", 0, 2400, "食費/外食", Pay::Cash},
    Event{2007, 5, 19, "ホテル", "友人の結婚式のご祝儀", 0, 30000, "交際費/冠婚葬祭", Pay::Cash},
    Event{2007, 6, 17, "デパート", "父の日のプレゼント", 0, 5250, "交際費/お土産・贈答品", Pay::Card},
    Event{2007, 7, 21, "家電量販店", "扇風機", 0, 6980, "家電・家具/家電", Pay::Card},
    Event{2007, 8, 11, "駅", "帰省の新幹線", 0, 41200, "交通費/電車", Pay::Card},
    Event{2007, 8, 11, "駅の売店", "実家へのお土産", 0, 3150, "交際費/お土産・贈答品", Pay::Cash},
    Event{2007, 9, 24, "遊園地", "入園料", 0, 8400, "教養娯楽/レジャー", Pay::Card},
    Event{2007, 10, 7, "小学校", "運動会のお弁当の材料", 0, 2860, "食費/食材", Pay::Cash},
    Event{2007, 11, 3, "衣料品店", "冬物のコート", 0, 12800, "被服費/カジュアル", Pay::Card},
    Event{2007, 12, 8, "デパート", "お歳暮", 0, 10500, "交際費/お土産・贈答品", Pay::Card},
    Event{2007, 12, 24, "ケーキ屋", "クリスマスケーキ", 0, 3200, "食費/嗜好品/お菓子", Pay::Cash},
    Event{2007, 12, 30, "スーパーまるやま", "お正月の買い出し", 0, 15800, "食費/食材", Pay::Cash},
    Event{2008, 1, 2, "実家", "お年玉", 0, 10000, "交際費/お土産・贈答品", Pay::Cash},
    Event{2008, 2, 9, "スキー場", "リフト券", 0, 9000, "教養娯楽/レジャー", Pay::Card},
    Event{2008, 3, 16, "税務署", "医療費控除の還付金", 12400, 0, "収入/雑収", Pay::Bank},
    Event{2008, 4, 6, "ランドセル専門店", "ランドセル", 0, 39800, "教育費/文房具", Pay::Card},
    Event{2008, 4, 12, "小学校", "入学式の写真代", 0, 2000, "教育費/授業料", Pay::Cash},
    Event{2008, 5, 5, "動物園", "こどもの日のお出かけ", 0, 3600, "教養娯楽/レジャー", Pay::Cash},
    Event{2008, 6, 15, "デパート", "父の日のプレゼント", 0, 4200, "交際費/お土産・贈答品", Pay::Card},
    Event{2008, 7, 19, "家電量販店", "エアコン", 0, 89800, "家電・家具/家電", Pay::Card},
    Event{2008, 8, 9, "駅", "帰省の新幹線", 0, 41200, "交通費/電車", Pay::Card},
    Event{2008, 8, 16, "海水浴場", "海の家", 0, 4800, "食費/外食", Pay::Cash},
};

struct Note {
    int year, month, day;
    const char* text;
};

// Day notes, set on the month objects after every entry is written.
constexpr std::array kNotes = {
    Note{2007, 1, 1, "元日。家族そろって初詣に行く予定"},
    Note{2007, 1, 25, "給料日。今年こそ毎月3万円貯金する！"},
    Note{2007, 2, 3, "節分。豆まきをした"},
    Note{2007, 3, 18, "掃除機が壊れたので買い替え。カード払い"},
    Note{2007, 4, 8, "近所の公園でお花見"},
    Note{2007, 5, 19, "大学時代の友人の結婚式"},
    Note{2007, 6, 29, "夏のボーナス支給日。半分は定期預金へ"},
    Note{2007, 7, 21, "暑くなってきたので扇風機を購入"},
    Note{2007, 8, 11, "お盆休みで実家に帰省（～15日）"},
    Note{2007, 9, 24, "家族で遊園地"},
    Note{2007, 10, 7, "娘の運動会。お弁当をがんばった"},
    Note{2007, 11, 3, "冬物を買いに行く"},
    Note{2007, 12, 10, "冬のボーナス支給日"},
    Note{2007, 12, 31, "大晦日。1年間家計簿を続けられた！"},
    Note{2008, 1, 1, "元日。今年の目標：外食を月2回までにする"},
    Note{2008, 2, 9, "初めての家族スキー"},
    Note{2008, 3, 16, "確定申告で医療費控除。還付金が振り込まれる"},
    Note{2008, 4, 7, "娘の小学校入学式"},
    Note{2008, 5, 5, "こどもの日。動物園へ"},
    Note{2008, 6, 30, "夏のボーナス支給日"},
    Note{2008, 7, 19, "エアコンが古くなったので買い替え"},
    Note{2008, 8, 9, "お盆の帰省（～14日）"},
    Note{2008, 8, 16, "海水浴"},
};

// Fills an opened book: it creates the bank account and card, writes each month's regular and
// random entries, then the one-off events and day notes, and marks each month for saving.
class SampleBookWriter {
public:
    // The seed is fixed, so every amount and day drawn is the same on each run; inserting,
    // removing or reordering any m_random call in WriteMonth shifts every later draw and changes
    // the book.
    explicit SampleBookWriter(TORZA_Book& book) : m_book(book), m_random(20080831) {}

    void Write()
    {
        // The new book must already have a cash account and a yen currency; the bank account and
        // card are created from these before any entry refers to them.
        const TORZA_Currency* yen = m_book.Currencies().FindByCode("JPY");
        m_cash = m_book.FirstAccount();
        if (!m_cash || !yen)
            Fail("the new book has no cash account or no yen");
        m_bank = &m_book.Accounts().AddNew("普通預金", yen);
        // The card is tied to the new bank account and given a closing day of 15 and a transaction
        // day of 10.
        m_card = &m_book.CreditCards().AddNew("クレジットカード", m_bank);
        m_card->SetCloseDay(15);
        m_card->SetTransactionDay(10);

        m_book.SetTrackChanges(true);
        for (TYearMonth ym = kFirstMonth; ym <= kLastMonth; ym = ym.Next())
            WriteMonth(ym);
        for (const Event& e : kEvents)
            Add(Day(e.year, e.month, e.day), e.shop, e.content, e.income, e.expense,
                e.classification, e.pay);
        for (const Note& note : kNotes) {
            // A missing month object stops the program rather than dropping the note.
            TORZA_Month* month = m_book.GetMonth({note.year, note.month}, true, true);
            if (!month)
                Fail("no month object for a day note");
            month->SetDayNote(note.day, note.text);
        }
        for (TYearMonth ym = kFirstMonth; ym <= kLastMonth; ym = ym.Next())
            m_book.RequestSave(ym);
        m_book.SetCurrentMonth(kLastMonth);
        // The month files carry their balances: bring every month up to date.
        m_book.GetMonth(kLastMonth);
    }

private:
    // Converts a calendar date to the day count the book stores, the same count Run uses for the
    // fixed clock.
    static double Day(int year, int month, int day) { return MonthDayCount(year, month, day); }

    // The ID of the enabled classification with exactly that path in the
    // default tree; the sample must not invent classifications.
    int ClassificationId(std::string_view path)
    {
        // Scans the whole tree and returns the first enabled node whose path matches exactly; a
        // path not found stops the program through Fail, which never returns.
        const TORZA_Classifications& tree = m_book.Classifications();
        for (int i = 0; i < tree.Count(); ++i) {
            const TORZA_Classification& node = tree.At(i);
            if (node.EffectivelyEnabled() && node.Path() == path)
                return node.Id();
        }
        Fail("no classification " + std::string(path) + " in the default tree");
    }

    // One entry, made as the entry window makes it; the shop and the
    // description join the input-assist lists as typing them would.
    void Add(double date, const std::string& shop, const std::string& content, int income,
             int expense, std::string_view classification, Pay pay)
    {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Shop = shop;
        edit.Content = content;
        edit.IncomeAmount = Yen(income);
        edit.ExpenseAmount = Yen(expense);
        edit.ClassificationId = ClassificationId(classification);
        // Bank draws on the bank account; Card leaves the account empty and names the card
        // instead.
        edit.Account = pay == Pay::Cash ? m_cash : pay == Pay::Bank ? m_bank : nullptr;
        edit.Card = pay == Pay::Card ? m_card : nullptr;
        const std::uint16_t flags = kEditDate | kEditShop | kEditContent | kEditAmounts |
                                    kEditPayment | kEditClassification;
        // Each entry is applied inside its own UndoScope; a refused edit ends the run with the
        // entry's content in the message.
        UndoScope undo(m_book);
        if (!m_book.ApplyEdit(nullptr, nullptr, false, edit, flags))
            Fail("the book refused the entry " + content);
        // Done only after the edit succeeds, so the shop list and description-to-classification
        // map gain entries just for entries the book accepted.
        m_book.ShopList().Add(shop);
        m_book.DescriptionMap().SetValue(content, edit.ClassificationId);
    }

    // Cash taken from the bank: the two sides of one transfer.
    void Withdraw(double date, int yen)
    {
        // Both halves share date and amount: an expense from the bank and an income to cash,
        // classified as moves outside the budget so they cancel in totals.
        Add(date, "ATM", "現金引出し", 0, yen, "収支外/口座移動(出)", Pay::Bank);
        Add(date, "ATM", "現金引出し", yen, 0, "収支外/口座移動(入)", Pay::Cash);
    }

    // Several lines of one shopping trip; the engine folds them into a
    // receipt.
    template <std::size_t N>
    void Receipt(double date, const std::string& shop, const std::array<Article, N>& articles,
                 int lines, Pay pay)
    {
        // Marks articles already used on this receipt; a repeated draw probes forward, wrapping
        // round, so lines must not exceed N or the probe never ends. With N = 6 and article 5
        // taken, the probe moves to 0.
        std::array<bool, N> taken{};
        for (int line = 0; line < lines; ++line) {
            std::size_t pick = static_cast<std::size_t>(m_random.Below(static_cast<int>(N)));
            while (taken[pick])
                pick = (pick + 1) % N;
            taken[pick] = true;
            const Article& a = articles[pick];
            // One line in five doubles the amount, for example 158 yen becomes 316.
            const int count = m_random.Chance(20) ? 2 : 1;
            Add(date, shop, a.content, 0, a.price * count, a.classification, pay);
        }
    }

    void WriteMonth(TYearMonth ym)
    {
        const int y = ym.year;
        const int m = ym.month;
        const int days = DaysInMonth(y, m);
        // Winter is December to March and summer July to September; they choose the base amounts
        // for electricity and gas.
        const bool winter = m == 12 || m <= 3;
        const bool summer = m >= 7 && m <= 9;
        // From April 2008 the salary base rises and the school lunch fee starts.
        const bool raised = ym >= TYearMonth{2008, 4};

        // Income.
        // Overtime makes the salary vary a little.
        const int salary = (raised ? 286000 : 278000) + 1000 * m_random.Below(12);
        Add(Day(y, m, 25), "株式会社みなと商事", "給与", salary, 0, "収入/パパ収入/給与", Pay::Bank);
        // Around(64000, 10) has a spread of 6400, so the pay is 57600 to 70400.
        Add(Day(y, m, 15), "パート先", "パート代", m_random.Around(64000, 10), 0,
            "収入/ママ収入/給与", Pay::Bank);
        // The June bonus falls on the 29th in 2007 and the 30th in 2008, matching the day notes
        // for those dates.
        if (m == 6)
            Add(Day(y, 6, y == 2007 ? 29 : 30), "株式会社みなと商事", "夏のボーナス",
                y == 2007 ? 452000 : 468000, 0, "収入/パパ収入/ボーナス", Pay::Bank);
        if (m == 12)
            Add(Day(y, 12, 10), "株式会社みなと商事", "冬のボーナス", 495000, 0,
                "収入/パパ収入/ボーナス", Pay::Bank);

        // Fixed costs.
        Add(Day(y, m, 27), "みどり不動産", "家賃", 0, 78000, "住居/家賃", Pay::Bank);
        Add(Day(y, m, 27), "ひまわり生命", "生命保険料", 0, 11850, "保険・年金/生命保険", Pay::Bank);
        Add(Day(y, m, 20), "電力会社", "電気代", 0,
            m_random.Around(summer ? 9800 : winter ? 8200 : 6100, 12), "光熱費/電気代", Pay::Bank);
        Add(Day(y, m, 22), "ガス会社", "ガス代", 0,
            m_random.Around(winter ? 7400 : summer ? 3300 : 4800, 12), "光熱費/ガス代", Pay::Bank);
        // Water is billed every even month, for two months at a time.
        if (m % 2 == 0)
            Add(Day(y, m, 18), "水道局", "水道代（2か月分）", 0, m_random.Around(5600, 8),
                "光熱費/水道代", Pay::Bank);
        Add(Day(y, m, 5), "携帯電話会社", "携帯電話代（2台）", 0, m_random.Around(11200, 10),
            "通信・郵便/携帯電話", Pay::Card);
        Add(Day(y, m, 5), "プロバイダ", "インターネット接続料", 0, 4200, "通信・郵便/プロバイダ",
            Pay::Card);
        Add(Day(y, m, 28), "新聞販売店", "新聞代", 0, 3925, "定期購読/新聞", Pay::Cash);
        Add(Day(y, m, 26), "", "パパのお小遣い", 0, 30000, "家族/お小遣い/パパ小遣い", Pay::Cash);
        if (m % 2 == 1)
            Add(Day(y, m, 12), "美容院", "カット", 0, 4200, "生活・日用品/理容", Pay::Cash);
        if (ym >= TYearMonth{2008, 4})
            Add(Day(y, m, 10), "小学校", "給食費", 0, 3900, "食費/給食", Pay::Bank);

        // Cash for the month.
        Withdraw(Day(y, m, 1), 30000);
        Withdraw(Day(y, m, 16), 30000);

        // Shopping every few days, a receipt of several lines each time.
        for (int day = 2 + m_random.Below(2); day <= days; day += 3 + m_random.Below(2)) {
            const std::string shop = kGroceryShops[static_cast<std::size_t>(m_random.Below(3))];
            // Now and then the weekly shopping goes on the card, entered as
            // one line.
            if (shop != "八百屋" && m_random.Chance(15)) {
                Add(Day(y, m, day), shop, "食料品まとめ買い", 0, m_random.Around(4800, 30), "食費/食材",
                    Pay::Card);
                continue;
            }
            // One or two lines at the third shop, two to six elsewhere, well within the 22 grocery
            // articles so Receipt always finds free ones.
            const int lines = shop == "八百屋" ? 1 + m_random.Below(2) : 2 + m_random.Below(5);
            Receipt(Day(y, m, day), shop, kGroceries, lines, Pay::Cash);
        }
        // One drugstore trip between the 9th and 13th with two or three lines, within the six
        // drugstore articles.
        Receipt(Day(y, m, 9 + m_random.Below(5)), "ドラッグストア", kDrugstore, 2 + m_random.Below(2),
                Pay::Cash);

        // Eating out and small things.
        for (int i = 0; i < 2; ++i) {
            // The first meal out falls on days 6 to 11, the second on days 17 to 22.
            const int day = 6 + 11 * i + m_random.Below(6);
            if (m_random.Chance(50))
                Add(Day(y, m, day), "ファミリーレストラン", "家族で外食", 0, m_random.Around(4800, 20),
                    "食費/外食", m_random.Chance(50) ? Pay::Card : Pay::Cash);
            else
                Add(Day(y, m, day), "ラーメン屋", "昼食", 0, 1500, "食費/外食", Pay::Cash);
        }
        Add(Day(y, m, 4 + m_random.Below(20)), "コンビニ", "飲み物", 0, 150, "食費/嗜好品/飲料",
            Pay::Cash);
        Add(Day(y, m, 7 + m_random.Below(15)), "駅", "電車賃", 0, 640, "交通費/電車", Pay::Cash);
        if (m_random.Chance(40))
            Add(Day(y, m, 14 + m_random.Below(10)), "書店", "雑誌", 0, 680, "教養娯楽/書籍",
                Pay::Cash);
        if (m_random.Chance(30))
            Add(Day(y, m, 3 + m_random.Below(20)), "内科医院", "診察代", 0, 1380, "健康・医療/内科",
                Pay::Cash);
        if (m_random.Chance(40))
            Add(Day(y, m, 10 + m_random.Below(15)), "衣料品店", "子供服", 0, m_random.Around(2900, 30),
                "被服費/キッズ", Pay::Card);
    }

    TORZA_Book& m_book;
    FixedRandom m_random;
    TORZA_Account* m_cash = nullptr;
    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
};

// The files a saved book must hold: one per month of the range plus four fixed files, sorted so
// MakeArchive can compare against its sorted listing.
std::vector<std::string> ExpectedFileNames()
{
    std::vector<std::string> names;
    for (TYearMonth ym = kFirstMonth; ym <= kLastMonth; ym = ym.Next()) {
        names.push_back(TORZA_Month::FileName(ym.year, ym.month));
    }
    for (const char* name : {kDescriptionListFileName, kInstallStampName, kSettingsFileName,
                             kShopListFileName})
        names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The installation stamp as the program writes it: the day count as
// decimal text.
std::string StampText(double now)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", now);
    return text;
}

// Lists the book folder's files (folders skipped), insists they are exactly the expected set,
// fills the header and builds the archive from those names in sorted order.
std::string MakeArchive(FileOps& files, const fs::path& bookFolder, double now)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : files.ListFolder(bookFolder)) {
        if (!entry.isFolder)
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    if (names != ExpectedFileNames())
        Fail("the saved book does not hold exactly the expected files");

    BackupHeader header;
    header.CreatorVersion = kSampleCreatorVersion;
    header.BookName = kSampleBookName;
    // The first and last months are stored as the day counts of their first days.
    header.FirstMonth = MonthDayCount(kFirstMonth.year, kFirstMonth.month, 1);
    header.LastMonth = MonthDayCount(kLastMonth.year, kLastMonth.month, 1);
    header.CreatedAt = now;
    header.FileCount = static_cast<int>(names.size());
    for (const std::string& name : names) {
        // Every name is checked before any file is read, so an unstorable name stops the program
        // before the archive is built.
        if (!IsArchivableFileName(name))
            Fail("not storable in an archive: " + name);
    }
    std::string archive;
    if (std::string error; !BuildArchive(files, bookFolder, header, names, archive, error))
        Fail("cannot read " + error);
    return archive;
}

// A scratch data folder that goes away with the program.
class ScratchFolder {
public:
    // mkdtemp replaces the trailing XXXXXX in the buffer in place, so pattern then holds the
    // created folder's name.
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "orza-sample-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("cannot make a scratch folder");
        m_path = pattern;
    }
    // Removal errors are discarded so the destructor never throws; the folder goes away whether
    // the run succeeded or not.
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

int Run(const fs::path& output)
{
    // The clock, the installation stamp and the archive header all use this one fixed moment, the
    // last day of the book.
    const double now = MonthDayCount(2008, 8, 31);
    LocalFileOps files;
    FixedClock clock(now);
    ScratchFolder scratch;
    {
        TORZA_Currencies currencies;
        OwnedItems clipboard(&currencies);
        TORZA_Book book(scratch.Path(), kSampleBookName, currencies, &clipboard,
                        BookServices{&files, nullptr, &clock, nullptr});
        // Only a fresh Opened result is accepted; any other outcome stops the run.
        if (book.Open() != TORZA_Book::OpenResult::Opened)
            Fail("cannot open a new book");
        SampleBookWriter(book).Write();
        if (book.Save(false) != Mr::Yes)
            Fail("cannot save the book: " + book.LastSaveError());
    }
    const fs::path bookFolder = scratch.Path() / kSampleBookName;
    // The stamp is written into the book folder after the save and is one of the files
    // ExpectedFileNames requires.
    if (const FileResult r = files.WriteFileAtomic(bookFolder / kInstallStampName, StampText(now)); !r)
        Fail("cannot write the installation stamp: " + r.error);

    const std::string archive = MakeArchive(files, bookFolder, now);
    // Parent folders are created only when the output path names one; a bare file name is written
    // to the current folder.
    if (output.has_parent_path()) {
        if (const FileResult r = files.CreateFolders(output.parent_path()); !r)
            Fail("cannot create " + output.parent_path().string() + ": " + r.error);
    }
    if (const FileResult r = files.WriteFileAtomic(output, archive); !r)
        Fail("cannot write " + output.string() + ": " + r.error);
    return 0;
}

} // namespace
} // namespace orza

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; a wrong count exits with 2, while failures during the run
    // exit with 1 through Fail.
    if (argc != 2) {
        std::fputs("usage: make_sample_book OUTPUT.ozk\n", stderr);
        return 2;
    }
    return orza::Run(argv[1]);
}
