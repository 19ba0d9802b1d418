/*
 * Builds, copies and stores account-book entries and lists of them. WriteEntry turns an entry into
 * an "ITM" element and leaves out attributes that equal a default-constructed entry's. ReadEntry
 * collects the element's attributes into EntryAttrs, and ReadEntryFrom rebuilds the entry from
 * them, resolving the stored account, card, label and classification IDs through the EntryContext
 * and flagging repairs through an optional bool. TORZA_Item keeps rare texts, revolving terms and
 * a card running balance in separately allocated blocks, which its copies duplicate. TORZA_Items
 * holds raw pointers and deletes them in Clear only when it was built as owning them.
 */
#include "core/OrzaItem.h"

#include "core/OrzaAccount.h"
#include "core/OrzaCreditCard.h"
#include "core/EntryAttrs.h"
#include "core/OrzaEntryContext.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <limits>
#include <optional>

namespace orza {

namespace {

// The element's entry attributes; the first of a name counts, as in a
// lookup by name.
void GatherEntryAttrs(const TXMLItem& e, EntryAttrs& attrs)
{
    // Names that EntryAttrOf does not know map to EntryAttr::Count and are dropped, so unknown
    // attributes in a file are not read.
    for (const XMLAttr& attr : e.Attrs()) {
        const EntryAttr name = EntryAttrOf(attr.name);
        if (name != EntryAttr::Count)
            attrs.SetFirst(name, attr.value);
    }
}

// Shops and descriptions repeat from entry to entry, and each is stored as
// Base64 of its CP932 bytes: a small table per thread remembers the last
// texts decoded, so that a month of a long book decodes each distinct text
// about once. It only remembers what the decoding gave, keyed by the whole
// stored text and its form.
class DecodedTexts {
public:
    // The table is direct-mapped: each text hashes to one of 128 slots, and a miss overwrites
    // whatever that slot held. Empty texts and texts over 96 bytes bypass the table. Two texts
    // that share a slot and appear alternately are decoded every time, which costs time but never
    // gives a wrong text.
    std::string Decode(std::string_view raw, bool base64)
    {
        if (raw.empty() || raw.size() > kLongest)
            return TXMLItem::DecodeRawText(raw, base64);
        Slot& slot = m_slots[std::hash<std::string_view>{}(raw) % m_slots.size()];
        // A slot is reused only when both the raw text and the form match, since the same raw text
        // may be stored in either form.
        if (!slot.used || slot.base64 != base64 || slot.raw != raw) {
            slot.text = TXMLItem::DecodeRawText(raw, base64);
            slot.raw.assign(raw);
            slot.base64 = base64;
            slot.used = true;
        }
        // The text is returned by copy, so a later decode that overwrites this slot leaves a
        // string already handed out unchanged.
        return slot.text;
    }

private:
    static constexpr std::size_t kLongest = 96;
    struct Slot {
        std::string raw;
        std::string text;
        bool base64 = false;
        bool used = false;
    };
    std::array<Slot, 128> m_slots;
};

std::string DecodeEntryText(std::string_view raw, bool base64)
{
    // thread_local gives each thread its own table, so readers on different threads share no slots
    // and need no lock.
    thread_local DecodedTexts texts;
    return texts.Decode(raw, base64);
}

// The stored ID of a reference; nullopt when absent or malformed.
std::optional<int> ReferenceId(const EntryAttrs& attrs, EntryAttr name)
{
    const std::string_view* raw = attrs.Find(name);
    if (!raw)
        return std::nullopt;
    const std::optional<std::int64_t> id = ParseXmlInteger(*raw);
    // An ID that parses but does not fit an int, such as 4294967296, counts as absent, so the
    // reference stays unset instead of naming a truncated ID.
    if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*id);
}

// Older files keep an amount as a child holding "CR" children; the slot
// without a currency is the one that counts.
TORZA_IntlMoney ReadOldMoney(const TXMLItem& holder)
{
    TORZA_IntlMoney money;
    money.ReadFrom(holder, nullptr);
    return money;
}

} // namespace

