/*
 * Applies bulk actions from the search window to its selected entries, each returning a
 * BulkOutcome with the counts of entries changed and passed over. Selection turns the selected
 * rows into a list without duplicates, adding receipt members in bundle mode. The editing actions
 * snapshot where each entry lives with LiveEntries and skip any entry its month no longer holds.
 * They bracket each edit with the undo record's Before and, except for deletion, After. Entries
 * the rules refuse are counted as passed over, often with a beep, and a closing message reports
 * them. Without a prompts object, confirmations read as Yes, and messages and beeps are dropped.
 */
#include "reports/SearchActions.h"

#include "core/CreditKind.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCopyBuffer.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <set>
#include <utility>

namespace orza {

namespace {

// Instalment purchases that belong to a receipt, which several actions refuse.
bool InstalmentInReceipt(const TORZA_Item& entry)
{
    return entry.InstallmentCount() > 0 && entry.GroupId() != 0;
}

// Where each entry lives, taken before anything changes: an edit may regroup
// a month and free a receipt header that is still on the list, so an entry
// is touched only while its month still holds that very pointer.
class LiveEntries {
public:
    // Records each entry's holding month now, before any edit can move or free entries.
    LiveEntries(TORZA_Book& book, const std::vector<TORZA_Item*>& entries)
    {
        for (TORZA_Item* entry : entries)
            m_months.emplace_back(entry, book.MonthHolding(entry));
    }
    const std::vector<std::pair<TORZA_Item*, TORZA_Month*>>& Items() const { return m_months; }
    // Searches only the month's list for the pointer and never dereferences the entry, so an entry
    // freed by an earlier edit is detected without touching it. A null month means the book found
    // no holder at snapshot time.
    static bool Alive(const std::pair<TORZA_Item*, TORZA_Month*>& item)
    {
        return item.second && item.second->IndexOf(item.first) >= 0;
    }

private:
    std::vector<std::pair<TORZA_Item*, TORZA_Month*>> m_months;
};

} // namespace

// Empty when nothing was passed over. Otherwise it gives a note with the count and the verb,
// starting with \r to begin a new line in the message.
std::string PassedOverNote(int count, const char* verb)
{
    if (count <= 0)
        return {};
    return "\r（" + std::to_string(count) + "行は" + verb + "できませんでした）";
}

// With no prompts object the answer is Yes, so every confirmation passes.
int SearchActions::Ask(const std::string& text, int buttons)
{
    return m_prompts ? m_prompts->Message(text, MsgType::Confirmation, buttons) : Mr::Yes;
}

void SearchActions::Tell(const std::string& text, MsgType type)
{
    if (m_prompts)
        m_prompts->Message(text, type, Btn::OK);
}

void SearchActions::Beep()
{
    if (m_prompts)
        m_prompts->Beep();
}

// A row repeated in the selection beeps and is dropped. In bundle mode a receipt header is
// followed by its members, and members already taken are skipped without a beep. Null rows are
// ignored.
std::vector<TORZA_Item*> SearchActions::Selection(const std::vector<TORZA_Item*>& selectedRows, bool bundle)
{
    std::vector<TORZA_Item*> entries;
    std::set<const TORZA_Item*> seen;
    auto take = [&](TORZA_Item* entry) {
        if (!seen.insert(entry).second) {
            Beep();
            return;
        }
        entries.push_back(entry);
    };
    for (TORZA_Item* entry : selectedRows) {
        if (!entry)
            continue;
        take(entry);
        if (bundle && entry->IsGroupHeader())
            for (TORZA_Item* member : m_book.GroupMembers(entry))
                if (!seen.count(member))
                    take(member);
    }
    return entries;
}

BulkOutcome SearchActions::Copy(const std::vector<TORZA_Item*>& entries)
{
    BulkOutcome outcome;
    TORZA_Items* buffer = m_book.Clipboard();
    // Nothing is copied, and performed stays false, unless the book has a clipboard that owns its
    // items, since the plain path below hands it new items.
    if (!buffer || !buffer->OwnsItems())
        return outcome;
    // A CopyBuffer restarts under this book's name and also stores each classification name. Any
    // other buffer is just emptied.
    auto* named = dynamic_cast<CopyBuffer*>(buffer);
    if (named)
        named->Restart(m_book.BookName());
    else
        buffer->Clear();
    for (const TORZA_Item* entry : entries) {
        // Only what a pasted row takes over; card links stay with the original.
        TORZA_Item copy(&m_book.Currencies());
        copy.SetDate(entry->Date());
        copy.SetShop(entry->Shop());
        copy.SetContent(entry->Content());
        copy.SetIncomeAmount(entry->IncomeAmount());
        copy.SetExpenseAmount(entry->ExpenseAmount());
        copy.SetAccount(entry->Account());
        copy.SetCard(entry->Card());
        copy.SetClassificationId(entry->ClassificationId());
        const TORZA_Classification* classification = m_book.Classifications().FindById(entry->ClassificationId());
        if (named)
            named->AddCopy(copy, classification ? classification->Name() : std::string());
        else
            buffer->Add(new TORZA_Item(copy));
        ++outcome.changed;
    }
    // performed is set even for an empty list, and the message then reports 0 rows.
    outcome.performed = true;
    Tell("データを" + std::to_string(outcome.changed) + "行コピーしました", MsgType::Information);
    return outcome;
}

BulkOutcome SearchActions::Delete(const std::vector<TORZA_Item*>& entries)
{
    BulkOutcome outcome;
    // The count in the question is the selection size, taken before any entry is passed over.
    if (Ask(std::to_string(entries.size()) + "個の記入を削除してもよろしいですか？", Btn::YesNo) != Mr::Yes)
        return outcome;
    outcome.performed = true;
    UndoScope undo(m_book);
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item)) {
            // A receipt header that went with the last of its members.
            continue;
        }
        TORZA_Item* entry = item.first;
        if (InstalmentInReceipt(*entry)) {
            Beep();
            ++outcome.passedOver;
            continue;
        }
        const int role = ToInt(entry->CreditRole());
        // An entry with an account whose running balance holds nothing is passed over without a
        // beep. Receipt headers are exempt from this test.
        if (entry->RunningBalance().Count() == 0 && !entry->IsGroupHeader() && entry->Account()) {
            ++outcome.passedOver;
            continue;
        }
        // Undated entries and the lines the card settlement writes are
        // deleted one by one in the ledger only.
        if (entry->Date() <= 0 || role == 2 || role == 3 || role == 4 || role == 7) {
            ++outcome.passedOver;
            continue;
        }
        // Only the state before is recorded, since the entry is gone afterwards.
        undo.Before(*entry);
        m_book.Delete(entry);
        ++outcome.changed;
    }
    if (outcome.passedOver > 0)
        Tell(std::string("いくつかのアイテムが削除できませんでした。安全のため\r一括削除を禁止している場合がありますので、家計簿の画\r面に戻って一つずつ削除してみて下さい") +
                 PassedOverNote(outcome.passedOver, "削除"),
             MsgType::Error);
    else
        Tell("一括削除を行いました。", MsgType::Information);
    return outcome;
}

