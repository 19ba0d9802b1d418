#pragma once
// Automatic-entry templates: a recurring entry (rent, salary, a
// subscription) with its amounts, classification, account or card, shop,
// comment, labels, recurrence rule and validity period. The engine writes a
// template's entries into each month the first time that month is opened
// after it became due.

#include "core/Amount.h"
#include "core/OrzaEventType.h"
#include "core/OrzaLabels.h"

#include <memory>
#include <string>
#include <vector>

namespace orza {

class TORZA_Account;
class TORZA_Accounts;
class TORZA_CreditCard;
class TORZA_CreditCards;
class TXMLItem;

class TORZA_AutoFill {
public:
    // The shop of a stored template that has none.
    static constexpr const char* kDefaultShop = "自動記入";
    // Which months an entry is "for" (period suffix bits).
    static constexpr int kCommentAsTwoMonthsBefore = 16;
    static constexpr int kCommentAsPreviousMonth = 8;
    static constexpr int kCommentAsSameMonth = 4;
    static constexpr int kCommentAsNextMonth = 2;
    static constexpr int kCommentAsTwoMonthsAfter = 1;

    // bookLabels: the book's label list that the template's labels refer to.
    explicit TORZA_AutoFill(int autoFillId, TORZA_Labels* bookLabels = nullptr);

    // Unique within the book and never reused; entries written by the
    // template carry it.
    int AutoFillId() const { return m_autoFillId; }
    void SetAutoFillId(int id) { m_autoFillId = id; }

    // First and last day entries may fall on (day counts); ToDate 0 has no end.
    double FromDate() const { return m_fromDate; }
    void SetFromDate(double day) { m_fromDate = day; }
    double ToDate() const { return m_toDate; }
    void SetToDate(double day) { m_toDate = day; }
    // Entries have been written up to this day and are not written again.
    double DoneDate() const { return m_doneDate; }
    void SetDoneDate(double day) { m_doneDate = day; }

    // -1 is none.
    int ClassificationId() const { return m_classificationId; }
    void SetClassificationId(int id) { m_classificationId = id; }

    const std::string& Comment() const { return m_comment; }
    void SetComment(std::string comment) { m_comment = std::move(comment); }
    const std::string& Shop() const { return m_shop; }
    void SetShop(std::string shop) { m_shop = std::move(shop); }

    // The kCommentAs* bits.
    int CommentAs() const { return m_commentAs; }
    void SetCommentAs(int bits) { m_commentAs = bits; }

    // Exactly one of account and card is set. Neither is owned.
    TORZA_Account* Account() const { return m_account; }
    void SetAccount(TORZA_Account* account) { m_account = account; }
    TORZA_CreditCard* Card() const { return m_card; }
    void SetCard(TORZA_CreditCard* card) { m_card = card; }

    // Shown in the template list; no effect on the entries.
    int NumOfRepeats() const { return m_numOfRepeats; }
    void SetNumOfRepeats(int count) { m_numOfRepeats = count; }
    // Months the card payment of the entries is postponed by.
    int CreditShift() const { return m_creditShift; }
    void SetCreditShift(int months) { m_creditShift = months; }

    const TORZA_EventType& Rule() const { return m_rule; }
    TORZA_EventType& Rule() { return m_rule; }

    Amount Income() const { return m_income; }
    void SetIncome(Amount amount) { m_income = amount; }
    Amount Expense() const { return m_expense; }
    void SetExpense(Amount amount) { m_expense = amount; }

    const TORZA_Labels& Labels() const { return m_labels; }
    TORZA_Labels& Labels() { return m_labels; }
    void SetLabels(const TORZA_Labels& labels) { m_labels = labels; }

