#pragma once
// Accounts: where money lives (a wallet, a bank account, an e-money card).
// Every entry moves money in one account or is paid with a card settled from
// one. The list's order is both the display order and the stored order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Currencies;
class TORZA_Currency;
class TXMLItem;

class TORZA_Account {
public:
    TORZA_Account(int accountId, std::string name, const TORZA_Currency* currency);

    // Unique within the book; the cash account has 0. Also the account's
    // balance key.
    int AccountId() const { return m_accountId; }
    void SetAccountId(int id) { m_accountId = id; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Null when the stored code named no known currency: amounts then round
    // to whole units.
    const TORZA_Currency* AccountCurrency() const { return m_currency; }
    void SetAccountCurrency(const TORZA_Currency* currency);

    // Usage counter; never read back from the settings.
    int RefCount() const { return m_refCount; }
    void SetRefCount(int count) { m_refCount = count; }
    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }

    // Names under which import sources refer to this account.
    const std::vector<std::string>& ImportNames() const { return m_importNames; }
    std::vector<std::string>& ImportNames() { return m_importNames; }

    double LastImportDate() const { return m_lastImportDate; }
    void SetLastImportDate(double day) { m_lastImportDate = day; }
    int LastImportNumber() const { return m_lastImportNumber; }
    void SetLastImportNumber(int count) { m_lastImportNumber = count; }

    bool ShowUnmatchWarning() const { return m_showUnmatchWarning; }
    void SetShowUnmatchWarning(bool show) { m_showUnmatchWarning = show; }

    // The currency code the settings held when it named no known currency;
    // written back unchanged so that a save does not turn the account into
    // one of the default currency.
    const std::string& UnknownCurrencyCode() const { return m_unknownCode; }
    void SetUnknownCurrencyCode(std::string code) { m_unknownCode = std::move(code); }

private:
    int m_accountId;
    std::string m_name;
    bool m_enabled = true;
    const TORZA_Currency* m_currency;
    int m_refCount = 0;
    std::vector<std::string> m_importNames;
    double m_lastImportDate = 0;
    int m_lastImportNumber = 0;
    bool m_showUnmatchWarning = true;
    std::string m_unknownCode;
};

// The accounts of a book, in display order. Owns its accounts.
class TORZA_Accounts {
public:
    static constexpr const char* kCashName = "現金";
    static constexpr const char* kDisabledPrefix = "[×]";
    static constexpr const char* kUnknownName = "■エラー";

    explicit TORZA_Accounts(const TORZA_Currencies& currencies) : m_currencies(&currencies) {}
    TORZA_Accounts(const TORZA_Accounts&) = delete;
    TORZA_Accounts& operator=(const TORZA_Accounts&) = delete;

    const TORZA_Currencies& Currencies() const { return *m_currencies; }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_Account& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    TORZA_Account* First() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    int IndexOf(const TORZA_Account* account) const;

    // First match; null when none.
    TORZA_Account* FindByName(std::string_view name) const;
    TORZA_Account* FindById(int accountId) const;
    // The largest ID, 0 for an empty list.
    int MaxId() const;
    int CountEnabled() const;

    // A new account with MaxId() + 1, appended.
    TORZA_Account& AddNew(std::string name, const TORZA_Currency* currency);
    // Appends an account made elsewhere (its ID is kept).
    TORZA_Account& Add(std::unique_ptr<TORZA_Account> account);
    // Inserts at position (clamped to 0..Count()).
    TORZA_Account& Insert(int index, std::unique_ptr<TORZA_Account> account);
    // Takes the account out of the list and hands it to the caller.
    std::unique_ptr<TORZA_Account> Remove(const TORZA_Account* account);
    // Moves the account at from to position to (display order).
    void Move(int from, int to);
    void Clear() { m_items.clear(); }

    // Name with "[×]" in front when disabled; "■エラー" for an unknown ID.
    std::string DisplayName(int accountId) const;

    // The one account of a new book: cash, ID 0.
    void AddCashAccount(const TORZA_Currency* currency);

    // Appends the element "Accounts" to parent.
    void WriteTo(TXMLItem& parent) const;
    // Replaces the list from the direct child "Accounts" of parent; an
    // absent element leaves the list as it is and answers false. An empty or
    // missing currency code means defaultCurrency.
    bool ReadFrom(const TXMLItem& parent, const TORZA_Currency* defaultCurrency);

private:
    const TORZA_Currencies* m_currencies;
    std::vector<std::unique_ptr<TORZA_Account>> m_items;
};

} // namespace orza
