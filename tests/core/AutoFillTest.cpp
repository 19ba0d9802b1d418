/*
 * Tests the recurrence rule, the auto-fill templates and the per-date amount overrides, mainly
 * through their XML stored form. The fixture builds a small book: a cash account, a bank account
 * with ID 1, a credit card with ID 4 on that account, and the default labels. Templates are read
 * against this book, so stored IDs resolve to its objects and raise their reference counts. The
 * tests check attribute order and byte-for-byte round trips, and defaults that apply only when an
 * attribute is absent. They also check older forms of the amounts, a book-wide date option, ID
 * allocation, and when an override is kept.
 */
#include "core/OrzaAutoFill.h"

#include "core/OrzaAccount.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaEventType.h"
#include "core/OrzaLabels.h"
#include "core/OrzaXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orza {
namespace {

// Returns attribute names in stored order; the tests compare that order exactly.
std::vector<std::string> AttrNames(const TXMLItem& e)
{
    std::vector<std::string> names;
    for (const XMLAttr& attr : e.Attrs())
        names.push_back(attr.name);
    return names;
}

// ---- recurrence rule ------------------------------------------------------

TEST(EventTypeTest, StoredFormKeepsEveryFieldInItsOrder)
{
    TORZA_EventType rule;
    rule.SetMonthlyEvent(false);
    rule.SetWeeklyEvent(true);
    rule.SetDailyEvent(true);
    rule.SetTargetMonth(3);
    rule.SetTargetWeek(2);
    // Values such as TargetDay 99 and day of week 7 survive the round trip unchanged.
    rule.SetTargetDay(99);
    rule.SetTargetDayOfWeek(7);
    rule.SetShiftDirection(-1);
    rule.SetTreatSatAsHoliday(false);
    rule.SetNthDayOfWeekMode(false);

    TXMLItem parent("AutoFill");
    // WriteTo adds an element under parent and returns it, and ReadFromParent finds that element
    // again under the same parent.
    const TXMLItem& e = rule.WriteTo(parent);
    EXPECT_EQ(AttrNames(e), (std::vector<std::string>{
                                "MonthlyEvent", "WeeklyEvent", "DailyEvent", "TargetMonth",
                                "TargetWeek", "TargetDay", "TargetDayOfWeek", "ShiftDirection",
                                "TreatSatAsHoliday", "NthDayOfWeekMode"}));
    TORZA_EventType read;
    ASSERT_TRUE(read.ReadFromParent(parent));
    EXPECT_EQ(read, rule);

    read.ResetToDefault();
    // A reset rule must equal a freshly constructed one.
    EXPECT_EQ(read, TORZA_EventType());
}

TEST(EventTypeTest, MissingKeysReadAsZeroOrFalseAndAMissingElementKeepsTheRule)
{
    TXMLItem parent("AutoFill");
    // Only TargetDay is present; every other key has to fall back.
    parent.AddChild("EventType").SetAttrInt("TargetDay", 25);
    TORZA_EventType rule;
    ASSERT_TRUE(rule.ReadFromParent(parent));
    EXPECT_FALSE(rule.MonthlyEvent());
    EXPECT_FALSE(rule.TreatSatAsHoliday());
    EXPECT_FALSE(rule.NthDayOfWeekMode());
    EXPECT_EQ(rule.TargetMonth(), 0);
    EXPECT_EQ(rule.TargetDayOfWeek(), 0);
    EXPECT_EQ(rule.TargetDay(), 25);

    TORZA_EventType untouched;
    // With no EventType child, reading returns false and leaves the rule as it was.
    EXPECT_FALSE(untouched.ReadFromParent(TXMLItem("AutoFill")));
    EXPECT_EQ(untouched, TORZA_EventType());
}

// ---- templates ----------------------------------------------------------

class AutoFillTest : public ::testing::Test {
protected:
    // Cash gets ID 0 and the bank ID 1, which are the account IDs the stored templates below refer
    // to.
    AutoFillTest()
    {
        const TORZA_Currency* yen = currencies.FindByCode("JPY");
        accounts.AddCashAccount(yen);
        accounts.AddNew("銀行", yen); // ID 1
        // The card with ID 4 is tied to the bank account.
        cards.Add(std::make_unique<TORZA_CreditCard>(4, "カード", accounts.FindById(1)));
        labels.CreateDefaults(); // IDs 1 to 9
    }

