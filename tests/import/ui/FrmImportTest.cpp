// The review window of an import on the offscreen platform: ticking rows,
// picking an account, executing, and undoing the import in one step.

#include "core/UOrzaMonth.h"
#include "import/ui/FrmImport.h"
#include "import/ui/ImportCommand.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace orza;

namespace {

// Runs the import review window headless through Qt Test; each slot builds a fresh TestBook and
// TfrmImport over a fixture. The window is driven in this order: LoadStatementFile, optionally
// PreClassify, then FillGrid. After that come grid edits, Execute, and ApplyReviewedImport to
// write the accepted rows. Scripted prompts record every message shown and supply dialog answers,
// so refusals are checked through their text. Entries flattens all months of the book to show what
// the import wrote.
std::string Fixture(const char* name)
{
    return (test::FixturesDir() / "import" / name).string();
}

// Walks every month, so the list covers entries in any month the import touched.
std::vector<const TORZA_Item*> Entries(TORZA_Book& book)
{
    std::vector<const TORZA_Item*> list;
    for (const auto& month : book.Months()) {
        for (const TORZA_Item* item : month->Items())
            list.push_back(item);
    }
    return list;
}

} // namespace

class FrmImportTest : public QObject {
    Q_OBJECT

private slots:
    void reviewTickPickApplyAndUndo()
    {
        test::TestBook book(MonthDayCount(2024, 3, 20));
        TfrmImport review(nullptr, *book.book, book.prompts);
        QVERIFY(review.LoadStatementFile(Fixture("bank_sgml.ofx")));
        review.PreClassify();
        review.FillGrid();
        review.show();
        QCOMPARE(review.windowTitle(), QStringLiteral("家計簿のインポート"));
        QTableWidget* grid = review.Grid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("日付"));
        QVERIFY(grid->isColumnHidden(10));
        QVERIFY(grid->isColumnHidden(11));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("2024/03/10"));
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("3,000"));
        QCOMPARE(grid->item(0, 9)->text(), QStringLiteral("テスト銀行-0001-1234567"));
        // No account yet: the account cell is pale red.
        QCOMPARE(grid->item(0, 7)->background().color(), QColor(255, 136, 136));

        // Untick the second row through its check box.
        grid->item(1, 1)->setCheckState(Qt::Unchecked);
        // Unticking the check box clears ImportNew on the document's record and turns the row's
        // cells white.
        QVERIFY(!review.Doc()->Records()[1].item->ImportNew());
        QCOMPARE(grid->item(1, 2)->background().color(), QColor(Qt::white));

        // Executing without an account is refused.
        review.Execute();
        // With no account on a ticked row, Execute leaves the dialog rejected and reports the
        // missing account.
        QCOMPARE(review.result(), int(QDialog::Rejected));
        QVERIFY(book.prompts.texts().back().find("口座が指定されていない") != std::string::npos);

        // An account picked for one row goes to every row of that source.
        TORZA_Account* cash = book.book->Accounts().First();
        review.ChooseAccount(0, cash, nullptr);
        // Row 1 shares row 0's source, so it shows the same account; the book maps that source key
        // to the account id.
        QCOMPARE(grid->item(1, 7)->text(), QString::fromStdString(cash->Name()));
        QCOMPARE(book.book->ImportAccountMap().GetValue("テスト銀行-0001-1234567"), cash->AccountId());

        // Yes is scripted for the dialog Execute raises before it accepts.
        book.prompts.AnswerDialog(Mr::Yes);
        review.Execute();
        QCOMPARE(review.result(), int(QDialog::Accepted));
        // Only the ticked row is written, so one entry appears, with its content and the chosen
        // account.
        QCOMPARE(ApplyReviewedImport(review, *book.book, book.prompts), 1);
        const auto entries = Entries(*book.book);
        QCOMPARE(entries.size(), std::size_t{1});
        QCOMPARE(entries[0]->Content(), std::string("電気料金"));
        QCOMPARE(entries[0]->Account(), cash);

        // A single Undo removes the whole import.
        QVERIFY(book.book->Undo());
        QVERIFY(Entries(*book.book).empty());
    }

    void selectLinksAndNothingToImport()
    {
        test::TestBook book(MonthDayCount(2024, 3, 20));
        TfrmImport review(nullptr, *book.book, book.prompts);
        QVERIFY(review.LoadStatementFile(Fixture("ufj.csv")));
        review.FillGrid();
        // The label's linkActivated signal is emitted directly with the link names the window
        // handles.
        emit review.CheckLine()->linkActivated(QStringLiteral("deselectall"));
        QCOMPARE(review.Grid()->item(0, 1)->checkState(), Qt::Unchecked);
        review.Execute();
        // With nothing ticked, Execute shows this message instead of accepting.
        QCOMPARE(book.prompts.texts().back(), std::string("インポート対象のアイテムがありません"));
        emit review.CheckLine()->linkActivated(QStringLiteral("selectall"));
        QCOMPARE(review.Grid()->item(1, 1)->checkState(), Qt::Checked);

        // Swapping shop and description, twice, gives them back.
        review.SwapBox()->click();
        QCOMPARE(review.Grid()->item(0, 2)->text(), QStringLiteral("振込"));
        review.SwapBox()->click();
        QCOMPARE(review.Grid()->item(0, 2)->text(), QStringLiteral("テスト商事"));
    }

    void failedLoadShowsTheMessage()
    {
        test::TestBook book(MonthDayCount(2024, 3, 20));
        TfrmImport review(nullptr, *book.book, book.prompts);
        const std::string path = (book.data.path() / "unknown.csv").string();
        test::WriteFileBytes(path, "a,b\r\n");
        // A two-field CSV matches no layout, so loading fails; the message is the path followed by
        // fixed text, with a carriage return between its two sentences.
        QVERIFY(!review.LoadStatementFile(path));
        QCOMPARE(book.prompts.texts().back(),
                 path + "を読み込めませんでした。\r対応していないフォーマットか、またはファイルが壊れています。");
    }
};

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(FrmImportTest)
#include "FrmImportTest.moc"
