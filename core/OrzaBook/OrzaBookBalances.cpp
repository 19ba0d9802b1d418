// Balances of the book's months: which months are current, recalculation
// from the previous month, balances between two days, the ordering and
// grouping pass, and the accounting period under the book's options.

#include "core/OrzaBook/OrzaBook.h"

#include "core/MonthReadAhead.h"
#include "core/OrzaAccountingPeriod.h"
#include "core/OrzaBook/CardSettlement.h"
#include "core/OrzaBalances.h"
#include "core/OrzaReceiptGroups.h"

#include <cmath>

namespace orza {

bool TORZA_Book::RecalcMonth(TYearMonth ym)
{
    TORZA_Month* month = m_months.Find(ym.year, ym.month);
    if (!month)
        return false;

    // The walk below loads every month it meets that is not loaded yet (a
    // month just loaded is stale, so the walk goes on past it): those files
    // are read ahead, in the order the walk asks for them.
    std::vector<TORZA_Month*> toLoad;
    if (!month->Loaded())
        toLoad.push_back(month);
    for (TORZA_Month* previous = PreviousMonthWithObject(ym); previous;
         previous = PreviousMonthWithObject({previous->Year(), previous->Month()})) {
        if (!previous->Loaded())
            toLoad.push_back(previous);
        else if (!previous->BalancesStale())
            break;
    }
    const std::unique_ptr<MonthReadAhead> ahead = ReadAhead(toLoad);
    if (!month->Loaded())
        LoadMonth(*month, ahead.get());

    // Months are chained through their balances: walk back to the first
    // month that is current, then rebuild forward. A loop instead of
    // recursion keeps a book of many decades off the stack.
    std::vector<TORZA_Month*> chain{month};
    for (TORZA_Month* previous = PreviousMonthWithObject(ym); previous;
         previous = PreviousMonthWithObject({previous->Year(), previous->Month()})) {
        if (!previous->Loaded())
            LoadMonth(*previous, ahead.get());
        chain.push_back(previous);
        if (!previous->BalancesStale())
            break;
    }

    // A month is rebuilt when it is stale or when the month before it was
    // rebuilt.
    bool recalculated = false;
    TORZA_Month* previous = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); previous = *it, ++it) {
        TORZA_Month* current = *it;
        if (!recalculated && !current->BalancesStale())
            continue;
        current->InitialBalances().Clear();
        if (previous)
            current->InitialBalances().AddAll(previous->FinalBalances());
        ContributeArgs args;
        args.storeRunning = true;
        args.firstAccount = m_accounts.First();
        if (Contribute(current->Items(), current->FinalBalances(), current->InitialBalances(), args))
            MarkChanged(nullptr);
        current->SetBalancesStale(false);
        recalculated = true;
    }
    if (recalculated)
        MarkLaterStale(ym);
    return recalculated;
}

TORZA_Month* TORZA_Book::PrepareMonth(TYearMonth ym, bool create)
{
    // Earlier months that still have settlements or automatic entries due are
    // prepared first, oldest first; a loop keeps a long gap off the stack.
    std::vector<TYearMonth> due;
    for (TYearMonth at = ym; m_workingStart.IsSet() && m_workingStart < at; at = at.Previous()) {
        if (!HasDueGenerations(at.Previous()))
            break;
        due.push_back(at.Previous());
    }
    // A due month is made when it has no object yet: skipping it would let
    // the month prepared after it mark its entries as written.
    for (auto it = due.rbegin(); it != due.rend(); ++it)
        PrepareOneMonth(*it, true, it != due.rbegin());
    return PrepareOneMonth(ym, create, !due.empty());
}

TORZA_Month* TORZA_Book::PrepareOneMonth(TYearMonth ym, bool create, bool recalculate)
{
    TORZA_Month* month = GetMonth(ym, create, true);
    if (!month)
        return nullptr;
    if (recalculate)
        month->SetBalancesStale(true);
    if (month->BalancesStale())
        RecalcMonth(ym);
    GenerateSettlements(*month);
    RunGenerators(*month);
    return month;
}

void TORZA_Book::MarkLaterStale(TYearMonth ym)
{
    for (const auto& month : m_months) {
        if (month->Before(ym.year, ym.month) || (month->Year() == ym.year && month->Month() == ym.month))
            continue;
        month->SetBalancesStale(true);
    }
}

