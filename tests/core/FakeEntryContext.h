/*
 * EntryContext over real tables that are kept as public fields, so a test can change the book
 * (labels, pending purchases, placeholder policy) between calls and see the effect on reading and
 * writing entries.
 */
#pragma once
// A small book for entry and month tests: accounts 0 (cash, JPY) and 1 (bank,
// JPY) and 2 (USD), card 1 settled from the bank, the default labels, a set
// of known classifications and a set of pending purchases.

#include "core/OrzaAccount.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaEntryContext.h"
#include "core/OrzaLabels.h"

#include <set>

namespace orza::test {

class FakeEntryContext : public EntryContext {
public:
    // Currencies are looked up before any account is added because accounts store the currency
    // pointer. The card is settled from account id 1, which is the bank account added second.
    FakeEntryContext()
    {
        yen = currencies.FindByCode("JPY");
        dollar = currencies.FindByCode("USD");
        accounts.AddCashAccount(yen);
        accounts.AddNew("銀行", yen);
        accounts.AddNew("Dollars", dollar);
        cards.Add(std::make_unique<TORZA_CreditCard>(1, "カード", accounts.FindById(1)));
        labels.CreateDefaults();
    }

    const TORZA_Currencies& Currencies() const override { return currencies; }
    const TORZA_Currency* DefaultCurrency() const override { return yen; }
    TORZA_Account* FindAccount(int id) override { return accounts.FindById(id); }
    TORZA_Account* FirstAccount() override { return accounts.First(); }
    TORZA_CreditCard* FindCard(int id) override { return cards.FindById(id); }
    // A deleted label is reported as missing, just like an unknown id.
    TORZA_Label* FindLabel(int id) override
    {
        TORZA_Label* label = labels.FindById(id);
        return label && !label->Deleted() ? label : nullptr;
    }
    // Known ids resolve at once. An unknown non-negative id is resolved only while
    // makesPlaceholders is set, and then it is recorded as a placeholder and becomes known.
    // Negative ids, or the flag turned off, fail, which makes ReadEntry clear the classification.
    bool ResolveClassification(int id) override
    {
        if (known.contains(id))
            return true;
        if (id < 0 || !makesPlaceholders)
            return false;
        placeholders.insert(id);
        known.insert(id);
        return true;
    }
    bool IsPendingPurchase(int purchaseId) const override { return pending.contains(purchaseId); }
    std::string ScramblePassword() const override { return scramblePassword; }

    TORZA_Currencies currencies;
    const TORZA_Currency* yen = nullptr;
    const TORZA_Currency* dollar = nullptr;
    // Declared after currencies, so the table it refers to is constructed first.
    TORZA_Accounts accounts{currencies};
    TORZA_CreditCards cards;
    TORZA_Labels labels;
    // Classification ids that resolve without creating placeholders.
    std::set<int> known{101, 102, 103, 201};
    std::set<int> placeholders;
    bool makesPlaceholders = true;
    // Purchase ids IsPendingPurchase reports, which makes WriteEntry store settlement 0.
    std::set<int> pending;
    std::string scramblePassword;
};

} // namespace orza::test