    // Reads the templates of a settings element; the option starts as given.
    bool Read(const TXMLItem& settings, TORZA_AutoFills& list, bool option = false)
    {
        // m_option is passed by reference, so a test can see afterwards whether reading cleared
        // it.
        m_option = option;
        return list.ReadFrom(settings, accounts, cards, labels, m_option);
    }

    std::string WriteBytes(const TORZA_AutoFills& list) const
    {
        TXMLProject doc;
        list.WriteTo(doc.Root().AddChild("OrzaMoneyBookSettings"));
        return doc.ToBytes();
    }

    static TXMLItem& AddTemplate(TXMLItem& settings, int id)
    {
        // Once an AutoFills child exists it is reused, so every template a test adds ends up in
        // the same list.
        TXMLItem* list = settings.Children().Empty() ? &settings.AddChild("AutoFills")
                                                     : &settings.Children()[0];
        TXMLItem& e = list->AddChild("AutoFill");
        e.SetAttrInt("ID", id);
        return e;
    }

    TORZA_Currencies currencies;
    TORZA_Accounts accounts{currencies};
    TORZA_CreditCards cards;
    TORZA_Labels labels;
    bool m_option = false;
};

TEST_F(AutoFillTest, StoredFormRoundTripsByteForByteWithLabels)
{
    TORZA_AutoFills list(&labels);
    TORZA_AutoFill& rent = list.NewTemplate();
    rent.SetFromDate(39083);
    rent.SetToDate(40178);
    rent.SetDoneDate(39113);
    rent.SetClassificationId(205);
    rent.SetComment("家賃");
    rent.SetShop("大家さん");
    // CommentAs holds bit flags, and two of them are combined here.
    rent.SetCommentAs(TORZA_AutoFill::kCommentAsNextMonth | TORZA_AutoFill::kCommentAsSameMonth);
    rent.SetAccount(accounts.FindById(1));
    rent.SetNumOfRepeats(12);
    rent.SetExpense(85000 * kAmountScale);
    rent.Rule().SetTargetDay(27);
    rent.Rule().SetShiftDirection(-1);
    rent.Labels().Add(labels.FindById(5));
    rent.Labels().Add(labels.FindById(2));
    TORZA_AutoFill& phone = list.NewTemplate();
    phone.SetCard(cards.FindById(4));
    phone.SetCreditShift(1);
    // The added 5000 is a fractional part: with the scale of 10000 shown by a later test reading
    // 120.25 as 1202500, this is 1234.5.
    phone.SetIncome(1234 * kAmountScale + 5000);
    // NewTemplate numbers from 1, so two templates leave the counter at 2.
    EXPECT_EQ(list.MaxAutoFillId(), 2);

    const std::string bytes = WriteBytes(list);
    TXMLProject doc;
    doc.LoadFromBytes(bytes);
    ASSERT_NE(doc.Top(), nullptr);
    TORZA_AutoFills read(&labels);
    ASSERT_TRUE(Read(*doc.Top(), read));
    // Writing what was read must give the same bytes, which covers attribute order and number
    // formatting.
    EXPECT_EQ(WriteBytes(read), bytes);

    ASSERT_EQ(read.Count(), 2);
    const TORZA_AutoFill& a = read[0];
    EXPECT_EQ(a.AutoFillId(), 1);
    EXPECT_EQ(a.Comment(), "家賃");
    EXPECT_EQ(a.Shop(), "大家さん");
    EXPECT_EQ(a.Account(), accounts.FindById(1));
    EXPECT_EQ(a.Card(), nullptr);
    EXPECT_EQ(a.Expense(), 85000 * kAmountScale);
    EXPECT_EQ(a.Rule(), rent.Rule());
    ASSERT_EQ(a.Labels().Count(), 2);
    EXPECT_EQ(a.Labels()[0], labels.FindById(5));
    EXPECT_EQ(a.Labels()[1], labels.FindById(2));
    EXPECT_EQ(read[1].Card(), cards.FindById(4));
    // The card template has no account of its own.
    EXPECT_EQ(read[1].Account(), nullptr);
    EXPECT_EQ(read[1].CreditShift(), 1);
    EXPECT_EQ(read.MaxAutoFillId(), 2);

    const TXMLItem* stored = doc.FindElement("AutoFill");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(AttrNames(*stored),
              (std::vector<std::string>{"ID", "FromDate", "ToDate", "DoneDate", "ClassificationID",
                                        "Comment", "Shop", "CommentAs", "AccountID", "CreditCardID",
                                        "NumOfRepeats", "CreditShift", "Income", "Expense",
                                        "Labels"}));
    // A template without labels writes no "Labels".
    EXPECT_FALSE(doc.Top()->Children()[0].Children()[1].HasAttr("Labels"));
}

TEST_F(AutoFillTest, ShopCommentAsAndCreditShiftDefaultOnlyWhenAbsent)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    AddTemplate(settings, 1);
    TXMLItem& emptyShop = AddTemplate(settings, 2);
    emptyShop.SetAttrText("Shop", "");
    emptyShop.SetAttrInt("CommentAs", 0);
    emptyShop.SetAttrInt("CreditShift", 2);

