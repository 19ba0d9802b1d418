#pragma once
// One ledger entry and lists of entries.
//
// An entry refers to its account, cards and labels, which the book owns; it
// owns its revolving terms and its running balances. Every field has the
// default of a freshly created entry, and the stored form writes only what
// differs from those defaults.

#include "core/Amount.h"
#include "core/CreditKind.h"
#include "core/OrzaAssocArray.h"
#include "core/OrzaLabels.h"
#include "core/OrzaMoney.h"
#include "core/OrzaRevoTerms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_CreditCard;
class TORZA_Currencies;
class TORZA_Currency;
class EntryAttrs;
class EntryContext;
class TXMLItem;

// SettlementId values that are never handed out as settlement numbers.
inline constexpr int kRevolvingSettlementId = 1000000000;
inline constexpr int kOtherSettlementId = 1000000001;

// An undo record keeps an entry as it was before a change (undo puts it
// back) or as the change left it (undo takes it out again).
enum class UndoRecordKind : std::uint8_t { Before = 0, After = 1 };

class TORZA_Item {
public:
    explicit TORZA_Item(const TORZA_Currencies* currencies = nullptr);
    // Copies every field, deep-copies the revolving terms and the running
    // balances, and shares the account, cards and labels.
    TORZA_Item(const TORZA_Item& other);
    TORZA_Item& operator=(const TORZA_Item& other);
    TORZA_Item(TORZA_Item&&) noexcept = default;
    TORZA_Item& operator=(TORZA_Item&&) noexcept = default;
    ~TORZA_Item();

    void Copy(const TORZA_Item& other) { *this = other; }

    // ---- amounts and description ----
    Amount IncomeAmount() const { return m_incomeAmount; }
    void SetIncomeAmount(Amount value) { m_incomeAmount = value; }
    Amount ExpenseAmount() const { return m_expenseAmount; }
    void SetExpenseAmount(Amount value) { m_expenseAmount = value; }
    // Day count; 0 marks an entry that is not valid (not yet in a month).
    double Date() const { return m_date; }
    void SetDate(double day) { m_date = day; }
    const std::string& Shop() const { return m_shop; }
    void SetShop(std::string text) { m_shop = std::move(text); }
    const std::string& Content() const { return m_content; }
    void SetContent(std::string text) { m_content = std::move(text); }
    // -1: none.
    int ClassificationId() const { return m_classificationId; }
    void SetClassificationId(int id) { m_classificationId = id; }

    // ---- where the money moved ----
    TORZA_Account* Account() const { return m_account; }
    void SetAccount(TORZA_Account* account) { m_account = account; }
    TORZA_CreditCard* Card() const { return m_card; }
    void SetCard(TORZA_CreditCard* card) { m_card = card; }
    TORZA_CreditCard* SettleCard() const { return m_settleCard; }
    void SetSettleCard(TORZA_CreditCard* card) { m_settleCard = card; }

    // ---- automatic entries and card links ----
    int AutoFillId() const { return m_autoFillId; }
    void SetAutoFillId(int id) { m_autoFillId = id; }
    int PurchaseId() const { return m_purchaseId; }
    void SetPurchaseId(int id) { m_purchaseId = id; }
    int SettlementId() const { return m_settlementId; }
    void SetSettlementId(int id) { m_settlementId = id; }
    int ShiftMonths() const { return m_shiftMonths; }
    void SetShiftMonths(int months) { m_shiftMonths = months; }
    int PurchaseCount() const { return m_purchaseCount; }
    void SetPurchaseCount(int count) { m_purchaseCount = count; }
    int InstallmentCount() const { return m_installmentCount; }
    void SetInstallmentCount(int count) { m_installmentCount = count; }
    int InstallmentId() const { return m_installmentId; }
    void SetInstallmentId(int id) { m_installmentId = id; }
    bool Revolving() const { return m_revolving; }
    void SetRevolving(bool value) { m_revolving = value; }
    bool RevolvingAutoPay() const { return m_revolvingAutoPay; }
    void SetRevolvingAutoPay(bool value) { m_revolvingAutoPay = value; }
    Amount HandlingFee() const { return m_handlingFee; }
    void SetHandlingFee(Amount value) { m_handlingFee = value; }
    Amount RemainingDebt() const { return m_remainingDebt; }
    void SetRemainingDebt(Amount value) { m_remainingDebt = value; }
    Amount FeeBase() const { return m_feeBase; }
    void SetFeeBase(Amount value) { m_feeBase = value; }
    // Null when the entry carries no revolving terms.
    const TORZA_RevoInfo* RevoInfo() const { return m_revoInfo.get(); }
    TORZA_RevoInfo* RevoInfo() { return m_revoInfo.get(); }
    void SetRevoInfo(const TORZA_RevoInfo* terms);
    void SetRevoInfo(std::unique_ptr<TORZA_RevoInfo> terms) { m_revoInfo = std::move(terms); }

