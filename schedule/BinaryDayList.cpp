/*
 * Holds a book's holiday rules, answers whether a date is a day off, and keeps the rules in a
 * comma-separated line form. Matches tests one rule against a date: year span, equinox, month,
 * day, and the weekday with its order in the month. IsListed and FirstMatch run it over the list,
 * and THolidayList::DayOffFlags adds weekends and substitute holidays on top. ReadText splits
 * stored text into lines for FromLines, which reads each through ParseRuleLine and SplitCommaText;
 * Text goes back through ToLines and RuleLine. UpdateRules edits an older list in place after
 * asking the user, and CalendarFeed renders the rules for the month calendar.
 */
#include "schedule/BinaryDayList.h"

#include "platform/Prompts.h"
#include "schedule/CalendarMath.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orza {

namespace {

// A zero on both ends applies to every year, and a zero on one end leaves that end open. With
// LastYear below StartYear the rule applies outside the gap between them: StartYear 2010 with
// LastYear 2005 excludes only 2006 to 2009.
bool YearApplies(const TBinaryDayListItem& rule, int year)
{
    const int s = rule.StartYear;
    const int l = rule.LastYear;
    if (s == 0 && l == 0)
        return true;
    if (l == 0)
        return year >= s;
    if (s == 0)
        return year <= l;
    if (l >= s)
        return year >= s && year <= l;
    return !(year > l && year < s);
}

bool SameDate(const CivilDate& date, int year, int month, int day)
{
    return date.year == year && date.month == month && date.day == day;
}

// A rule as the built-in list and the law updates spell it.
TBinaryDayListItem Rule(int startYear, int lastYear, int month, int day, int dayOfWeek, int order,
                        const char* name)
{
    TBinaryDayListItem rule;
    rule.StartYear = startYear;
    rule.LastYear = lastYear;
    rule.Month = month;
    rule.Day = day;
    rule.DayOfWeek = dayOfWeek;
    rule.Order = order;
    rule.Name = name;
    return rule;
}

TBinaryDayListItem Equinox(bool spring, const char* name)
{
    // An equinox rule carries only its flag and its name.
    TBinaryDayListItem rule;
    (spring ? rule.SpringEquinox : rule.AutumnEquinox) = 1;
    rule.Name = name;
    return rule;
}

constexpr int kMonday = 2;

// An empty field reads as 0 and a leading plus sign is skipped. Anything but a complete integer
// fills the whole field fails, and so does a value beyond 32 bits.
bool ParseNumber(const std::string& field, std::int32_t& value)
{
    if (field.empty()) {
        value = 0;
        return true;
    }
    const char* first = field.data();
    const char* last = first + field.size();
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// The date of a previous or next day.
CivilDate Neighbour(int year, int month, int day, int offset)
{
    // Counting in Julian days carries an offset across month and year ends, e.g. -1 from 1 March
    // lands on the last day of February.
    return DateOfJulianDay(JulianDayOf(year, month, day) + offset);
}

} // namespace

bool Matches(const TBinaryDayListItem& rule, int year, int month, int day)
{
    // The year span is checked first, so an equinox rule outside its years never matches.
    if (!YearApplies(rule, year))
        return false;
    // Equinox rules name the day computed for the year and ignore every other field.
    if (rule.IsSpring())
        return SameDate(VernalEquinoxDay(year), year, month, day);
    if (rule.IsAutumn())
        return SameDate(AutumnalEquinoxDay(year), year, month, day);
    if (rule.Month != 0 && rule.Month != month)
        return false;
    if (rule.Day != 0 && rule.Day != day)
        return false;
    // Order is looked at only together with DayOfWeek; with DayOfWeek 0 it is ignored.
    if (rule.DayOfWeek != 0) {
        if (rule.DayOfWeek != WeekdayOf(JulianDayOf(year, month, day)))
            return false;
        // Order counts that weekday from the month's start: days 1 to 7 are the first, 8 to 14 the
        // second. So the January rule with Monday and order 2 falls on a Monday from the 8th to
        // the 14th.
        if (rule.Order != 0 && rule.Order != (day - 1) / 7 + 1)
            return false;
    }
    return true;
}

// ---- TBinaryDayList ---------------------------------------------------------

void TBinaryDayList::Insert(int index, TBinaryDayListItem item)
{
    // An index outside 0..Count() appends instead.
    if (index < 0 || index > Count())
        index = Count();
    m_items.insert(m_items.begin() + index, std::move(item));
}

void TBinaryDayList::Remove(int index)
{
    // An out-of-range index is ignored, here and in Swap.
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void TBinaryDayList::Swap(int a, int b)
{
    if (a >= 0 && b >= 0 && a < Count() && b < Count())
        std::swap(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)]);
}

