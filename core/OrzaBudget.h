#pragma once
// Budgets: amounts per classification for one year-month, and the common
// budget that stands in for every month without its own and fills the gaps
// of those with one.

#include "core/OrzaAssocArray.h"

#include <memory>
#include <vector>

namespace orza {

class TORZA_Currencies;
class TXMLItem;

class TORZA_Budget {
public:
    // Year 0 and month 0 make the common budget.
    TORZA_Budget(int year, int month, const TORZA_Currencies* currencies = nullptr)
        : m_year(year), m_month(month), m_amounts(currencies)
    {
    }

    int Year() const { return m_year; }
    void SetYear(int year) { m_year = year; }
    int Month() const { return m_month; }
    void SetMonth(int month) { m_month = month; }
    bool IsCommon() const { return m_year == 0 && m_month == 0; }

    // Per classification ID: the income part holds an income budget, the
    // expense part an expense budget.
    const TORZA_AssocArrayOrzaMoney& Amounts() const { return m_amounts; }
    TORZA_AssocArrayOrzaMoney& Amounts() { return m_amounts; }

    // Appends a "Budget" element with "Year", "Month" and one "BA" per
    // classification whose amount is not zero.
    void WriteTo(TXMLItem& parent) const;
    // Year, month and amounts of a "Budget" element; the amounts are added
    // to what the budget holds (overwriting the same classifications).
    void ReadFrom(const TXMLItem& budget);

private:
    int m_year;
    int m_month;
    TORZA_AssocArrayOrzaMoney m_amounts;
};

// The month budgets of a book and its common budget. Owns them.
class TORZA_Budgets {
public:
    explicit TORZA_Budgets(const TORZA_Currencies* currencies = nullptr);
    TORZA_Budgets(const TORZA_Budgets&) = delete;
    TORZA_Budgets& operator=(const TORZA_Budgets&) = delete;

    // Month budgets only; the common budget is separate.
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_Budget& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }

    TORZA_Budget& Common() { return *m_common; }
    const TORZA_Budget& Common() const { return *m_common; }

    // The month's own budget; null when it has none.
    TORZA_Budget* FindMonth(int year, int month) const;
    // The month's own budget. When it has none: without create the common
    // budget; with create a new month budget holding a copy of the common
    // amounts, inserted into the list.
    TORZA_Budget& Find(int year, int month, bool create);

    // Inserts before the first budget whose year and month are both not
    // smaller than its own, otherwise appends.
    TORZA_Budget& Insert(std::unique_ptr<TORZA_Budget> budget);
    // Deletes a month budget; that month then uses the common budget.
    void Remove(const TORZA_Budget* budget);
    // Month budgets only; the common budget stays as it is.
    void Clear() { m_items.clear(); }

    // The target's amounts become a copy of the source's.
    static void CopyAmounts(TORZA_Budget& target, const TORZA_Budget& source);
    // The common amounts with every non-zero value of the month budget laid
    // over them: a month value of 0 falls back to the common one.
    TORZA_AssocArrayOrzaMoney MergedAmounts(const TORZA_Budget& monthBudget) const;

    // Appends "Budgets" (the month budgets in list order) and "CommonBudget"
    // to parent.
    void WriteTo(TXMLItem& parent) const;
    // Month budgets from the direct child "Budgets" (replacing the list) and
    // the common budget from "CommonBudget" (emptied, then read from its
    // "Budget" when it has one); each absent element leaves its part as it
    // is. A stored amount without a currency belongs to none.
    void ReadFrom(const TXMLItem& parent);

private:
    const TORZA_Currencies* m_currencies;
    std::vector<std::unique_ptr<TORZA_Budget>> m_items;
    std::unique_ptr<TORZA_Budget> m_common;
};

} // namespace orza
