#pragma once
// Searching a book's entries: conditions, keyword matching, the hit list in
// one of six orders with its per-currency totals, and the rows the search
// window shows.

#include "core/OrzaMoney.h"
#include "core/YearMonth.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

// Which texts keywords are tested against (cmbSearchFrom).
enum class SearchIn : std::uint8_t { ShopAndContent = 0, Shop = 1, Content = 2 };

// The order of the hits (cmbSortKind).
enum class SortKind : std::uint8_t {
    DateAscending = 0,
    DateDescending = 1,
    ExpenseAscending = 2,
    ExpenseDescending = 3,
    IncomeAscending = 4,
    IncomeDescending = 5,
};

struct SearchQuery {
    std::string keywords;
    SearchIn searchIn = SearchIn::ShopAndContent;
    // At most one of the two; null for no restriction.
    const TORZA_Account* account = nullptr;
    const TORZA_CreditCard* card = nullptr;
    double from = 0; // inclusive day counts
    double to = 0;
    std::vector<int> labelIds;          // all of them required
    std::vector<int> classificationIds; // one of them or a descendant
    bool noClassificationOnly = false;
    bool importedOnly = false;
    double importMoment = 0; // whole second; used with importedOnly
    SortKind sort = SortKind::DateAscending;
    bool bundle = false;             // receipts as one row
    bool includeNonAnalysed = false; // FRINCC
    bool analysedOnly = false;       // the detail mode of a report figure
};

// Katakana to hiragana, full width to half width, ASCII letters to lower case.
std::string NormalizeSearchText(std::string_view text);

// The keyword text trimmed, normalised and split as a comma text: commas
// and blanks separate, double quotes enclose (two stand for one).
std::vector<std::string> ParseKeywords(std::string_view text);

// Whether the tokens leave nothing to search for (none, or only "or").
bool KeywordsEmpty(const std::vector<std::string>& tokens);

// Blanks mean AND, "or" joins its two neighbours, a leading "-" excludes.
// shop and content must be normalised.
bool MatchKeywords(const std::vector<std::string>& tokens, std::string_view shop, std::string_view content,
                   SearchIn searchIn);

// The hit list of a search.
class TRetrieveResult {
public:
    explicit TRetrieveResult(TORZA_Book& book);

    TORZA_Book& Book() const { return m_book; }
    const std::vector<TORZA_Item*>& Items() const { return m_items; }
    const TORZA_IntlMoney& Total() const { return m_total; }
    SortKind Sort() const { return m_sort; }
    bool Bundle() const { return m_bundle; }

    void Clear();
    void SetMode(SortKind sort, bool bundle);
    // Adds a hit at its place in the order and counts it in the totals.
    // swap: a card's statement, where payments into the card read as
    // repayments (income and expense change places).
    void Add(TORZA_Item* entry, bool swap, bool includeNonAnalysed);
    // Drops an entry that no longer exists (after a deletion).
    void Forget(const TORZA_Item* entry);

    // Between the two, Add only collects; EndBatch puts the hits in order.
    void BeginBatch();
    void EndBatch();

private:
    struct Hit {
        TORZA_Item* entry;
        Amount expense; // as shown (swapped in a card's statement)
        Amount income;
    };
    bool Before(const Hit& a, const Hit& b) const;

    TORZA_Book& m_book;
    std::vector<TORZA_Item*> m_items;
    std::vector<Hit> m_hits; // beside m_items, in the same order
    std::unordered_set<int> m_headers; // group IDs of the listed receipts
    bool m_batch = false;
    TORZA_IntlMoney m_total;
    SortKind m_sort = SortKind::DateAscending;
    bool m_bundle = false;
};

// Runs the query over the book into the result (cleared first).
void RunSearch(TORZA_Book& book, const SearchQuery& query, TRetrieveResult& result);

// The period links of the search window.
enum class QuickPick { All, PrevYear, ThisYear, NextYear, PrevMonth, ThisMonth, NextMonth };

// The period a link gives from the current one; followClosing uses the
// book's accounting periods for the month links.
std::pair<double, double> QuickPickPeriod(TORZA_Book& book, QuickPick pick, double currentFrom, double currentTo,
                                          bool followClosing);

// Every distinct import moment of the book (entries marked new), to the
// whole second, newest first.
std::vector<double> ImportMoments(TORZA_Book& book);
// "yyyy/mm/dd hh:nn:ss" and back.
std::string FormatImportMoment(double moment);
double ParseImportMoment(std::string_view text);

// "2007/1/5".
std::string FormatDateSlashes(double day);

// The ten columns of the hit table.
enum RetrieveColumn : int {
    kRetDate = 0,
    kRetShop,
    kRetContent,
    kRetIncome,
    kRetExpense,
    kRetClassification,
    kRetAccount,
    kRetBalance,
    kRetCardBalance,
    kRetRevolvingBalance,
    kRetColumnCount,
};

// One row of the hit table: an entry or a per-currency total.
struct RetrieveRow {
    TORZA_Item* entry = nullptr;
    std::string cells[kRetColumnCount];
    int background[kRetColumnCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // 0xRRGGBB
    std::vector<std::string> tagNames; // tag links in the description cell
    std::string hint; // over the description of a receipt: its members
};

// The table of the search window for the hits: one row per hit, then one
// total row per currency code of the book's accounts.
std::vector<RetrieveRow> RetrieveRows(TORZA_Book& book, const TRetrieveResult& result,
                                      const TORZA_CreditCard* chosenCard);
// The caption of column 3: "返済" in a card's statement.
std::string RetrieveHeading(int column, bool cardChosen);

} // namespace orza
