/*
 * Stores month budgets and the common budget in XML and keeps the month list in order.
 * TORZA_Budgets owns both kinds. Find returns a month's own budget, falls back to the common one,
 * or creates a month budget seeded from the common amounts. Every insertion, including those made
 * by ReadFrom, goes through Insert's ordering.
 */
#include "core/OrzaBudget.h"

#include "core/OrzaXml.h"

namespace orza {

void TORZA_Budget::WriteTo(TXMLItem& parent) const
{
    TXMLItem& e = parent.AddChild("Budget");
    e.SetAttrInt("Year", m_year);
    e.SetAttrInt("Month", m_month);
    m_amounts.WriteTo(e, "BA");
}

void TORZA_Budget::ReadFrom(const TXMLItem& budget)
{
    // A Budget element without Year or Month reads them as 0, so one lacking both reads as a
    // common budget.
    m_year = budget.GetAttrInt("Year", 0);
    m_month = budget.GetAttrInt("Month", 0);
    m_amounts.ReadFrom(budget, nullptr);
}

// The common budget exists from construction on, so Common() and Find's fallback always have one
// to return.
TORZA_Budgets::TORZA_Budgets(const TORZA_Currencies* currencies)
    : m_currencies(currencies), m_common(std::make_unique<TORZA_Budget>(0, 0, currencies))
{
}

TORZA_Budget* TORZA_Budgets::FindMonth(int year, int month) const
{
    for (const auto& budget : m_items) {
        if (budget->Year() == year && budget->Month() == month)
            return budget.get();
    }
    return nullptr;
}

TORZA_Budget& TORZA_Budgets::Find(int year, int month, bool create)
{
    if (TORZA_Budget* found = FindMonth(year, month))
        return *found;
    if (!create)
        return *m_common;
    auto budget = std::make_unique<TORZA_Budget>(year, month, m_currencies);
    CopyAmounts(*budget, *m_common);
    return Insert(std::move(budget));
}

TORZA_Budget& TORZA_Budgets::Insert(std::unique_ptr<TORZA_Budget> budget)
{
    // Year and month are compared each on its own, not as one year-month:
    // the stored order has always been made this way.
    auto it = m_items.begin();
    // Inserting 2024/3 into [2023/5, 2024/6] passes 2023/5 because 2023 is below 2024, and stops
    // at 2024/6, whose year and month are both not smaller.
    while (it != m_items.end() &&
           !((*it)->Year() >= budget->Year() && (*it)->Month() >= budget->Month()))
        ++it;
    return **m_items.insert(it, std::move(budget));
}

void TORZA_Budgets::Remove(const TORZA_Budget* budget)
{
    // Matching is by address; the erased unique_ptr deletes the budget, so pointers to it dangle
    // afterwards.
    std::erase_if(m_items, [budget](const auto& item) { return item.get() == budget; });
}

void TORZA_Budgets::CopyAmounts(TORZA_Budget& target, const TORZA_Budget& source)
{
    if (&target != &source)
        target.Amounts() = source.Amounts();
}

TORZA_AssocArrayOrzaMoney TORZA_Budgets::MergedAmounts(const TORZA_Budget& monthBudget) const
{
    TORZA_AssocArrayOrzaMoney merged(m_currencies);
    merged.Overlay(m_common->Amounts(), monthBudget.Amounts());
    return merged;
}

void TORZA_Budgets::WriteTo(TXMLItem& parent) const
{
    TXMLItem& list = parent.AddChild("Budgets");
    for (const auto& budget : m_items)
        budget->WriteTo(list);
    m_common->WriteTo(parent.AddChild("CommonBudget"));
}

void TORZA_Budgets::ReadFrom(const TXMLItem& parent)
{
    if (const TXMLItem* list = parent.FindSection("Budgets")) {
        m_items.clear();
        for (const TXMLItem& e : list->Children()) {
            auto budget = std::make_unique<TORZA_Budget>(0, 0, m_currencies);
            budget->ReadFrom(e);
            Insert(std::move(budget));
        }
    }
    if (const TXMLItem* common = parent.FindSection("CommonBudget")) {
        // Cleared first because TORZA_Budget::ReadFrom adds to the amounts already held.
        m_common->Amounts().Clear();
        if (const TXMLItem* budget = common->FindChild("Budget")) {
            m_common->ReadFrom(*budget);
            // Whatever the element says, the common budget is the one of
            // year 0 and month 0.
            m_common->SetYear(0);
            m_common->SetMonth(0);
        }
    }
}

} // namespace orza
