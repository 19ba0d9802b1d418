#pragma once
// One user change as one undo step of the book. Every entry a change touches
// is recorded as it was (Before) and as the change left it (After); Apply and
// Change take both records around one edit, so an "after" record cannot be
// forgotten. Undo takes back everything recorded in the scope at once.

#include "core/OrzaBook/OrzaBook.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace orza {

class UndoScope {
public:
    explicit UndoScope(TORZA_Book& book) : m_book(book) { m_book.BeginUndoStep(); }
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;

    void Before(const TORZA_Item& entry) { m_book.RecordUndo(entry, UndoRecordKind::Before); }
    void After(const TORZA_Item& entry) { m_book.RecordUndo(entry, UndoRecordKind::After); }

    // ApplyEdit of one entry (not its receipt) between its two records. entry
    // null: a new entry, recorded only as it came out.
    TORZA_Item* Apply(TORZA_Item* entry, const TORZA_Item* anchor, const TORZA_ItemEditRec& edit,
                      std::uint16_t flags, std::unique_ptr<TORZA_Item> fresh = nullptr)
    {
        if (entry)
            Before(*entry);
        TORZA_Item* result = m_book.ApplyEdit(entry, anchor, false, edit, flags, std::move(fresh));
        if (result)
            After(*result);
        return result;
    }

    // A change made on the entry in place (labels, memo fields).
    template <class ChangeFn>
    void Change(TORZA_Item& entry, ChangeFn&& change)
    {
        Before(entry);
        std::forward<ChangeFn>(change)(entry);
        After(entry);
    }

    // Takes in an entry the change created.
    TORZA_Item* Added(TORZA_Item* entry)
    {
        if (entry)
            After(*entry);
        return entry;
    }

    TORZA_Book& Book() { return m_book; }

private:
    TORZA_Book& m_book;
};

} // namespace orza
