#pragma once
// Credit cards: payment means whose purchases are paid later, in one sum per
// payment day, in instalments or revolving, from a settlement account. The
// card list and its instalment counter are stored in the book's settings.

#include "core/Amount.h"
#include "core/OrzaRevoTerms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Accounts;
class TXMLItem;

class TORZA_CreditCard {
public:
    static constexpr int kDefaultCloseDay = 0;       // month end
    static constexpr int kDefaultTransactionDay = 4;
    static constexpr int kDefaultTransactionMonth = 2; // month after next
    static constexpr int kDefaultShiftDirection = 1;   // after a day off
    static constexpr double kDefaultInstallmentFeeRate = 15.0;
    static constexpr Amount kDefaultLimit = 200000 * kAmountScale;

    TORZA_CreditCard(int cardId, std::string name, TORZA_Account* settlementAccount);

    // Unique within the book, 1 or more. -CardId() is the balance key of the
    // card's unsettled purchases, -CardId() - 1000000000 that of its revolving
    // debt.
    int CardId() const { return m_cardId; }
    void SetCardId(int id) { m_cardId = id; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The name with "[×]" in front when the card is disabled.
    std::string DisplayName() const;

    // The account payments are drawn from; its currency is the card's. Not
    // owned; null only for a card of a book without accounts.
    TORZA_Account* SettlementAccount() const { return m_settlementAccount; }
    void SetSettlementAccount(TORZA_Account* account) { m_settlementAccount = account; }

    // Last day of a billing cycle; 0 is the month end.
    int CloseDay() const { return m_closeDay; }
    void SetCloseDay(int day) { m_closeDay = static_cast<std::int16_t>(day); }
    // Day of month of payments; 0 is the month end.
    int TransactionDay() const { return m_transactionDay; }
    void SetTransactionDay(int day) { m_transactionDay = static_cast<std::int16_t>(day); }
    // Months from the purchase to its payment: 0 same month, 1 next, 2 the
    // month after next.
    int TransactionMonth() const { return m_transactionMonth; }
    void SetTransactionMonth(int months) { m_transactionMonth = static_cast<std::uint8_t>(months); }
    // Day-off adjustment of payment dates: -1 before, 0 none, +1 after.
    int ShiftDirection() const { return m_shiftDirection; }
    void SetShiftDirection(int direction) { m_shiftDirection = direction; }

    // Entries and templates using the card; a card in use cannot be deleted.
    int RefCount() const { return m_refCount; }
    void SetRefCount(int count) { m_refCount = count; }
    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Annual percentage used for instalment fees.
    double InstallmentFeeRate() const { return m_installmentFeeRate; }
    void SetInstallmentFeeRate(double rate) { m_installmentFeeRate = rate; }

    // New purchases with this card are revolving.
    bool RevolvingByDefault() const { return m_revolvingByDefault; }
    void SetRevolvingByDefault(bool revolving) { m_revolvingByDefault = revolving; }

    Amount Limit() const { return m_limit; }
    void SetLimit(Amount limit) { m_limit = limit; }

    // Set when the settings named a payment account the book does not have
    // (the ID read, -1 when none was stored) and the card was given the
    // first account instead; never stored.
    bool AccountRepaired() const { return m_accountRepaired; }
    int MissingAccountId() const { return m_missingAccountId; }
    void SetMissingAccountId(int accountId)
    {
        m_accountRepaired = true;
        m_missingAccountId = accountId;
    }

    const RevolvingTerms& RevoTerms() const { return m_revoTerms; }
    RevolvingTerms& RevoTerms() { return m_revoTerms; }
    void SetRevoTerms(const RevolvingTerms& terms) { m_revoTerms = terms; }

private:
    int m_cardId;
    std::string m_name;
    TORZA_Account* m_settlementAccount;
    std::int16_t m_closeDay = kDefaultCloseDay;
    std::int16_t m_transactionDay = kDefaultTransactionDay;
    std::uint8_t m_transactionMonth = kDefaultTransactionMonth;
    int m_shiftDirection = kDefaultShiftDirection;
    int m_refCount = 0;
    bool m_enabled = true;
    double m_installmentFeeRate = kDefaultInstallmentFeeRate;
    bool m_revolvingByDefault = false;
    Amount m_limit = kDefaultLimit;
    RevolvingTerms m_revoTerms;
    bool m_accountRepaired = false;
    int m_missingAccountId = 0;
};

// The cards of a book in display order, which is also the stored order. Owns
// its cards.
class TORZA_CreditCards {
public:
    TORZA_CreditCards() = default;
    TORZA_CreditCards(const TORZA_CreditCards&) = delete;
    TORZA_CreditCards& operator=(const TORZA_CreditCards&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_CreditCard& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    int IndexOf(const TORZA_CreditCard* card) const;

    // First match; null when none.
    TORZA_CreditCard* FindById(int cardId) const;
    TORZA_CreditCard* FindByName(std::string_view name) const;
    // The largest ID, 0 for an empty list.
    int MaxId() const;
    int CountEnabled() const;
    // Whether some card settles from the account.
    TORZA_CreditCard* FindBySettlementAccount(const TORZA_Account* account) const;

    // A new card with MaxId() + 1 and the default settings, appended.
    TORZA_CreditCard& AddNew(std::string name, TORZA_Account* settlementAccount);
    // Appends a card made elsewhere (its ID is kept).
    TORZA_CreditCard& Add(std::unique_ptr<TORZA_CreditCard> card);
    // Takes the card out of the list and hands it to the caller.
    std::unique_ptr<TORZA_CreditCard> Remove(const TORZA_CreditCard* card);
    void Move(int from, int to);
    void Clear() { m_items.clear(); }

    // The last instalment group number handed out.
    int MaxInstallmentId() const { return m_maxInstallmentId; }
    void SetMaxInstallmentId(int id) { m_maxInstallmentId = id; }
    // Raises the counter and answers the new number.
    int NewInstallmentId();

    // Appends the element "CreditCards" to parent.
    void WriteTo(TXMLItem& parent) const;
    // Replaces the list from the direct child "CreditCards" of parent; an
    // absent element leaves the list as it is and answers false. Each card's
    // settlement account (or the first account when its ID names none) gains
    // a reference. Cards whose ID is missing, unusable or taken by an earlier
    // card are renumbered, and then bookChanged is set so that the repaired
    // list is saved; bookChanged is never cleared.
    bool ReadFrom(const TXMLItem& parent, TORZA_Accounts& accounts, bool& bookChanged);

private:
    std::vector<std::unique_ptr<TORZA_CreditCard>> m_items;
    int m_maxInstallmentId = 0;
};

} // namespace orza