void TBinaryDayList::FromLines(const std::vector<std::string>& lines,
                               std::vector<std::string>* dropped)
{
    m_items.clear();
    // The raw lines are kept as given, dropped ones included, until ToLines rewrites them.
    m_lines = lines;
    for (const std::string& line : lines) {
        TBinaryDayListItem rule;
        std::string why;
        // A line fails without a reason when it has no fields at all, so blank lines are left out
        // silently.
        if (ParseRuleLine(line, rule, &why))
            m_items.push_back(std::move(rule));
        else if (dropped && !why.empty())
            dropped->push_back(why);
    }
}

std::vector<std::string> TBinaryDayList::ToLines() const
{
    // Rebuilds the cached lines from the current rules, which is why m_lines is mutable; Lines()
    // shows them afterwards.
    m_lines.clear();
    for (const TBinaryDayListItem& rule : m_items)
        m_lines.push_back(RuleLine(rule));
    return m_lines;
}

bool TBinaryDayList::IsListed(int year, int month, int day) const
{
    return FirstMatch(year, month, day) >= 0;
}

int TBinaryDayList::FirstMatch(int year, int month, int day) const
{
    for (int i = 0; i < Count(); ++i) {
        // List order only decides which index is returned, not whether a date is listed.
        if (Matches((*this)[i], year, month, day))
            return i;
    }
    return -1;
}

int TBinaryDayList::FindLikeRule(const TBinaryDayListItem& rule) const
{
    for (int i = 0; i < Count(); ++i) {
        const TBinaryDayListItem& other = (*this)[i];
        bool like = false;
        // Equinox rules are alike only with the same kind, and a date rule is never alike with an
        // equinox rule. A fixed-day rule compares month and day. A weekday rule needs a rule
        // without a day that has the same month, weekday and order. Years and names are never
        // compared.
        if (rule.IsSpring() || rule.IsAutumn())
            like = (rule.IsSpring() && other.IsSpring()) || (rule.IsAutumn() && other.IsAutumn());
        else if (other.IsSpring() || other.IsAutumn())
            like = false;
        else if (rule.Day != 0)
            like = other.Month == rule.Month && other.Day == rule.Day;
        else
            like = other.Day == 0 && other.Month == rule.Month && other.Order == rule.Order &&
                   other.DayOfWeek == rule.DayOfWeek;
        if (like)
            return i;
    }
    return -1;
}

int TBinaryDayList::IndexOfExact(const TBinaryDayListItem& rule) const
{
    for (int i = 0; i < Count(); ++i) {
        // Equality covers every field, Extra and the name included.
        if ((*this)[i] == rule)
            return i;
    }
    return -1;
}

// ---- THolidayList -----------------------------------------------------------

THolidayList::THolidayList()
{
    // A new list holds the built-in rules; ReadText replaces them only when the stored text has
    // lines.
    for (TBinaryDayListItem& rule : BuiltInRules())
        Add(std::move(rule));
}

