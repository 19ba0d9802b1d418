#pragma once
// The balance arithmetic of a ledger: what each entry adds to the balance
// keys, the running balance beside each entry, and the totals reports add
// up. Free functions over plain entry lists, so that the book, the reports
// and the tests can run them on any list of entries.

#include "core/OrzaAssocArray.h"
#include "core/OrzaMoney.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Classifications;
class TORZA_Currencies;
class TORZA_Item;
class TORZA_Items;

namespace detail {
constexpr int ClampToInt(std::int64_t value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
} // namespace detail

// Balance key of a card's purchases that await their settlement.
constexpr int CardKey(int cardId)
{
    return detail::ClampToInt(-static_cast<std::int64_t>(cardId));
}

// Balance key of a card's revolving debt. IDs so large that the key would
// leave the int range share the smallest key rather than wrap into the
// range of account keys.
constexpr int RevolvingKey(int cardId)
{
    return detail::ClampToInt(-static_cast<std::int64_t>(cardId) - 1000000000);
}

struct ContributeArgs {
    // The pass ends after this entry (null: after the last one).
    const TORZA_Item* stopAfter = nullptr;
    // Store each entry's running balances (and those of its group header).
    bool storeRunning = false;
    // Entries dated after this day are left out of the final map (0: none).
    double limitDay = 0;
    // Entries dated before this day are added to the initial map as well
    // (0: none), so that it ends up holding the balances just before it.
    double startDay = 0;
    // Given to an entry that has neither account nor card.
    TORZA_Account* firstAccount = nullptr;
};

// The balance pass: finalMap becomes initialMap plus the contribution of every
// entry in order. Answers true when an entry without account and card was
// repaired (it then has firstAccount and a marked description), so that the
// caller can mark the book changed. Without firstAccount such an entry is
// left out.
bool Contribute(const std::vector<TORZA_Item*>& entries, TORZA_AssocArrayOrzaMoney& finalMap,
                TORZA_AssocArrayOrzaMoney& initialMap, const ContributeArgs& args);

// Income and expense per currency of the entries that count in reports:
// those filed under an analysed classification (or an unknown one), leaving
// out headers of plain receipt groups, members of instalment purchase
// groups, instalment lines and card settlements. Entries without a currency
// are skipped.
TORZA_IntlMoney Totals(const std::vector<TORZA_Item*>& entries,
                       const TORZA_Classifications& classifications,
                       const TORZA_Currencies* currencies = nullptr);

// 1-based position of the entry among the non-header entries of the list that
// share its date; 0 when it is not in the list or is a header.
int PositionInDay(const TORZA_Items& month, const TORZA_Item* entry);

} // namespace orza
