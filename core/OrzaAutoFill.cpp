/*
 * Stores automatic-entry templates and their per-date amount overrides in the book's XML, and
 * keeps the templates in the user's order. TORZA_AutoFills owns the templates and hands out their
 * IDs through NewTemplate. While reading, it resolves each stored account, card and label ID
 * against the book's lists. TORZA_AutoFillModifyList holds the overrides and checks the template
 * list it was given to decide whether an override is worth keeping. Both readers share
 * ReadAmounts, so the old and new amount layouts load the same way.
 */
#include "core/OrzaAutoFill.h"

#include "core/OrzaAccount.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <limits>

namespace orza {

namespace {

// Income and expense of an element: older files hold them in a child
// "Amount" (the slot without currency), newer ones in two attributes.
void ReadAmounts(const TXMLItem& e, Amount& income, Amount& expense)
{
    // When both forms are present the child element wins, and the attributes are not read.
    if (const TXMLItem* old = e.FindChild("Amount")) {
        TORZA_IntlMoney money;
        money.ReadFrom(*old, nullptr);
        income = money.Income(-1);
        expense = money.Expense(-1);
        return;
    }
    income = e.GetAttrAmount("Income", 0);
    expense = e.GetAttrAmount("Expense", 0);
}

} // namespace

TORZA_AutoFill::TORZA_AutoFill(int autoFillId, TORZA_Labels* bookLabels)
    : m_autoFillId(autoFillId), m_labels(bookLabels)
{
}

// ---- TORZA_AutoFills ------------------------------------------------------

int TORZA_AutoFills::IndexOf(const TORZA_AutoFill* autoFill) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == autoFill)
            return static_cast<int>(i);
    }
    return -1;
}

TORZA_AutoFill& TORZA_AutoFills::NewTemplate()
{
    // Clamping at 0 makes the first ID at least 1. Example: a counter of 5 with templates 3 and 9
    // gives 9, so the new template gets 10 and the counter becomes 10.
    int last = std::max(m_maxAutoFillId, 0);
    for (const auto& item : m_items)
        last = std::max(last, item->AutoFillId());
    // At the int maximum the ID is not increased, so it repeats the highest one instead of
    // overflowing.
    if (last < std::numeric_limits<int>::max())
        ++last;
    m_maxAutoFillId = last;
    return Add(std::make_unique<TORZA_AutoFill>(last, m_bookLabels));
}

TORZA_AutoFill* TORZA_AutoFills::FindTemplateById(int autoFillId) const
{
    for (const auto& item : m_items) {
        if (item->AutoFillId() == autoFillId)
            return item.get();
    }
    return nullptr;
}

TORZA_AutoFill& TORZA_AutoFills::Add(std::unique_ptr<TORZA_AutoFill> autoFill)
{
    m_items.push_back(std::move(autoFill));
    return *m_items.back();
}