std::vector<TBinaryDayListItem> THolidayList::BuiltInRules()
{
    // Rules limited by years stand next to the rules that replace them, e.g. the January 15 rule
    // up to 1999 followed by the second-Monday rule from 2000.
    return {
        Rule(0, 0, 1, 1, 0, 0, "元旦"),
        Rule(0, 1999, 1, 15, 0, 0, "成人の日"),
        Rule(2000, 0, 1, 0, kMonday, 2, "成人の日"),
        Rule(0, 0, 2, 11, 0, 0, "建国記念の日"),
        Rule(2020, 0, 2, 23, 0, 0, "天皇誕生日"),
        Equinox(true, "春分の日"),
        Rule(0, 2006, 4, 29, 0, 0, "みどりの日"),
        Rule(2007, 0, 4, 29, 0, 0, "昭和の日"),
        Rule(2019, 2019, 5, 1, 0, 0, "天皇の即位の日"),
        Rule(0, 0, 5, 3, 0, 0, "憲法記念日"),
        Rule(0, 2006, 5, 4, 0, 0, "国民の休日"),
        Rule(2007, 0, 5, 4, 0, 0, "みどりの日"),
        Rule(0, 0, 5, 5, 0, 0, "こどもの日"),
        Rule(0, 2002, 7, 20, 0, 0, "海の日"),
        Rule(2003, 2019, 7, 0, kMonday, 3, "海の日"),
        Rule(2022, 0, 7, 0, kMonday, 3, "海の日"),
        Rule(2020, 2020, 7, 23, 0, 0, "海の日"),
        Rule(2021, 2021, 7, 22, 0, 0, "海の日"),
        Rule(2020, 2020, 7, 24, 0, 0, "スポーツの日"),
        Rule(2021, 2021, 7, 23, 0, 0, "スポーツの日"),
        Rule(2016, 2019, 8, 11, 0, 0, "山の日"),
        Rule(2022, 0, 8, 11, 0, 0, "山の日"),
        Rule(2020, 2020, 8, 10, 0, 0, "山の日"),
        Rule(2021, 2021, 8, 8, 0, 0, "山の日"),
        Rule(0, 2003, 9, 15, 0, 0, "敬老の日"),
        Rule(2003, 0, 9, 0, kMonday, 3, "敬老の日"),
        Equinox(false, "秋分の日"),
        Rule(0, 1999, 10, 10, 0, 0, "体育の日"),
        Rule(2000, 2019, 10, 0, kMonday, 2, "体育の日"),
        Rule(2022, 0, 10, 0, kMonday, 2, "スポーツの日"),
        Rule(2019, 2019, 10, 22, 0, 0, "即位礼正殿の儀"),
        Rule(0, 0, 11, 3, 0, 0, "文化の日"),
        Rule(0, 0, 11, 23, 0, 0, "勤労感謝の日"),
        Rule(0, 2018, 12, 23, 0, 0, "天皇誕生日"),
    };
}

unsigned THolidayList::DayOffFlags(int year, int month, int day, bool withSubstitutes) const
{
    unsigned flags = 0;
    if (IsListed(year, month, day))
        flags |= kDayOffListed;
    const int weekday = WeekdayOf(JulianDayOf(year, month, day));
    // WeekdayOf counts 1 for Sunday through 7 for Saturday, as the rule fields do.
    if (weekday == 1)
        flags |= kDayOffSunday;
    else if (weekday == 7)
        flags |= kDayOffSaturday;

    // A listed holiday gets no substitute bit, even when it also meets a substitute case.
    if (withSubstitutes && !(flags & kDayOffListed)) {
        const auto listed = [this, year, month, day](int offset) {
            const CivilDate d = Neighbour(year, month, day, offset);
            return IsListed(d.year, d.month, d.day);
        };
        // A Monday after a listed day is a substitute, in any year.
        if (weekday == kMonday && listed(-1))
            flags |= kDayOffSubstitute;
        // From 2003, a day with listed days on both sides is off as well, e.g. a Wednesday between
        // a Tuesday holiday and a Thursday holiday.
        if (year > 2002 && !(flags & kDayOffSubstitute) && listed(-1) && listed(1))
            flags |= kDayOffSubstitute;
        // E.g. 6 May 2009: going back, 5 May and 4 May are listed, and 3 May is a listed Sunday,
        // so the Wednesday becomes a substitute.
        if (year > 2006 && !(flags & kDayOffSubstitute)) {
            // A holiday on a Sunday moves to the first day after it that is
            // not a holiday itself. A week of holidays is the longest run the
            // law makes; the bound only guards against a list whose rules
            // make every day a holiday.
            const int julianDay = JulianDayOf(year, month, day);
            for (int back = 1; back <= 366; ++back) {
                const CivilDate d = DateOfJulianDay(julianDay - back);
                // The walk stops at the first unlisted day, so only a Sunday inside the unbroken
                // run of holidays just before the date counts.
                if (!IsListed(d.year, d.month, d.day))
                    break;
                if (WeekdayOf(julianDay - back) == 1) {
                    flags |= kDayOffSubstitute;
                    break;
                }
            }
        }
    }
    // kDayOffAny marks that any other bit is set.
    if (flags != 0)
        flags |= kDayOffAny;
    return flags;
}

