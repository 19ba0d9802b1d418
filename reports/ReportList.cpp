/*
 * Loads the book's report-settings history, adds every current member's settings through Remember,
 * and stores it back in the book.
 */
#include "reports/ReportList.h"

#include "reports/ReportParam.h"

namespace orza {

void TORZA_ReportList::RememberSettings() const
{
    TORZA_ReportParams history = TORZA_ReportParams::Load(m_book);
    std::vector<const TORZA_ReportParam*> open;
    for (const ReportListMember* member : m_members)
        open.push_back(&member->Settings());
    history.Remember(open);
    history.Store(m_book);
}

} // namespace orza