std::unique_ptr<TORZA_AutoFill> TORZA_AutoFills::Remove(const TORZA_AutoFill* autoFill)
{
    const int index = IndexOf(autoFill);
    if (index < 0)
        return nullptr;
    auto it = m_items.begin() + index;
    // Ownership passes to the caller before the erase, so the template outlives its slot. A
    // pointer not in the list yields null and leaves the list as it is.
    std::unique_ptr<TORZA_AutoFill> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

void TORZA_AutoFills::Move(int from, int to)
{
    // Indices out of range, or equal ones, leave the order unchanged.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto first = m_items.begin();
    // Rotating by one step keeps the relative order of every other template. Example with A B C D:
    // Move(1, 3) gives A C D B, and Move(3, 1) gives A D B C.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

void TORZA_AutoFills::WriteTo(TXMLItem& parent) const
{
    TXMLItem& list = parent.AddChild("AutoFills");
    list.SetAttrInt("MaxAutoFillID", m_maxAutoFillId);
    for (const auto& item : m_items) {
        const TORZA_AutoFill& a = *item;
        TXMLItem& e = list.AddChild("AutoFill");
        e.SetAttrInt("ID", a.AutoFillId());
        e.SetAttrNumber("FromDate", a.FromDate());
        e.SetAttrNumber("ToDate", a.ToDate());
        e.SetAttrNumber("DoneDate", a.DoneDate());
        e.SetAttrInt("ClassificationID", a.ClassificationId());
        e.SetAttrText("Comment", a.Comment());
        e.SetAttrText("Shop", a.Shop());
        e.SetAttrInt("CommentAs", a.CommentAs());
        // A template without account or card is written with -1, which ReadFrom finds in neither
        // list.
        e.SetAttrInt("AccountID", a.Account() ? a.Account()->AccountId() : -1);
        e.SetAttrInt("CreditCardID", a.Card() ? a.Card()->CardId() : -1);
        e.SetAttrInt("NumOfRepeats", a.NumOfRepeats());
        e.SetAttrInt("CreditShift", a.CreditShift());
        a.Rule().WriteTo(e);
        e.SetAttrAmount("Income", a.Income());
        e.SetAttrAmount("Expense", a.Expense());
        // Empty label text leaves the attribute out, and ReadFrom then keeps the template's
        // default labels.
        const std::string labels = a.Labels().IdText();
        if (!labels.empty())
            e.SetAttrText("Labels", labels);
    }
}

bool TORZA_AutoFills::ReadFrom(const TXMLItem& parent, TORZA_Accounts& accounts,
                               TORZA_CreditCards& cards, TORZA_Labels& labels, bool& dispYYYYMMDD,
                               std::vector<std::string>* repairs)
{
    const auto report = [repairs](const std::string& text) {
        if (repairs)
            repairs->push_back(text);
    };
    const TXMLItem* list = parent.FindSection("AutoFills");
    if (!list) {
        dispYYYYMMDD = false;
        return false;
    }
    // The list is cleared only after the section is found, so a book without the section keeps its
    // templates.
    m_items.clear();
    m_maxAutoFillId = list->GetAttrInt("MaxAutoFillID", 0);
    for (const TXMLItem& e : list->Children()) {
        if (!e.IsNamed("AutoFill"))
            continue;
        auto a = std::make_unique<TORZA_AutoFill>(e.GetAttrInt("ID", 0), &labels.Book());
        const std::string name = "automatic entry " + std::to_string(a->AutoFillId());
        // Only templates read earlier in this pass are searched, so the second and later copies of
        // an ID are the ones reported.
        if (FindTemplateById(a->AutoFillId()))
            report(name + " appears twice; both are kept");
        a->SetClassificationId(e.GetAttrInt("ClassificationID", -1));
        const int accountId = e.GetAttrInt("AccountID", -1);
        const int cardId = e.GetAttrInt("CreditCardID", -1);
        // The reference is taken only when the ID resolves. An ID of -1, or one no longer in the
        // list, leaves the slot null.
        if (TORZA_Account* account = accounts.FindById(accountId)) {
            account->AddRef();
            a->SetAccount(account);
        }
        if (TORZA_CreditCard* card = cards.FindById(cardId)) {
            card->AddRef();
            a->SetCard(card);
        }
        if (!a->Account() && !a->Card())
            report(name + ": unknown account " + std::to_string(accountId) + " or card " +
                   std::to_string(cardId) + "; its entries are paid from the first account");
        a->SetComment(e.GetAttrText("Comment"));
        a->SetFromDate(e.GetAttrInt("FromDate", 0));
        a->SetToDate(e.GetAttrInt("ToDate", 0));
        a->SetDoneDate(e.GetAttrInt("DoneDate", 0));
        a->SetNumOfRepeats(e.GetAttrInt("NumOfRepeats", 0));
        Amount income = 0;
        Amount expense = 0;
        ReadAmounts(e, income, expense);
        a->SetIncome(income);
        a->SetExpense(expense);
        a->Rule().ReadFromParent(e);
        // A missing Shop gets the default shop, while an empty one stays empty. CommentAs and
        // CreditShift keep the constructor defaults when they are absent.
        a->SetShop(e.HasAttr("Shop") ? e.GetAttrText("Shop") : std::string(TORZA_AutoFill::kDefaultShop));
        if (e.HasAttr("CommentAs"))
            a->SetCommentAs(e.GetAttrInt("CommentAs", a->CommentAs()));
        if (e.HasAttr("CreditShift"))
            a->SetCreditShift(e.GetAttrInt("CreditShift", a->CreditShift()));
        // Every template read gets the flag as it was passed in. It is cleared only after the
        // loop, so all of them see the same value.
        a->SetDispYYYYMMDD(dispYYYYMMDD);
        if (e.HasAttr("Labels"))
            a->SetLabels(labels.FromIdText(e.GetAttrText("Labels")));
        m_items.push_back(std::move(a));
    }
    // The flag is also cleared when the section is missing, so the old book-wide option never
    // outlives a single read.
    dispYYYYMMDD = false;
    return true;
}

// ---- TORZA_AutoFillModifyList --------------------------------------------

TORZA_AutoFillModify* TORZA_AutoFillModifyList::FindModification(int autoFillId, double date)
{
    for (TORZA_AutoFillModify& m : m_items) {
        if (m.autoFillId == autoFillId && m.date == date)
            return &m;
    }
    return nullptr;
}

bool TORZA_AutoFillModifyList::SetModification(int autoFillId, double date, Amount income,
                                               Amount expense)
{
    // An existing override for the same ID and the exact same date is updated in place.
    TORZA_AutoFillModify* m = FindModification(autoFillId, date);
    if (!m) {
        TORZA_AutoFillModify added;
        added.autoFillId = autoFillId;
        added.date = date;
        m_items.push_back(added);
        // The pointer to the last element stays valid until the vector changes again, and only the
        // erase below changes it.
        m = &m_items.back();
    }
    m->income = income;
    m->expense = expense;
    const TORZA_AutoFill* a = m_templates ? m_templates->FindTemplateById(autoFillId) : nullptr;
    // The override is kept only when it changes something. With no template list, an unknown ID,
    // or amounts equal to the template's, the override just set is erased again.
    if (a && (a->Income() != income || a->Expense() != expense))
        return true;
    std::erase_if(m_items, [m](const TORZA_AutoFillModify& item) { return &item == m; });
    return false;
}

bool TORZA_AutoFillModifyList::ReadFrom(const TXMLItem& parent)
{
    const TXMLItem* list = parent.FindSection("AutoFillModifyList");
    if (!list)
        return false;
    // Every child is read whatever its name. Missing attributes give ID -1 and date 0.
    m_items.clear();
    for (const TXMLItem& e : list->Children()) {
        TORZA_AutoFillModify m;
        m.autoFillId = e.GetAttrInt("AutoFillID", -1);
        m.date = e.GetAttrInt("DATE", 0);
        ReadAmounts(e, m.income, m.expense);
        m_items.push_back(m);
    }
    return true;
}

} // namespace orza