    // ---- receipt groups ----
    int GroupId() const { return m_groupId; }
    void SetGroupId(int id) { m_groupId = id; }
    int GroupCount() const { return m_groupCount; }
    void SetGroupCount(int count) { m_groupCount = count; }

    // ---- typed expressions and labels ----
    const std::string& IncomeFormula() const { return m_texts ? m_texts->incomeFormula : NoText(); }
    void SetIncomeFormula(std::string text) { SetText(&RareTexts::incomeFormula, std::move(text)); }
    const std::string& ExpenseFormula() const { return m_texts ? m_texts->expenseFormula : NoText(); }
    void SetExpenseFormula(std::string text) { SetText(&RareTexts::expenseFormula, std::move(text)); }
    const TORZA_Labels& Labels() const { return m_labels; }
    TORZA_Labels& Labels() { return m_labels; }
    void SetLabels(const TORZA_Labels& labels) { m_labels = labels; }

    // ---- import ----
    const std::string& ImportKey() const { return m_texts ? m_texts->importKey : NoText(); }
    void SetImportKey(std::string text) { SetText(&RareTexts::importKey, std::move(text)); }
    const std::string& ImportType() const { return m_texts ? m_texts->importType : NoText(); }
    void SetImportType(std::string text) { SetText(&RareTexts::importType, std::move(text)); }
    const std::string& CheckNumber() const { return m_texts ? m_texts->checkNumber : NoText(); }
    void SetCheckNumber(std::string text) { SetText(&RareTexts::checkNumber, std::move(text)); }
    bool ImportNew() const { return m_importNew; }
    void SetImportNew(bool value) { m_importNew = value; }
    double ImportedAt() const { return m_importedAt; }
    void SetImportedAt(double moment) { m_importedAt = moment; }

    // ---- values carried unchanged through reading and writing ----
    bool FlagFR() const { return m_flagFR; }
    void SetFlagFR(bool value) { m_flagFR = value; }
    bool FlagCI() const { return m_flagCI; }
    void SetFlagCI(bool value) { m_flagCI = value; }
    bool FlagIC() const { return m_flagIC; }
    void SetFlagIC(bool value) { m_flagIC = value; }
    double ValueER() const { return m_valueER; }
    void SetValueER(double value) { m_valueER = value; }
    double ValueQT() const { return m_valueQT; }
    void SetValueQT(double value) { m_valueQT = value; }
    double ValueCF() const { return m_valueCF; }
    void SetValueCF(double value) { m_valueCF = value; }
    int ValueUD() const { return m_valueUD; }
    void SetValueUD(int value) { m_valueUD = value; }
    int ValueTT() const { return m_valueTT; }
    void SetValueTT(int value) { m_valueTT = value; }

    // ---- never stored ----
    // The balance of the entry's balance key just after it.
    const TORZA_IntlMoney& RunningBalance() const { return m_runningBalance; }
    TORZA_IntlMoney& RunningBalance() { return m_runningBalance; }
    // The running balance of the related revolving key; null when none.
    const TORZA_IntlMoney* CardRunningBalance() const { return m_cardRunningBalance.get(); }
    TORZA_IntlMoney* CardRunningBalance() { return m_cardRunningBalance.get(); }
    // Creates it (empty) when absent.
    TORZA_IntlMoney& EnsureCardRunningBalance();
    void ClearCardRunningBalance() { m_cardRunningBalance.reset(); }

    // Undo bookkeeping: the step a snapshot belongs to, whether it is the
    // state before (0) or after (1) the change, and its position in its day.
    int UndoSequence() const { return m_undoSequence; }
    void SetUndoSequence(int step) { m_undoSequence = step; }
    UndoRecordKind UndoKind() const { return m_undoKind; }
    void SetUndoKind(UndoRecordKind kind) { m_undoKind = kind; }
    int UndoPositionInDay() const { return m_undoPositionInDay; }
    void SetUndoPositionInDay(int position) { m_undoPositionInDay = position; }

    // ---- derived ----
    // The account's currency; else that of the card's settlement account;
    // else null.
    const TORZA_Currency* Currency() const;
    // One instalment of a divided purchase; never counts in balances.
    bool IsInstallmentLine() const { return m_installmentId >= 1 && m_installmentCount == 0; }
    bool IsGroupHeader() const { return m_groupId > 0; }
    bool IsGroupMember() const { return m_groupId < 0; }
    // What the entry is with respect to cards.
    CreditKind CreditRole() const;

private:
    // The texts few entries have, kept apart so that an entry without them
    // carries one pointer instead of five empty strings: a long book holds
    // a hundred thousand entries.
    struct RareTexts {
        std::string incomeFormula;
        std::string expenseFormula;
        std::string importKey;
        std::string importType;
        std::string checkNumber;
    };
    static const std::string& NoText();
    void SetText(std::string RareTexts::*field, std::string text);