    // The day form of the period suffix also for monthly rules. Not stored:
    // set on every template when a book still carries the old book-wide option.
    bool DispYYYYMMDD() const { return m_dispYYYYMMDD; }
    void SetDispYYYYMMDD(bool value) { m_dispYYYYMMDD = value; }

private:
    int m_autoFillId;
    double m_fromDate = 0;
    double m_toDate = 0;
    double m_doneDate = 0;
    int m_classificationId = -1;
    std::string m_comment;
    std::string m_shop;
    int m_commentAs = kCommentAsSameMonth;
    TORZA_Account* m_account = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    int m_numOfRepeats = 0;
    int m_creditShift = 0;
    TORZA_EventType m_rule;
    Amount m_income = 0;
    Amount m_expense = 0;
    TORZA_Labels m_labels;
    bool m_dispYYYYMMDD = false;
};

// The templates of a book in the user's order, which is also the stored
// order. Owns its templates.
class TORZA_AutoFills {
public:
    explicit TORZA_AutoFills(TORZA_Labels* bookLabels = nullptr) : m_bookLabels(bookLabels) {}
    TORZA_AutoFills(const TORZA_AutoFills&) = delete;
    TORZA_AutoFills& operator=(const TORZA_AutoFills&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_AutoFill& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    int IndexOf(const TORZA_AutoFill* autoFill) const;

    // The last template ID handed out.
    int MaxAutoFillId() const { return m_maxAutoFillId; }
    void SetMaxAutoFillId(int id) { m_maxAutoFillId = id; }

    // A new template with the next ID, appended. The ID also passes every
    // template in the list, so that a counter behind its templates (a damaged
    // file) never hands out an ID whose entries belong to another template.
    TORZA_AutoFill& NewTemplate();
    // First match; null when none.
    TORZA_AutoFill* FindTemplateById(int autoFillId) const;
    // Appends a template made elsewhere (its ID is kept).
    TORZA_AutoFill& Add(std::unique_ptr<TORZA_AutoFill> autoFill);
    std::unique_ptr<TORZA_AutoFill> Remove(const TORZA_AutoFill* autoFill);
    void Move(int from, int to);
    void Clear() { m_items.clear(); }

    // Appends the element "AutoFills" to parent.
    void WriteTo(TXMLItem& parent) const;
    // Replaces the list from the direct child "AutoFills" of parent (false,
    // list unchanged, when absent). The account and card a template names
    // each gain a reference; unknown ones leave it without. Label IDs resolve
    // against labels, the book's list. The old book-wide option dispYYYYMMDD
    // is handed on to every template read and then cleared.
    // What had to be repaired is described in repairs when given.
    bool ReadFrom(const TXMLItem& parent, TORZA_Accounts& accounts, TORZA_CreditCards& cards,
                  TORZA_Labels& labels, bool& dispYYYYMMDD,
                  std::vector<std::string>* repairs = nullptr);

private:
    TORZA_Labels* m_bookLabels;
    std::vector<std::unique_ptr<TORZA_AutoFill>> m_items;
    int m_maxAutoFillId = 0;
};

// An amount override of one occurrence of a template, from older books:
// the entry the template writes on that date takes these amounts.
struct TORZA_AutoFillModify {
    int autoFillId = -1;
    bool applied = false;
    double date = 0;
    Amount income = 0;
    Amount expense = 0;
};

// The overrides of older books. Read from the settings and never written:
// each is used up when its entry is written.
class TORZA_AutoFillModifyList {
public:
    explicit TORZA_AutoFillModifyList(const TORZA_AutoFills* templates = nullptr)
        : m_templates(templates)
    {
    }

    void SetTemplates(const TORZA_AutoFills* templates) { m_templates = templates; }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    const TORZA_AutoFillModify& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    TORZA_AutoFillModify& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    void Clear() { m_items.clear(); }

    // The first override of the template for exactly that date; null when none.
    TORZA_AutoFillModify* FindModification(int autoFillId, double date);
    // Finds or appends the override and sets its amounts. It stays (true)
    // only when the template exists and the amounts differ from the
    // template's; otherwise it is removed again (false).
    bool SetModification(int autoFillId, double date, Amount income, Amount expense);

    // Replaces the list from the direct child "AutoFillModifyList" of parent
    // (false, list unchanged, when absent).
    bool ReadFrom(const TXMLItem& parent);

private:
    const TORZA_AutoFills* m_templates;
    std::vector<TORZA_AutoFillModify> m_items;
};

} // namespace orza