BulkOutcome SearchActions::ChangeText(const std::vector<TORZA_Item*>& entries, bool shop)
{
    BulkOutcome outcome;
    const std::string what = shop ? "お店" : "内容";
    // Stops when declined, or when there is no prompts object to ask for the new text. A cancelled
    // input also changes nothing.
    if (Ask(what + "の一括変更を行いますか？", Btn::YesNo) != Mr::Yes || !m_prompts)
        return outcome;
    const std::optional<std::string> text =
        m_prompts->InputText(what + "の置き換え", "新しい「" + what + "」を入力してください。", "", false);
    if (!text)
        return outcome;
    outcome.performed = true;
    UndoScope undo(m_book);
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        // Shop changes refuse instalments inside receipts, and content changes refuse receipt
        // headers.
        if (shop ? InstalmentInReceipt(*entry) : entry->IsGroupHeader()) {
            Beep();
            ++outcome.passedOver;
            continue;
        }
        undo.Before(*entry);
        if (shop)
            entry->SetShop(*text);
        else
            entry->SetContent(*text);
        m_book.MarkChanged(entry);
        undo.After(*entry);
        ++outcome.changed;
    }
    Tell(what + "を一括変更しました。" + PassedOverNote(outcome.passedOver, "変更"),
         outcome.passedOver > 0 ? MsgType::Warning : MsgType::Information);
    return outcome;
}

BulkOutcome SearchActions::ChangeClassification(const std::vector<TORZA_Item*>& entries, int classificationId)
{
    BulkOutcome outcome;
    if (Ask("費目の一括変更を行いますか？", Btn::YesNo) != Mr::Yes)
        return outcome;
    outcome.performed = true;
    UndoScope undo(m_book);
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        if (entry->IsGroupHeader()) {
            Beep();
            ++outcome.passedOver;
            continue;
        }
        undo.Before(*entry);
        // Any negative id becomes -1, the value the search treats as unclassified.
        entry->SetClassificationId(classificationId < 0 ? -1 : classificationId);
        m_book.MarkChanged(entry);
        undo.After(*entry);
        ++outcome.changed;
    }
    Tell("費目を一括変更しました。" + PassedOverNote(outcome.passedOver, "変更"),
         outcome.passedOver > 0 ? MsgType::Warning : MsgType::Information);
    return outcome;
}

