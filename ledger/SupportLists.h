#pragma once
// The book's input-assist lists as the ledger uses them outside the typing
// itself: the key of a shop or description, the list editor's state (its
// rebuild from the entries and its result written back to the book), the
// pass that fills the lists and repairs entries of books written by old
// versions, and the item logic of the grid's drop-down list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Book;
class TORZA_Item;
struct LedgerPaymentChoice;

// Which of the two lists.
enum class SupportListKind { Shops, Descriptions };

// An item of the list editor. A description carries the classification it
// files under (-1 for none); a shop carries -1.
struct SupportListItem {
    std::string text;
    int classificationId = -1;

    friend bool operator==(const SupportListItem&, const SupportListItem&) = default;
};

// The text cut just before the earliest occurrence of any of the stop
// strings (one per line, CR LF or LF; empty lines count for nothing). Full-
// and half-width forms are different strings.
std::string InputAssistKey(std::string_view text, std::string_view ignoreAfter);

// The book's list as the editor shows it: the shops in list order, or the
// descriptions in map order with their classification IDs.
std::vector<SupportListItem> SupportListItems(const TORZA_Book& book, SupportListKind kind);

// The list learned afresh from the entries: every month from the last
// backwards, each month from its last entry backwards, the key of each
// entry's shop or description (with the entry's classification), each key
// once (keys equal in the word sort are one key, the latest spelling wins).
// Automatic entries and card withdrawals are skipped, and so are the rows the
// book makes itself (receipt totals and instalment lines), whose texts are
// generated and would only clutter the list.
std::vector<SupportListItem> RebuildSupportList(TORZA_Book& book, SupportListKind kind);

// Makes the book's list exactly the items (empty texts skipped; of items
// equal in the word sort the first stays). The book's removed-keys lists are
// left alone. The book is marked changed when the list changed, so that the
// edit is saved; answers whether it changed.
bool ApplySupportList(TORZA_Book& book, SupportListKind kind,
                      const std::vector<SupportListItem>& items);

// The two sides of the list editor.
class SupportListEditor {
public:
    SupportListEditor(TORZA_Book& book, SupportListKind kind);

    SupportListKind Kind() const { return m_kind; }
    const std::vector<SupportListItem>& Entries() const { return m_entries; }
    const std::vector<SupportListItem>& Removed() const { return m_removed; }

    // Moves the items at the indexes of one side to the end of the other,
    // in their order on the side they leave. Indexes out of range are
    // ignored; answers how many moved.
    int MoveToRemoved(const std::vector<int>& entryIndexes);
    int MoveToEntries(const std::vector<int>& removedIndexes);

    // Empties both sides and refills the entries from the book's entries.
    void Rebuild();
    // The entries become the book's list; the removed side is dropped.
    bool Apply();

private:
    TORZA_Book& m_book;
    SupportListKind m_kind;
    std::vector<SupportListItem> m_entries;
    std::vector<SupportListItem> m_removed;
};

// ---- the pass for books written by old versions ------------------------

// Books whose settings were written by a version before this one get the
// pass when they are opened.
inline constexpr int kLegacyRepairBeforeVersion = 500;

inline constexpr const char* kLegacyAutoFillWarning =
    "v3.00β5版より前のバージョンには自動記入に問題があります。\r"
    "今後既存の自動記入を削除・変更しない限り問題ありませんが、\r"
    "出来ることならこのデータは破棄することをお勧めします。\r"
    "ただし、β4までで自動記入の追加を行わなかった場合はこのまま\r"
    "このデータを使い続けても問題ありません。";
inline constexpr const char* kLegacyAllMonthsDone = "全ての月の処理が終わりました。";

// How many keys of one list the pass may add for the option value
// (NumPlaceCache, NumCommentCache).
int SupportListLimit(int option);

bool LegacyRepairNeeded(const TORZA_Book& book);

struct LegacyRepairResult {
    int shopsAdded = 0;
    int descriptionsAdded = 0;
    // Entries changed by the repair (their months are marked modified).
    int entriesRepaired = 0;
    // An automatic entry named a template beyond the book's last issued ID.
    bool autoFillIdRaised = false;
};

// Visits every month from the last to the first and each month from its end:
// raises the last issued template ID to any higher one an entry names, checks
// and repairs accounts and cards, renames old withdrawal descriptions, brings
// pending card purchases to their entry's date, and feeds the shop and
// description lists up to the limits of the options. progress (may be empty)
// gets each month as "2008/4" before it is visited; with maintenance the
// month is also announced through prompts. prompts may be null: nothing is
// shown then.
LegacyRepairResult RunLegacyRepair(TORZA_Book& book, Prompts* prompts, bool maintenance,
                                    const std::function<void(const std::string&)>& progress);

// ---- the drop-down list of the ledger's text cells ----------------------

// The items of the list for a column of the grid: the shop list for column 1,
// the description keys for column 2; nothing for other columns (column 6 has
// LedgerEditor::PaymentChoices).
std::vector<std::string> LedgerDropDownItems(const TORZA_Book& book, int column);

// The item the list scrolls to the top for a typed text: the first one not
// less than the text in the word sort (case ignored), or items.size() (the
// end) when there is none.
int LedgerDropDownTop(const std::vector<std::string>& items, std::string_view typed);
int LedgerDropDownTop(const std::vector<LedgerPaymentChoice>& items, std::string_view typed);

// The item equal to the typed text in the word sort (case ignored), which the
// account column selects; -1 when there is none.
int LedgerDropDownSelected(const std::vector<std::string>& items, std::string_view typed);
int LedgerDropDownSelected(const std::vector<LedgerPaymentChoice>& items, std::string_view typed);

} // namespace orza
