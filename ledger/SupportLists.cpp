/*
 * Builds and maintains the book's two input-assist lists (shop names, and descriptions with their
 * classification IDs), and answers the grid's drop-down questions about them. Every key comes from
 * InputAssistKey, which cuts an entry's text at the book's stop strings. RebuildSupportList and
 * RunLegacyRepair both walk the months latest first and each month's entries last first, so the
 * newest spelling of a key is the one met first. SupportListEditor keeps a working copy of one
 * list on two sides; only Apply writes the entries side back, through ApplySupportList, which
 * marks the book changed.
 */
#include "ledger/SupportLists.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/WordSort.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerEdit.h"
#include "ledger/LedgerRows.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace orza {

namespace {

// The old and the current prefix of a settlement description differ only in their final space
// character; the repair pass rewrites the first into the second.
constexpr const char* kOldSettlementPrefix = "クレジット精算 ";
constexpr const char* kSettlementPrefix = "クレジット精算　";
// Message tails. Each is appended to a formatted entry date, or for the month announcement to the
// month text. The advice tail starts with a CR, which puts it on a line of its own after an error
// tail.
constexpr const char* kAccountError = "の口座情報にエラーがあります";
constexpr const char* kCardError = "の口座(クレジットカード)情報にエラーがあります";
constexpr const char* kErrorAdvice = "\rので修正することをお勧めいたします";
constexpr const char* kCashAssigned = "の口座情報にエラーがありましたので、\r現金口座を割り当てて修正しておきました。";
constexpr const char* kMonthAnnouncement = "の処理を行います。";

// The months that have an object, latest first, listed before the walk so
// that loading a month cannot disturb it.
std::vector<TYearMonth> MonthsLatestFirst(const TORZA_Book& book)
{
    std::vector<TYearMonth> list;
    list.reserve(static_cast<std::size_t>(book.Months().Count()));
    for (const auto& month : book.Months())
        list.push_back({month->Year(), month->Month()});
    // Reversing the book's month order is what puts the latest month at the front.
    std::reverse(list.begin(), list.end());
    return list;
}

// An entry counts as a withdrawal when its credit role is one of the payment kinds the book
// generates. The rebuild skips these entries, and the repair pass renames their old prefix.
bool IsWithdrawal(const TORZA_Item& entry)
{
    const CreditKind kind = entry.CreditRole();
    return IsGeneratedPayment(kind);
}

bool Contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

template <typename Text>
int DropDownTop(const std::vector<Text>& items, std::string_view typed, std::string_view (*textOf)(const Text&))
{
    // The scan stops at the first item that is not less than typed, so the answer is only a useful
    // scroll position when items are in word-sort order. Example: {apple, banana, cherry} with "b"
    // gives 1, and with "z" gives 3, the size.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (CompareWordSort(textOf(items[i]), typed) >= 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(items.size());
}

template <typename Text>
int DropDownSelected(const std::vector<Text>& items, std::string_view typed,
                     std::string_view (*textOf)(const Text&))
{
    // When several items compare equal, the first one wins. Unlike DropDownTop, a miss answers -1
    // rather than the size.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (CompareWordSort(textOf(items[i]), typed) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// These two adapters let one template serve both plain strings and payment choices. The views they
// return point into the item, so they are valid only while the vector lives.
std::string_view TextOfString(const std::string& item)
{
    return item;
}

std::string_view TextOfChoice(const LedgerPaymentChoice& item)
{
    return item.text;
}

} // namespace

std::string InputAssistKey(std::string_view text, std::string_view ignoreAfter)
{
    // The loop keeps the smallest position at which any stop line occurs in text. Example: text
    // "Lunch (office)" with stops "(\r\n#" splits into "(", "" and "#"; "(" is found at 6, so the
    // key is "Lunch " with its trailing space kept. With no match the whole text is the key.
    std::size_t cut = text.size();
    while (!ignoreAfter.empty()) {
        const std::size_t end = ignoreAfter.find_first_of("\r\n");
        const std::string_view stop = ignoreAfter.substr(0, end);
        // npos marks the last line, and emptying ignoreAfter then ends the loop.
        ignoreAfter = end == std::string_view::npos ? std::string_view() : ignoreAfter.substr(end + 1);
        // Empty pieces come from CR LF pairs and blank lines. A find of an empty view matches at
        // 0, so without this skip every key would be cut to nothing.
        if (stop.empty())
            continue;
        const std::size_t at = text.find(stop);
        if (at != std::string_view::npos && at < cut)
            cut = at;
    }
    return std::string(text.substr(0, cut));
}

std::vector<SupportListItem> SupportListItems(const TORZA_Book& book, SupportListKind kind)
{
    std::vector<SupportListItem> items;
    if (kind == SupportListKind::Shops) {
        for (const std::string& name : book.ShopList())
            items.push_back({name, -1});
    } else {
        for (const auto& [text, id] : book.DescriptionMap())
            items.push_back({text, id});
    }
    return items;
}

std::vector<SupportListItem> RebuildSupportList(TORZA_Book& book, SupportListKind kind)
{
    std::vector<SupportListItem> items;
    // The set orders by WordSortLess, so texts the word sort calls equal collapse into the first
    // one met. Given the walk order, that is the latest entry's spelling.
    std::set<std::string, WordSortLess> seen;
    const std::string_view stops = book.Options().IgnoreAfter;
    for (TYearMonth ym : MonthsLatestFirst(book)) {
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        // A month that cannot be had is skipped rather than ending the walk.
        if (!month)
            continue;
        for (int i = month->Count() - 1; i >= 0; --i) {
            const TORZA_Item& entry = *(*month)[i];
            if (entry.AutoFillId() > 0 || IsWithdrawal(entry) || entry.IsGroupHeader()
                || LedgerRows::IsHidden(entry))
                continue;
            const bool shops = kind == SupportListKind::Shops;
            std::string key = InputAssistKey(shops ? entry.Shop() : entry.Content(), stops);
            // An empty key (an empty text, or one that starts with a stop) adds nothing. insert
            // answers false in second for a repeat, so a repeated key is skipped too.
            if (key.empty() || !seen.insert(key).second)
                continue;
            // The classification comes from the entry where the key was first met, which is the
            // latest one.
            items.push_back({std::move(key), shops ? -1 : entry.ClassificationId()});
        }
    }
    return items;
}

bool ApplySupportList(TORZA_Book& book, SupportListKind kind, const std::vector<SupportListItem>& items)
{
    bool changed = false;
    if (kind == SupportListKind::Shops) {
        InputAssistList list;
        for (const SupportListItem& item : items)
            list.Add(item.text);
        // The comparison is of whole name sequences, so a reordering alone counts as a change,
        // while identical content in identical order leaves the book unmarked.
        changed = list.Names() != book.ShopList().Names();
        if (changed)
            book.ShopList() = std::move(list);
    } else {
        TAssocArrayInteger map;
        for (const SupportListItem& item : items) {
            // Once a text is in the map, later duplicates are dropped, and their classification
            // IDs with them.
            if (!item.text.empty() && !map.Contains(item.text))
                map.SetValue(item.text, item.classificationId);
        }
        const TAssocArrayInteger& old = book.DescriptionMap();
        // The two maps are compared element by element in iteration order, keys and values
        // together, so a changed classification alone also counts as a change.
        changed = !std::equal(map.begin(), map.end(), old.begin(), old.end());
        if (changed)
            book.DescriptionMap() = std::move(map);
    }
    // Called without an entry, so the mark is for the book's own data.
    if (changed)
        book.MarkChanged();
    return changed;
}

// ---- SupportListEditor ------------------------------------------------------

SupportListEditor::SupportListEditor(TORZA_Book& book, SupportListKind kind)
    : m_book(book), m_kind(kind), m_entries(SupportListItems(book, kind))
{
}

namespace {

int MoveItems(std::vector<SupportListItem>& from, std::vector<SupportListItem>& to,
              const std::vector<int>& indexes)
{
    // Chosen positions are flagged first. This makes duplicate and out-of-range indexes harmless
    // and keeps the moved items in their source order, whatever order the indexes came in.
    // Example: from {a,b,c,d} with indexes {3,1,1,9} appends b then d, leaves {a,c} and answers 2.
    std::vector<bool> chosen(from.size(), false);
    for (int index : indexes) {
        if (index >= 0 && static_cast<std::size_t>(index) < from.size())
            chosen[static_cast<std::size_t>(index)] = true;
    }
    std::vector<SupportListItem> kept;
    int moved = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (chosen[i]) {
            to.push_back(std::move(from[i]));
            ++moved;
        } else {
            kept.push_back(std::move(from[i]));
        }
    }
    // from is replaced wholesale, so no moved-from elements stay behind in it.
    from = std::move(kept);
    return moved;
}

} // namespace

