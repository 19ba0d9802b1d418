// The ledger columns show their amounts, balances, accounts and shops whole
// in whatever font the desktop runs, and the form follows the columns.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/MonthView.h"
#include "ledger/ui/MainUnit.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "support/RecordingHelp.h"
#include "support/TestBook.h"
#include "support/TestDates.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

using test::D;

const char* const kLedgerColumnNames = "date,shop,comment,income,expense,classification,account,balance";

struct Fixture : test::TestBook {
    RecordingHelp help;
    std::unique_ptr<TfrmMain> window;

    Fixture() : TestBook(D(2024, 3, 15))
    {
        book->Options().AutoSave = false;
        TORZA_Account& money = book->Accounts().AddNew("電子マネー", book->DefaultCurrency());
        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 3, 1);
        edit.Shop = "ドラッグストア";
        edit.Content = "給与";
        edit.IncomeAmount = 16519248 * kAmountScale;
        edit.Account = &money;
        book->ApplyEdit(nullptr, nullptr, false, edit,
                        kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment);
        book->SetRecordedRange({2024, 3}, {2024, 3});
        book->SetChanged(false);

        MainWindowServices services;
        services.prompts = &prompts;
        services.help = &help;
        window = std::make_unique<TfrmMain>(services);
    }
    ~Fixture() { window.reset(); }

    void Open()
    {
        window->SetBook(*book);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    HtmlGrid& Grid() const { return *window->GridMain(); }

    QString Text(int row, int column) const
    {
        const QString html = Grid().model()->index(row, column).data().toString();
        return QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
    }

    // The row of the entry: the first whose balance cell is not empty.
    int EntryRow() const
    {
        for (int row = 0; row < Grid().model()->rowCount(); ++row) {
            if (!Text(row, kColBalance).isEmpty())
                return row;
        }
        return -1;
    }

    // Fails unless every fitted cell of the entry shows whole: the column is
    // at least the text's advance (in the bold the cursor cell gets) plus
    // the padding of 2 on each side and the grid line.
    void ExpectWhole(const char* when) const
    {
        const int row = EntryRow();
        QVERIFY2(row >= 0, when);
        QFont bold = Grid().font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const QStringList expected{"ドラッグストア", "16,519,248", "電子マネー", "16,519,248"};
        const int columns[] = {kColShop, kColIncome, kColAccount, kColBalance};
        for (int i = 0; i < 4; ++i) {
            const QString text = Text(row, columns[i]);
            QCOMPARE(text, expected[i]);
            const int need = metrics.horizontalAdvance(text) + 5;
            QVERIFY2(Grid().columnWidth(columns[i]) >= need,
                     qPrintable(QStringLiteral("%1: column %2 is %3 wide, \"%4\" needs %5")
                                    .arg(when)
                                    .arg(columns[i])
                                    .arg(Grid().columnWidth(columns[i]))
                                    .arg(text)
                                    .arg(need)));
        }
    }

    // The form width beyond the columns: the same whenever the form has
    // followed the columns.
    int Slack() const
    {
        int sum = 0;
        for (int c = 0; c < kLedgerColumns; ++c)
            sum += Grid().columnWidth(c);
        return window->width() - sum;
    }
};

} // namespace

class LedgerColumnFitTest : public QObject {
    Q_OBJECT

private slots:
    void rowHeightFollowsTheFont()
    {
        Fixture f;
        // A font twice as wide as the one the sizes were made for doubles
        // them; no font makes them smaller.
        QFont wide = f.Grid().font();
        wide.setLetterSpacing(QFont::PercentageSpacing, 200);
        QVERIFY(FontScaleOf(wide) > 1.5);
        QVERIFY(ScaledToFont(64, wide) >= 96);
        f.Open();
        // The view scales with the font it starts with; the book's own size
        // may round a pixel differently.
        QVERIFY(qAbs(f.Grid().rowHeight(1) - ScaledToFont(kLedgerRowHeight, f.Grid().font())) <= 1);
        QVERIFY(f.Grid().rowHeight(1) >= kLedgerRowHeight);
    }

    void cutNumbersAndNamesGrowWhenTheMonthIsShown()
    {
        Fixture f;
        f.Open();
        f.ExpectWhole("opened");

        // Narrowed by the user: the column snaps back and the form follows.
        f.Grid().setColumnWidth(kColBalance, 30);
        f.Grid().setColumnWidth(kColAccount, 30);
        f.ExpectWhole("narrowed");
        const int slack = f.Slack();
        f.Grid().setColumnWidth(kColContent, 300);
        QCOMPARE(f.Slack(), slack);

        // Narrow widths remembered with the book come back narrow but grow
        // when the month shows; the other columns keep what was stored.
        f.Grid().horizontalHeader()->blockSignals(true);
        for (int c = 0; c < kLedgerColumns; ++c)
            f.Grid().setColumnWidth(c, 40);
        f.Grid().setColumnWidth(kColContent, 90);
        f.Grid().horizontalHeader()->blockSignals(false);
        StoreColumnWidths(*f.book, f.Grid(), "maingrid", kLedgerColumnNames);
        f.window.reset();
        MainWindowServices services;
        services.prompts = &f.prompts;
        services.help = &f.help;
        f.window = std::make_unique<TfrmMain>(services);
        f.Open();
        f.ExpectWhole("restored");
        QCOMPARE(f.Grid().columnWidth(kColContent), 90);
        QCOMPARE(f.Grid().columnWidth(kColClassification), 40);
        // The form followed once it showed.
        QTRY_COMPARE(f.Slack(), slack);

        // The reset command gives the default widths, again grown where cut.
        f.window->Action("pmnResetGridColumnSize")->trigger();
        f.ExpectWhole("reset");
        QCOMPARE(f.Grid().columnWidth(kColContent),
                 ScaledToFont(kDefaultLedgerWidths[kColContent], f.Grid().font()));
        QCOMPARE(f.Slack(), slack);
    }
};

QTEST_MAIN(LedgerColumnFitTest)
#include "LedgerColumnFitTest.moc"