// ---- TORZA_Item ----------------------------------------------------------

TORZA_Item::TORZA_Item(const TORZA_Currencies* currencies) : m_runningBalance(currencies) {}

// The account and card references are copied as they are. The revolving terms, the rare texts and
// the card running balance are allocated anew, so the copy owns its own blocks and a change to one
// entry's terms never shows in the other.
TORZA_Item::TORZA_Item(const TORZA_Item& other)
    : m_incomeAmount(other.m_incomeAmount),
      m_expenseAmount(other.m_expenseAmount),
      m_date(other.m_date),
      m_shop(other.m_shop),
      m_content(other.m_content),
      m_classificationId(other.m_classificationId),
      m_account(other.m_account),
      m_card(other.m_card),
      m_settleCard(other.m_settleCard),
      m_autoFillId(other.m_autoFillId),
      m_purchaseId(other.m_purchaseId),
      m_settlementId(other.m_settlementId),
      m_shiftMonths(other.m_shiftMonths),
      m_purchaseCount(other.m_purchaseCount),
      m_installmentCount(other.m_installmentCount),
      m_installmentId(other.m_installmentId),
      m_revolving(other.m_revolving),
      m_revolvingAutoPay(other.m_revolvingAutoPay),
      m_handlingFee(other.m_handlingFee),
      m_remainingDebt(other.m_remainingDebt),
      m_feeBase(other.m_feeBase),
      m_revoInfo(other.m_revoInfo ? std::make_unique<TORZA_RevoInfo>(*other.m_revoInfo) : nullptr),
      m_groupId(other.m_groupId),
      m_groupCount(other.m_groupCount),
      m_texts(other.m_texts ? std::make_unique<RareTexts>(*other.m_texts) : nullptr),
      m_labels(other.m_labels),
      m_importNew(other.m_importNew),
      m_importedAt(other.m_importedAt),
      m_flagFR(other.m_flagFR),
      m_flagCI(other.m_flagCI),
      m_flagIC(other.m_flagIC),
      m_valueER(other.m_valueER),
      m_valueQT(other.m_valueQT),
      m_valueCF(other.m_valueCF),
      m_valueUD(other.m_valueUD),
      m_valueTT(other.m_valueTT),
      m_runningBalance(other.m_runningBalance),
      m_cardRunningBalance(other.m_cardRunningBalance
                               ? std::make_unique<TORZA_IntlMoney>(*other.m_cardRunningBalance)
                               : nullptr),
      m_undoSequence(other.m_undoSequence),
      m_undoKind(other.m_undoKind),
      m_undoPositionInDay(other.m_undoPositionInDay)
{
}

