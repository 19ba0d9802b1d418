/*
 * Answers read-only questions about the book's entries by walking its months: finding an earlier
 * entry like a new one, the first use that blocks deleting an account or card, an imported entry
 * by key, a day's note, receipt groups and instalment plan lines. Book-wide walks go over a list
 * of year-months taken up front by MonthsOf and fetch each month with GetMonth(ym, false, true),
 * passing over any month it does not return. Deletion reasons are built from the fixed fragments
 * below plus kCannotDelete; an empty string means no use was found.
 */
#include "core/OrzaBook/OrzaBook.h"

#include <cstdio>
#include <cstdlib>

namespace orza {

namespace {

// DayNote returns a reference, so the "no note" answer needs an object that outlives every call;
// this static empty string is that object.
const std::string kNoNote;

constexpr const char* kUsedByEntry = "の記入で使用されているので";
constexpr const char* kUsedBySettlement = "の引き落とし記入で使用されているので";
constexpr const char* kUsedAsSettlementAccount = "の引き落とし口座に指定されているので";
// The reasons above already end in "ので".
constexpr const char* kCannotDelete = "削除できません。";

// Names an auto-fill by its shop and comment, in the same form as the fixed reasons, so that
// kCannotDelete can follow it directly.
std::string TemplateReason(const TORZA_AutoFill& autoFill)
{
    return "自動記入（" + autoFill.Shop() + "-" + autoFill.Comment() + "）で使用されているので";
}

// The months that have an object, in month order, taken as a list first so
// that the walk is not disturbed when a month is created meanwhile.
std::vector<TYearMonth> MonthsOf(const TORZA_Months& months)
{
    std::vector<TYearMonth> list;
    // Count() only sizes the reservation; the list itself comes from iterating the months.
    list.reserve(static_cast<std::size_t>(months.Count()));
    for (const auto& month : months)
        list.push_back({month->Year(), month->Month()});
    return list;
}

} // namespace

// Walks back month by month from ym to the working start, or only ym when the start is unset or
// not earlier. Within each month it goes from the last index to the first. A candidate has the
// same content, is not a receipt header, is dated no later than date, and has an amount. A
// candidate with the same shop is returned at once. Otherwise the first candidate met, which is
// the latest, is kept as the fallback.
const TORZA_Item* TORZA_Book::LastEntryLike(TYearMonth ym, std::string_view shop,
                                            std::string_view content, double date)
{
    const TORZA_Item* fallback = nullptr;
    const TYearMonth first = m_workingStart.IsSet() && m_workingStart < ym ? m_workingStart : ym;
    for (TYearMonth at = ym; at >= first; at = at.Previous()) {
        // Months that have no object are passed over without calling GetMonth for them.
        if (!m_months.Find(at.year, at.month))
            continue;
        const TORZA_Month* month = GetMonth(at, false, true);
        if (!month)
            continue;
        for (int i = month->Count() - 1; i >= 0; --i) {
            const TORZA_Item* entry = (*month)[i];
            if (entry->IsGroupHeader() || entry->Date() > date || entry->Content() != content)
                continue;
            // Entries with neither income nor expense carry no amount worth reusing.
            if (entry->IncomeAmount() == 0 && entry->ExpenseAmount() == 0)
                continue;
            // A shop match in an older month still wins over a fallback found in a newer month.
            if (entry->Shop() == shop)
                return entry;
            if (!fallback)
                fallback = entry;
        }
    }
    // Null when no entry in the range has this content with an amount.
    return fallback;
}

namespace {

// The first entry of the book (month by month, receipt headers skipped) for
// which reasonOf answers a reason: its date followed by that reason.
template <typename ReasonOf>
std::string FirstUse(TORZA_Book& book, ReasonOf reasonOf)
{
    // reasonOf answers a fragment or null for each entry. The first non-null answer ends the whole
    // walk, so the date reported is that of the earliest use in month and item order.
    for (TYearMonth ym : MonthsOf(book.Months())) {
        const TORZA_Month* month = book.GetMonth(ym, false, true);
        if (!month)
            continue;
        for (const TORZA_Item* entry : month->Items()) {
            if (entry->IsGroupHeader())
                continue;
            if (const char* reason = reasonOf(*entry))
                return FormatDate(entry->Date()) + reason;
        }
    }
    return {};
}

} // namespace

// Checks entries first, then whether a credit card settles to this account, then the auto-fills.
// Only the first reason found is reported. A null account gives an empty string.
std::string TORZA_Book::UsageOf(const TORZA_Account* account)
{
    if (!account)
        return {};
    std::string reason = FirstUse(*this, [account](const TORZA_Item& entry) {
        return entry.Account() == account ? kUsedByEntry : nullptr;
    });
    if (reason.empty()) {
        if (const TORZA_CreditCard* card = m_creditCards.FindBySettlementAccount(account))
            reason = card->Name() + kUsedAsSettlementAccount;
    }
    for (int i = 0; reason.empty() && i < m_autoFills.Count(); ++i) {
        if (m_autoFills[i].Account() == account)
            reason = TemplateReason(m_autoFills[i]);
    }
    return reason.empty() ? reason : reason + kCannotDelete;
}

// For each entry, use as the entry's card is checked before use as its settlement card. An entry
// that has both is therefore reported as a plain use.
std::string TORZA_Book::UsageOf(const TORZA_CreditCard* card)
{
    if (!card)
        return {};
    std::string reason = FirstUse(*this, [card](const TORZA_Item& entry) -> const char* {
        if (entry.Card() == card)
            return kUsedByEntry;
        return entry.SettleCard() == card ? kUsedBySettlement : nullptr;
    });
    for (int i = 0; reason.empty() && i < m_autoFills.Count(); ++i) {
        if (m_autoFills[i].Card() == card)
            reason = TemplateReason(m_autoFills[i]);
    }
    return reason.empty() ? reason : reason + kCannotDelete;
}

// Only entries still flagged by ImportNew can match. An empty key returns null at once, so it
// never matches entries whose key is empty.
TORZA_Item* TORZA_Book::FindImported(std::string_view key)
{
    if (key.empty())
        return nullptr;
    for (TYearMonth ym : MonthsOf(m_months)) {
        const TORZA_Month* month = GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->ImportNew() && entry->ImportKey() == key)
                return entry;
        }
    }
    return nullptr;
}

