// The accounts page and the balance dialogs on the offscreen platform:
// adding, refusing and deleting accounts through the buttons, the balance
// grid following the options, a currency chosen in the grid, and the
// adjustment dialog writing its entry from the counted breakdown.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "ledger/AccountsPage.h"
#include "ledger/BalanceAdjustment.h"
#include "ledger/ui/AccountsPanel.h"
#include "ledger/ui/FrmAdjustBalance.h"
#include "ledger/ui/FrmBalanceUnmatch.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestBook.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace orza;

namespace {

double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// Grid cells hold mini HTML, which is stripped to plain text for comparison.
QString CellText(HtmlGrid* grid, int row, int column)
{
    return QString::fromStdString(
        MiniHtmlPlainText(grid->model()->index(row, column).data().toString().toStdString()));
}

// The fixture's book has one 1,200 expense on 2 March in the cash account. The changed flag is
// cleared after it, so only the panel's edits set it, and refreshed counts the OnAccountsChanged
// callbacks.
struct Fixture : test::TestBook {
    AccountsPanel panel;
    int refreshed = 0;

    Fixture() : TestBook(D(3, 15))
    {
        book->SetCurrentMonth({2024, 3});
        AddEntry(D(3, 2), "", "", 1200 * kAmountScale);
        book->SetChanged(false);
        panel.OnAccountsChanged = [this] { ++refreshed; };
        panel.SetBook(book.get(), &prompts, nullptr);
        panel.resize(900, 500);
        panel.show();
    }
};

} // namespace

class AccountsPanelTest : public QObject {
    Q_OBJECT

private slots:
    void addingRefusingAndDeletingThroughTheButtons()
    {
        Fixture f;
        QCOMPARE(f.panel.AccountList()->count(), 1);
        QVERIFY(!f.panel.DeleteButton()->isEnabled() || f.panel.SelectedAccount() == 0);

        f.panel.NameField()->setText(QStringLiteral("銀行"));
        QVERIFY(f.panel.AddButton()->isEnabled());
        // The Yes answer is queued for the dialog that the Add click brings up.
        f.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(f.panel.AddButton(), Qt::LeftButton);
        QCOMPARE(f.panel.AccountList()->count(), 2);
        QCOMPARE(f.panel.SelectedAccount(), 1);
        // After adding, the new account is selected and the name field is cleared, which disables
        // Add again.
        QVERIFY(f.panel.NameField()->text().isEmpty());
        QVERIFY(!f.panel.AddButton()->isEnabled());
        QVERIFY(f.panel.ToggleButton()->isEnabled());
        QVERIFY(!f.panel.UpButton()->isEnabled());
        QCOMPARE(f.refreshed, 1);
        QVERIFY(f.book->Changed());

        // The cash account stays.
        f.panel.SelectAccount(0);
        // Toggle stays disabled for the cash account.
        QVERIFY(!f.panel.ToggleButton()->isEnabled());
        QTest::mouseClick(f.panel.DeleteButton(), Qt::LeftButton);
        QCOMPARE(f.prompts.texts().back(), std::string("現金は必須の口座なので削除できません"));

        // An account in use stays too.
        f.AddEntry(D(3, 3), "", "", 100 * kAmountScale, -1, &f.book->Accounts()[1]);
        f.panel.SelectAccount(1);
        QTest::mouseClick(f.panel.DeleteButton(), Qt::LeftButton);
        QVERIFY(f.prompts.texts().back().ends_with("ので削除できません。"));
        QCOMPARE(f.panel.AccountList()->count(), 2);

        // The balance grid: two accounts and the yen total.
        HtmlGrid* grid = f.panel.BalanceGrid();
        // The model has no header row: row 0 is cash, row 1 the bank and row 2 the yen total.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(CellText(grid, 1, 1), QStringLiteral("銀行"));
        QVERIFY(CellText(grid, 2, 1).contains(QStringLiteral("合計(JPY):")));
    }

