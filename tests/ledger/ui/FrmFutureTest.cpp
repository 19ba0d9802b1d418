// The future entries window on the offscreen platform: the list with a
// card payment, the filter buttons, typing a new amount into an automatic
// entry (and a refused one), keys refused outside those cells, and the
// payment detail closing after its only purchase is postponed.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "ledger/FutureEntries.h"
#include "ledger/ui/FrmFuture.h"
#include "support/TestBook.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace orza;

namespace {

// Every date in this file falls in 2024, so D(3, 15) is the day count for 15 March 2024.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// The fixture's book starts on 15 March and has a bank account, a card drawn on that bank, and the
// months March to May. It holds three entries: an automatic one on 16 March, a card purchase on 1
// March, and a payment from the bank on 10 April that settles the card. The purchase and the
// payment carry the same settlement id, 7, and the detail test expects the purchase to be listed
// under that payment.
struct Fixture : test::TestBook {
    TORZA_Account* bank = nullptr;
    TORZA_CreditCard* card = nullptr;
    TORZA_Item* automatic = nullptr;
    TORZA_Item* payment = nullptr;
    TORZA_Item* purchase = nullptr;

    Fixture() : TestBook(D(3, 15))
    {
        bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        card = &book->CreditCards().AddNew("カード", bank);
        for (int month : {3, 4, 5})
            book->GetMonth({2024, month}, true);
        automatic = AddEntry(D(3, 16), "", "電気代", 4000 * kAmountScale);
        automatic->SetAutoFillId(2);
        purchase = AddEntry(D(3, 1), "", "買い物", 1000 * kAmountScale);
        // The purchase is taken off every account and put on the card, so it is counted as a card
        // purchase and not as cash spent.
        purchase->SetAccount(nullptr);
        purchase->SetCard(card);
        purchase->SetPurchaseId(1);
        purchase->SetSettlementId(7);
        payment = AddEntry(D(4, 10), "カード", "引き落とし", 1000 * kAmountScale, -1, bank);
        payment->SetSettleCard(card);
        payment->SetSettlementId(7);
        // The flag is cleared after setup, so a later Changed() check only sees edits made through
        // the window.
        book->SetChanged(false);
    }

    // A cell with no item gives an empty string, so a wrong layout fails the comparison instead of
    // dereferencing null.
    QString Cell(const TfrmFuture& window, int row, int column) const
    {
        const QTableWidgetItem* item = window.Grid()->item(row, column);
        return item ? item->text() : QString();
    }
};

} // namespace

class FrmFutureTest : public QObject {
    Q_OBJECT

private slots:
    void listFiltersAndAmounts()
    {
        Fixture f;
        // With no payment given, the window opens as the list of future entries. Its horizon
        // defaults to 1 May, and its five rows include the payment, the purchase and the
        // cash-account total line.
        TfrmFuture window(*f.book, nullptr, &f.prompts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("今後の入金・支払い予定"));
        QCOMPARE(window.Horizon()->date(), QDate(2024, 5, 1));
        QCOMPARE(window.Grid()->rowCount(), 5);
        QCOMPARE(f.Cell(window, 1, 2), QStringLiteral("引き落とし"));
        QCOMPARE(f.Cell(window, 2, 2), QStringLiteral("買い物"));
        QCOMPARE(f.Cell(window, 3, 2), QStringLiteral("口座（現金）の合計"));

        // The auto-only filter leaves two rows. The credit-only button unchecks auto-only, so the
        // two filters exclude each other. Clicking credit-only a second time turns it off and
        // restores all five rows.
        QTest::mouseClick(window.AutoOnlyButton(), Qt::LeftButton);
        QCOMPARE(window.Grid()->rowCount(), 2);
        QTest::mouseClick(window.CreditOnlyButton(), Qt::LeftButton);
        QVERIFY(!window.AutoOnlyButton()->isChecked());
        QCOMPARE(f.Cell(window, 0, 2), QStringLiteral("引き落とし"));
        QTest::mouseClick(window.CreditOnlyButton(), Qt::LeftButton);
        QCOMPARE(window.Grid()->rowCount(), 5);

        // A digit on the automatic entry's expense opens the editor.
        window.Grid()->setFocus();
        // Row 0 is the automatic entry and column 4 is its expense. The digit 1 opens the editor
        // already holding "1", and typing "500" makes 1500.
        window.Grid()->setCurrentCell(0, 4);
        QTest::keyClick(window.Grid(), Qt::Key_1);
        auto* editor = window.Grid()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("500"));
        // The item view commits a finished edit from the event loop.
        QTest::keyClick(editor, Qt::Key_Return);
        // The typed 1500 becomes the expense in scaled units, the income stays 0, and the book is
        // marked changed.
        QTRY_COMPARE(f.automatic->ExpenseAmount(), 1500 * kAmountScale);
        QCOMPARE(f.automatic->IncomeAmount(), 0);
        QVERIFY(f.book->Changed());

        // Past the range: refused with a message; the amount stays.
        window.CommitAmount(0, 4, QStringLiteral("99999999999999999999"));
        QCOMPARE(f.prompts.texts().back(), std::string(kFutureAmountTooLarge));
        QCOMPARE(f.automatic->ExpenseAmount(), 1500 * kAmountScale);

        // Keys on cells that cannot be edited are refused.
        window.Grid()->setCurrentCell(1, 4);
        // Row 1 is the card payment, not an automatic entry, so the key only brings up
        // kOnlyAutoAmounts.
        QTest::keyClick(window.Grid(), Qt::Key_5);
        QCOMPARE(f.prompts.texts().back(), std::string(kOnlyAutoAmounts));
    }

    void paymentDetailClosesAfterItsOnlyPurchaseIsPostponed()
    {
        Fixture f;
        // Passing the payment opens its detail. That view has its own title, hides the horizon and
        // shows two rows.
        TfrmFuture window(*f.book, f.payment, &f.prompts, nullptr);
        int changes = 0;
        window.OnBookChanged = [&] { ++changes; };
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("クレジットカード引き落とし明細"));
        QVERIFY(!window.Horizon()->isVisible());
        QCOMPARE(window.Grid()->rowCount(), 2);
        window.Grid()->setCurrentCell(0, 0);
        // Postponing is enabled on row 1, the purchase, and not on row 0.
        QVERIFY(!window.PostponeButton()->isEnabled());
        window.Grid()->setCurrentCell(1, 0);
        QVERIFY(window.PostponeButton()->isEnabled());
        QVERIFY(!window.UndoPostponeButton()->isEnabled());
        // Postponing gives no prompt, shifts the purchase by some months and reports one book
        // change. The window then closes, because its payment no longer has a purchase to show.
        window.Postpone(false);
        QVERIFY(f.prompts.texts().empty());
        QVERIFY(f.purchase->ShiftMonths() != 0);
        QCOMPARE(changes, 1);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(FrmFutureTest)
#include "FrmFutureTest.moc"
