#include "ledger/LedgerRowCommands.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaCopyBuffer.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerMessages.h"
#include "ledger/LedgerRows.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <vector>

namespace orza {

namespace {

// Kinds of entries whose card links a pasted copy cannot carry.
bool IsCardLinked(CreditKind kind)
{
    return IsCardPurchase(kind) || IsGeneratedPayment(kind) || kind == CreditKind::OldWithdrawal;
}

// The index after the last entry of the block that starts at index: a
// receipt header with its members, or the one entry.
int BlockEnd(const TORZA_Month& month, int index)
{
    const TORZA_Item* first = month[index];
    int end = index + 1;
    if (first->IsGroupHeader()) {
        while (end < month.Count() && month[end]->GroupId() == -first->GroupId())
            ++end;
    }
    return end;
}

// The first index of the receipt whose member sits at index: its header when
// the header is right above the members, else the member itself.
int BlockStartAbove(const TORZA_Month& month, int index)
{
    const int memberId = month[index]->GroupId();
    int start = index;
    while (start > 0 && month[start - 1]->GroupId() == memberId)
        --start;
    if (start > 0 && month[start - 1]->GroupId() == -memberId)
        return start - 1;
    return index;
}

// Puts the entries [from, end) of the month in front of index (index < from),
// keeping their order.
void MoveBlockBefore(TORZA_Month& month, int from, int end, int index)
{
    for (int i = 0; i < end - from; ++i) {
        std::unique_ptr<TORZA_Item> entry = month.Take(month[from + i]);
        month.InsertAt(index + i, std::move(entry));
    }
}

} // namespace

std::string PasteQuestion(int count)
{
    return "コピーしたデータ（" + std::to_string(count) + "行）を選択した行に貼り付けします。\rよろしいですか？";
}

LedgerRowCommands::LedgerRowCommands(TORZA_Book& book, LedgerRows& rows, Prompts* prompts)
    : m_book(book), m_rows(rows), m_prompts(prompts)
{
}

int LedgerRowCommands::Ask(const std::string& text, int buttons, int helpContext)
{
    return LedgerAsk(m_prompts, text, buttons, helpContext);
}

void LedgerRowCommands::Show(RowCommandResult& result, const std::string& text, bool warning,
                              int helpContext)
{
    result.message = text;
    LedgerTell(m_prompts, text, warning ? MsgType::Warning : MsgType::Error, helpContext);
}

// ---- insert ------------------------------------------------------------------

RowCommandResult LedgerRowCommands::InsertRow(int row)
{
    RowCommandResult result;
    result.row = row;
    result.column = kColShop;
    TORZA_Month* shown = m_rows.Month();
    if (!shown)
        return result;

    const int point = m_book.Options().InsertBelow ? row + 1 : row;
    // The blank row follows the entry above the insertion point. Blank rows
    // in between (an earlier inserted one, the separator) are passed: the
    // refill drops an earlier inserted row, so the new one takes its place.
    TORZA_Item* above = nullptr;
    for (int r = std::min(point, m_rows.Count()) - 1; r >= 0 && !above; --r)
        above = m_rows.Entry(r);
    TORZA_Item* atPoint = m_rows.Entry(point);

    TORZA_Item* empty = nullptr;
    if (m_book.Options().Insert2Lines) {
        const double date = atPoint ? atPoint->Date() : above ? above->Date() : 0;
        if (date > 0) {
            UndoScope step(m_book);
            TORZA_ItemEditRec edit;
            edit.Date = date;
            edit.Account = m_book.Accounts().First();
            empty = m_book.ApplyEdit(nullptr, above, false, edit, kEditDate | kEditPayment);
            if (empty) {
                // Placed by date it would end its day; it belongs in front of
                // the entry at the insertion point.
                const int at = shown->IndexOf(empty);
                const int target = atPoint ? shown->IndexOf(atPoint) : -1;
                if (at >= 0 && target >= 0 && target < at && atPoint->Date() == date) {
                    MoveBlockBefore(*shown, at, at + 1, target);
                    m_book.Regroup(*shown);
                }
                // Recorded once in its final place, so that undo finds it.
                step.Added(empty);
                result.changed = true;
            }
        }
    }

    // Regrouping may have dropped a receipt header that was the entry above.
    if (above && shown->IndexOf(above) < 0)
        above = nullptr;
    if (above)
        m_rows.SetPendingBlankAfter(above);
    else if (empty)
        m_rows.SetPendingBlankAfter(empty);
    m_rows.RefreshMonth(shown, row);
    if (above)
        result.row = m_rows.RowOf(above) + 1;
    else if (empty)
        result.row = m_rows.RowOf(empty);
    return result;
}

// ---- move within the date ----------------------------------------------------

RowCommandResult LedgerRowCommands::MoveWithinDate(int row, bool up)
{
    RowCommandResult result;
    result.row = row;
    TORZA_Month* month = m_rows.Month();
    TORZA_Item* entry = m_rows.Entry(row);
    const int first = month && entry ? month->IndexOf(entry) : -1;
    if (first < 0)
        return result;
    const int end = BlockEnd(*month, first);
    const double date = entry->Date();
    const bool member = entry->IsGroupMember();

    if (up) {
        if (first == 0)
            return result;
        const TORZA_Item* neighbour = (*month)[first - 1];
        if (neighbour->IsGroupHeader() || neighbour->Date() != date)
            return result;
        int start = first - 1;
        // Within its own receipt a member passes one member; anything else
        // passes a whole neighbouring receipt.
        if (neighbour->IsGroupMember() && !(member && neighbour->GroupId() == entry->GroupId()))
            start = BlockStartAbove(*month, first - 1);
        MoveBlockBefore(*month, first, end, start);
    } else {
        if (end >= month->Count())
            return result;
        const TORZA_Item* neighbour = (*month)[end];
        // Instalment lines end their day and have no row to pass.
        if (neighbour->Date() != date || LedgerRows::IsHidden(*neighbour))
            return result;
        MoveBlockBefore(*month, end, BlockEnd(*month, end), first);
    }

    m_book.MarkChanged(entry);
    m_book.Regroup(*month);
    m_rows.RefreshMonth(month, row);
    const int moved = m_rows.RowOf(entry);
    result.changed = true;
    result.row = moved >= 0 ? moved : row;
    result.column = kColDate;
    return result;
}

// ---- copy and paste ----------------------------------------------------------

CopyResult LedgerRowCommands::CopyRows(int row, int count)
{
    CopyResult result;
    TORZA_Items* buffer = m_book.Clipboard();
    if (!buffer || !buffer->OwnsItems())
        return result;
    auto* named = dynamic_cast<CopyBuffer*>(buffer);
    if (named)
        named->Restart(m_book.BookName());
    else
        buffer->Clear();

    const int last = static_cast<int>(std::min<long long>(m_rows.Count(), static_cast<long long>(row) + count));
    for (int r = std::max(row, 0); r < last; ++r) {
        const TORZA_Item* entry = m_rows.Entry(r);
        if (!entry)
            continue;
        if (named) {
            const TORZA_Classification* classification =
                m_book.Classifications().FindById(entry->ClassificationId());
            named->AddCopy(*entry, classification ? classification->Name() : std::string());
        } else {
            buffer->Add(new TORZA_Item(*entry));
        }
        ++result.copied;
    }
    result.status = std::to_string(result.copied) + kCopyStatusSuffix;
    return result;
}

bool LedgerRowCommands::CanPaste() const
{
    const TORZA_Items* buffer = m_book.Clipboard();
    return buffer && !buffer->Empty();
}

bool LedgerRowCommands::FromThisBook(const TORZA_Items& buffer) const
{
    // Accounts and cards belong to one book, so the copies' references
    // decide; a book renamed since the copy is still the same book, and a
    // new book that took the old name is not. Only copies that refer to
    // nothing leave it to the recorded name.
    bool here = false;
    for (const TORZA_Item* copy : buffer) {
        if (copy->Account()) {
            if (m_book.Accounts().IndexOf(copy->Account()) < 0)
                return false;
            here = true;
        }
        if (copy->Card()) {
            if (m_book.CreditCards().IndexOf(copy->Card()) < 0)
                return false;
            here = true;
        }
    }
    if (here)
        return true;
    const auto* named = dynamic_cast<const CopyBuffer*>(&buffer);
    return !named || named->SourceBook() == m_book.BookName();
}

RowCommandResult LedgerRowCommands::PasteAt(int row)
{
    RowCommandResult result;
    result.row = row;
    TORZA_Items* buffer = m_book.Clipboard();
    TORZA_Month* shown = m_rows.Month();
    if (!shown || !CanPaste())
        return result;
    if (Ask(PasteQuestion(buffer->Count()), Btn::YesNo, 0) != Mr::Yes)
        return result;

    double date = 0;
    for (int r = std::min(row, m_rows.Count() - 1); r >= 0 && date == 0; --r)
        date = m_rows.DateAt(r);
    if (date == 0) {
        Show(result, kPasteFailedError, false, 0);
        return result;
    }

    const TORZA_Item* anchor = m_rows.Entry(row);
    // Pasting on a receipt's total row puts the copies after the receipt
    // rather than between its total and its items.
    if (anchor && anchor->IsGroupHeader()) {
        const std::vector<TORZA_Item*> members = m_book.GroupMembers(anchor);
        if (!members.empty())
            anchor = members.back();
    }
    const bool sameBook = FromThisBook(*buffer);
    const auto* named = dynamic_cast<const CopyBuffer*>(buffer);
    TORZA_Account* cash = m_book.Accounts().FindById(0);
    if (!cash)
        cash = m_book.Accounts().First();

    // The buffer's own list: nothing below may change it, but the copies are
    // read by pointer only while they are there.
    const std::vector<TORZA_Item*> copies = buffer->Items();
    bool dropped = false;
    TORZA_Item* firstPasted = nullptr;
    UndoScope step(m_book);
    for (const TORZA_Item* copy : copies) {
        if (copy->IsGroupHeader()) {
            dropped = true;
            continue;
        }
        if (copy->AutoFillId() > 0 || IsCardLinked(copy->CreditRole()))
            dropped = true;

        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Shop = copy->Shop();
        edit.Content = copy->Content();
        edit.IncomeAmount = copy->IncomeAmount();
        edit.ExpenseAmount = copy->ExpenseAmount();
        if (sameBook) {
            if (m_book.Classifications().FindById(copy->ClassificationId()))
                edit.ClassificationId = copy->ClassificationId();
            // FromThisBook found every account and card among this book's.
            edit.Account = copy->Account();
            edit.Card = copy->Card();
        } else if (named) {
            const std::string& name = named->ClassificationName(copy);
            if (!name.empty()) {
                if (const TORZA_Classification* same = m_book.Classifications().FindEnabledByName(name))
                    edit.ClassificationId = same->Id();
            }
        }
        if (!edit.Account && !edit.Card)
            edit.Account = cash;
        // Revolving payment is a way of paying by card.
        edit.Revolving = copy->Revolving() && edit.Card;

        constexpr std::uint16_t kAllFields = kEditAmounts | kEditPayment | kEditRevolving
                                          | kEditClassification | kEditDate | kEditShop | kEditContent;
        TORZA_Item* written = step.Apply(nullptr, anchor, edit, kAllFields);
        if (!written)
            continue;
        anchor = written;
        if (!firstPasted)
            firstPasted = written;
    }
    if (!firstPasted) {
        m_rows.RefreshMonth(shown, row);
        return result;
    }

    m_book.MarkChanged(firstPasted);
    m_rows.RefreshMonth(shown, row);
    result.changed = true;
    const int at = m_rows.RowOf(firstPasted);
    result.row = at >= 0 ? at : row;
    result.column = kColDate;
    if (!sameBook)
        Show(result, kPasteFromOtherBookWarning, true, kHelpPaste);
    else if (dropped)
        Show(result, kPasteDroppedWarning, true, kHelpPaste);
    return result;
}

// ---- clear classification ----------------------------------------------------

RowCommandResult LedgerRowCommands::ClearClassification(int row)
{
    RowCommandResult result;
    result.row = row;
    TORZA_Item* entry = m_rows.Entry(row);
    if (!entry || entry->ClassificationId() < 0)
        return result;
    const CreditKind kind = entry->CreditRole();
    if (entry->AutoFillId() > 0 && entry->Date() > m_book.Today() && !IsGeneratedPayment(kind)) {
        Show(result, kFutureAutoFillClassificationError, false, 0);
        return result;
    }
    if (Ask(kClearClassificationQuestion, Btn::YesNo, 0) != Mr::Yes)
        return result;

    TORZA_ItemEditRec edit;
    edit.ClassificationId = -1;
    TORZA_Item* written = UndoScope(m_book).Apply(entry, nullptr, edit, kEditClassification);
    m_rows.RefreshMonth(m_rows.Month(), row);
    result.changed = written != nullptr;
    const int at = m_rows.RowOf(written);
    result.row = at >= 0 ? at : row;
    return result;
}

} // namespace orza
