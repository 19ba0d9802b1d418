/*
 * Writes a recurrence rule as the ten attributes of an "EventType" element and reads it back under
 * the same names, either from the element itself or from its parent.
 */
#include "core/OrzaEventType.h"

#include "core/OrzaXml.h"

namespace orza {

// Assigning a freshly constructed rule brings back every member initializer at once, so a field
// added to the class is reset without changing this method.
void TORZA_EventType::ResetToDefault()
{
    *this = TORZA_EventType();
}

TXMLItem& TORZA_EventType::WriteTo(TXMLItem& parent) const
{
    TXMLItem& e = parent.AddChild("EventType");
    e.SetAttrBool("MonthlyEvent", m_monthlyEvent);
    e.SetAttrBool("WeeklyEvent", m_weeklyEvent);
    e.SetAttrBool("DailyEvent", m_dailyEvent);
    e.SetAttrInt("TargetMonth", m_targetMonth);
    e.SetAttrInt("TargetWeek", m_targetWeek);
    e.SetAttrInt("TargetDay", m_targetDay);
    e.SetAttrInt("TargetDayOfWeek", m_targetDayOfWeek);
    e.SetAttrInt("ShiftDirection", m_shiftDirection);
    e.SetAttrBool("TreatSatAsHoliday", m_treatSatAsHoliday);
    e.SetAttrBool("NthDayOfWeekMode", m_nthDayOfWeekMode);
    return e;
}

// Every field is assigned, so reading an empty element gives monthly false, interval 0, day 0 and
// weekday 0, not the member defaults of a monthly rule on the 1st with Saturday treated as a day
// off.
void TORZA_EventType::ReadFrom(const TXMLItem& e)
{
    m_monthlyEvent = e.GetAttrBool("MonthlyEvent");
    m_weeklyEvent = e.GetAttrBool("WeeklyEvent");
    m_dailyEvent = e.GetAttrBool("DailyEvent");
    m_targetMonth = e.GetAttrInt("TargetMonth", 0);
    m_targetWeek = e.GetAttrInt("TargetWeek", 0);
    m_targetDay = e.GetAttrInt("TargetDay", 0);
    m_targetDayOfWeek = e.GetAttrInt("TargetDayOfWeek", 0);
    m_shiftDirection = e.GetAttrInt("ShiftDirection", 0);
    m_treatSatAsHoliday = e.GetAttrBool("TreatSatAsHoliday");
    m_nthDayOfWeekMode = e.GetAttrBool("NthDayOfWeekMode");
}

bool TORZA_EventType::ReadFromParent(const TXMLItem& parent)
{
    // Only the first direct child with that name is read; any later "EventType" children are
    // ignored.
    for (const TXMLItem& child : parent.Children()) {
        if (child.IsNamed("EventType")) {
            ReadFrom(child);
            return true;
        }
    }
    return false;
}

} // namespace orza