int SupportListEditor::MoveToRemoved(const std::vector<int>& entryIndexes)
{
    return MoveItems(m_entries, m_removed, entryIndexes);
}

int SupportListEditor::MoveToEntries(const std::vector<int>& removedIndexes)
{
    return MoveItems(m_removed, m_entries, removedIndexes);
}

void SupportListEditor::Rebuild()
{
    // Anything the user moved to the removed side is discarded along with it.
    m_removed.clear();
    m_entries = RebuildSupportList(m_book, m_kind);
}

bool SupportListEditor::Apply()
{
    // ApplySupportList makes the book's list exactly the entries side, so items on the removed
    // side simply vanish from the book.
    return ApplySupportList(m_book, m_kind, m_entries);
}

// ---- the pass for books written by old versions ------------------------

int SupportListLimit(int option)
{
    // Option values 1 to 5 pick fixed caps; any other value, including 0 or a negative one, gives
    // 1000000. Example: NumPlaceCache 2 caps the shops added at 500.
    switch (option) {
    case 1:
        return 200;
    case 2:
        return 500;
    case 3:
        return 1000;
    case 4:
        return 2000;
    case 5:
        return 5000;
    default:
        return 1000000;
    }
}

bool LegacyRepairNeeded(const TORZA_Book& book)
{
    // A book whose settings version equals the threshold is not repaired.
    return book.SettingsVersion() < kLegacyRepairBeforeVersion;
}

