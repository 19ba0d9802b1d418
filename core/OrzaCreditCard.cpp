/*
 * Finds, orders, numbers and stores a book's credit cards. The list owns its cards in one vector,
 * whose order is both the display and the stored order, and each lookup scans it and answers the
 * first match. New IDs come from MaxId() + 1, so removing the highest card lets its ID be handed
 * out again. ReadFrom replaces the list from the "CreditCards" element and takes a reference on
 * each card's settlement account. It renumbers unusable IDs only after every card is read, so a
 * new number cannot clash with a stored ID later in the file.
 */
#include "core/OrzaCreditCard.h"

#include "core/OrzaAccount.h"
#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orza {

namespace {

// Card IDs past this would make the card's balance keys (-ID and
// -ID - 1000000000) collide with those of other cards.
constexpr int kMaxCardId = 999999999;

// An integer attribute that must fit the field's type; anything else keeps
// the field's value.
template <typename T>
void ReadSmallInt(const TXMLItem& e, std::string_view name, T& value)
{
    const std::int64_t read = e.GetAttrInt64(name, value);
    // Out-of-range values keep the field's current value: for the uint8_t month, a stored 300 is
    // above 255 and a stored -1 is below 0, so both leave the default 2.
    if (read >= std::numeric_limits<T>::min() && read <= std::numeric_limits<T>::max())
        value = static_cast<T>(read);
}

} // namespace

TORZA_CreditCard::TORZA_CreditCard(int cardId, std::string name, TORZA_Account* settlementAccount)
    : m_cardId(cardId), m_name(std::move(name)), m_settlementAccount(settlementAccount)
{
}

std::string TORZA_CreditCard::DisplayName() const
{
    return m_enabled ? m_name : std::string(TORZA_Accounts::kDisabledPrefix) + m_name;
}

int TORZA_CreditCards::IndexOf(const TORZA_CreditCard* card) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == card)
            return static_cast<int>(i);
    }
    return -1;
}

TORZA_CreditCard* TORZA_CreditCards::FindById(int cardId) const
{
    for (const auto& card : m_items) {
        if (card->CardId() == cardId)
            return card.get();
    }
    return nullptr;
}

TORZA_CreditCard* TORZA_CreditCards::FindByName(std::string_view name) const
{
    for (const auto& card : m_items) {
        if (card->Name() == name)
            return card.get();
    }
    return nullptr;
}

int TORZA_CreditCards::MaxId() const
{
    // Starting at 0 makes an empty list answer 0, so AddNew gives the first card ID 1; cards still
    // at 0 while being read do not raise it.
    int result = 0;
    for (const auto& card : m_items)
        result = std::max(result, card->CardId());
    return result;
}

int TORZA_CreditCards::CountEnabled() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& card) { return card->Enabled(); }));
}

// Answers the first card whose account pointer equals the argument, so a null argument matches a
// card without an account.
TORZA_CreditCard* TORZA_CreditCards::FindBySettlementAccount(const TORZA_Account* account) const
{
    for (const auto& card : m_items) {
        if (card->SettlementAccount() == account)
            return card.get();
    }
    return nullptr;
}

TORZA_CreditCard& TORZA_CreditCards::AddNew(std::string name, TORZA_Account* settlementAccount)
{
    return Add(std::make_unique<TORZA_CreditCard>(MaxId() + 1, std::move(name), settlementAccount));
}

TORZA_CreditCard& TORZA_CreditCards::Add(std::unique_ptr<TORZA_CreditCard> card)
{
    m_items.push_back(std::move(card));
    return *m_items.back();
}

