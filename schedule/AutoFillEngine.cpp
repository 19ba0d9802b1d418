/*
 * Writes the entries of the book's automatic-entry templates into a month as that month is
 * prepared. FillMonth picks the templates whose span reaches the month and whose DoneDate stops
 * short of its last day. GenerateForTemplate enumerates their occurrences, builds the entries,
 * moves DoneDate to the month's end and inserts those entries not already there. ClearGenerated
 * winds DoneDate back and deletes written entries so that later preparation writes them again, and
 * ReapplyAll prepares every working month. RegisterSchedule plugs the holiday calendar and this
 * generator into a book.
 */
#include "schedule/AutoFillEngine.h"

#include "core/OrzaBook/OrzaBook.h"
#include "schedule/BinaryDayList.h"
#include "schedule/DateCalc.h"

#include <cmath>

namespace orza {

namespace {

// Due when the template has started by the month's last day, has not yet written up to that day,
// and has no end (ToDate 0) or ends on or after the first day. A DoneDate equal to last means the
// month was already written.
bool TemplateDue(const TORZA_AutoFill& autoFill, double first, double last)
{
    if (autoFill.FromDate() > last || autoFill.DoneDate() >= last)
        return false;
    return autoFill.ToDate() == 0 || autoFill.ToDate() >= first;
}

bool SampleStopped(const TORZA_Book& book, TYearMonth ym)
{
    // Only a sample book stops; any other book fills every month.
    return book.IsSample() && ym >= kSampleBookFillEnd;
}

bool HoldsEntryOf(const TORZA_Month& month, double date, int autoFillId)
{
    for (const TORZA_Item* entry : month.Items()) {
        // Dates are compared as whole days, so an entry with a time part still counts as the
        // template's entry for that day.
        if (entry->AutoFillId() == autoFillId && std::floor(entry->Date()) == date)
            return true;
    }
    return false;
}

} // namespace

DayOffTest DayOffTestOf(const TORZA_Book& book)
{
    return [&book](double day) { return book.DayOffFlags(day) != 0; };
}

bool FillMonthDue(TORZA_Book& book, TYearMonth ym)
{
    if (SampleStopped(book, ym))
        return false;
    const double first = FirstDayOf(ym);
    const double last = LastDayOf(ym);
    const TORZA_AutoFills& templates = book.AutoFills();
    for (int i = 0; i < templates.Count(); ++i) {
        if (TemplateDue(templates[i], first, last))
            return true;
    }
    return false;
}

bool FillMonth(TORZA_Book& book, TORZA_Month& month, bool testOnly)
{
    const TYearMonth ym{month.Year(), month.Month()};
    // The test path only reports and writes nothing.
    if (testOnly)
        return FillMonthDue(book, ym);
    if (SampleStopped(book, ym))
        return false;
    const double first = FirstDayOf(ym);
    const double last = LastDayOf(ym);
    bool due = false;
    TORZA_AutoFills& templates = book.AutoFills();
    for (int i = 0; i < templates.Count(); ++i) {
        TORZA_AutoFill& autoFill = templates[i];
        if (!TemplateDue(autoFill, first, last))
            continue;
        // A template counts as due even when each of its entries is later skipped as already
        // present.
        due = true;
        GenerateForTemplate(book, autoFill, month, first, last);
    }
    return due;
}

void GenerateForTemplate(TORZA_Book& book, TORZA_AutoFill& autoFill, TORZA_Month& month, double lo,
                         double hi)
{
    const OccurrenceSpan span{autoFill.FromDate(), autoFill.ToDate(), autoFill.DoneDate()};
    const std::vector<Occurrence> occurrences =
        EnumerateOccurrences(autoFill.Rule(), span, lo, hi, DayOffTestOf(book));

    std::vector<std::unique_ptr<TORZA_Item>> built;
    for (const Occurrence& occurrence : occurrences) {
        auto entry = std::make_unique<TORZA_Item>(&book.Currencies());
        entry->SetDate(occurrence.adjusted);
        entry->SetIncomeAmount(autoFill.Income());
        entry->SetExpenseAmount(autoFill.Expense());
        // A stored modification for this template and date replaces both amounts and is marked
        // applied.
        if (TORZA_AutoFillModify* modification =
                book.AutoFillModifications().FindModification(autoFill.AutoFillId(), occurrence.adjusted)) {
            entry->SetIncomeAmount(modification->income);
            entry->SetExpenseAmount(modification->expense);
            modification->applied = true;
        }
        entry->SetClassificationId(autoFill.ClassificationId());
        if (autoFill.Card())
            entry->SetCard(autoFill.Card());
        else
            // A template whose account is gone still pays from somewhere the
            // balances know, rather than writing an entry without account.
            entry->SetAccount(autoFill.Account() ? autoFill.Account() : book.FirstAccount());
        entry->SetAutoFillId(autoFill.AutoFillId());
        entry->SetShop(autoFill.Shop());
        entry->SetContent(autoFill.Comment() + BuildPeriodSuffix(autoFill, occurrence.raw));
        entry->SetShiftMonths(autoFill.CreditShift());
        entry->SetLabels(autoFill.Labels());
        built.push_back(std::move(entry));
    }
    // DoneDate reaches hi whether or not any entry gets inserted, so TemplateDue no longer picks
    // the template for this month.
    autoFill.SetDoneDate(hi);

    bool wrote = false;
    for (std::unique_ptr<TORZA_Item>& entry : built) {
        // An entry already in the month for the same template and day is left alone, so preparing
        // a month twice writes no duplicates; the unused built entry is destroyed with the vector.
        if (HoldsEntryOf(month, entry->Date(), autoFill.AutoFillId()))
            continue;
        book.Insert(nullptr, std::move(entry));
        wrote = true;
    }
    // The entries and the template's DoneDate are saved together, even when
    // the book is not tracking changes yet: saving the template alone would
    // lose its entries for good.
    if (wrote)
        month.SetModified(true);
}

std::string BuildPeriodSuffix(const TORZA_AutoFill& autoFill, double raw)
{
    std::string text;
    // The day form is used for any rule that is not a monthly event, or when DispYYYYMMDD is set.
    if (!autoFill.Rule().MonthlyEvent() || autoFill.DispYYYYMMDD()) {
        text = FormatDateJP(raw, false, false);
    } else {
        // Five months are walked, from two before raw's month to two after, with the bit halving
        // at each step: the first bit names the month two before, and the third names raw's own
        // month. E.g. raw in March with only kCommentAsTwoMonthsBefore >> 1 set gives February
        // alone.
        TYearMonth ym = YearMonthOfDay(raw).Plus(-2);
        int bit = TORZA_AutoFill::kCommentAsTwoMonthsBefore;
        for (int i = 0; i < 5; ++i, bit >>= 1, ym = ym.Next()) {
            if (autoFill.CommentAs() & bit)
                text += FormatYearMonthJP(ym, false) + "、";
        }
        // Strips the separator left after the last month.
        if (!text.empty())
            text.resize(text.size() - std::string("、").size());
    }
    // With no bit set the text stays empty and no suffix is added at all.
    return text.empty() ? text : "(" + text + "分)";
}

void ClearGenerated(TORZA_Book& book, TORZA_AutoFill& autoFill, bool fromTodayOnly)
{
    const double today = std::floor(book.Today());
    // From today on: today's own entry is deleted below and must be written
    // again, so the template counts as done up to yesterday.
    autoFill.SetDoneDate(fromTodayOnly ? today - 1 : autoFill.FromDate() - 1);
    const TYearMonth doneMonth = YearMonthOfDay(autoFill.DoneDate());

    std::vector<TYearMonth> months;
    for (const auto& month : book.Months())
        months.push_back({month->Year(), month->Month()});
    // Entries are collected first and deleted only after the walk, so no month's item list changes
    // while it is being iterated.
    std::vector<TORZA_Item*> collected;
    for (const TYearMonth ym : months) {
        // From today on, months before the month of yesterday are skipped; the date test below
        // sorts out the entries of that month itself.
        if (fromTodayOnly && ym < doneMonth)
            continue;
        TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->AutoFillId() != autoFill.AutoFillId())
                continue;
            if (fromTodayOnly && entry->Date() < today)
                continue;
            collected.push_back(entry);
        }
    }
    for (TORZA_Item* entry : collected)
        book.Delete(entry);
}

void ReapplyAll(TORZA_Book& book)
{
    const TYearMonth first = book.WorkingStart();
    const TYearMonth last = book.WorkingEnd();
    // Without both a working start and a working end, nothing is prepared.
    if (!first.IsSet() || !last.IsSet())
        return;
    for (TYearMonth ym = first; ym <= last; ym = ym.Next())
        book.PrepareMonth(ym, false);
}

bool AutoFillGenerator::HasDue(TORZA_Book& book, TYearMonth ym)
{
    return FillMonthDue(book, ym);
}

void AutoFillGenerator::Generate(TORZA_Book& book, TORZA_Month& month)
{
    FillMonth(book, month, false);
}

void RegisterSchedule(BookExtensions& extensions)
{
    // Each book gets its own holiday list, which starts from the built-in rules; one generator
    // instance is shared.
    extensions.SetCalendarFactory([] { return std::make_unique<THolidayList>(); });
    extensions.AddGenerator(GeneratorStage::AutoFills, std::make_shared<AutoFillGenerator>());
}

} // namespace orza
