/*
 * Produces the text of the holiday page and checks its rule dialog, with no window code.
 * HolidayDateText and HolidayPeriodText fill the date and period columns, and HolidayGridRows
 * joins them with each rule's name and an equinox note. ValidateHolidayInput, RuleFromInput and
 * InputFromRule carry a rule between TBinaryDayListItem and HolidayDialogInput. RuleFromInput
 * copies fields without range checks; ValidateHolidayInput is where those ranges are checked.
 */
#include "schedule/HolidayPageText.h"

#include "schedule/DateCalc.h"

#include <cstdio>

namespace orza {

namespace {

std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // Every byte up to ' ' counts as blank, so tabs and line breaks are stripped too. The casts
    // stop UTF-8 bytes, which are negative as char, from counting as blanks.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    // The full-width blank of Japanese input.
    std::string result = text.substr(first, last - first);
    const std::string wide = "　";
    // The full-width blank is a multibyte sequence, removed whole from each end as often as it
    // repeats.
    while (result.starts_with(wide))
        result.erase(0, wide.size());
    while (result.ends_with(wide))
        result.erase(result.size() - wide.size());
    return result;
}

} // namespace

std::string HolidayDateText(const TBinaryDayListItem& rule)
{
    if (rule.IsSpring())
        return "3月20日前後";
    if (rule.IsAutumn())
        return "9月23日前後";
    std::string text = rule.Month != 0 ? Format("%d月", rule.Month) : "";
    // A fixed day takes priority over a weekday rule. For Month 1, Order 2, DayOfWeek 2 the
    // weekday branch gives "1月 第2月曜日", and a Month of 0 leaves out the month.
    if (rule.Day != 0)
        text += Format("%d日", rule.Day);
    else if (rule.DayOfWeek >= 1 && rule.DayOfWeek <= 7)
        text += Format(" 第%d", rule.Order) + WeekdayNames[rule.DayOfWeek - 1] + "曜日";
    return text;
}

std::string HolidayPeriodText(const TBinaryDayListItem& rule)
{
    if (rule.StartYear != 0 && rule.LastYear != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%4d年から%4d年まで", rule.StartYear, rule.LastYear);
        return text;
    }
    if (rule.StartYear != 0)
        return Format("%4d年以降", rule.StartYear);
    if (rule.LastYear != 0)
        return Format("%4d年以前", rule.LastYear);
    return "";
}

std::vector<std::array<std::string, 4>> HolidayGridRows(const TBinaryDayList& list, int currentYear)
{
    std::vector<std::array<std::string, 4>> rows;
    for (const TBinaryDayListItem& rule : list.Items()) {
        std::array<std::string, 4> row{HolidayDateText(rule), rule.Name, HolidayPeriodText(rule),
                                       rule.IsSpring() || rule.IsAutumn() ? "※年ごとに自動計算されます" : ""};
        // Only a rule whose end year is before the current one is greyed; a LastYear of 0 counts
        // as no end.
        if (rule.LastYear != 0 && rule.LastYear < currentYear) {
            for (std::string& cell : row)
                cell = "<font color=\"#bbbbbb\">" + cell + "</font>";
        }
        rows.push_back(std::move(row));
    }
    rows.push_back({});
    return rows;
}

std::string ValidateHolidayInput(const HolidayDialogInput& input)
{
    if (Trimmed(input.name).empty())
        return "祝祭日の名前を入力してください";
    // Equinox rules need only a name.
    if (input.kind != HolidayDialogInput::Kind::Date)
        return "";
    if (input.month < 1 || input.month > 12)
        return "月を指定してください";
    if (input.byWeekday) {
        if (input.dayOfWeek < 1 || input.dayOfWeek > 7)
            return "曜日を指定してください";
        // dayOfWeek is already known to be 1..7 here, so the index is in range.
        if (input.order < 1 || input.order > 5)
            return std::string("何回目の") + WeekdayNames[input.dayOfWeek - 1] + "曜日なのかを指定してください";
        return "";
    }
    if (input.day < 1 || input.day > 31)
        return "日を指定してください";
    // A date that some year lacks (29 February) would be a holiday only now and then.
    for (int year = 1998; year <= 2020; ++year) {
        if (!IsValidYMD(year, input.month, input.day))
            return "日付に誤りがあります";
    }
    return "";
}

TBinaryDayListItem RuleFromInput(const HolidayDialogInput& input)
{
    TBinaryDayListItem rule;
    rule.Name = Trimmed(input.name);
    // Only the fields of the chosen kind are set; the others stay as a default-constructed rule
    // has them.
    if (input.kind == HolidayDialogInput::Kind::Spring) {
        rule.SpringEquinox = 1;
    } else if (input.kind == HolidayDialogInput::Kind::Autumn) {
        rule.AutumnEquinox = 1;
    } else {
        rule.Month = input.month;
        if (input.byWeekday) {
            rule.Order = input.order;
            rule.DayOfWeek = input.dayOfWeek;
        } else {
            rule.Day = input.day;
        }
    }
    if (input.hasStartYear)
        rule.StartYear = input.startYear;
    if (input.hasLastYear)
        rule.LastYear = input.lastYear;
    return rule;
}

HolidayDialogInput InputFromRule(const TBinaryDayListItem& rule)
{
    HolidayDialogInput input;
    input.name = rule.Name;
    input.kind = rule.IsSpring()   ? HolidayDialogInput::Kind::Spring
                 : rule.IsAutumn() ? HolidayDialogInput::Kind::Autumn
                                   : HolidayDialogInput::Kind::Date;
    input.month = rule.Month;
    input.day = rule.Day;
    // byWeekday follows DayOfWeek being nonzero. A start or end year of 0 or below reads back as
    // unset, matching how RuleFromInput leaves a year it was not given.
    input.byWeekday = rule.DayOfWeek != 0;
    input.order = rule.Order;
    input.dayOfWeek = rule.DayOfWeek;
    input.hasStartYear = rule.StartYear > 0;
    input.startYear = rule.StartYear;
    input.hasLastYear = rule.LastYear > 0;
    input.lastYear = rule.LastYear;
    return input;
}

} // namespace orza
