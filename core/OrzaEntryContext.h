#pragma once
// What reading and writing entries needs from the book that holds them: the
// currency table, the account, card and label a stored ID names, whether a
// classification ID resolves, and whether a purchase is still pending. The
// book implements it; tests give a small fake.

#include <string>

namespace orza {

class TORZA_Account;
class TORZA_CreditCard;
class TORZA_Currencies;
class TORZA_Currency;
class TORZA_Label;

class EntryContext {
public:
    virtual ~EntryContext() = default;

    virtual const TORZA_Currencies& Currencies() const = 0;
    virtual const TORZA_Currency* DefaultCurrency() const = 0;

    virtual TORZA_Account* FindAccount(int accountId) = 0;
    // The book's first account, or null when it has none.
    virtual TORZA_Account* FirstAccount() = 0;
    virtual TORZA_CreditCard* FindCard(int cardId) = 0;
    // Null for unknown and for deleted labels.
    virtual TORZA_Label* FindLabel(int labelId) = 0;

    // Whether the classification table resolves the ID, creating its
    // placeholder when the ID is unknown and not negative.
    virtual bool ResolveClassification(int classificationId) = 0;

    // Whether the purchase still waits for its settlement to be generated.
    virtual bool IsPendingPurchase(int purchaseId) const = 0;

    // A password tried on a scrambled month file after the built-in one
    // (UTF-8; empty for none).
    virtual std::string ScramblePassword() const { return {}; }
};

} // namespace orza