LegacyRepairResult RunLegacyRepair(TORZA_Book& book, Prompts* prompts, bool maintenance,
                                    const std::function<void(const std::string&)>& progress)
{
    LegacyRepairResult result;
    // Without prompts, show does nothing, so the pass can run silently.
    auto show = [prompts](const std::string& text, MsgType type) {
        if (prompts)
            prompts->MessageDialog(text, type, Btn::OK, 0, 0);
    };
    const std::string_view stops = book.Options().IgnoreAfter;
    const int shopLimit = SupportListLimit(book.Options().NumPlaceCache);
    const int descriptionLimit = SupportListLimit(book.Options().NumCommentCache);
    // This tracks changes to the book's own data rather than to one entry. The book is marked for
    // them once, at the end.
    bool settingsChanged = false;

    for (TYearMonth ym : MonthsLatestFirst(book)) {
        const std::string monthText = std::to_string(ym.year) + "/" + std::to_string(ym.month);
        if (progress)
            progress(monthText);
        if (maintenance)
            show(monthText + kMonthAnnouncement, MsgType::Information);
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (int i = month->Count() - 1; i >= 0; --i) {
            TORZA_Item& entry = *(*month)[i];
            bool repaired = false;

            // The counter only ever moves up, so after the walk it holds the highest template ID
            // that any entry names. The flag triggers the closing warning.
            if (entry.AutoFillId() > book.AutoFills().MaxAutoFillId()) {
                book.AutoFills().SetMaxAutoFillId(entry.AutoFillId());
                result.autoFillIdRaised = true;
                settingsChanged = true;
            }

            // An unset account or card counts as known; a set one must be found in the book's
            // list.
            const bool accountKnown = !entry.Account() || book.Accounts().IndexOf(entry.Account()) >= 0;
            const bool cardKnown = !entry.Card() || book.CreditCards().IndexOf(entry.Card()) >= 0;
            // Each entry gets at most one message, and an unknown account takes precedence over an
            // unknown card. Unknown IDs are only reported. Only an entry with neither an account
            // nor a card is changed: it gets the first account, provided the book has one.
            if (!accountKnown) {
                show(FormatDate(entry.Date()) + kAccountError + kErrorAdvice, MsgType::Warning);
            } else if (!cardKnown) {
                show(FormatDate(entry.Date()) + kCardError + kErrorAdvice, MsgType::Warning);
            } else if (!entry.Account() && !entry.Card() && book.Accounts().First()) {
                entry.SetAccount(book.Accounts().First());
                repaired = true;
                show(FormatDate(entry.Date()) + kCashAssigned, MsgType::Error);
            }

            // Example: the old prefix followed by "X" becomes the current prefix followed by "X";
            // the rest of the text is kept as it was.
            if (IsWithdrawal(entry) && entry.Content().starts_with(kOldSettlementPrefix)) {
                entry.SetContent(kSettlementPrefix +
                                 entry.Content().substr(std::string_view(kOldSettlementPrefix).size()));
                repaired = true;
            }

            // The matching credit use belongs to the book rather than to the entry, so its date
            // change sets settingsChanged and does not count as a repair of the entry.
            if (entry.Card() && entry.PurchaseId() > 0) {
                TORZA_CreditUse* use = book.CreditUses().FindByPurchaseId(entry.PurchaseId());
                if (use && use->itemDate != entry.Date()) {
                    use->itemDate = entry.Date();
                    settingsChanged = true;
                }
            }

            const CreditKind kind = entry.CreditRole();
            // The <= test admits every credit role declared up to PendingPurchase and excludes the
            // ones after it, together with headers, automatic entries and hidden rows.
            if (!entry.IsGroupHeader() && entry.AutoFillId() <= 0 && kind <= CreditKind::PendingPurchase
                && !LedgerRows::IsHidden(entry)) {
                // Each list has its own cap, counted only over keys this pass adds. Keys listed
                // among the removed ones are not brought back. Add answers whether the key was
                // new.
                if (result.shopsAdded < shopLimit) {
                    const std::string key = InputAssistKey(entry.Shop(), stops);
                    if (!key.empty() && !Contains(book.RemovedShops(), key) && book.ShopList().Add(key))
                        ++result.shopsAdded;
                }
                if (result.descriptionsAdded < descriptionLimit) {
                    const std::string key = InputAssistKey(entry.Content(), stops);
                    if (!key.empty() && !Contains(book.RemovedComments(), key)
                        && !book.DescriptionMap().Contains(key)) {
                        book.DescriptionMap().SetValue(key, entry.ClassificationId());
                        ++result.descriptionsAdded;
                    }
                }
            }

            // Only account and prefix repairs count here; a changed credit-use date or template
            // counter alone does not mark the entry.
            if (repaired) {
                ++result.entriesRepaired;
                book.MarkChanged(&entry);
            }
        }
    }
    if (settingsChanged)
        book.MarkChanged();
    // The completion notice comes before the template warning, and both come after the whole walk.
    if (maintenance)
        show(kLegacyAllMonthsDone, MsgType::Information);
    if (result.autoFillIdRaised)
        show(kLegacyAutoFillWarning, MsgType::Warning);
    return result;
}

// ---- the drop-down list ----------------------------------------------------

std::vector<std::string> LedgerDropDownItems(const TORZA_Book& book, int column)
{
    std::vector<std::string> items;
    // Columns other than the shop and content columns get an empty list.
    if (column == kColShop) {
        items = book.ShopList().Names();
    } else if (column == kColContent) {
        items.reserve(static_cast<std::size_t>(book.DescriptionMap().Count()));
        for (const auto& entry : book.DescriptionMap())
            items.push_back(entry.first);
    }
    return items;
}

int LedgerDropDownTop(const std::vector<std::string>& items, std::string_view typed)
{
    // Thin wrappers: each picks the text adapter that matches its item type.
    return DropDownTop(items, typed, &TextOfString);
}

int LedgerDropDownTop(const std::vector<LedgerPaymentChoice>& items, std::string_view typed)
{
    return DropDownTop(items, typed, &TextOfChoice);
}

int LedgerDropDownSelected(const std::vector<std::string>& items, std::string_view typed)
{
    return DropDownSelected(items, typed, &TextOfString);
}

int LedgerDropDownSelected(const std::vector<LedgerPaymentChoice>& items, std::string_view typed)
{
    return DropDownSelected(items, typed, &TextOfChoice);
}

} // namespace orza
