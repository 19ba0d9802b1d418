#pragma once
// The open report windows of one book. The list watches the book: every
// change marks each window's report as pending, and the windows rebuild on
// their own timer, so a burst of edits costs one rebuild. When a window
// closes, the settings of every open window go into the book's history.

#include "core/OrzaBook/OrzaBook.h"

#include <algorithm>
#include <vector>

namespace orza {

struct TORZA_ReportParam;

// What the list needs of a report window.
class ReportListMember {
public:
    virtual ~ReportListMember() = default;
    virtual void MarkPending() = 0;
    virtual const TORZA_ReportParam& Settings() const = 0;
};

class TORZA_ReportList final : public BookObserver {
public:
    explicit TORZA_ReportList(TORZA_Book& book) : m_book(book) { m_book.AddObserver(this); }
    ~TORZA_ReportList() override { m_book.RemoveObserver(this); }
    TORZA_ReportList(const TORZA_ReportList&) = delete;
    TORZA_ReportList& operator=(const TORZA_ReportList&) = delete;

    TORZA_Book& Book() const { return m_book; }
    void Add(ReportListMember* member) { m_members.push_back(member); }
    void Remove(ReportListMember* member)
    {
        m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
    }
    const std::vector<ReportListMember*>& Members() const { return m_members; }
    int Count() const { return static_cast<int>(m_members.size()); }

    // Records the settings of every open window (the closing one included)
    // in the book's history.
    void RememberSettings() const;

    void BookChanged() override
    {
        for (ReportListMember* member : m_members)
            member->MarkPending();
    }

private:
    TORZA_Book& m_book;
    std::vector<ReportListMember*> m_members;
};

} // namespace orza
