/*
 * Computes ledger balances by walking entries in list order. KeysOf picks the balance keys an
 * entry moves, repairing an entry that lacks both account and card. AddEntry adds the entry's
 * amounts under those keys, and StoreRunning copies the accumulated values back onto the entry and
 * its group header. Contribute drives these steps and tracks the current header, so each header
 * must come directly before its members. Totals and PositionInDay are separate scans used by
 * reports and for ordering within a day.
 */
#include "core/OrzaBalances.h"

#include "core/OrzaAccount.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaItem.h"


namespace orza {

namespace {

constexpr const char* kRepairedPrefix = "[口座エラーを修復しました]";

struct BalanceKeys {
    int primary = 0;
    bool hasSecondary = false;
    int secondary = 0;
};

bool IsSettlementRole(CreditKind role)
{
    return IsCardPayment(role);
}

// The keys the entry moves; false when it has none (an entry without account
// and card that could not be repaired, or a card without settlement account).
bool KeysOf(TORZA_Item& entry, CreditKind role, TORZA_Account* firstAccount, BalanceKeys& keys,
            bool& repaired)
{
    // An entry's own account always wins. Otherwise a card purchase moves the card's pending key
    // and its revolving key, and any other card entry moves the card's settlement account.
    // Example: card 12 gives keys -12 and -1000000012.
    if (const TORZA_Account* account = entry.Account()) {
        keys.primary = account->AccountId();
    } else if (IsCardPurchase(role) && entry.Card()) {
        keys.primary = CardKey(entry.Card()->CardId());
        keys.hasSecondary = true;
        keys.secondary = RevolvingKey(entry.Card()->CardId());
    } else if (const TORZA_CreditCard* card = entry.Card()) {
        const TORZA_Account* settlement = card->SettlementAccount();
        if (!settlement)
            return false;
        keys.primary = settlement->AccountId();
    } else {
        if (!firstAccount)
            return false;
        // The repair changes the entry itself, giving it the first account and a prefixed
        // description. After that, repaired stays true for the rest of the pass.
        entry.SetAccount(firstAccount);
        entry.SetContent(kRepairedPrefix + entry.Content());
        repaired = true;
        keys.primary = firstAccount->AccountId();
    }
    // A settlement also touches the revolving key of the card it settles.
    if (IsSettlementRole(role) && entry.SettleCard()) {
        keys.hasSecondary = true;
        keys.secondary = RevolvingKey(entry.SettleCard()->CardId());
    }
    return true;
}

// What one entry adds to a balance map. Headers repeat their members and add
// nothing.
void AddEntry(TORZA_AssocArrayOrzaMoney& map, const TORZA_Item& entry, CreditKind role,
              const BalanceKeys& keys, int code)
{
    if (entry.GroupId() > 0)
        return;
    const Amount expense = entry.ExpenseAmount();
    const Amount income = entry.IncomeAmount();
    // A pending purchase moves no money yet. Since every later branch needs another role, it adds
    // nothing at all.
    if (role != CreditKind::PendingPurchase)
        map.Get(keys.primary).AddBoth(code, expense, income);

    // A settlement pays off what the card owed: the card's keys gain what the
    // account lost.
    const TORZA_CreditCard* settleCard = entry.SettleCard();
    if (settleCard && (role == CreditKind::LumpSumPayment || role == CreditKind::CardRepayment))
        map.Get(CardKey(settleCard->CardId())).AddBoth(code, income, expense);
    if (settleCard && (IsRevolvingPayment(role))) {
        TORZA_IntlMoney& owed = map.Get(CardKey(settleCard->CardId()));
        owed.AddBoth(code, income, expense);
        // The handling fee is added as expense to what the card owes and to its revolving debt, on
        // top of the swapped amounts.
        owed.AddExpense(code, entry.HandlingFee());
        if (keys.hasSecondary) {
            TORZA_IntlMoney& debt = map.Get(keys.secondary);
            debt.AddBoth(code, income, expense);
            debt.AddExpense(code, entry.HandlingFee());
        }
    }

    // Revolving debt shows as a negative net value.
    if (entry.Revolving() && role == CreditKind::SettledPurchase && keys.hasSecondary)
        map.Get(keys.secondary).AddBoth(code, expense, income);
}

void CopyKey(const TORZA_AssocArrayOrzaMoney& map, int key, TORZA_IntlMoney& target)
{
    if (const TORZA_IntlMoney* value = map.Find(key))
        target.Assign(*value);
    else
        target.Clear();
}

void StoreRunning(TORZA_Item& entry, TORZA_Item* header, CreditKind role, const BalanceKeys& keys,
                  const TORZA_AssocArrayOrzaMoney& map)
{
    CopyKey(map, keys.primary, entry.RunningBalance());
    if (header && header != &entry)
        CopyKey(map, keys.primary, header->RunningBalance());

    // Only settled purchases and settlements that have a secondary key get card running balances.
    // For any other entry, the entry's own card balance is cleared, but the header's is left as it
    // was.
    if ((role == CreditKind::SettledPurchase || IsSettlementRole(role)) && keys.hasSecondary) {
        CopyKey(map, keys.secondary, entry.EnsureCardRunningBalance());
        if (header && header != &entry)
            CopyKey(map, keys.secondary, header->EnsureCardRunningBalance());
    } else {
        entry.ClearCardRunningBalance();
    }
}

} // namespace

bool Contribute(const std::vector<TORZA_Item*>& entries, TORZA_AssocArrayOrzaMoney& finalMap,
                TORZA_AssocArrayOrzaMoney& initialMap, const ContributeArgs& args)
{
    // When both maps are the same object, entries are added in place and the opening side is
    // skipped, since it would otherwise count each entry twice.
    if (&finalMap != &initialMap) {
        finalMap.Clear();
        finalMap.AddAll(initialMap);
    }

    bool repaired = false;
    TORZA_Item* header = nullptr;
    for (TORZA_Item* entry : entries) {
        if (!entry)
            continue;
        // A member carries the negated ID of its header, so the two sum to 0. Example: header 7
        // keeps member -7, while an ungrouped entry (0) or a member of another group ends the
        // header.
        if (entry->GroupId() > 0)
            header = entry;
        else if (header && entry->GroupId() + header->GroupId() != 0)
            header = nullptr;

        const CreditKind role = entry->CreditRole();
        BalanceKeys keys;
        const bool hasKeys = KeysOf(*entry, role, args.firstAccount, keys, repaired);

        // Instalment lines never move balances. An entry without keys is skipped here but still
        // takes part in the stopAfter check.
        if (hasKeys && !entry->IsInstallmentLine()) {
            const TORZA_Currency* currency = entry->Currency();
            const int code = currency ? currency->NumericCode() : -1;
            const double day = entry->Date();

            // The opening side gets exactly what the closing side gets, so
            // that it holds the balances at the end of the day before.
            if (args.startDay != 0 && day < args.startDay && &finalMap != &initialMap)
                AddEntry(initialMap, *entry, role, keys, code);

            // Entries after limitDay are left out of the final map, but the loop goes on, so
            // earlier-dated entries further down the list still count.
            if (args.limitDay == 0 || day <= args.limitDay) {
                AddEntry(finalMap, *entry, role, keys, code);
                if (args.storeRunning)
                    StoreRunning(*entry, header, role, keys, finalMap);
            }
        }

        // The check comes after the entry's own contribution, so stopAfter itself is included.
        if (args.stopAfter && entry == args.stopAfter)
            break;
    }
    return repaired;
}

TORZA_IntlMoney Totals(const std::vector<TORZA_Item*>& entries,
                       const TORZA_Classifications& classifications,
                       const TORZA_Currencies* currencies)
{
    TORZA_IntlMoney total(currencies);
    for (const TORZA_Item* entry : entries) {
        if (!entry)
            continue;
        const TORZA_Currency* currency = entry->Currency();
        if (!currency)
            continue;
        // Headers without instalments and members of instalment groups are skipped. The other half
        // of each pair is counted, so each purchase is counted once.
        if (entry->GroupId() > 0 && entry->InstallmentCount() == 0)
            continue;
        if (entry->GroupId() < 0 && entry->InstallmentCount() > 0)
            continue;
        if (entry->IsInstallmentLine())
            continue;
        const CreditKind role = entry->CreditRole();
        if (IsSettlement(role))
            continue;
        const TORZA_Classification* classification =
            classifications.FindById(entry->ClassificationId());
        // An unknown classification counts toward the total; only a classification that is found
        // and not analysed is left out.
        if (classification && !classification->EffectiveAnalysisTarget())
            continue;
        total.AddBoth(currency->NumericCode(), entry->ExpenseAmount(), entry->IncomeAmount());
    }
    return total;
}

int PositionInDay(const TORZA_Items& month, const TORZA_Item* entry)
{
    if (!entry || entry->IsGroupHeader())
        return 0;
    int position = 0;
    // Counts non-header entries with the same date in list order until the entry is reached.
    // Example: the third such entry gives 3.
    for (const TORZA_Item* item : month) {
        if (item->IsGroupHeader() || item->Date() != entry->Date())
            continue;
        ++position;
        if (item == entry)
            return position;
    }
    return 0;
}

} // namespace orza