    TORZA_AutoFills list(&labels);
    ASSERT_TRUE(Read(settings, list));
    ASSERT_EQ(list.Count(), 2);
    // An absent Shop gives the default text, an absent CommentAs gives 4, an absent CreditShift
    // gives 0 and an absent classification gives -1.
    EXPECT_EQ(list[0].Shop(), "自動記入");
    EXPECT_EQ(list[0].CommentAs(), 4);
    EXPECT_EQ(list[0].CreditShift(), 0);
    EXPECT_EQ(list[0].ClassificationId(), -1);
    EXPECT_EQ(list[0].Rule(), TORZA_EventType());
    // Present values are kept even when they are empty or zero.
    EXPECT_EQ(list[1].Shop(), "");
    EXPECT_EQ(list[1].CommentAs(), 0);
    EXPECT_EQ(list[1].CreditShift(), 2);
}

TEST_F(AutoFillTest, ReferencesResolveAgainstTheBookAndCountTheirUse)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& known = AddTemplate(settings, 1);
    known.SetAttrInt("AccountID", 1);
    // -1 reads as no card, so this template resolves only to its account.
    known.SetAttrInt("CreditCardID", -1);
    // The label IDs are comma-separated. 77 is unknown, 3 appears twice and 8 is marked deleted
    // below.
    known.SetAttrText("Labels", "3,77,3,8");
    TXMLItem& unknown = AddTemplate(settings, 2);
    unknown.SetAttrInt("AccountID", 9);
    unknown.SetAttrInt("CreditCardID", 4);
    labels.FindById(8)->SetDeleted(true);

    TORZA_AutoFills list(&labels);
    ASSERT_TRUE(Read(settings, list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Account(), accounts.FindById(1));
    EXPECT_EQ(list[0].Card(), nullptr);
    // Unknown, repeated and deleted label IDs are dropped.
    ASSERT_EQ(list[0].Labels().Count(), 1);
    EXPECT_EQ(list[0].Labels()[0], labels.FindById(3));
    EXPECT_EQ(list[1].Account(), nullptr);
    EXPECT_EQ(list[1].Card(), cards.FindById(4));
    // Each resolved reference adds one to the referenced object's count; the unknown account 9
    // adds nothing.
    EXPECT_EQ(accounts.FindById(1)->RefCount(), 1);
    EXPECT_EQ(accounts.FindById(0)->RefCount(), 0);
    EXPECT_EQ(cards.FindById(4)->RefCount(), 1);
}

TEST_F(AutoFillTest, AmountsComeFromTheOlderChildElementBeforeTheAttributes)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& old = AddTemplate(settings, 1);
    // The Expense attribute 999 is ignored because an Amount child is present.
    old.SetAttr("Expense", "999");
    TXMLItem& amount = old.AddChild("Amount");
    TXMLItem& yen = amount.AddChild("CR");
    yen.SetAttr("CD", "392");
    yen.SetAttr("EX", "1");
    // The expected amounts come from this last CR, which has no CD: EX 3000 and IN 0.5. The CD 392
    // entry with EX 1 leaves no trace.
    TXMLItem& plain = amount.AddChild("CR");
    plain.SetAttr("EX", "3000");
    plain.SetAttr("IN", "0.5");
    TXMLItem& current = AddTemplate(settings, 2);
    current.SetAttr("Income", "120.25");

    TORZA_AutoFills list(&labels);
    ASSERT_TRUE(Read(settings, list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Expense(), 3000 * kAmountScale);
    EXPECT_EQ(list[0].Income(), 5000);
    // 120.25 at a scale of 10000 gives 1202500.
    EXPECT_EQ(list[1].Income(), 1202500);
    EXPECT_EQ(list[1].Expense(), 0);
}