void TORZA_Book::BalancesBetween(const TORZA_Item* entry, TORZA_AssocArrayOrzaMoney& initialMap,
                                 TORZA_AssocArrayOrzaMoney& finalMap, double limitDay,
                                 double startDay)
{
    initialMap.Clear();
    finalMap.Clear();
    if (entry && entry->IsGroupHeader()) {
        const std::vector<TORZA_Item*> members = GroupMembers(entry);
        if (!members.empty())
            entry = members.back();
    }
    // The month the pass ends in: that of the entry, else of the limit day,
    // else the last month of the book.
    TYearMonth last = m_workingEnd;
    if (entry && entry->Date() > 0)
        last = YearMonthOfDay(entry->Date());
    else if (limitDay > 0)
        last = YearMonthOfDay(limitDay);
    TYearMonth first = startDay > 0 ? YearMonthOfDay(startDay) : last;
    if (first > last)
        first = last;

    TORZA_Month* startMonth = GetMonth(first, false, false);
    if (!startMonth) {
        // Before the book's months: the opening balances of the first month.
        if (m_workingStart.IsSet() && first < m_workingStart) {
            first = m_workingStart;
            startMonth = GetMonth(first, false, false);
        }
    }
    if (startMonth)
        initialMap.AddAll(startMonth->InitialBalances());

    bool started = false;
    for (TYearMonth ym = first; last.IsSet() && ym <= last; ym = ym.Next()) {
        TORZA_Month* month = GetMonth(ym, false, false);
        if (!month)
            continue;
        TORZA_AssocArrayOrzaMoney monthInitial = started ? finalMap : initialMap;
        TORZA_AssocArrayOrzaMoney monthFinal;
        ContributeArgs args;
        args.firstAccount = m_accounts.First();
        args.limitDay = limitDay;
        args.startDay = startDay;
        args.stopAfter = (entry && month->IndexOf(entry) >= 0) ? entry : nullptr;
        TORZA_AssocArrayOrzaMoney before = monthInitial;
        if (Contribute(month->Items(), monthFinal, before, args))
            MarkChanged(nullptr);
        if (!started && startDay > 0)
            initialMap = before;
        finalMap = monthFinal;
        started = true;
        if (args.stopAfter)
            break;
    }
    if (!started)
        finalMap = initialMap;
}

std::unique_ptr<TORZA_Items> TORZA_Book::EntriesBetween(double limitDay, double startDay)
{
    auto result = std::make_unique<TORZA_Items>(m_currencies);
    const TYearMonth first = YearMonthOfDay(startDay);
    const TYearMonth last = YearMonthOfDay(limitDay);
    bool foundMonth = false;
    for (TYearMonth ym = first; ym <= last; ym = ym.Next()) {
        TORZA_Month* month = GetMonth(ym, false, false);
        if (!month)
            continue;
        if (!foundMonth) {
            for (const auto& [key, money] : month->InitialBalances()) {
                if (key >= 0)
                    result->InitialBalances().Get(static_cast<int>(key)).Add(money);
            }
            foundMonth = true;
        }
        for (TORZA_Item* item : month->Items()) {
            if (item->Date() < startDay) {
                if (item->Account() && !item->IsGroupHeader() && !item->IsInstallmentLine())
                    result->InitialBalances()
                        .Get(item->Account()->AccountId())
                        .AddBoth(item->Currency() ? item->Currency()->NumericCode() : 0,
                                 item->ExpenseAmount(), item->IncomeAmount());
                continue;
            }
            if (item->Date() > limitDay)
                continue;
            result->Add(item);
        }
    }
    result->FinalBalances().AddAll(result->InitialBalances());
    for (TORZA_Item* item : result->Items()) {
        if (item->Account() && !item->IsGroupHeader() && !item->IsInstallmentLine())
            result->FinalBalances()
                .Get(item->Account()->AccountId())
                .AddBoth(item->Currency() ? item->Currency()->NumericCode() : 0,
                         item->ExpenseAmount(), item->IncomeAmount());
    }
    return result;
}

TORZA_IntlMoney TORZA_Book::Totals(const std::vector<TORZA_Item*>& entries) const
{
    return orza::Totals(entries, m_classifications, m_currencies);
}

int TORZA_Book::PositionInDay(const TORZA_Item* entry)
{
    if (!entry)
        return 0;
    TORZA_Month* month = GetMonthOf(entry->Date(), false, true);
    return month ? orza::PositionInDay(*month, entry) : 0;
}

bool TORZA_Book::Regroup(TORZA_Month& month)
{
    if (m_groupingSuspended)
        return false;
    return orza::Regroup(month, m_maxGroupId, m_services.prompts);
}

std::pair<double, double> TORZA_Book::AccountingPeriod(TYearMonth ym) const
{
    return orza::AccountingPeriod(m_options, ym.year, ym.month,
                                  [this](double day) { return IsBusinessDay(day); });
}

TYearMonth TORZA_Book::PeriodOf(double day) const
{
    return orza::PeriodOf(m_options, day, [this](double d) { return IsBusinessDay(d); });
}

bool TORZA_Book::IsBusinessDay(double day) const
{
    return DayOffFlags(day) == 0;
}

unsigned TORZA_Book::DayOffFlags(double day) const
{
    if (m_calendar)
        return m_calendar->DayOffFlags(day);
    if (WeekdayIsBusinessDay(day))
        return 0;
    // Day 0, 1899-12-30, was a Saturday.
    const long long whole = static_cast<long long>(std::floor(day));
    const bool saturday = ((whole % 7) + 7) % 7 == 0;
    return (saturday ? 0x02u : 0x01u) | 0x10u;
}

bool TORZA_Book::HasDueGenerations(TYearMonth ym)
{
    if (m_services.cards && m_services.cards->HasDueSettlements(*this, ym))
        return true;
    if (m_services.extensions) {
        for (const auto& generator : m_services.extensions->Generators()) {
            if (generator->HasDue(*this, ym))
                return true;
        }
    }
    return false;
}

void TORZA_Book::GenerateSettlements(TORZA_Month& month)
{
    if (m_services.cards)
        m_services.cards->GenerateSettlements(*this, month);
}

void TORZA_Book::RunGenerators(TORZA_Month& month)
{
    if (!m_services.extensions)
        return;
    for (const auto& generator : m_services.extensions->Generators())
        generator->Generate(*this, month);
}

} // namespace orza