BulkOutcome SearchActions::ChangeAccount(const std::vector<TORZA_Item*>& entries, TORZA_Account* account,
                                         TORZA_CreditCard* card)
{
    BulkOutcome outcome;
    // A target is required. When both are given, the card wins and the edit clears the account.
    if ((!account && !card) || Ask("口座の一括変更を行いますか？", Btn::YesNo) != Mr::Yes)
        return outcome;
    outcome.performed = true;
    UndoScope undo(m_book);
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        if (InstalmentInReceipt(*entry)) {
            Beep();
            ++outcome.passedOver;
            continue;
        }
        const int role = ToInt(entry->CreditRole());
        // Only credit roles 0, 1, 5 and 6 are edited. Other entries are passed over without a
        // beep.
        if (role != 0 && role != 1 && role != 5 && role != 6) {
            ++outcome.passedOver;
            continue;
        }
        undo.Before(*entry);
        TORZA_ItemEditRec edit;
        edit.Account = card ? nullptr : account;
        edit.Card = card;
        // ApplyEdit may hand back a different item than the one passed in, so After records the
        // written one. A null result counts as passed over.
        TORZA_Item* written = m_book.ApplyEdit(entry, nullptr, false, edit, kEditPayment);
        if (written) {
            undo.After(*written);
            ++outcome.changed;
        } else {
            ++outcome.passedOver;
        }
    }
    if (outcome.passedOver > 0)
        Tell("いくつかの行の口座を変更することが出来ませんでした。" + PassedOverNote(outcome.passedOver, "変更"),
             MsgType::Warning);
    else
        Tell("口座を一括変更しました。", MsgType::Information);
    return outcome;
}

BulkOutcome SearchActions::SetLabels(const std::vector<TORZA_Item*>& entries, const TORZA_Labels& labels)
{
    BulkOutcome outcome;
    // Asks for no confirmation and refuses nothing: every live entry gets the same label set in
    // place of its own.
    outcome.performed = true;
    UndoScope undo(m_book);
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        undo.Before(*entry);
        entry->SetLabels(labels);
        m_book.MarkChanged(entry);
        undo.After(*entry);
        ++outcome.changed;
    }
    return outcome;
}

BulkOutcome SearchActions::Postpone(const std::vector<TORZA_Item*>& entries)
{
    BulkOutcome outcome;
    outcome.performed = true;
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        // Entries that are not card purchases are skipped without being counted. Only instalment
        // refusals and failed edits reach passedOver here.
        if (!IsCardPurchase(entry->CreditRole()) || !entry->Card())
            continue;
        if (entry->InstallmentCount() > 0) {
            // This message appears once for each instalment entry met.
            Tell("分割払いの先送りは出来ません。分割払いの変更は次に表示される「クレジット支払い方法の変更画面」で行ってください。",
                 MsgType::Error);
            ++outcome.passedOver;
            continue;
        }
        // A separate UndoScope is opened for each entry.
        UndoScope undo(m_book);
        undo.Before(*entry);
        TORZA_ItemEditRec edit;
        // Each call pushes the entry one month further than its current shift.
        edit.ShiftMonths = entry->ShiftMonths() + 1;
        TORZA_Item* written = m_book.ApplyEdit(entry, nullptr, true, edit, kEditShiftMonths);
        if (written) {
            undo.After(*written);
            ++outcome.changed;
        } else {
            ++outcome.passedOver;
        }
    }
    if (outcome.passedOver > 0 && outcome.changed > 0)
        Tell("いくつかの行はカード払いの行ではありませんでしたので、カード払い（一括・リボ）の行のみに対して処理を行いました。",
             MsgType::Warning);
    else if (outcome.passedOver > 0)
        Tell("カード払い（一括・リボ）の行ではありません", MsgType::Error);
    return outcome;
}

BulkOutcome SearchActions::Unpostpone(const std::vector<TORZA_Item*>& entries)
{
    BulkOutcome outcome;
    outcome.performed = true;
    const LiveEntries live(m_book, entries);
    for (const auto& item : live.Items()) {
        if (!LiveEntries::Alive(item))
            continue;
        TORZA_Item* entry = item.first;
        // Unlike in Postpone, entries that are not card purchases count as passed over here.
        if (!IsCardPurchase(entry->CreditRole()) || !entry->Card()) {
            ++outcome.passedOver;
            continue;
        }
        if (entry->InstallmentCount() > 0) {
            Tell("分割払いの先送りは出来ません。分割払いの変更は「クレジット支払い方法の変更画面」で行ってください。",
                 MsgType::Error);
            ++outcome.passedOver;
            continue;
        }
        if (entry->ShiftMonths() == 0)
            continue; // nothing to undo
        UndoScope undo(m_book);
        undo.Before(*entry);
        TORZA_ItemEditRec edit;
        edit.ShiftMonths = 0;
        TORZA_Item* written = m_book.ApplyEdit(entry, nullptr, true, edit, kEditShiftMonths);
        if (written) {
            undo.After(*written);
            ++outcome.changed;
        } else {
            ++outcome.passedOver;
        }
    }
    if (outcome.passedOver > 0 && outcome.changed > 0)
        Tell("いくつかの行はカード払いの行ではありませんでしたので、カード払い（一括・リボ）の行のみに対して処理を行いました。",
             MsgType::Warning);
    else if (outcome.passedOver > 0)
        Tell("カード払い（一括・リボ）の行でないか、引落しの先送り設定ができない行です。", MsgType::Error);
    return outcome;
}

bool SearchActions::Undo()
{
    // Undoes through the book itself.
    return m_book.Undo();
}

} // namespace orza
