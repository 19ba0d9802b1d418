/*
 * Keeps a book's accounts as a vector of owned pointers, searched linearly by pointer, ID or name,
 * and reads and writes them as the "Accounts" element. Because the vector holds unique_ptrs, a
 * pointer handed out by FindById, FindByName or First stays valid through Insert, Move and the
 * adding of other accounts. Remove hands an account to the caller, while Clear and ReadFrom
 * destroy the accounts they drop.
 */
#include "core/OrzaAccount.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace orza {

TORZA_Account::TORZA_Account(int accountId, std::string name, const TORZA_Currency* currency)
    : m_accountId(accountId), m_name(std::move(name)), m_currency(currency)
{
}

// Setting a currency drops any remembered unknown code, so WriteTo stores the new currency's code
// instead of the stale one.
void TORZA_Account::SetAccountCurrency(const TORZA_Currency* currency)
{
    m_currency = currency;
    m_unknownCode.clear();
}

// Matches by object identity, not by ID or name; an account not in this list gives -1.
int TORZA_Accounts::IndexOf(const TORZA_Account* account) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == account)
            return static_cast<int>(i);
    }
    return -1;
}

TORZA_Account* TORZA_Accounts::FindByName(std::string_view name) const
{
    for (const auto& a : m_items) {
        if (a->Name() == name)
            return a.get();
    }
    return nullptr;
}

TORZA_Account* TORZA_Accounts::FindById(int accountId) const
{
    for (const auto& a : m_items) {
        if (a->AccountId() == accountId)
            return a.get();
    }
    return nullptr;
}

// The first account seeds the maximum, so a list whose only IDs are -3 and -5 answers -3 rather
// than 0.
int TORZA_Accounts::MaxId() const
{
    int max = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i == 0 || m_items[i]->AccountId() > max)
            max = m_items[i]->AccountId();
    }
    return max;
}

int TORZA_Accounts::CountEnabled() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& a) { return a->Enabled(); }));
}

TORZA_Account& TORZA_Accounts::AddNew(std::string name, const TORZA_Currency* currency)
{
    // A damaged file may hold the largest ID there is; rather than wrap into
    // the negative card keys, take the smallest free positive ID then.
    const int max = MaxId();
    // Adds 1 only when that cannot overflow. At the int maximum, id equals max and the search
    // below walks up from 1, so IDs {0, 1, 2, int max} give 3.
    int id = max + (max < std::numeric_limits<int>::max() ? 1 : 0);
    if (id == max) {
        id = 1;
        while (FindById(id) != nullptr)
            ++id;
    }
    return Add(std::make_unique<TORZA_Account>(id, std::move(name), currency));
}

TORZA_Account& TORZA_Accounts::Add(std::unique_ptr<TORZA_Account> account)
{
    m_items.push_back(std::move(account));
    return *m_items.back();
}

TORZA_Account& TORZA_Accounts::Insert(int index, std::unique_ptr<TORZA_Account> account)
{
    // Index -4 becomes 0, and 99 in a list of three becomes 3, an append.
    const int at = std::clamp(index, 0, Count());
    auto it = m_items.insert(m_items.begin() + at, std::move(account));
    return **it;
}

std::unique_ptr<TORZA_Account> TORZA_Accounts::Remove(const TORZA_Account* account)
{
    const int index = IndexOf(account);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TORZA_Account> taken = std::move(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    return taken;
}

// to counts positions after the account is taken out. Moving 0 to 2 in [A, B, C] erases A to give
// [B, C], then inserts it at 2 to give [B, C, A].
void TORZA_Accounts::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    std::unique_ptr<TORZA_Account> taken = std::move(m_items[static_cast<std::size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(taken));
}

std::string TORZA_Accounts::DisplayName(int accountId) const
{
    const TORZA_Account* account = FindById(accountId);
    if (!account)
        return kUnknownName;
    if (!account->Enabled())
        return std::string(kDisabledPrefix) + account->Name();
    return account->Name();
}

void TORZA_Accounts::AddCashAccount(const TORZA_Currency* currency)
{
    Add(std::make_unique<TORZA_Account>(0, kCashName, currency));
}

void TORZA_Accounts::WriteTo(TXMLItem& parent) const
{
    TXMLItem& list = parent.AddChild("Accounts");
    for (const auto& a : m_items) {
        TXMLItem& e = list.AddChild("Account");
        e.SetAttrInt("ID", a->AccountId());
        e.SetAttrText("Name", a->Name());
        e.SetAttrBool("Enabled", a->Enabled());
        // A null currency writes the remembered code, so a code that matched no currency survives
        // a load and a save.
        e.SetAttrText("CurrCode",
                      a->AccountCurrency() ? a->AccountCurrency()->Code() : a->UnknownCurrencyCode());
        e.SetAttrInt("RefCount", a->RefCount());
        e.SetAttrNumber("LastImpDate", a->LastImportDate());
        e.SetAttrInt("LastImpNum", a->LastImportNumber());
        e.SetAttrBool("ShowUnmatchWarning", a->ShowUnmatchWarning());
        if (!a->ImportNames().empty()) {
            TXMLItem& names = e.AddChild("ImpNames");
            for (const std::string& name : a->ImportNames())
                names.AddChild("ImpName").SetValueText(name);
        }
    }
}

bool TORZA_Accounts::ReadFrom(const TXMLItem& parent, const TORZA_Currency* defaultCurrency)
{
    const TXMLItem* list = parent.FindSection("Accounts");
    if (!list)
        return false;
    // The old accounts are destroyed only once the section is found, and accounts are rebuilt in
    // element order, which is the display order.
    m_items.clear();
    for (const TXMLItem& e : list->Children()) {
        if (!e.IsNamed("Account"))
            continue;
        const int id = e.GetAttrInt("ID", 0);
        auto account = std::make_unique<TORZA_Account>(id, e.GetAttrText("Name"), defaultCurrency);
        const std::string code = e.GetAttrText("CurrCode");
        if (!code.empty()) {
            const TORZA_Currency* currency = m_currencies->FindByCode(code);
            // This must come before SetUnknownCurrencyCode, because setting the currency clears
            // the remembered code. A null result keeps the code for WriteTo.
            account->SetAccountCurrency(currency);
            if (!currency)
                account->SetUnknownCurrencyCode(code);
        }
        if (e.HasAttr("Enabled"))
            account->SetEnabled(e.GetAttrBool("Enabled"));
        if (const TXMLItem* names = e.FindChild("ImpNames")) {
            for (const TXMLItem& name : names->Children()) {
                if (name.IsNamed("ImpName"))
                    account->ImportNames().push_back(name.ValueText());
            }
        }
        account->SetLastImportDate(e.GetAttrInt("LastImpDate", 0));
        account->SetLastImportNumber(e.GetAttrInt("LastImpNum", 0));
        // When the attribute is missing, every account except ID 0 shows the warning.
        if (e.HasAttr("ShowUnmatchWarning"))
            account->SetShowUnmatchWarning(e.GetAttrBool("ShowUnmatchWarning"));
        else
            account->SetShowUnmatchWarning(id != 0);
        m_items.push_back(std::move(account));
    }
    return true;
}

} // namespace orza
