// Opens the main windows offscreen on a book with long names and an
// eight-digit balance and looks for text that does not fit its room: the
// selection window, the main window on each of its pages with its menus and
// popups, and the options dialog on each of its pages. TextFitChecks.h says
// what is measured.

#include "TextFitBook.h"
#include "TextFitChecks.h"
#include "books/ui/FrmSelectBook.h"
#include "ledger/LedgerCells.h"
#include "ledger/MonthView.h"
#include "ledger/ui/AccountsPanel.h"
#include "ledger/ui/FrmOption.h"
#include "ledger/ui/MainUnit.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/GridSource.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "support/FakeTrash.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"
#include "support/StaticFixedFolders.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace orza;
using orza::test::CutMenuBarTexts;
using orza::test::CutMenuTexts;
using orza::test::CutTexts;
using orza::test::Day;
using orza::test::ExpectNoneCut;
using orza::test::Plain;

namespace {

void ExpectAllFits(QWidget& window, const QString& which)
{
    ExpectNoneCut(test::SettledCutTexts(window), which);
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::AddFontRows(); }
    void init() { test::UseFontOfRow(); }

    // The checks themselves: each kind of text in too little room is found,
    // and none once there is room.
    void checksFindEachKindOfCut()
    {
        struct OneCell final : GridSource {
            int RowCount() const override { return 1; }
            int ColumnCount() const override { return 1; }
            GridCell Cell(int, int) const override
            {
                GridCell cell;
                cell.html = "16,519,248";
                return cell;
            }
            std::string HeaderHtml(int) const override { return "<b>残高の合計</b>"; }
        } source;

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("通常使用する通貨:"));
        auto* button = new QPushButton(QStringLiteral("ドラッグストア"));
        auto* check = new QCheckBox(QStringLiteral("将来の日付の記入も含める"));
        auto* group = new QGroupBox(QStringLiteral("残高の表示設定"));
        auto* combo = new QComboBox;
        combo->addItem(QStringLiteral("日利方式（積算）"));
        auto* field = new QLineEdit(QStringLiteral("16,519,248"));
        auto* table = new QTableWidget(1, 1);
        table->setHorizontalHeaderLabels({QStringLiteral("口座・カード")});
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("電子マネー")));
        auto* grid = new HtmlGrid;
        grid->SetSource(&source);
        group->setLayout(new QVBoxLayout);
        group->layout()->addWidget(new QWidget);
        const QList<QWidget*> narrow {label, button, check, group, combo, field};
        for (QWidget* widget : narrow) {
            widget->setFixedWidth(24);
            layout->addWidget(widget);
        }
        layout->addWidget(table);
        layout->addWidget(grid);
        table->setColumnWidth(0, 24);
        grid->setColumnWidth(0, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList cut = CutTexts(window);
        const char* const expected[][2] = {{"QLabel", "通常使用する通貨:"}, {"QPushButton", "ドラッグストア"},
            {"QCheckBox", "将来の日付の記入も含める"}, {"QGroupBox", "残高の表示設定"},
            {"QComboBox", "日利方式（積算）"}, {"QLineEdit", "16,519,248"}, {"QHeaderView", "口座・カード"},
            {"QTableWidget", "電子マネー"}, {"orza::HtmlGrid", "16,519,248"},
            {"orza::HtmlGridHeader", "残高の合計"}};
        for (const auto& [kind, text] : expected) {
            const auto found = std::count_if(cut.begin(), cut.end(), [&](const QString& line) {
                return line.startsWith(QString::fromLatin1(kind) + QLatin1Char(' '))
                    && line.contains(QString::fromUtf8(text));
            });
            QVERIFY2(found == 1,
                qPrintable(
                    QString::fromUtf8(text) + QStringLiteral(" in ") + cut.join(QStringLiteral("; "))));
        }
        QCOMPARE(cut.size(), 10);

        for (QWidget* widget : narrow)
            widget->setFixedWidth(400);
        table->setColumnWidth(0, 200);
        grid->setColumnWidth(0, 200);
        window.resize(500, 600);
        QCoreApplication::processEvents();
        ExpectNoneCut(CutTexts(window), QStringLiteral("widened"));
        grid->SetSource(nullptr);

        // A menu bar too narrow for its titles, and a menu narrower than
        // its item.
        QMenuBar bar;
        QMenu* file = bar.addMenu(QStringLiteral("ファイル(&F)"));
        bar.addMenu(QStringLiteral("表示の切り替え(&M)"));
        bar.setFixedWidth(90);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QStringList titles = CutMenuBarTexts(bar);
        QCOMPARE(titles.size(), 1);
        QVERIFY(titles.first().contains(QStringLiteral("表示の切り替え")));
        file->addAction(QStringLiteral("帳尻合わせ（残高補正）を行う..."))
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(CutMenuTexts(*file), QStringList());
        file->setFixedWidth(60);
        QCOMPARE(CutMenuTexts(*file).size(), 1);
    }

    // The helpers the windows use: a choice, a group's title and a column
    // that end in a full-width bracket keep their room; widths the user
    // made wider stay.
    void fitHelpersGiveTextsTheirRoom()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("日利方式（対象期間中の各日のリボ元金に日利を掛けて積算）"),
            QStringLiteral("月利方式")});
        KeepChoicesWhole(*combo);
        auto* group = new QGroupBox(QStringLiteral("共通メモ（ToDo、備忘録などにお使いください）"));
        group->setCheckable(true);
        group->setLayout(new QVBoxLayout);
        group->layout()->addWidget(new QWidget);
        KeepTitleWhole(*group);
        auto* table = new QTableWidget(2, 3);
        table->setHorizontalHeaderLabels(
            {QStringLiteral("日"), QStringLiteral("内容"), QStringLiteral("期間（開始年～終了年）")});
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("毎月 25日（休日振替なし）")));
        table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("1")));
        table->setColumnWidth(0, 20);
        table->setColumnWidth(1, 300);
        table->setColumnWidth(2, 20);
        table->horizontalHeader()->setStretchLastSection(false);
        GrowColumnsToContents(*table);
        auto* tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("回"), QStringLiteral("実際の記入日")});
        tree->addTopLevelItem(
            new QTreeWidgetItem({QStringLiteral("1"), QStringLiteral("2024年12月25日(水)")}));
        tree->setColumnWidth(1, 20);
        GrowColumnsToContents(*tree);
        for (QWidget* widget : {static_cast<QWidget*>(combo), static_cast<QWidget*>(group),
                 static_cast<QWidget*>(table), static_cast<QWidget*>(tree)})
            layout->addWidget(widget);
        window.resize(window.sizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ExpectNoneCut(CutTexts(window), QStringLiteral("fitted"));
        QCOMPARE(table->columnWidth(1), 300);

        // A stretched column is the layout's, not the helper's.
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        const int stretched = table->columnWidth(1);
        GrowColumnsToContents(*table);
        QCOMPARE(table->columnWidth(1), stretched);
    }

    void selectionWindow()
    {
        test::TempDir root;
        StaticFixedFolders folders(root.path().string());
        LocalFileOps files;
        ScriptedPrompts prompts;
        FixedClock clock {Day(2024, 3, 15)};
        FakeTrash trash;
        MemorySettingsStore settings;
        RecordingHelp help;
        SelectBookSetup setup;
        setup.folders = &folders;
        setup.services = BookServices {&files, &prompts, &clock, &trash};
        setup.settings = &settings;
        setup.help = &help;
        setup.dialogs.screenModeWarning = [](QWidget*) { return false; };
        TFrmSelectBook window(std::move(setup));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ExpectAllFits(window, QStringLiteral("selection window"));

        // The buttons leave room around their captions whatever the style
        // draws, so no caption touches its button's edges.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            const int need = button->fontMetrics().horizontalAdvance(Plain(button->text()))
                + 2 * CaptionPadding(button->font());
            QVERIFY2(button->width() >= need, qPrintable(button->text()));
        }
    }

    void mainWindowOnEachPageWithItsMenus()
    {
        test::TextFitBook book;
        RecordingHelp help;
        MainWindowServices services;
        services.prompts = &book.prompts;
        services.help = &help;
        TfrmMain window(services);
        window.SetBook(*book.book);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The main window stays usable on a small screen.
        QVERIFY2(window.minimumSizeHint().width() <= 800,
            qPrintable(QString::number(window.minimumSizeHint().width())));

        // The cursor on a shop with two entries on a day: the panel beside
        // the toolbar shows their totals.
        HtmlGrid& ledger = *window.GridMain();
        for (int row = 0; row < ledger.model()->rowCount(); ++row) {
            if (MiniHtmlPlainText(ledger.Source()->Cell(row, kColContent).html) == "洗剤")
                ledger.SetCurrentCell(row, kColShop);
        }
        QCoreApplication::processEvents();
        QTabWidget* pages = window.Pages();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            ExpectAllFits(window, QStringLiteral("main window, page ") + pages->tabText(page));
        }
        window.ShowPage(MainPage::Ledger);
        QCoreApplication::processEvents();

        // What the pages were checked with: the ledger showed the
        // eight-digit balance and the long names.
        QStringList shown;
        HtmlGrid& grid = *window.GridMain();
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            for (const int column : {kColDate, kColShop, kColClassification, kColAccount, kColBalance})
                shown << QString::fromStdString(MiniHtmlPlainText(grid.Source()->Cell(row, column).html));
        }
        for (const char* text :
            {"25日(月)", "ドラッグストア", "医薬品・衛生用品", "電子マネー", "16,519,248"})
            QVERIFY2(shown.contains(QString::fromUtf8(text)), text);

        // The date and classification columns narrowed by the user come
        // back to their content as the amounts do.
        for (const int column : {kColDate, kColClassification})
            grid.setColumnWidth(column, 30);
        ExpectAllFits(window, QStringLiteral("main window, narrowed columns"));

        // The balance grid opens at the design's widths grown with the font.
        const HtmlGrid& balances = *window.AccountsPage()->BalanceGrid();
        const int design[] = {40, 120, 90, 90, 150, 100};
        for (int column = 0; column < 6; ++column)
            QVERIFY(balances.columnWidth(column) >= ScaledToFont(design[column], balances.font()));

        // The menu bar, its menus and submenus, the popups and drop-downs.
        QStringList cut = CutMenuBarTexts(*window.menuBar());
        for (QMenu* menu : window.findChildren<QMenu*>()) {
            if (!menu->actions().isEmpty())
                cut << CutMenuTexts(*menu);
        }
        ExpectNoneCut(cut, QStringLiteral("main window's menus"));
        book.book->SetChanged(false);
    }

    void optionsDialogOnEachPage()
    {
        test::TextFitBook book;
        TfrmOption dialog(book.book->Options(), {"JPY", "USD"}, "JPY", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = dialog.findChild<QTabWidget*>();
        const int pages = tabs ? tabs->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (tabs)
                tabs->setCurrentIndex(page);
            ExpectAllFits(dialog, QStringLiteral("options dialog, page %1").arg(page));
        }
    }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