    Amount m_incomeAmount = 0;
    Amount m_expenseAmount = 0;
    double m_date = 0;
    std::string m_shop;
    std::string m_content;
    int m_classificationId = -1;
    TORZA_Account* m_account = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    TORZA_CreditCard* m_settleCard = nullptr;
    int m_autoFillId = -1;
    int m_purchaseId = 0;
    int m_settlementId = 0;
    int m_shiftMonths = 0;
    int m_purchaseCount = 0;
    int m_installmentCount = 0;
    int m_installmentId = 0;
    bool m_revolving = false;
    bool m_revolvingAutoPay = false;
    Amount m_handlingFee = 0;
    Amount m_remainingDebt = 0;
    Amount m_feeBase = 0;
    std::unique_ptr<TORZA_RevoInfo> m_revoInfo;
    int m_groupId = 0;
    int m_groupCount = 0;
    std::unique_ptr<RareTexts> m_texts;
    TORZA_Labels m_labels;
    bool m_importNew = false;
    double m_importedAt = 0;
    bool m_flagFR = false;
    bool m_flagCI = false;
    bool m_flagIC = false;
    double m_valueER = 1.0;
    double m_valueQT = 1.0;
    double m_valueCF = 0;
    int m_valueUD = -1;
    int m_valueTT = 0;

    TORZA_IntlMoney m_runningBalance;
    std::unique_ptr<TORZA_IntlMoney> m_cardRunningBalance;
    int m_undoSequence = 0;
    UndoRecordKind m_undoKind = UndoRecordKind::Before;
    int m_undoPositionInDay = 0;
};

// An ordered list of entries with the balances at its start and end. It does
// not own its entries, except when it is a month (TORZA_Month), which frees
// every entry still in it with itself.
class TORZA_Items {
public:
    explicit TORZA_Items(const TORZA_Currencies* currencies = nullptr);
    TORZA_Items(const TORZA_Items&) = delete;
    TORZA_Items& operator=(const TORZA_Items&) = delete;
    TORZA_Items(TORZA_Items&& other) noexcept;
    TORZA_Items& operator=(TORZA_Items&& other) noexcept;
    virtual ~TORZA_Items();

    const TORZA_Currencies* Currencies() const { return m_currencies; }
    bool OwnsItems() const { return m_ownsItems; }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_Item* operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    const std::vector<TORZA_Item*>& Items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // In a month the list takes ownership of what is added or inserted.
    void Add(TORZA_Item* item);
    // index is clamped to 0..Count().
    void Insert(int index, TORZA_Item* item);
    // Takes the entry out; the caller owns it afterwards. False when absent.
    bool Remove(const TORZA_Item* item);
    // Takes the entry at index out (the caller owns it); null when out of range.
    TORZA_Item* Extract(int index);
    int IndexOf(const TORZA_Item* item) const;
    // Frees the entries when the list owns them.
    void Clear();

    // First entry whose GroupId equals the value; null when none.
    TORZA_Item* FindByGroupId(int groupId) const;

    // Over the entries with GroupId <= 0 (headers repeat their members).
    Amount TotalIncome() const;
    Amount TotalExpense() const;
    Amount TotalHandlingFee() const;

    TORZA_AssocArrayOrzaMoney& InitialBalances() { return m_initialBalances; }
    const TORZA_AssocArrayOrzaMoney& InitialBalances() const { return m_initialBalances; }
    TORZA_AssocArrayOrzaMoney& FinalBalances() { return m_finalBalances; }
    const TORZA_AssocArrayOrzaMoney& FinalBalances() const { return m_finalBalances; }

protected:
    TORZA_Items(const TORZA_Currencies* currencies, bool ownsItems);

private:
    const TORZA_Currencies* m_currencies;
    bool m_ownsItems;
    std::vector<TORZA_Item*> m_items;
    TORZA_AssocArrayOrzaMoney m_initialBalances;
    TORZA_AssocArrayOrzaMoney m_finalBalances;
};

// Appends the element "ITM" for the entry to parent. The context tells
// whether the entry's purchase is still pending (then "TD" is written as 0).
// An entry list that owns its entries (undo snapshots, the shared
// clipboard).
class OwnedItems : public TORZA_Items {
public:
    explicit OwnedItems(const TORZA_Currencies* currencies = nullptr)
        : TORZA_Items(currencies, true)
    {
    }
};

TXMLItem& WriteEntry(const TORZA_Item& item, TXMLItem& parent, const EntryContext& context);

// Reads one "ITM" element; references to unknown accounts, cards and labels
// are dropped (an entry left without account and card gets the book's first
// account). repaired is set when the entry had to be changed in a way the
// file should be rewritten for (an unresolvable classification). The caller
// decides about entries without a valid date.
std::unique_ptr<TORZA_Item> ReadEntry(const TXMLItem& element, EntryContext& context,
                                      bool* repaired = nullptr);
// The same for an entry element without children in a book file, from its
// attributes alone.
std::unique_ptr<TORZA_Item> ReadEntry(const EntryAttrs& attrs, EntryContext& context,
                                      bool* repaired = nullptr);

} // namespace orza