const std::string& TORZA_Book::DayNote(double day)
{
    // The year-month is derived from the day, so a day in a month with no object gets kNoNote
    // without any month being fetched.
    const TYearMonth ym = YearMonthOfDay(day);
    if (!m_months.Find(ym.year, ym.month))
        return kNoNote;
    const TORZA_Month* month = GetMonth(ym, false, true);
    return month ? month->NoteOfDate(day) : kNoNote;
}

bool TORZA_Book::HasDayNote(double day)
{
    return !DayNote(day).empty();
}

// A receipt header has a positive GroupId N and its members have -N. Mapping either sign to -abs
// therefore finds all members from the header or from any member. For example, header 7 gives
// memberId -7. Only the month that holds the entry is searched.
std::vector<TORZA_Item*> TORZA_Book::GroupMembers(const TORZA_Item* entry)
{
    std::vector<TORZA_Item*> members;
    // Entries outside any receipt share GroupId 0; they are no group.
    if (!entry || entry->GroupId() == 0)
        return members;
    const TORZA_Month* month = MonthHolding(entry);
    if (!month)
        return members;
    const int memberId = -std::abs(entry->GroupId());
    for (TORZA_Item* other : month->Items()) {
        if (other->GroupId() == memberId)
            members.push_back(other);
    }
    return members;
}

// The header is the item whose id is the positive one, so abs turns a member's -N into the N to
// look up.
TORZA_Item* TORZA_Book::GroupHeaderOf(const TORZA_Item* entry)
{
    if (!entry || entry->GroupId() == 0)
        return nullptr;
    const TORZA_Month* month = MonthHolding(entry);
    return month ? month->FindByGroupId(std::abs(entry->GroupId())) : nullptr;
}

// A purchase carries InstallmentCount > 0. Its plan lines share its InstallmentId with a count of
// 0, so the purchase itself is never in the list. An id of 0 or less marks no plan.
std::vector<TORZA_Item*> TORZA_Book::PlanLines(int installmentId)
{
    std::vector<TORZA_Item*> lines;
    if (installmentId <= 0)
        return lines;
    for (TYearMonth ym : MonthsOf(m_months)) {
        const TORZA_Month* month = GetMonth(ym, false, true);
        if (!month)
            continue;
        for (TORZA_Item* entry : month->Items()) {
            if (entry->InstallmentId() == installmentId && entry->InstallmentCount() == 0)
                lines.push_back(entry);
        }
    }
    return lines;
}

} // namespace orza