TEST_F(AutoFillTest, OldBookWideDateOptionIsHandedToEveryTemplateAndCleared)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    AddTemplate(settings, 1);
    AddTemplate(settings, 2);

    TORZA_AutoFills list(&labels);
    // A true option is copied into every template's DispYYYYMMDD, and the caller's variable is
    // then reset to false.
    ASSERT_TRUE(Read(settings, list, true));
    EXPECT_FALSE(m_option);
    EXPECT_TRUE(list[0].DispYYYYMMDD());
    EXPECT_TRUE(list[1].DispYYYYMMDD());

    // Reading into the same list again with the option off gives templates without the flag.
    ASSERT_TRUE(Read(settings, list, false));
    EXPECT_FALSE(list[0].DispYYYYMMDD());
}

TEST_F(AutoFillTest, NewTemplateNeverReusesTheIdOfATemplateInTheList)
{
    TORZA_AutoFills list(&labels);
    list.SetMaxAutoFillId(10);
    // The next ID is one past the counter, and the counter moves up to it.
    EXPECT_EQ(list.NewTemplate().AutoFillId(), 11);
    EXPECT_EQ(list.MaxAutoFillId(), 11);

    // A damaged file whose counter lags behind its templates.
    TXMLItem settings("OrzaMoneyBookSettings");
    AddTemplate(settings, 3);
    AddTemplate(settings, 8);
    // The counter on the AutoFills element is set lower than the template ID 8.
    settings.Children()[0].SetAttrInt("MaxAutoFillID", 5);
    ASSERT_TRUE(Read(settings, list));
    // The stored counter is taken as it is. NewTemplate still steps past the highest ID in the
    // list, which gives 9.
    EXPECT_EQ(list.MaxAutoFillId(), 5);
    EXPECT_EQ(list.NewTemplate().AutoFillId(), 9);
    // The new template is appended as the third entry.
    EXPECT_EQ(list.FindTemplateById(9), &list[2]);
    // No template has ID 5, even though 5 equals the counter.
    EXPECT_EQ(list.FindTemplateById(5), nullptr);
}

// ---- amount overrides of older books ---------------------------------------

TEST_F(AutoFillTest, OverridesReadFromBothAmountForms)
{
    TXMLItem settings("OrzaMoneyBookSettings");
    TXMLItem& list = settings.AddChild("AutoFillModifyList");
    TXMLItem& old = list.AddChild("AutoFillModify");
    old.SetAttrInt("AutoFillID", 3);
    old.SetAttrInt("DATE", 39100);
    // This is the older form, with the amount in an Amount/CR child: EX 4500 gives an expense of
    // 4500 units.
    old.AddChild("Amount").AddChild("CR").SetAttr("EX", "4500");
    TXMLItem& current = list.AddChild("AutoFillModify");
    current.SetAttrInt("AutoFillID", 4);
    current.SetAttrInt("DATE", 39131);
    // This is the newer form, with the amount as a plain attribute.
    current.SetAttr("Income", "100");

    TORZA_AutoFillModifyList mods;
    ASSERT_TRUE(mods.ReadFrom(settings));
    ASSERT_EQ(mods.Count(), 2);
    // A lookup needs both the template ID and the date, and a different date finds nothing.
    const TORZA_AutoFillModify* m = mods.FindModification(3, 39100);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->expense, 4500 * kAmountScale);
    EXPECT_EQ(m->income, 0);
    // An override that has just been read is not marked as applied.
    EXPECT_FALSE(m->applied);
    EXPECT_EQ(mods.FindModification(4, 39131)->income, 100 * kAmountScale);
    EXPECT_EQ(mods.FindModification(3, 39131), nullptr);
}

TEST_F(AutoFillTest, OverrideStaysOnlyWhenItDiffersFromAnExistingTemplate)
{
    TORZA_AutoFills templates(&labels);
    TORZA_AutoFill& t = templates.NewTemplate();
    t.SetExpense(5000 * kAmountScale);
    // The list is given the templates so it can compare each override with its template's amounts.
    TORZA_AutoFillModifyList mods(&templates);

    // The call returns true when the override is kept, here because 6000 differs from the
    // template's 5000.
    EXPECT_TRUE(mods.SetModification(t.AutoFillId(), 39100, 0, 6000 * kAmountScale));
    EXPECT_EQ(mods.Count(), 1);
    // Back to the template's own amounts: the override goes away.
    EXPECT_FALSE(mods.SetModification(t.AutoFillId(), 39100, 0, 5000 * kAmountScale));
    EXPECT_EQ(mods.Count(), 0);
    // Template 99 does not exist, so the call returns false and nothing is stored.
    EXPECT_FALSE(mods.SetModification(99, 39100, 0, 1));
    EXPECT_EQ(mods.Count(), 0);
}

} // namespace
} // namespace orza