unsigned THolidayList::DayOffFlags(double dayCount, bool withSubstitutes) const
{
    const CivilDate d = DateOfJulianDay(JulianDayOfDayCount(dayCount));
    return DayOffFlags(d.year, d.month, d.day, withSubstitutes);
}

void THolidayList::ReadText(std::string_view text, std::vector<std::string>& dropped)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Either CR or LF ends a line; the empty piece between the two characters of a CR LF pair
        // is skipped, as are blank lines.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Books written before their holiday list was kept store an empty one;
    // they keep the national holidays instead of losing every holiday.
    if (lines.empty())
        return;
    FromLines(lines, &dropped);
}

std::string THolidayList::Text() const
{
    std::string text;
    for (const std::string& line : ToLines()) {
        // Lines are joined with CR LF, with no line end after the last one.
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

bool THolidayList::UpdateRules(Prompts* prompts)
{
    // Without prompts the list is left as it is and false is returned.
    if (!prompts)
        return false;
    bool changed = false;
    const auto ask = [prompts](const std::string& text, int defaultButton) {
        // Only a Yes answer counts; any other result leaves that step undone.
        return prompts->MessageDialog(text, MsgType::Confirmation, Btn::YesNo, defaultButton, 0) ==
               Mr::Yes;
    };
    // Inserts the rule before index unless an identical rule exists; answers
    // where the rule that was at index is afterwards.
    const auto insertBefore = [this](int index, TBinaryDayListItem rule) {
        // An identical rule that is already present is not added again, and index comes back
        // unchanged because nothing moved.
        if (IndexOfExact(rule) >= 0)
            return index;
        Insert(index, std::move(rule));
        return index + 1;
    };

    // 2007: みどりの日 moved to 5/4, 4/29 became 昭和の日.
    {
        const int greenery = IndexOfExact(Rule(0, 0, 4, 29, 0, 0, "みどりの日"));
        const int between = IndexOfExact(Rule(0, 0, 5, 4, 0, 0, "国民の休日"));
        // Both rules must still be in their exact form without years; a list in which either was
        // edited is not asked.
        if (greenery >= 0 && between >= 0 &&
            ask(std::string("祝日の設定で「") + "みどりの日" + "」がまだ4月29日で登録されたままですが、" +
                    "\r" + "これを2007年以降は5月4日に変更してもよろしいですか？" + "\r" +
                    "(同時に昭和の日を4月29日に割り当てます)",
                1)) {
            (*this)[greenery].LastYear = 2006;
            int at = IndexOfExact(Rule(0, 0, 5, 4, 0, 0, "国民の休日"));
            // The new 5/4 rule goes in before 国民の休日, and the returned index follows that rule to
            // its new place so it can be limited to 2006.
            at = insertBefore(at, Rule(2007, 0, 5, 4, 0, 0, "みどりの日"));
            (*this)[at].LastYear = 2006;
            // The 4/29 rule is looked up in its limited form, since its LastYear is now 2006, and
            // 昭和の日 from 2007 goes in before it.
            const int old = IndexOfExact(Rule(0, 2006, 4, 29, 0, 0, "みどりの日"));
            insertBefore(old, Rule(2007, 0, 4, 29, 0, 0, "昭和の日"));
            changed = true;
        }
    }
    // 2003: 海の日 and 敬老の日 moved to the third Monday.
    const auto happyMonday = [&](int month, int day, const char* name, const char* question) {
        // Only the exact fixed-date rule without years qualifies. The third-Monday rule from 2003
        // goes in before it, and the old rule is limited to 2002.
        const int index = IndexOfExact(Rule(0, 0, month, day, 0, 0, name));
        if (index < 0 ||
            !ask(std::string("祝日の設定で「") + name + "」がまだ" + question + "で登録されたままですが、" +
                     "\r" + "これを２００３年以降は" + (month == 7 ? "７" : "９") +
                     "月第３月曜日に変更してもよろしいですか？",
                 2))
            return;
        const int at = insertBefore(index, Rule(2003, 0, month, 0, kMonday, 3, name));
        (*this)[at].LastYear = 2002;
        changed = true;
    };
    // These run before the law update below, because that step looks for the third-Monday 海の日 rule
    // from 2003 exactly as this step writes it.
    happyMonday(7, 20, "海の日", "７月２０日");
    happyMonday(9, 15, "敬老の日", "９月１５日");

    // Today's law: the Emperor's birthday on 2/23 from 2020, 山の日, スポーツの
    //日, and the days moved or added for 2019 to 2021. Asked only of a list
    // that still has the 12/23 rule without years, so a list the user has
    // already brought up to date is left as it is.
    const int birthday = IndexOfExact(Rule(0, 0, 12, 23, 0, 0, "天皇誕生日"));
    if (birthday >= 0 &&
        ask(std::string("祝日の設定で「") + "天皇誕生日" + "」がまだ12月23日で登録されたままですが、" +
                "\r" + "これを現在の祝日法に合わせて変更してもよろしいですか？" + "\r" +
                "(2020年以降の天皇誕生日を2月23日とし、山の日、スポーツの日と" +
                "2019年から2021年の特例の祝日を追加します)",
            1)) {
        (*this)[birthday].LastYear = 2018;
        // Adds at the end of the list unless an identical rule is already there.
        const auto append = [this](TBinaryDayListItem rule) {
            if (IndexOfExact(rule) < 0)
                Add(std::move(rule));
        };
        // A moved holiday keeps its place in the list; the new rules go
        // right after it.
        const auto limitAndFollow = [&](TBinaryDayListItem old,
                                        std::vector<TBinaryDayListItem> following) {
            int at = IndexOfExact(old);
            // When the old rule is not found in this exact form, nothing is limited and the new
            // rules go to the end of the list.
            if (at < 0) {
                for (TBinaryDayListItem& rule : following)
                    append(std::move(rule));
                return;
            }
            (*this)[at].LastYear = 2019;
            // Each new rule goes right after the one inserted before it, keeping the given order;
            // a rule already present is skipped without moving the insertion point.
            for (TBinaryDayListItem& rule : following) {
                if (IndexOfExact(rule) >= 0)
                    continue;
                Insert(++at, std::move(rule));
            }
        };
        // The third-Monday 海の日 rule is limited to 2019 and followed by 海の日 from 2022, its 2020 and
        // 2021 dates, and the 山の日 rules.
        limitAndFollow(Rule(2003, 0, 7, 0, kMonday, 3, "海の日"),
                       {Rule(2022, 0, 7, 0, kMonday, 3, "海の日"),
                        Rule(2020, 2020, 7, 23, 0, 0, "海の日"),
                        Rule(2021, 2021, 7, 22, 0, 0, "海の日"),
                        Rule(2016, 2019, 8, 11, 0, 0, "山の日"),
                        Rule(2022, 0, 8, 11, 0, 0, "山の日"),
                        Rule(2020, 2020, 8, 10, 0, 0, "山の日"),
                        Rule(2021, 2021, 8, 8, 0, 0, "山の日")});
        limitAndFollow(Rule(2000, 0, 10, 0, kMonday, 2, "体育の日"),
                       {Rule(2022, 0, 10, 0, kMonday, 2, "スポーツの日"),
                        Rule(2020, 2020, 7, 24, 0, 0, "スポーツの日"),
                        Rule(2021, 2021, 7, 23, 0, 0, "スポーツの日"),
                        Rule(2019, 2019, 10, 22, 0, 0, "即位礼正殿の儀")});
        // The limited birthday rule is looked up again because the insertions above may have moved
        // it; the new 2/23 rule goes right after it.
        const int at = IndexOfExact(Rule(0, 2018, 12, 23, 0, 0, "天皇誕生日"));
        const TBinaryDayListItem newBirthday = Rule(2020, 0, 2, 23, 0, 0, "天皇誕生日");
        if (IndexOfExact(newBirthday) < 0)
            Insert(at + 1, newBirthday);
        // The 2019 day goes at the end of the list.
        append(Rule(2019, 2019, 5, 1, 0, 0, "天皇の即位の日"));
        changed = true;
    }
    return changed;
}

// ---- line form --------------------------------------------------------------

std::string RuleLine(const TBinaryDayListItem& rule)
{
    std::string line;
    // Eight numbers each followed by a comma, then the name: Rule(2000, 0, 1, 0, 2, 2, name) gives
    // 2000,0,1,0,2,2,0,0, followed by the name. Extra is not written, so a line written here reads
    // back as nine or more fields.
    for (const std::int32_t value : {rule.StartYear, rule.LastYear, rule.Month, rule.Day,
                                     rule.DayOfWeek, rule.Order, rule.SpringEquinox,
                                     rule.AutumnEquinox}) {
        line += std::to_string(value);
        line += ',';
    }
    return line + rule.Name;
}

bool ParseRuleLine(std::string_view line, TBinaryDayListItem& rule, std::string* why)
{
    const std::vector<std::string> fields = SplitCommaText(line);
    // Fewer than eight fields cannot be a rule; a line with no fields at all fails without a
    // reason.
    if (fields.size() < 8) {
        if (why && !fields.empty())
            *why = "holiday line with too few fields dropped: " + std::string(line);
        return false;
    }
    // Nine or more fields are the current form, with both equinox flags. Exactly eight fields are
    // the older form, whose seventh number goes into Extra and whose eighth field is the name.
    const bool current = fields.size() >= 9;
    std::int32_t numbers[8] = {};
    const std::size_t numberCount = current ? 8 : 7;
    for (std::size_t i = 0; i < numberCount; ++i) {
        if (!ParseNumber(fields[i], numbers[i])) {
            if (why)
                *why = "holiday line with a field that is not a number dropped: " +
                       std::string(line);
            return false;
        }
    }
    rule = TBinaryDayListItem{};
    rule.StartYear = numbers[0];
    rule.LastYear = numbers[1];
    rule.Month = numbers[2];
    rule.Day = numbers[3];
    rule.DayOfWeek = numbers[4];
    rule.Order = numbers[5];
    if (current) {
        rule.SpringEquinox = numbers[6];
        rule.AutumnEquinox = numbers[7];
        // Whatever separated the parts of the name, commas or blanks, comes back as single spaces.
        for (std::size_t i = 8; i < fields.size(); ++i) {
            if (i > 8)
                rule.Name += ' ';
            rule.Name += fields[i];
        }
    } else {
        rule.Extra = numbers[6];
        rule.Name = fields[7];
    }
    return true;
}

std::vector<std::string> SplitCommaText(std::string_view text)
{
    std::vector<std::string> fields;
    // Every control character and the space count as blanks, except NUL.
    const auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && blank(text[p]))
        ++p;
    while (p < n) {
        std::string field;
        // Inside quotes a doubled quote gives one quote character, and commas and blanks stay in
        // the field; without a closing quote the field runs to the end of the line.
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += text[p++];
            }
        } else {
            const std::size_t start = p;
            // An unquoted field ends at a blank or a comma.
            while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',')
                ++p;
            field.assign(text.substr(start, p - start));
        }
        fields.push_back(std::move(field));
        while (p < n && blank(text[p]))
            ++p;
        // A comma at the very end adds an empty last field. Two commas in a row give an empty
        // field between them, because the next field stops at once on the second comma. E.g. a, "b
        // ""c""", splits into a, b "c" and an empty field.
        if (p < n && text[p] == ',') {
            if (p + 1 == n)
                fields.emplace_back();
            do
                ++p;
            while (p < n && blank(text[p]));
        }
    }
    return fields;
}

CalendarFeedResult CalendarFeed(const TBinaryDayList& list)
{
    CalendarFeedResult result;
    // Kept as long long so that to_string prints the 32-bit minimum itself; each year field of 0
    // is written with it.
    constexpr long long kNoYear = std::numeric_limits<std::int32_t>::min();
    for (const TBinaryDayListItem& rule : list.Items()) {
        // Equinox rules are left out of the lines and only reported through the flag.
        if (rule.IsSpring() || rule.IsAutumn()) {
            result.hasEquinoxRules = true;
            continue;
        }
        const auto year = [](std::int32_t y) { return std::to_string(y == 0 ? kNoYear : y); };
        result.lines.push_back(year(rule.StartYear) + "," + year(rule.LastYear) + "," +
                               std::to_string(rule.Month) + "," + std::to_string(rule.Day) + "," +
                               std::to_string(rule.DayOfWeek) + "," + std::to_string(rule.Order) +
                               "," + rule.Name);
    }
    return result;
}

} // namespace orza