    void optionsAndTheCurrencyCell()
    {
        Fixture f;
        f.book->Accounts().AddNew("ドル", f.book->DefaultCurrency());
        // The account was added behind the panel's back, so Refresh is needed before the grid
        // shows it.
        f.panel.Refresh();
        QVERIFY(f.panel.ClosingDayMonth()->isChecked());
        // The click lands 6 pixels from the left edge, on the box of the check box, and turns
        // BalanceAbsMonth on.
        QTest::mouseClick(f.panel.AbsMonth(), Qt::LeftButton, {}, QPoint(6, f.panel.AbsMonth()->height() / 2));
        QVERIFY(f.book->Options().BalanceAbsMonth);
        f.panel.IncludeFuture()->setChecked(true);
        QVERIFY(f.book->Options().BalanceIncludeFuture);
        // With the whole calendar month selected, the caption spans 1 to 31 March.
        QVERIFY(f.panel.Caption()->text().contains(QStringLiteral("2024/03/01(金)～2024/03/31(日)")));

        f.panel.ChooseInCell(1, 4, QStringLiteral("USD (米ドル - アメリカ合衆国)"));
        QCOMPARE(QString::fromStdString(f.book->Accounts()[1].AccountCurrency()->Code()), QStringLiteral("USD"));
        // A total row per currency.
        QCOMPARE(f.panel.BalanceGrid()->model()->rowCount(), 4);
        f.panel.ChooseInCell(1, 5, QString::fromUtf8(kStatementCheckOff));
        QVERIFY(!f.book->Accounts()[1].ShowUnmatchWarning());
        // Total rows choose nothing.
        f.panel.ChooseInCell(2, 5, QString::fromUtf8(kStatementCheckOff));
        QVERIFY(f.book->Accounts()[0].ShowUnmatchWarning());

        // The grid's popup copies it as text, the header first.
        auto* copy = f.panel.BalanceGrid()->findChild<QAction*>(QStringLiteral("pmnGridCopy"));
        QVERIFY(copy);
        copy->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6); // header, four rows and the final line break
        QVERIFY(lines[0].startsWith(QStringLiteral("No.\t口座名\t")));
        QVERIFY(lines[2].startsWith(QStringLiteral("2.\tドル\t$0.00\t")));
    }

    void adjustmentFromTheCountedBreakdown()
    {
        Fixture f;
        TORZA_Classification& unknown = f.book->Classifications().CreateAt(
            "使途不明", f.book->Classifications().FirstFreeId(), PlaceMode::LastChild, nullptr);
        // The dialog is opened for 10 March; its target date and the unset classification are
        // checked first.
        TFrmAdjustBalance dialog(*f.book, D(3, 10), &f.prompts, nullptr);
        dialog.show();
        QCOMPARE(dialog.TargetDate()->date(), QDate(2024, 3, 10));
        QCOMPARE(dialog.ClassificationLabel()->text(), QStringLiteral("*未設定*"));
        // The breakdown has 11 rows, and row 10 holds the counted total.
        QCOMPARE(dialog.Breakdown()->rowCount(), 11);

        // One 1,000 note: the book says -1,200.
        dialog.Breakdown()->setCurrentCell(3, 1);
        dialog.Breakdown()->item(3, 1)->setText(QStringLiteral("1"));
        // Worked: one note in row 3 makes the actual balance 1000, against the book's -1,200, so
        // the difference label reports a shortfall.
        QCOMPARE(dialog.ActualBalance()->text(), QStringLiteral("1000"));
        QCOMPARE(dialog.Breakdown()->item(10, 2)->text(), QStringLiteral("1,000"));
        QVERIFY(dialog.DifferenceLabel()->text().contains(QStringLiteral("不足")));

        // Without a classification, accept shows an error and the dialog stays open.
        dialog.accept();
        QCOMPARE(f.prompts.texts().back(), std::string(kNoClassificationError));
        QVERIFY(dialog.isVisible());

        // "12*" is not a valid expression, so accept refuses it and no entry is written.
        dialog.ActualBalance()->setText(QStringLiteral("12*"));
        dialog.SetClassification(unknown.Id());
        dialog.accept();
        QCOMPARE(f.prompts.texts().back(), std::string(kBadExpressionError));
        QVERIFY(!dialog.WrittenEntry());

        dialog.ActualBalance()->setText(QStringLiteral("1,000"));
        dialog.AddProcessDate()->setChecked(false);
        dialog.accept();
        QVERIFY(dialog.WrittenEntry());
        // The actual balance of 1,000 minus the book's -1,200 is 2,200, which is written as an
        // expense of -2,200.
        QCOMPARE(dialog.WrittenEntry()->ExpenseAmount(), -2200 * kAmountScale);
        QCOMPARE(dialog.WrittenEntry()->Content(), std::string("帳尻合わせ"));
        // The chosen classification is remembered in the options for the next adjustment.
        QCOMPARE(f.book->Options().BalanceAdj.ClassificationID, unknown.Id());
    }

    void mismatchDialogStopsTheWarning()
    {
        Fixture f;
        TORZA_Item* entry = f.book->GetMonth({2024, 3})->Items().front();
        // With a fee base of -1,000, the dialog's difference shows 200, matching 1,200 minus
        // 1,000.
        entry->SetFeeBase(-1000 * kAmountScale);
        bool changed = false;
        // The timer runs once ShowBalanceUnmatch's modal dialog is spinning the event loop; it
        // ticks the box and accepts the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmBalanceUnmatch*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->Difference()->text().contains(QStringLiteral("200")));
            dialog->DontShowWarning()->setChecked(true);
            dialog->accept();
        });
        // The result is true because the account's warning flag was turned off.
        changed = ShowBalanceUnmatch(*f.book, *entry, nullptr);
        QVERIFY(changed);
        QVERIFY(!f.book->Accounts()[0].ShowUnmatchWarning());
    }
};

QTEST_MAIN(AccountsPanelTest)
#include "AccountsPanelTest.moc"
