#pragma once
// A recurrence rule: on which days an automatic entry falls (every N months
// on a day, at month end or on a weekday of a week; every N weeks on a
// weekday; every N days), and whether a date on a day off moves to the
// nearest working day before or after it.

namespace orza {

class TXMLItem;

class TORZA_EventType {
public:
    TORZA_EventType() = default;

    // Every month on the 1st, no day-off adjustment.
    void ResetToDefault();
    void Assign(const TORZA_EventType& other) { *this = other; }

    bool operator==(const TORZA_EventType&) const = default;

    // Month-based rule.
    bool MonthlyEvent() const { return m_monthlyEvent; }
    void SetMonthlyEvent(bool value) { m_monthlyEvent = value; }
    // Week-based rule (when not monthly).
    bool WeeklyEvent() const { return m_weeklyEvent; }
    void SetWeeklyEvent(bool value) { m_weeklyEvent = value; }
    // Day-based rule (when neither monthly nor weekly).
    bool DailyEvent() const { return m_dailyEvent; }
    void SetDailyEvent(bool value) { m_dailyEvent = value; }

    // Monthly rules: the interval in months.
    int TargetMonth() const { return m_targetMonth; }
    void SetTargetMonth(int value) { m_targetMonth = value; }
    // Monthly weekday rules: the week or occurrence 1..5 (5 the last);
    // weekly rules: the interval in weeks; 0 when unused.
    int TargetWeek() const { return m_targetWeek; }
    void SetTargetWeek(int value) { m_targetWeek = value; }
    // Monthly rules: the day 1..31, above 31 for the month end, 0 when a
    // weekday is used; daily rules: the interval in days.
    int TargetDay() const { return m_targetDay; }
    void SetTargetDay(int value) { m_targetDay = value; }
    // 1 = Sunday ... 7 = Saturday.
    int TargetDayOfWeek() const { return m_targetDayOfWeek; }
    void SetTargetDayOfWeek(int value) { m_targetDayOfWeek = value; }
    // Negative: to the working day before; 0: none; positive: after.
    int ShiftDirection() const { return m_shiftDirection; }
    void SetShiftDirection(int value) { m_shiftDirection = value; }
    bool TreatSatAsHoliday() const { return m_treatSatAsHoliday; }
    void SetTreatSatAsHoliday(bool value) { m_treatSatAsHoliday = value; }
    // Monthly weekday rules: the n-th weekday of the month (true) or the
    // weekday of the n-th week (false).
    bool NthDayOfWeekMode() const { return m_nthDayOfWeekMode; }
    void SetNthDayOfWeekMode(bool value) { m_nthDayOfWeekMode = value; }

    // Appends the child element "EventType" to parent.
    TXMLItem& WriteTo(TXMLItem& parent) const;
    // Reads all ten fields of an "EventType" element; a missing one reads as
    // 0 or false.
    void ReadFrom(const TXMLItem& eventType);
    // Reads the direct child "EventType" of parent; false (the rule keeps
    // its values) when there is none.
    bool ReadFromParent(const TXMLItem& parent);

private:
    bool m_monthlyEvent = true;
    bool m_weeklyEvent = false;
    bool m_dailyEvent = false;
    int m_targetMonth = 1;
    int m_targetWeek = 0;
    int m_targetDay = 1;
    int m_targetDayOfWeek = 1;
    int m_shiftDirection = 0;
    bool m_treatSatAsHoliday = true;
    bool m_nthDayOfWeekMode = true;
};

} // namespace orza
