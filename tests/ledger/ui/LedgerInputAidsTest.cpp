// The input aids reached from the ledger grid of the main window: the
// classification chooser by its shortcut digits, the calculator on an
// amount, the transfer dialog on Ctrl+T and labels from the Edit menu.

#include "ledger/ui/LedgerWindowFixture.h"

#include "core/OrzaClassification.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "ledger/ui/FrmCalc.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

using namespace orza;
using namespace orza::test;

class LedgerInputAidsTest : public QObject {
    Q_OBJECT

private slots:
    void classificationByShortcutDigits()
    {
        Fixture f;
        auto* page = f.window->findChild<ClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page);
        f.Grid()->SetCurrentCell(0, kColClassification);
        // The digit opens the chooser and picks the second top-level item,
        // whose first sub-item Enter takes.
        f.Key(Qt::Key_2);
        QVERIFY(page->ChooserShown());
        const TORZA_Classification* picked = page->Selected();
        QVERIFY(picked);
        QTest::keyClick(page->Tree(), Qt::Key_Return);
        QVERIFY(!page->ChooserShown());
        const TORZA_Item* entry = f.window->LedgerView()->Rows().Entry(0);
        QVERIFY(entry);
        QCOMPARE(entry->ClassificationId(), picked->Id());
        QCOMPARE(f.Cell(0, kColClassification), QString::fromStdString(picked->Name()));
        // An entry on the cash account goes on to its account cell.
        QCOMPARE(f.Grid()->CurrentColumn(), kColAccount);
        QCOMPARE(f.Grid()->CurrentRow(), 0);
    }

    void floatingChooserLeavesWhenTheRowsOrTheMonthChange()
    {
        Fixture f;
        auto* page = f.window->findChild<ClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page);
        const TORZA_Item* breakfast = f.window->LedgerView()->Rows().Entry(0);
        QVERIFY(breakfast);
        const int classification = breakfast->ClassificationId();
        f.Grid()->SetCurrentCell(1, kColDate);
        f.Type(QStringLiteral("10")); // something to undo

        // An undo while the chooser floats: its rows are gone.
        f.Grid()->SetCurrentCell(0, kColClassification);
        f.Key(Qt::Key_2);
        QVERIFY(page->ChooserShown());
        f.window->Action("mnUndo")->trigger();
        QVERIFY(!page->ChooserShown());
        QCOMPARE(f.Entries().size(), std::size_t{1});

        // Another month: the chooser goes, and nothing lands anywhere.
        f.Grid()->SetCurrentCell(0, kColClassification);
        f.Key(Qt::Key_2);
        QVERIFY(page->ChooserShown());
        f.window->Action("menuNextMonth")->trigger();
        QVERIFY(!page->ChooserShown());
        QTest::keyClick(page->Tree(), Qt::Key_Return);
        QCOMPARE(f.book->GetMonth({2024, 3})->Items().front()->ClassificationId(), classification);
    }

    void doubleClickOnTheClassificationOpensTheChooser()
    {
        Fixture f;
        auto* page = f.window->findChild<ClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page);
        const QRect cell = f.Grid()->visualRect(f.Grid()->model()->index(0, kColClassification));
        // A double click is a click and then the second press.
        QTest::mouseClick(f.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(f.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(page->ChooserShown());
        QTest::keyClick(page->Tree(), Qt::Key_Escape);
    }

    void deleteAndInsertReachTheClassificationTree()
    {
        Fixture f;
        f.window->ShowPage(MainPage::Classification);
        auto* page = f.window->findChild<ClassificationPage*>(QStringLiteral("tabDiv"));
        QVERIFY(page);
        page->Tree()->setFocus();
        page->Tree()->setCurrentItem(page->Tree()->topLevelItem(0));
        f.prompts.clear();
        QTest::keyClick(page->Tree(), Qt::Key_Insert); // the new classification's name is asked
        QVERIFY(!f.prompts.asked().empty());
        QCOMPARE(f.prompts.asked().front().kind, std::string("input"));
        f.prompts.clear();
        f.prompts.AnswerDialog(Mr::No);
        QTest::keyClick(page->Tree(), Qt::Key_Delete); // the deletion is asked about
        QVERIFY(!f.prompts.asked().empty());
        QCOMPARE(f.Entries().size(), std::size_t{1}); // the ledger's rows are untouched
    }

    void calculatorOnAnAmount()
    {
        Fixture f;
        f.Grid()->SetCurrentCell(0, kColExpense);
        f.Key(Qt::Key_Return);
        auto* calculator = f.window->findChild<TfrmCalc*>();
        QVERIFY(calculator && calculator->isVisible());
        QCOMPARE(calculator->Value(), 500.0);
        // Enter gives the result, a second Enter takes it into the cell.
        QTest::keyClicks(calculator, QStringLiteral("*3"));
        QTest::keyClick(calculator, Qt::Key_Return);
        QTest::keyClick(calculator, Qt::Key_Return);
        QCOMPARE(f.Entries().at(0).expense, Amount{1500});
        QCOMPARE(f.Cell(0, kColExpense), QStringLiteral("1,500"));
        // One undo step, like a typed amount.
        f.Grid()->setFocus();
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().at(0).expense, Amount{500});
    }

    void transferByCtrlTAndItsUndo()
    {
        Fixture f;
        f.book->Accounts().AddNew("銀行", f.book->Accounts().First()->AccountCurrency());
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog && dialog->objectName() == QStringLiteral("frmMoveMoney"));
            auto* destination = dialog->findChild<QComboBox*>(QStringLiteral("cmbDestination"));
            QVERIFY(destination);
            destination->setCurrentIndex(destination->findText(QStringLiteral("銀行")));
            auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("edtAmount"));
            QVERIFY(amount);
            amount->setText(QStringLiteral("3000"));
            // Enter in the amount field is OK.
            QTest::keyClick(amount, Qt::Key_Return);
        });
        f.Key(Qt::Key_T, Qt::ControlModifier);
        // Written on today, the blank row's proposed date, as a pair.
        const std::vector<Entry> written{
            {D(2024, 3, 2), "", "朝食", 500},
            {D(2024, 3, 15), "", "口座移動（出）", 3000},
            {D(2024, 3, 15), "", "口座移動（入）", 0},
        };
        QCOMPARE(f.Entries(), written);
        QCOMPARE(f.Cell(f.Grid()->CurrentRow(), kColContent), QStringLiteral("口座移動（入）"));
        f.Grid()->setFocus();
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Entries().size(), std::size_t{1});
    }

    void labelFromTheEditMenuShowsAsALink()
    {
        Fixture f;
        f.Grid()->SetCurrentCell(0, kColContent);
        f.prompts.AnswerText(std::string("旅行"));
        f.window->Action("mnAddNewTags")->trigger();
        const TORZA_Item* entry = f.window->LedgerView()->Rows().Entry(0);
        QVERIFY(entry);
        QCOMPARE(entry->Labels().Items().size(), std::size_t{1});
        QCOMPARE(entry->Labels().Items().front()->Name(), std::string("旅行"));
        const QString html = f.Grid()->model()->index(0, kColContent).data().toString();
        QVERIFY2(html.contains(QStringLiteral("旅行")) && html.contains(QStringLiteral("href")), qPrintable(html));
        // One undo step takes it off again.
        f.Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.window->LedgerView()->Rows().Entry(0)->Labels().Items().empty());
    }
};

QTEST_MAIN(LedgerInputAidsTest)
#include "LedgerInputAidsTest.moc"
