#pragma once
// A small book with every kind of posting the journal export writes: income,
// expenses, a transfer between accounts, a receipt, labels, a card purchase
// with its settlement, a revolving purchase with a repayment that carries a
// fee, a dollar account with amounts in cents and below, and names holding
// the journal's separators. Entries go straight into their months so that
// each has exactly the card fields it is made with.

#include "support/TestBook.h"

#include "core/OrzaBalances.h"

#include <memory>
#include <string>

namespace orza::test {

struct JournalTestBook {
    JournalTestBook() : tb(MonthDayCount(2024, 3, 31), "仕訳帳") { Build(); }

    TORZA_Item& Add(int month, int day, const std::string& shop, const std::string& content,
                    Amount income, Amount expense, int classification, TORZA_Account* account)
    {
        auto item = std::make_unique<TORZA_Item>(&tb.currencies);
        item->SetDate(MonthDayCount(2024, month, day));
        item->SetShop(shop);
        item->SetContent(content);
        item->SetIncomeAmount(income);
        item->SetExpenseAmount(expense);
        item->SetClassificationId(classification);
        item->SetAccount(account);
        return *tb.book->GetMonth({2024, month}, true)->Append(std::move(item));
    }

    void Build()
    {
        TORZA_Book& book = *tb.book;
        cash = book.Accounts().First();
        bank = &book.Accounts().AddNew("銀行: 本店", cash->AccountCurrency());
        dollars = &book.Accounts().AddNew("米ドル", tb.currencies.FindByCode("USD"));
        card = &book.CreditCards().AddNew("Visa;1", bank);
        TORZA_Classifications& tree = book.Classifications();
        TORZA_Classification& salary = tree.FindOrCreatePath("給与");
        salary.SetIsIncome(true);
        const int food = tree.FindOrCreatePath("食費/外食").Id();
        TORZA_Classification& out = tree.FindOrCreatePath("移動/出");
        TORZA_Classification& in = tree.FindOrCreatePath("移動/入");
        out.SetAnalysisTarget(false);
        in.SetAnalysisTarget(false);
        TORZA_Label* trip = book.Labels().Obtain("旅行");
        TORZA_Label* odd = book.Labels().Obtain("a,b");
        const Amount yen = kAmountScale;

        // February.
        Add(2, 1, "会社", "給与", 300000 * yen, 0, salary.Id(), bank);
        Add(2, 3, "駅", "切符", 0, 1234 * yen, food, cash).Labels().Add(trip);
        Add(2, 4, "", "引き出し", 0, 10000 * yen, out.Id(), bank);
        Add(2, 4, "", "引き出し", 10000 * yen, 0, in.Id(), cash);
        Add(2, 5, "(NY)", "利息", 12345, 0, -1, dollars); // 1.2345 dollars
        Add(2, 6, "Shop", "fee", 0, 12340, -1, dollars);  // 1.234 dollars
        TORZA_Item& purchase = Add(2, 10, "家電店", "電子レンジ", 0, 5000 * yen, food, nullptr);
        purchase.SetCard(card);
        purchase.SetPurchaseId(1);
        purchase.SetSettlementId(1);
        TORZA_Item& revolving = Add(2, 12, "旅行社", "ツアー", 0, 20000 * yen, food, nullptr);
        revolving.SetCard(card);
        revolving.SetPurchaseId(2);
        revolving.SetSettlementId(kRevolvingSettlementId);
        revolving.SetRevolving(true);

        // March: a receipt, the card's settlement and a revolving repayment.
        Add(3, 2, "スーパー", "牛乳", 0, 200 * yen, food, cash).Labels().Add(odd);
        Add(3, 2, "スーパー", "パン: 2個", 0, 300 * yen, -1, cash);
        TORZA_Item& settlement = Add(3, 27, "Visa;1", "カード引き落とし", 0, 5000 * yen, -1, bank);
        settlement.SetSettleCard(card);
        settlement.SetSettlementId(1);
        TORZA_Item& repayment = Add(3, 28, "Visa;1", "リボ自動返済", 0, 10500 * yen, -1, bank);
        repayment.SetSettleCard(card);
        repayment.SetSettlementId(kRevolvingSettlementId);
        repayment.SetRevolvingAutoPay(true);
        repayment.SetHandlingFee(500 * yen);

        for (int month : {2, 3}) {
            TORZA_Month& m = *book.GetMonth({2024, month});
            book.Regroup(m);
            m.SetModified(true);
            m.SetBalancesStale(true);
        }
        book.RecalcMonth({2024, 2});
        book.RecalcMonth({2024, 3});
        book.MarkChanged();
    }

    TestBook tb;
    TORZA_Account* cash = nullptr;
    TORZA_Account* bank = nullptr;
    TORZA_Account* dollars = nullptr;
    TORZA_CreditCard* card = nullptr;
};

} // namespace orza::test