std::unique_ptr<TORZA_CreditCard> TORZA_CreditCards::Remove(const TORZA_CreditCard* card)
{
    const int index = IndexOf(card);
    // A card not in the list leaves the list unchanged and yields null.
    if (index < 0)
        return nullptr;
    auto it = m_items.begin() + index;
    std::unique_ptr<TORZA_CreditCard> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

void TORZA_CreditCards::Move(int from, int to)
{
    // Invalid or equal indexes are ignored without a report.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto first = m_items.begin();
    // Worked example with [A,B,C,D]: from 1 to 3 rotates [B,C,D] to give [A,C,D,B]; from 3 to 1
    // rotates [B,C,D] the other way to give [A,D,B,C]. Either way the moved card lands at index
    // to.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

int TORZA_CreditCards::NewInstallmentId()
{
    // Pre-increment hands out 1 when the counter is 0. The counter is saved as "MaxInstallmentID",
    // so numbers keep rising across save and load.
    return ++m_maxInstallmentId;
}

void TORZA_CreditCards::WriteTo(TXMLItem& parent) const
{
    TXMLItem& list = parent.AddChild("CreditCards");
    list.SetAttrInt("MaxInstallmentID", m_maxInstallmentId);
    for (const auto& card : m_items) {
        TXMLItem& e = list.AddChild("CreditCard");
        e.SetAttrInt("ID", card->CardId());
        e.SetAttrText("Name", card->Name());
        // -1 is written for a card without a settlement account.
        e.SetAttrInt("AccountID", card->SettlementAccount() ? card->SettlementAccount()->AccountId() : -1);
        e.SetAttrInt("CloseDay", card->CloseDay());
        e.SetAttrInt("TransactionDay", card->TransactionDay());
        // The stored name has always been spelt this way.
        e.SetAttrInt("TransactonMonth", card->TransactionMonth());
        e.SetAttrInt("ShiftDirection", card->ShiftDirection());
        e.SetAttrInt("RefCount", card->RefCount());
        e.SetAttrBool("Enabled", card->Enabled());
        e.SetAttrNumber("InstHndlFee", card->InstallmentFeeRate());
        e.SetAttrBool("RevoByDefault", card->RevolvingByDefault());
        e.SetAttrAmount("LimitNew", card->Limit());
        card->RevoTerms().WriteTo(e);
    }
}

bool TORZA_CreditCards::ReadFrom(const TXMLItem& parent, TORZA_Accounts& accounts, bool& bookChanged)
{
    const TXMLItem* list = parent.FindSection("CreditCards");
    if (!list)
        return false;
    // The list is cleared only after the section is found, so a file without it keeps the current
    // cards.
    m_items.clear();
    m_maxInstallmentId = list->GetAttrInt("MaxInstallmentID", 0);

    for (const TXMLItem& e : list->Children()) {
        if (!e.IsNamed("CreditCard"))
            continue;
        TORZA_Account* account = accounts.FindById(e.GetAttrInt("AccountID", -1));
        // A damaged file may name no account: the card then settles from the
        // first one and notes the repair for the check and the card page.
        const bool accountMissing = account == nullptr;
        // In a book without accounts First() may also give null; the card then has no account and
        // no reference is taken.
        if (accountMissing)
            account = accounts.First();
        if (account)
            account->AddRef();

        // 0 marks the card for renumbering once every stored ID is known.
        int id = e.GetAttrInt("ID", 0);
        // FindById sees only cards read so far, since the list was cleared, so the second of two
        // cards stored with ID 3 gets 0 here.
        if (id < 1 || id > kMaxCardId || FindById(id))
            id = 0;

        auto card = std::make_unique<TORZA_CreditCard>(id, e.GetAttrText("Name"), account);
        if (accountMissing)
            card->SetMissingAccountId(e.GetAttrInt("AccountID", -1));
        // The narrow locals start from the card's defaults so that ReadSmallInt keeps them when a
        // stored value does not fit.
        std::int16_t closeDay = static_cast<std::int16_t>(card->CloseDay());
        std::int16_t transactionDay = static_cast<std::int16_t>(card->TransactionDay());
        std::uint8_t transactionMonth = static_cast<std::uint8_t>(card->TransactionMonth());
        ReadSmallInt(e, "CloseDay", closeDay);
        ReadSmallInt(e, "TransactionDay", transactionDay);
        ReadSmallInt(e, "TransactonMonth", transactionMonth);
        card->SetCloseDay(closeDay);
        card->SetTransactionDay(transactionDay);
        card->SetTransactionMonth(transactionMonth);
        card->SetShiftDirection(e.GetAttrInt("ShiftDirection", card->ShiftDirection()));
        card->SetRefCount(e.GetAttrInt("RefCount", 0));
        if (e.HasAttr("Enabled"))
            card->SetEnabled(e.GetAttrBool("Enabled"));
        if (e.HasAttr("InstHndlFee")) {
            const std::optional<double> rate = ParseXmlNumber(e.GetAttr("InstHndlFee"));
            // An unparsable or non-finite rate keeps the default of 15.
            if (rate && std::isfinite(*rate))
                card->SetInstallmentFeeRate(*rate);
        }
        if (e.HasAttr("RevoByDefault"))
            card->SetRevolvingByDefault(e.GetAttrBool("RevoByDefault"));
        // A "Limit" child element is read in preference to the "LimitNew" attribute.
        if (const TXMLItem* oldLimit = e.FindChild("Limit")) {
            TORZA_IntlMoney money;
            money.ReadFrom(*oldLimit, nullptr);
            card->SetLimit(money.Income(-1));
        } else {
            card->SetLimit(e.GetAttrAmount("LimitNew", card->Limit()));
        }
        card->RevoTerms().ReadFromParent(e);
        m_items.push_back(std::move(card));
    }

    // Worked example: stored IDs 3, 3 and 7 leave the second card at 0, and MaxId() is 7, so it
    // becomes 8. Because each renumbered card raises MaxId, two such cards become 8 and 9.
    for (const auto& card : m_items) {
        if (card->CardId() == 0) {
            card->SetCardId(MaxId() + 1);
            bookChanged = true;
        }
    }
    return true;
}

} // namespace orza