// The full copy is built before this entry is touched, so if copying throws, the entry keeps its
// old values. The copy is then moved in. The self-check avoids a needless copy.
TORZA_Item& TORZA_Item::operator=(const TORZA_Item& other)
{
    if (this != &other) {
        TORZA_Item copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TORZA_Item::~TORZA_Item() = default;

// An empty string that lives for the whole program, so a reference to it can be handed out when
// there is no text to refer to.
const std::string& TORZA_Item::NoText()
{
    static const std::string kEmpty;
    return kEmpty;
}

// The block is allocated only when a non-empty text arrives. An empty text on an entry with no
// block leaves it unallocated. An entry that already has a block stores the empty text and keeps
// the block.
void TORZA_Item::SetText(std::string RareTexts::*field, std::string text)
{
    if (!m_texts) {
        if (text.empty())
            return;
        m_texts = std::make_unique<RareTexts>();
    }
    (*m_texts).*field = std::move(text);
}

void TORZA_Item::SetRevoInfo(const TORZA_RevoInfo* terms)
{
    // The terms are copied, so the entry never points into the caller's object. Null removes the
    // entry's terms.
    m_revoInfo = terms ? std::make_unique<TORZA_RevoInfo>(*terms) : nullptr;
}

TORZA_IntlMoney& TORZA_Item::EnsureCardRunningBalance()
{
    // The balance is created on first use with the same currency table as the running balance, so
    // entries never asked for it carry no block.
    if (!m_cardRunningBalance)
        m_cardRunningBalance = std::make_unique<TORZA_IntlMoney>(m_runningBalance.Currencies());
    return *m_cardRunningBalance;
}

// An account's own currency wins. A card entry uses the currency of its card's settlement account.
// The result is null when there is neither an account nor a card, or when the card has no
// settlement account.
const TORZA_Currency* TORZA_Item::Currency() const
{
    if (m_account)
        return m_account->AccountCurrency();
    if (m_card) {
        if (const TORZA_Account* settlement = m_card->SettlementAccount())
            return settlement->AccountCurrency();
    }
    return nullptr;
}

// The tests run in order, and the first that matches decides. Example: no card, purchase 0,
// settlement kRevolvingSettlementId, a settle card and auto-pay false gives RevolvingRepayment.
// The same entry with auto-pay true gives RevolvingAutoPayment, because that test comes first.
// With no card, a non-zero purchase number gives Ordinary whatever the settlement number is.
CreditKind TORZA_Item::CreditRole() const
{
    if (m_card) {
        if (m_purchaseId <= 0)
            return CreditKind::CardEntry;
        return m_settlementId <= 0 ? CreditKind::PendingPurchase : CreditKind::SettledPurchase;
    }
    if (m_purchaseId != 0)
        return CreditKind::Ordinary;
    if (m_settlementId > 0) {
        if (!m_settleCard)
            return CreditKind::UnlinkedPayment;
        if (m_revolvingAutoPay)
            return CreditKind::RevolvingAutoPayment;
        if (m_settlementId == kRevolvingSettlementId)
            return CreditKind::RevolvingRepayment;
        if (m_settlementId == kOtherSettlementId)
            return CreditKind::CardRepayment;
        return CreditKind::LumpSumPayment;
    }
    // This point is reached only with settlement 0 or below: a negative number marks an old
    // withdrawal and 0 an ordinary entry.
    if (m_settlementId < 0)
        return CreditKind::OldWithdrawal;
    return CreditKind::Ordinary;
}

// ---- TORZA_Items ---------------------------------------------------------

TORZA_Items::TORZA_Items(const TORZA_Currencies* currencies) : TORZA_Items(currencies, false) {}

TORZA_Items::TORZA_Items(const TORZA_Currencies* currencies, bool ownsItems)
    : m_currencies(currencies),
      m_ownsItems(ownsItems),
      m_initialBalances(currencies),
      m_finalBalances(currencies)
{
}

// The source vector is cleared explicitly, so the source list's destructor, which calls Clear, can
// never delete the moved items.
TORZA_Items::TORZA_Items(TORZA_Items&& other) noexcept
    : m_currencies(other.m_currencies),
      m_ownsItems(other.m_ownsItems),
      m_items(std::move(other.m_items)),
      m_initialBalances(std::move(other.m_initialBalances)),
      m_finalBalances(std::move(other.m_finalBalances))
{
    other.m_items.clear();
}

TORZA_Items& TORZA_Items::operator=(TORZA_Items&& other) noexcept
{
    if (this != &other) {
        // Clear runs first, so items this list owns are deleted before the other list's pointers
        // replace them.
        Clear();
        m_currencies = other.m_currencies;
        m_ownsItems = other.m_ownsItems;
        m_items = std::move(other.m_items);
        other.m_items.clear();
        m_initialBalances = std::move(other.m_initialBalances);
        m_finalBalances = std::move(other.m_finalBalances);
    }
    return *this;
}

TORZA_Items::~TORZA_Items()
{
    Clear();
}

// Ownership follows the list's flag: an owning list deletes the item in Clear or in its
// destructor.
void TORZA_Items::Add(TORZA_Item* item)
{
    m_items.push_back(item);
}

void TORZA_Items::Insert(int index, TORZA_Item* item)
{
    // An out-of-range index is clamped: -3 inserts at the front and Count()+5 appends.
    const int at = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + at, item);
}

// Only the first occurrence is dropped, and the item is not deleted even in an owning list, so
// this list no longer frees it.
bool TORZA_Items::Remove(const TORZA_Item* item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

// An out-of-range index gives null and leaves the list unchanged. Otherwise the pointer is handed
// back and this list no longer deletes it.
TORZA_Item* TORZA_Items::Extract(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    TORZA_Item* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

int TORZA_Items::IndexOf(const TORZA_Item* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TORZA_Items::Clear()
{
    // A non-owning list only forgets its pointers.
    if (m_ownsItems) {
        for (TORZA_Item* item : m_items)
            delete item;
    }
    m_items.clear();
}

TORZA_Item* TORZA_Items::FindByGroupId(int groupId) const
{
    // Gives the first item with that group number, or null when there is none. Group 0 matches the
    // first entry whose group number is 0.
    for (TORZA_Item* item : m_items) {
        if (item->GroupId() == groupId)
            return item;
    }
    return nullptr;
}

// The income, expense and fee totals all follow one rule: only entries with group number 0 or
// below are counted, and each addition goes through SaturatingAdd.
Amount TORZA_Items::TotalIncome() const
{
    Amount total = 0;
    for (const TORZA_Item* item : m_items) {
        if (item->GroupId() <= 0)
            total = SaturatingAdd(total, item->IncomeAmount());
    }
    return total;
}

Amount TORZA_Items::TotalExpense() const
{
    Amount total = 0;
    for (const TORZA_Item* item : m_items) {
        if (item->GroupId() <= 0)
            total = SaturatingAdd(total, item->ExpenseAmount());
    }
    return total;
}

Amount TORZA_Items::TotalHandlingFee() const
{
    Amount total = 0;
    for (const TORZA_Item* item : m_items) {
        if (item->GroupId() <= 0)
            total = SaturatingAdd(total, item->HandlingFee());
    }
    return total;
}

// ---- stored form ---------------------------------------------------------

TXMLItem& WriteEntry(const TORZA_Item& item, TXMLItem& parent, const EntryContext& context)
{
    // The defaults an attribute is left out for; the same for every entry.
    static const TORZA_Item fresh;
    // IA, EA, DT, SH, CM and CL are written for every entry. The rest go through the helpers below
    // and are left out when they equal the fresh entry's value. ReadEntryFrom mirrors this by
    // setting a field only when its attribute is present.
    TXMLItem& e = parent.AddChild("ITM");
    e.ReserveAttrs(8);
    e.SetAttrAmount("IA", item.IncomeAmount());
    e.SetAttrAmount("EA", item.ExpenseAmount());
    // Dates are whole days; a time of day never reaches the file.
    e.SetAttrNumber("DT", std::trunc(item.Date()));
    e.SetAttrText("SH", item.Shop());
    e.SetAttrText("CM", item.Content());
    e.SetAttrInt("CL", item.ClassificationId());

    auto flag = [&e](const char* name, bool value, bool def) {
        if (value != def)
            e.SetAttrBool(name, value);
    };
    auto integer = [&e](const char* name, int value, int def) {
        if (value != def)
            e.SetAttrInt(name, value);
    };
    auto number = [&e](const char* name, double value, double def) {
        if (value != def)
            e.SetAttrNumber(name, value);
    };
    auto amount = [&e](const char* name, Amount value) {
        if (value != 0)
            e.SetAttrAmount(name, value);
    };
    auto text = [&e](const char* name, const std::string& value) {
        if (!value.empty())
            e.SetAttrText(name, value);
    };

    flag("FR", item.FlagFR(), fresh.FlagFR());
    number("ER", item.ValueER(), fresh.ValueER());
    number("QT", item.ValueQT(), fresh.ValueQT());
    integer("UD", item.ValueUD(), fresh.ValueUD());
    integer("TT", item.ValueTT(), fresh.ValueTT());
    // The autofill number is written only when positive. Zero and negative numbers are left out,
    // so on reading the field keeps its default.
    if (item.AutoFillId() > 0)
        e.SetAttrInt("AD", item.AutoFillId());
    integer("PD", item.PurchaseId(), fresh.PurchaseId());
    if (item.SettlementId() != fresh.SettlementId()) {
        // A purchase still waiting for its settlement gets its settlement
        // number anew when the settlement is generated.
        const bool pending = item.PurchaseId() != 0 && context.IsPendingPurchase(item.PurchaseId());
        // Example: purchase 5, still pending, with settlement 12 is stored with TD 0. A settlement
        // equal to the default is left out, and a purchase that is not pending keeps its number.
        e.SetAttrInt("TD", pending ? 0 : item.SettlementId());
    }
    integer("TS", item.ShiftMonths(), fresh.ShiftMonths());
    // References are stored as IDs and only when set. On reading, an entry with neither AT nor CD
    // is given the book's first account.
    if (item.Account())
        e.SetAttrInt("AT", item.Account()->AccountId());
    if (item.Card())
        e.SetAttrInt("CD", item.Card()->CardId());
    flag("CI", item.FlagCI(), fresh.FlagCI());
    flag("IC", item.FlagIC(), fresh.FlagIC());
    integer("NC", item.PurchaseCount(), fresh.PurchaseCount());
    if (item.SettleCard())
        e.SetAttrInt("TC", item.SettleCard()->CardId());
    integer("IT", item.InstallmentCount(), fresh.InstallmentCount());
    integer("II", item.InstallmentId(), fresh.InstallmentId());
    flag("RP", item.Revolving(), fresh.Revolving());
    flag("RA", item.RevolvingAutoPay(), fresh.RevolvingAutoPay());
    number("CF", item.ValueCF(), fresh.ValueCF());
    text("FD", item.ImportKey());
    text("TP", item.ImportType());
    text("CN", item.CheckNumber());
    flag("IP", item.ImportNew(), fresh.ImportNew());
    number("ID", item.ImportedAt(), fresh.ImportedAt());
    amount("HFE", item.HandlingFee());
    // Labels are stored as the text IdText gives, and ReadEntryFrom splits that text at commas.
    text("LV", item.Labels().IdText());
    amount("RD", item.RemainingDebt());
    integer("GI", item.GroupId(), fresh.GroupId());
    integer("GC", item.GroupCount(), fresh.GroupCount());
    text("IF", item.IncomeFormula());
    text("EF", item.ExpenseFormula());
    amount("BIS", item.FeeBase());
    if (item.RevoInfo())
        item.RevoInfo()->WriteTo(e);
    return e;
}

namespace {

// What an entry element may hold besides its attributes: older files keep
// the amounts and the fee as children, and revolving terms are one.
struct EntryChildren {
    const TXMLItem* amounts = nullptr;
    const TXMLItem* fee = nullptr;
    const TXMLItem* revolving = nullptr;
};

std::unique_ptr<TORZA_Item> ReadEntryFrom(const EntryAttrs& attrs, const EntryChildren& children,
                                          bool base64, EntryContext& context, bool* repaired)
{
    auto item = std::make_unique<TORZA_Item>(&context.Currencies());
    using A = EntryAttr;

    // An old AM child takes precedence over the IA and EA attributes. When both are missing, the
    // amounts are 0.
    if (children.amounts) {
        const TORZA_IntlMoney money = ReadOldMoney(*children.amounts);
        item->SetIncomeAmount(money.Income(-1));
        item->SetExpenseAmount(money.Expense(-1));
    } else {
        item->SetIncomeAmount(TXMLItem::RawAmount(attrs.Get(A::IA), 0));
        item->SetExpenseAmount(TXMLItem::RawAmount(attrs.Get(A::EA), 0));
    }
    // A date written with a time of day keeps its day; the month is then
    // rewritten with the whole day.
    const double stamp = TXMLItem::RawNumber(attrs.Get(A::DT));
    // A non-finite stamp reads as day 0. Example: 39000.75 becomes 39000 and sets *repaired. NaN
    // becomes 0 and also sets it, because NaN never compares equal. repaired may be null.
    const double day = std::isfinite(stamp) ? std::trunc(stamp) : 0.0;
    item->SetDate(day);
    if (day != stamp && repaired)
        *repaired = true;
    // Shop and description go through the per-thread cache. The other texts are decoded directly.
    item->SetShop(DecodeEntryText(attrs.Get(A::SH), base64));
    item->SetContent(DecodeEntryText(attrs.Get(A::CM), base64));
    item->SetClassificationId(TXMLItem::RawInt(attrs.Get(A::CL), 0));

    // Each helper calls its setter only when the attribute is present. An absent attribute leaves
    // the default-constructed value, which is what WriteEntry left out.
    auto integer = [&attrs](A name, auto setter) {
        if (const std::string_view* raw = attrs.Find(name))
            setter(TXMLItem::RawInt(*raw, 0));
    };
    auto flag = [&attrs](A name, auto setter) {
        if (const std::string_view* raw = attrs.Find(name))
            setter(TXMLItem::RawBool(*raw));
    };
    auto number = [&attrs](A name, auto setter) {
        if (const std::string_view* raw = attrs.Find(name))
            setter(TXMLItem::RawNumber(*raw));
    };
    auto text = [&attrs, base64](A name, auto setter) {
        if (const std::string_view* raw = attrs.Find(name))
            setter(TXMLItem::DecodeRawText(*raw, base64));
    };
    auto amount = [&attrs](A name, auto setter) {
        if (const std::string_view* raw = attrs.Find(name))
            setter(TXMLItem::RawAmount(*raw, 0));
    };
    TORZA_Item* it = item.get();

    text(A::FD, [it](std::string v) { it->SetImportKey(std::move(v)); });
    text(A::TP, [it](std::string v) { it->SetImportType(std::move(v)); });
    text(A::CN, [it](std::string v) { it->SetCheckNumber(std::move(v)); });
    text(A::IF, [it](std::string v) { it->SetIncomeFormula(std::move(v)); });
    text(A::EF, [it](std::string v) { it->SetExpenseFormula(std::move(v)); });
    integer(A::UD, [it](int v) { it->SetValueUD(v); });
    integer(A::TT, [it](int v) { it->SetValueTT(v); });
    integer(A::AD, [it](int v) { it->SetAutoFillId(v); });
    integer(A::PD, [it](int v) { it->SetPurchaseId(v); });
    integer(A::TD, [it](int v) { it->SetSettlementId(v); });
    integer(A::TS, [it](int v) { it->SetShiftMonths(v); });
    integer(A::NC, [it](int v) { it->SetPurchaseCount(v); });
    integer(A::IT, [it](int v) { it->SetInstallmentCount(v); });
    integer(A::II, [it](int v) { it->SetInstallmentId(v); });
    integer(A::GI, [it](int v) { it->SetGroupId(v); });
    integer(A::GC, [it](int v) { it->SetGroupCount(v); });
    number(A::ER, [it](double v) { it->SetValueER(v); });
    number(A::QT, [it](double v) { it->SetValueQT(v); });
    number(A::CF, [it](double v) { it->SetValueCF(v); });
    number(A::ID, [it](double v) { it->SetImportedAt(v); });
    flag(A::FR, [it](bool v) { it->SetFlagFR(v); });
    flag(A::CI, [it](bool v) { it->SetFlagCI(v); });
    flag(A::IC, [it](bool v) { it->SetFlagIC(v); });
    flag(A::RP, [it](bool v) { it->SetRevolving(v); });
    flag(A::RA, [it](bool v) { it->SetRevolvingAutoPay(v); });
    flag(A::IP, [it](bool v) { it->SetImportNew(v); });
    amount(A::RD, [it](Amount v) { it->SetRemainingDebt(v); });
    amount(A::BIS, [it](Amount v) { it->SetFeeBase(v); });

    // A malformed or out-of-range ID leaves the reference unset. A well-formed ID is set to
    // whatever the context's lookup returns.
    if (std::optional<int> id = ReferenceId(attrs, A::AT))
        item->SetAccount(context.FindAccount(*id));
    if (std::optional<int> id = ReferenceId(attrs, A::CD))
        item->SetCard(context.FindCard(*id));
    if (std::optional<int> id = ReferenceId(attrs, A::TC))
        item->SetSettleCard(context.FindCard(*id));
    // This runs after all three lookups, so it also covers an entry whose AT and CD lookups both
    // came back null, and an entry with only a settle card (TC).
    if (!item->Account() && !item->Card())
        item->SetAccount(context.FirstAccount());

    // This must follow the RP and TD reads: a revolving entry stored without a settlement number
    // gets kRevolvingSettlementId.
    if (item->Revolving() && item->SettlementId() == 0)
        item->SetSettlementId(kRevolvingSettlementId);

    // As with the amounts, an old HF child takes precedence over the HFE attribute.
    if (children.fee)
        item->SetHandlingFee(ReadOldMoney(*children.fee).Expense(-1));
    else
        amount(A::HFE, [it](Amount v) { it->SetHandlingFee(v); });

    if (children.revolving) {
        auto terms = std::make_unique<TORZA_RevoInfo>();
        terms->ReadFrom(*children.revolving);
        item->SetRevoInfo(std::move(terms));
    }

    // LV holds comma-separated label IDs. Each part that parses as an int from 1 upward is looked
    // up, and the rest are skipped. Example: "3,-2,7" looks up 3 and 7, and each adds whatever
    // FindLabel returns.
    if (const std::string_view* raw = attrs.Find(A::LV)) {
        const std::string ids = TXMLItem::DecodeRawText(*raw, base64);
        std::string_view rest = ids;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            const std::optional<std::int64_t> id = ParseXmlInteger(part);
            if (id && *id > 0 && *id <= std::numeric_limits<int>::max())
                item->Labels().Add(context.FindLabel(static_cast<int>(*id)));
        }
    }

    // Negative IDs are left alone. A non-negative ID that the context does not resolve becomes -1
    // and marks the entry repaired.
    if (item->ClassificationId() >= 0 && !context.ResolveClassification(item->ClassificationId())) {
        item->SetClassificationId(-1);
        if (repaired)
            *repaired = true;
    }
    return item;
}


} // namespace

std::unique_ptr<TORZA_Item> ReadEntry(const TXMLItem& e, EntryContext& context, bool* repaired)
{
    EntryChildren children;
    // Child lookups are skipped for an entry with no children.
    if (!e.Children().Empty()) {
        children.amounts = e.FindChild("AM");
        children.fee = e.FindChild("HF");
        children.revolving = e.FindChild("RevoInfo");
    }
    EntryAttrs attrs;
    GatherEntryAttrs(e, attrs);
    // Whether texts are Base64 is taken from the element as a whole, not from each attribute.
    return ReadEntryFrom(attrs, children, e.Base64Text(), context, repaired);
}

// Used for attributes gathered elsewhere: no old-style children are available, and every text is
// read as Base64.
std::unique_ptr<TORZA_Item> ReadEntry(const EntryAttrs& attrs, EntryContext& context, bool* repaired)
{
    return ReadEntryFrom(attrs, {}, true, context, repaired);
}

} // namespace orza
