// The program on a dark desktop: the Fusion style with light text on dark
// windows, fields and buttons. Every text a window draws must read on what
// lies behind it (3:1 at least, ContrastChecks.h): where a window fixes a
// background of its own (ledger cells, the summary's marks, the balloon,
// the skin, the review colours) it fixes the text colour with it, and its
// coloured texts on the palette's background are made light enough there.

#include "books/OrzaBooks.h"
#include "books/ui/FrmChangeDataFolder.h"
#include "books/ui/FrmInst.h"
#include "core/OrzaAutoFill.h"
#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "credit/CardSettlements.h"
#include "credit/ui/FrmCreditMethod.h"
#include "import/ui/FrmImport.h"
#include "ledger/LedgerCells.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/FrmCalc.h"
#include "ledger/ui/FrmCalendar.h"
#include "ledger/ui/FrmFuture.h"
#include "ledger/ui/FrmMemo.h"
#include "ledger/ui/MainUnit.h"
#include "online/ui/NoticeAlert.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FolderPaths.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"
#include "reports/ReportParam.h"
#include "reports/ui/FrmReport.h"
#include "reports/ui/UnitRetrieve.h"
#include "schedule/AutoFillCommands.h"
#include "schedule/AutoFillEngine.h"
#include "schedule/ui/FrmAutoFillEdit.h"
#include "support/ProgramBook.h"
#include "support/WriteEntry.h"
#include "support/ui/ContrastChecks.h"
#include "support/FakeTrash.h"
#include "support/MemoryClipboard.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"
#include "support/StaticFixedFolders.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace orza;
using orza::test::Judge;
using orza::test::LowContrastViews;
using orza::test::LowContrastWidgets;

namespace {

double Day(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// March 2024 with a bit of everything the ledger colours: a Saturday, a
// Sunday and a holiday, income to a bank, a receipt of three lines, a card
// purchase not yet settled, a classified line, an entry after today, an
// automatic entry and day memos.
struct DarkBook {
    DarkBook() : clock(Day(3, 15))
    {
        book = test::OpenProgramBook(data.path(), currencies, clipboard, files, prompts, clock, extensions);

        bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        card = &book->CreditCards().AddNew("カードA", bank);
        card->SetCloseDay(15);
        card->SetTransactionMonth(1);
        card->SetTransactionDay(10);
        int child = -1;
        for (int i = 0; i < book->Classifications().Count() && child < 0; ++i) {
            if (book->Classifications().At(i).Parent())
                child = book->Classifications().At(i).Id();
        }

        Write(Day(3, 1), "会社", "給与", 250000, 0, bank);
        Write(Day(3, 2), "八百屋", "野菜", 0, 300, nullptr, nullptr, child);
        Write(Day(3, 3), "神社", "お賽銭", 0, 100, nullptr);
        for (const char* line : {"卵", "牛乳", "パン"})
            Write(Day(3, 5), "スーパー", line, 0, 200, nullptr);
        purchase = Write(Day(3, 8), "家電量販店", "掃除機", 0, 12800, nullptr, card);
        Write(Day(3, 20), "花屋", "花", 0, 1500, nullptr);
        Write(Day(3, 25), "大家", "家賃", 0, 80000, bank);

        TORZA_AutoFill& rent = book->AutoFills().NewTemplate();
        rent.SetShop("大家");
        rent.SetComment("家賃");
        rent.SetExpense(80000 * kAmountScale);
        rent.SetAccount(bank);
        rent.SetFromDate(Day(1, 1));
        rent.Rule().SetTargetDay(27);

        TORZA_Month* march = book->GetMonth({2024, 3}, true);
        book->Regroup(*march);
        march->SetDayNote(2, "買い物メモ");
        march->SetDayNoteBefore(5, "◆特売");
        book->SetRecordedRange({2024, 3}, {2024, 3});
        book->SetCurrentMonth({2024, 3});
        book->SetChanged(false);
    }

    TORZA_Item* Write(double date, const std::string& shop, const std::string& content, Amount income,
        Amount expense, TORZA_Account* account, TORZA_CreditCard* with = nullptr, int classification = -1)
    {
        return test::WriteEntry(*book, date, shop, content, income, expense,
                                with ? nullptr : account ? account : book->Accounts().First(), with,
                                classification >= 0 ? std::optional<int>(classification) : std::nullopt);
    }

    test::TempDir data;
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    TORZA_Currencies currencies;
    CopyBuffer clipboard {&currencies};
    BookExtensions extensions;
    std::unique_ptr<TORZA_Book> book;
    TORZA_Account* bank = nullptr;
    TORZA_CreditCard* card = nullptr;
    TORZA_Item* purchase = nullptr;
};

// The shared grid draws each run of a cell's mini HTML in its own colour:
// every run of every filled cell, and of the header, is judged on the
// background it is drawn on.
QStringList LowContrastRuns(const HtmlGrid& grid)
{
    QStringList faults;
    const GridSource* source = grid.Source();
    if (!source)
        return faults;
    const auto judge = [&](const std::string& html, const GridTextColours& colours, const QString& where) {
        const HtmlTextLayout layout = LayoutHtmlText(html, grid.font());
        for (const HtmlTextLine& line : layout.lines) {
            for (const HtmlTextFragment& fragment : line.fragments) {
                if (!fragment.text.trimmed().isEmpty())
                    Judge(faults, where + QStringLiteral(" \"") + fragment.text + QStringLiteral("\""),
                        FragmentColour(fragment, colours.text, grid.LinkColour(), colours.background),
                        colours.background);
            }
        }
    };
    const QString name = grid.objectName();
    for (int column = 0; column < source->ColumnCount(); ++column)
        judge(source->HeaderHtml(column), grid.HeaderColours(),
            name + QStringLiteral(" header %1").arg(column));
    for (int row = 0; row < std::min(source->RowCount(), 300); ++row) {
        for (int column = 0; column < source->ColumnCount(); ++column) {
            const GridCell cell = source->Cell(row, column);
            judge(cell.html, grid.CellColours(cell, false),
                name + QStringLiteral(" cell %1,%2").arg(row).arg(column));
        }
    }
    return faults;
}

// The days of a book calendar's page, painted by the calendar itself.
QStringList LowContrastDays(const BookCalendar& calendar)
{
    QStringList faults;
    const QDate first(calendar.yearShown(), calendar.monthShown(), 1);
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));
    for (QDate day = start; day < start.addDays(42); day = day.addDays(1))
        Judge(faults, QStringLiteral("calendar ") + day.toString(Qt::ISODate), calendar.DayText(day),
            calendar.DayBackground(day));
    return faults;
}

