/*
 * Keeps the registered month generators in stage order and builds holiday calendars from the
 * stored factory.
 */
#include "core/OrzaBook/BookExtensions.h"

#include <algorithm>

namespace orza {

void BookExtensions::AddGenerator(GeneratorStage stage, std::shared_ptr<MonthGenerator> generator)
{
    if (!generator)
        return;
    m_staged.emplace_back(stage, std::move(generator));
    // The stable sort keeps the order added within a stage, and the flat list is rebuilt after
    // each addition.
    std::stable_sort(m_staged.begin(), m_staged.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_generators.clear();
    for (const auto& [stageOf, added] : m_staged)
        m_generators.push_back(added);
}

std::unique_ptr<DayOffCalendar> BookExtensions::MakeCalendar() const
{
    return m_calendarFactory ? m_calendarFactory() : nullptr;
}

} // namespace orza