// Everything the window shows now: its widgets, item views, the runs of
// its grids and the days of its calendars.
QStringList LowContrastAnywhere(const QWidget& window)
{
    QStringList faults = LowContrastWidgets(window) + LowContrastViews(window);
    for (const HtmlGrid* grid : window.findChildren<HtmlGrid*>()) {
        if (grid->isVisible())
            faults << LowContrastRuns(*grid);
    }
    for (const BookCalendar* calendar : window.findChildren<BookCalendar*>()) {
        if (calendar->isVisible())
            faults << LowContrastDays(*calendar);
    }
    return faults;
}

void ExpectReadable(QWidget& window, const QString& which)
{
    if (!window.isVisible()) {
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), qPrintable(which));
    }
    QCoreApplication::processEvents();
    QStringList faults = LowContrastAnywhere(window);
    // A grid cell is judged by its roles and by its runs: one fault once.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(which + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
}

} // namespace

class DarkPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(test::DarkPalette());
    }

    // The checks themselves: a fixed light background under the palette's
    // light text is caught, and so is a dark blue on the dark base.
    void checksCatchTheFaultsTheyAreFor()
    {
        QWidget window;
        auto* onYellow = new QLabel(QStringLiteral("黄色の上"), &window);
        onYellow->setAutoFillBackground(true);
        QPalette yellow = onYellow->palette();
        yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
        onYellow->setPalette(yellow);
        auto* navy = new QLabel(QStringLiteral("<font color=\"#000080\">紺</font>"), &window);
        navy->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = LowContrastWidgets(window);
        QCOMPARE(faults.size(), 2);
        QVERIFY(faults[0].contains(QStringLiteral("黄色の上")));
        QVERIFY(faults[1].contains(QStringLiteral("own colour")));
    }

    void mainWindowOnEveryPage()
    {
        DarkBook f;
        RecordingHelp help;
        MainWindowServices services;
        services.prompts = &f.prompts;
        services.help = &help;
        TfrmMain window(services);
        window.SetBook(*f.book);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first-use balloons are up on the ledger page: they are
        // checked with it.
        QTRY_VERIFY(!window.findChildren<TFrmBalloon*>().isEmpty());
        ExpectReadable(window, QStringLiteral("ledger page"));

        // The cursor down every row: the summary's yellow day and the
        // information panel (a classification's parent, a description's
        // notes) change with it.
        HtmlGrid& grid = *window.GridMain();
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            for (const int column : {kColClassification, kColContent}) {
                grid.SetCurrentCell(row, column);
                QCoreApplication::processEvents();
                const QStringList faults = LowContrastWidgets(window) + LowContrastViews(window);
                QVERIFY2(faults.isEmpty(),
                    qPrintable(
                        QStringLiteral("cursor on row %1: ").arg(row) + faults.join(QStringLiteral("; "))));
            }
        }

        QTabWidget* pages = window.Pages();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            ExpectReadable(window, QStringLiteral("page ") + pages->tabText(page));
        }
        f.book->SetChanged(false);
    }

    void windowsWithColoursOfTheirOwn()
    {
        DarkBook f;
        TORZA_Book& book = *f.book;
        RecordingHelp help;
        MemoryClipboard clipboard;

        TfrmFuture future(book, nullptr, &f.prompts, &help);
        ExpectReadable(future, QStringLiteral("future entries"));

        TfrmCalc calculator(nullptr, &f.prompts, &help);
        ExpectReadable(calculator, QStringLiteral("calculator"));

        TfrmCalendar calendar(book, &f.prompts);
        calendar.ShowDay(Day(3, 15));
        ExpectReadable(calendar, QStringLiteral("calendar window"));
        calendar.ToggleSize();
        ExpectReadable(calendar, QStringLiteral("large calendar window"));

        TfrmMemo memo(book, &f.prompts, &help, nullptr);
        memo.ShowMonthAndDay(2024, 3, 2);
        ExpectReadable(memo, QStringLiteral("memo window"));

        TFrmCreditMethod method(nullptr, book, *f.purchase, &f.prompts, nullptr);
        method.Instalments()->setChecked(true);
        method.Count()->setValue(3);
        method.Recalc();
        ExpectReadable(method, QStringLiteral("payment method"));

        TfrmAutoFillEdit editor(nullptr, book, &f.prompts, nullptr, QStringLiteral("自動記入の編集"));
        editor.Load(AutoFillEditorValues {});
        ExpectReadable(editor, QStringLiteral("automatic entry editor without a rule"));

        TfrmImport review(nullptr, book, f.prompts);
        QVERIFY(review.LoadStatementFile((test::FixturesDir() / "import" / "bank_sgml.ofx").string()));
        review.PreClassify();
        review.FillGrid();
        ExpectReadable(review, QStringLiteral("import review"));

        TORZA_ReportList list(book);
        TORZA_ReportParam param;
        param.Mode = RepMode::Monthly;
        param.AutoSpan = true;
        param.TgtDt = Day(3, 1);
        QPointer<TFrmReport> report = new TFrmReport(book, list, &f.prompts, &clipboard, param, {});
        ExpectReadable(*report, QStringLiteral("report"));
        delete report.data();

        TfrmRetrieve search(book, &f.prompts, &clipboard);
        search.Bind();
        search.SearchText()->setText(QStringLiteral("家賃"));
        search.Run();
        ExpectReadable(search, QStringLiteral("search window"));

        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        TFrmBalloon* balloon = ShowBalloonHint(book, &owner, "同じ日付の入力は省略できます。", 32,
            "SameDateInput", BalloonPlacement::BottomRight, 40, 60, &help);
        QVERIFY(balloon);
        ExpectReadable(*balloon, QStringLiteral("balloon"));

        NoticeAlert alert;
        alert.ShowMessage(QStringLiteral("<a href=\"notice\">Orza家計簿からのお知らせがあります</a>"));
        ExpectReadable(alert, QStringLiteral("notice alert"));
        book.SetChanged(false);
    }

    void bookWindowsWithColoursOfTheirOwn()
    {
        test::TempDir root;
        StaticFixedFolders folders(root.path().string());
        LocalFileOps files;
        ScriptedPrompts prompts;
        FixedClock clock {Day(3, 15)};
        FakeTrash trash;
        RecordingHelp help;
        BookServices services {&files, &prompts, &clock, &trash};
        TORZA_Books books(services);
        books.ResolveFolders(folders);
        books.LoadEntries();

        TfrmChangeDataFolder dataFolder(books, files, prompts, &help, MakeFolderPaths(folders));
        ExpectReadable(dataFolder, QStringLiteral("data folder"));

        InstallServices install;
        install.files = &files;
        install.clock = &clock;
        install.prompts = &prompts;
        install.where = MakeInstallLocations(folders);
        install.sourceFolder = root.path().string();
        TfrmInst installation(install);
        // The start button blinks between two colours: both are checked.
        ExpectReadable(installation, QStringLiteral("installation"));
        QTest::qWait(600);
        ExpectReadable(installation, QStringLiteral("installation, blinking"));
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "DarkPaletteTest.moc"
