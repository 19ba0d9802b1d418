// The main window of a book: layout, month navigation by buttons and keys,
// the jump dialog, the title, the close sequence with the save question,
// backups and the command table as menus and keys.

#include "books/BackupMaker.h"
#include "books/ui/FrmStartYear.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/CommandTable.h"
#include "ledger/LedgerGridSource.h"
#include "ledger/MonthView.h"
#include "ledger/BalloonHints.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/FrmJump.h"
#include "ledger/ui/FrmProgress.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/MainUnit.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Help.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"
#include "support/TestBook.h"
#include "support/TestDates.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QUrl>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>

using namespace orza;

namespace {

using test::D;

// Compared character for character with what the prompts record, including the "\r" between the
// two sentences.
const char* kSaveQuestion = "家計簿「テスト」は編集されています。\r保存しますか？";

// The shared test book, with three entries over February and March 2024, and
// the window that shows it.
struct Fixture : test::TestBook {
    // Records each help context the window opens, in order, so tests can compare the list of
    // numbers.
    RecordingHelp help;
    // Handed to the window only when withBackupSettings is true. Without it, the auto-backup
    // option command is disabled.
    BackupConfig backupSettings;
    std::unique_ptr<TfrmMain> window;
    // Raised by OnCloseBook. Each close sequence that runs to the end adds exactly one.
    int closedCalls = 0;
    // Read through controlKeyDown while the window opens. When true, opening enters the
    // maintenance mode.
    bool ctrlHeld = false;
    // The addresses the program hands the window.
    std::string homePage, userVoice, supportMail;

    // Three expenses in whole units over February and March. Today, the 15th, falls between the
    // two March entries.
    explicit Fixture(bool withBackupSettings = true) : TestBook(D(2024, 3, 15))
    {
        book->Options().AutoSave = false;
        Add(D(2024, 2, 10), "電気代", 5000);
        Add(D(2024, 3, 2), "朝食", 500);
        Add(D(2024, 3, 20), "家賃", 80000);
        book->SetRecordedRange({2024, 2}, {2024, 3});
        book->SetChanged(false);

        // Created but neither given the book nor shown. Tests call Open() later, so options such
        // as the font size, read-only state or auto-save can be set first.
        window = NewWindow(withBackupSettings);
    }
    ~Fixture() { window.reset(); }

    // Copies the fixture's current fields into the services at creation. Addresses or ctrlHeld
    // changed later only take effect in a window made by a new call.
    std::unique_ptr<TfrmMain> NewWindow(bool withBackupSettings = true)
    {
        MainWindowServices windowServices;
        windowServices.prompts = &prompts;
        windowServices.help = &help;
        windowServices.backupSettings = withBackupSettings ? &backupSettings : nullptr;
        // Automatic backups go to the test's temporary data folder.
        windowServices.autoBackupFolder = data.path().string();
        windowServices.controlKeyDown = [this] { return ctrlHeld; };
        windowServices.homePageUrl = homePage;
        windowServices.userVoiceUrl = userVoice;
        windowServices.supportMailAddress = supportMail;
        auto created = std::make_unique<TfrmMain>(windowServices);
        // Checks that the book being closed is the fixture's own, and counts each close.
        created->OnCloseBook = [this](TORZA_Book* closed) {
            QCOMPARE(closed, book.get());
            ++closedCalls;
        };
        return created;
    }

    // SetBook has to come before show(). The activation wait makes keyboard input reach the
    // window.
    void Open()
    {
        window->SetBook(*book);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Amounts are given in whole units and scaled here. For example, 500 becomes 500 *
    // kAmountScale, charged to the first account.
    void Add(double date, const std::string& content, Amount expense)
    {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Content = content;
        edit.ExpenseAmount = expense * kAmountScale;
        edit.Account = book->Accounts().First();
        book->ApplyEdit(nullptr, nullptr, false, edit,
                        kEditDate | kEditContent | kEditAmounts | kEditPayment);
    }

    // Whether this file exists tells whether the book was ever saved.
    std::filesystem::path SettingsFile() const { return book->Folder() / kSettingsFileName; }

    // Grid cells hold markup. MiniHtmlPlainText strips it, so a cell can be compared with plain
    // text.
    QString Cell(int row, int column) const
    {
        const QString html = window->GridMain()->model()->index(row, column).data().toString();
        return QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
    }

    // Always sends to the grid itself, whatever has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->GridMain(), static_cast<Qt::Key>(key), modifiers);
    }
};

// Receives the addresses the program hands the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Routes https and mailto links to the Open slot by name, so opening a link only records it.
    // The destructor removes both handlers again.
    UrlCatcher()
    {
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~UrlCatcher() override
    {
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public slots:
    // Collects each address in the order the program hands it over.
    void Open(const QUrl& url) { opened << url.toString(); }
};

// The width a ledger column opens with: the design's width grown with the
// running font, and further to what the month shows in it.
int OpeningWidth(const TfrmMain& window, int column)
{
    // The column's design width is scaled to the grid's font and raised to the measured content
    // width when that is larger. A column with no measured width counts 0, so only the scaled
    // width remains.
    const auto at = static_cast<std::size_t>(column);
    const std::vector<int>& content = window.LedgerView()->ContentWidths();
    const int need = at < content.size() ? content[at] : 0;
    return std::max(ScaledToFont(kDefaultLedgerWidths[at], window.GridMain()->font()), need);
}

// The hint balloons of a window, by ID.
std::map<std::string, TFrmBalloon*> Balloons(const TfrmMain& window)
{
    // Only visible balloons are kept. Keyed by ID, two visible balloons with the same ID would
    // keep just one.
    std::map<std::string, TFrmBalloon*> shown;
    for (TFrmBalloon* balloon : window.findChildren<TFrmBalloon*>()) {
        if (balloon->isVisible())
            shown[balloon->Id()] = balloon;
    }
    return shown;
}

} // namespace

class MainUnitTest : public QObject {
    Q_OBJECT

private slots:
    void layoutPagesAndTheOpeningMonth()
    {
        Fixture f;
        // Before a book is set, the title carries only the program name.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Orza家計簿"));
        f.Open();

        const QStringList pages{"お知らせ",       "家計簿をつける", "予算と実績", "費目設定",
                                "口座設定",       "ｸﾚｼﾞｯﾄｶｰﾄﾞ設定", "自動記入",   "休日設定"};
        // Eight tabs in this order. The page index of a tab follows its position.
        QCOMPARE(f.window->Pages()->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(f.window->Pages()->tabText(i), pages[i]);
        QCOMPARE(f.window->CurrentPage(), MainPage::Ledger);

        QCOMPARE(f.window->SummaryGrid()->columnCount(), 6);
        QCOMPARE(f.window->SummaryGrid()->horizontalHeaderItem(4)->text(),
                 QStringLiteral("日記見出し"));
        const QString header = f.window->GridMain()->model()->headerData(2, Qt::Horizontal).toString();
        QCOMPARE(QString::fromStdString(MiniHtmlPlainText(header.toStdString())), QStringLiteral("内容"));
        // The content column opens at OpeningWidth, the larger of the scaled design width and the
        // month's content.
        QCOMPARE(f.window->GridMain()->columnWidth(2), OpeningWidth(*f.window, 2));

        // The title carries the book name, the month shown, and the entered range from February to
        // March.
        QCOMPARE(f.window->windowTitle(),
                 QStringLiteral("Orza家計簿  -テスト 2024年3月- （入力済み：2024/2～2024/3）"));
        QCOMPARE(f.window->DatePanel()->text(), QStringLiteral("2024年 3月"));
        // The date panel is red while the ledger shows today's month. February turns it dark blue,
        // as checked after Ctrl+B.
        QCOMPARE(f.window->DatePanel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(f.window->BalanceCaptionLabel()->text().contains(QStringLiteral("の各口座の残高")));

        // Today's month: the cursor waits on the blank row before the rent.
        QCOMPARE(f.Cell(0, 2), QStringLiteral("朝食"));
        // Row 0 is the breakfast on the 2nd, row 1 a blank row and row 2 the rent on the 20th. The
        // cursor waits on row 1 because today, the 15th, falls between them.
        QCOMPARE(f.Cell(2, 2), QStringLiteral("家賃"));
        QCOMPARE(f.window->CursorRow(), 1);
        // The editor shows the default memo with CRLF turned into LF, so the expected text is
        // converted the same way.
        QCOMPARE(f.window->CommonMemo()->toPlainText(),
                 QString::fromUtf8(kDefaultCommonMemo).replace(QStringLiteral("\r\n"), "\n"));
        QVERIFY(f.prompts.asked().empty());
    }

    void monthNavigationWithNoticeBeforeTheFirstMonth()
    {
        Fixture f;
        f.Open();
        // Ctrl+B steps back one month. In February the cursor starts on row 0, the electricity
        // entry of the 10th.
        f.Key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 2}));
        QCOMPARE(f.Cell(0, 2), QStringLiteral("電気代"));
        QCOMPARE(f.window->CursorRow(), 0);
        QCOMPARE(f.window->DatePanel()->palette().color(QPalette::WindowText),
                 QColor(0, 0, 0x80));
        QVERIFY(f.prompts.asked().empty());

        // Shift+Left in the grid goes back as well; only the first step past
        // the entered months is announced.
        f.Key(Qt::Key_Left, Qt::ShiftModifier);
        // January lies before the entered start, so the notice appears once. Ctrl+Left then goes
        // on to December 2023 with no second prompt.
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 1}));
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kBeforeFirstMonthMessage});
        f.Key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2023, 12}));
        QCOMPARE(f.prompts.asked().size(), std::size_t{1});
        QVERIFY(f.window->windowTitle().contains(QStringLiteral(" 2023年12月-")));

        // Two Ctrl+N presses and the next-month action take December 2023 through January and
        // February back to March 2024.
        f.Key(Qt::Key_N, Qt::ControlModifier);
        f.Key(Qt::Key_N, Qt::ControlModifier);
        f.window->Action("menuNextMonth")->trigger(); // the toolbar button's command
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));

        // Other pages leave the month alone.
        QTest::keyClick(f.window.get(), Qt::Key_4, Qt::AltModifier);
        QCOMPARE(f.window->CurrentPage(), MainPage::Accounts);
        f.window->Action("menuPreviousMonth")->trigger();
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
    }

    void tabKeysSelectPagesAndNoticesAreRemembered()
    {
        Fixture f;
        f.Open();
        const MainPage order[] = {MainPage::Ledger,   MainPage::Report,   MainPage::Classification,
                                   MainPage::Accounts, MainPage::Cards,    MainPage::AutoFill,
                                   MainPage::Holidays};
        // Alt+n selects tab n. The notice page is tab 0, so it has no digit key and is opened with
        // ShowPage instead.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(f.window.get(), static_cast<Qt::Key>(Qt::Key_1 + i), Qt::AltModifier);
            QCOMPARE(f.window->CurrentPage(), order[i]);
        }
        QVERIFY(!f.window->NoticesOpened());
        f.window->ShowPage(MainPage::Notice);
        // NoticesOpened only turns true once the notice page has been shown.
        QVERIFY(f.window->NoticesOpened());
    }

    void jumpDialogShowsTheChosenDay()
    {
        Fixture f;
        f.Open();
        f.Key(Qt::Key_B, Qt::ControlModifier); // February, cursor on the 10th
        double opened = 0;
        // The zero timer fires inside the modal loop that Ctrl+J starts. The dialog opens on the
        // cursor date, 10 February. Ctrl+Down and Ctrl+Up move a year there and back, and three
        // Downs add 21 days, giving 2 March. Return accepts.
        QTimer::singleShot(0, [&opened] {
            auto* dialog = qobject_cast<TfrmJump*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            opened = dialog->ChosenDate();
            QWidget* view = dialog->Calendar()->findChild<QTableView*>();
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier); // a year on
            QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);   // and back
            QTest::keyClick(view, Qt::Key_Down);                      // a week on
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        });
        f.Key(Qt::Key_J, Qt::ControlModifier);
        // Read only after the dialog has closed, when the timer's lambda has already run.
        QCOMPARE(opened, D(2024, 2, 10));
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.Cell(f.window->CursorRow(), 2), QStringLiteral("朝食")); // the 2nd, above the 20th
        QCOMPARE(f.window->CurrentPage(), MainPage::Ledger);

        // The calendar pane navigates on a click of the user's.
        f.window->ShowPage(MainPage::Accounts);
        auto* calendar = f.window->findChild<QCalendarWidget*>(QStringLiteral("calLeftPane"));
        QVERIFY(calendar);
        // Emitting clicked stands in for a user's click. It switches to the ledger page and moves
        // the cursor to the day.
        emit calendar->clicked(QDate(2024, 2, 10));
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 2}));
        QCOMPARE(f.window->CurrentPage(), MainPage::Ledger);
        QCOMPARE(f.Cell(f.window->CursorRow(), 2), QStringLiteral("電気代"));
        // Its month buttons go to that month too.
        f.window->ShowPage(MainPage::Accounts);
        // The calendar's month buttons move the ledger from February to March. Changing the year
        // to 2023 moves the ledger to March 2023.
        calendar->showNextMonth();
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.window->CurrentPage(), MainPage::Ledger);
        calendar->setCurrentPage(2023, 3); // the year box
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2023, 3}));
        // Cleared because March 2023 lies before the entered months and can bring the notice.
        f.prompts.clear();
        // Showing an entry of March 2024 brings the calendar pane back to that month and year.
        f.window->ShowEntry(f.book->GetMonth({2024, 3})->Items().front());
        QCOMPARE(calendar->monthShown(), 3);
        QCOMPARE(calendar->yearShown(), 2024);

        // Report windows jump to an entry; one outside the entered months beeps.
        const TORZA_Item* rent = f.book->GetMonth({2024, 3})->Items().back();
        f.window->ShowEntry(rent);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.Cell(f.window->CursorRow(), 2), QStringLiteral("家賃"));
        // With the range cut to March, February's entry lies outside it, so ShowEntry beeps and
        // the month stays March.
        f.book->SetRecordedRange({2024, 3}, {2024, 3});
        f.window->ShowEntry(f.book->GetMonth({2024, 2})->Items().front());
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QCOMPARE(f.prompts.beeps(), 1);
    }

    void closeWithChangesCancelKeepsTheWindow()
    {
        Fixture f;
        f.Open();
        f.Key(Qt::Key_B, Qt::ControlModifier);
        f.window->CommonMemo()->setPlainText(QStringLiteral("買い物\n牛乳"));
        // Cancel on the save question stops the close. The window stays open, nothing is written
        // and OnCloseBook is not called.
        f.prompts.AnswerDialog(Mr::Cancel);
        QVERIFY(!f.window->RequestClose());
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kSaveQuestion});
        QVERIFY(f.window->isVisible());
        QVERIFY(f.book->Changed());
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 2}));
        QCOMPARE(f.closedCalls, 0);
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));

        // Asked again, Yes writes the book with the memo.
        f.prompts.AnswerDialog(Mr::Yes);
        QVERIFY(f.window->RequestClose());
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.closedCalls, 1);
        QVERIFY(!f.book->Changed());
        QVERIFY(std::filesystem::exists(f.SettingsFile()));
        QCOMPARE(f.book->CommonMemo(), std::string("買い物\r\n牛乳"));
        QVERIFY(test::ReadFileBytes(f.SettingsFile()).size() > 0);
    }

    void closeAnsweredNoWritesNothing()
    {
        Fixture f;
        f.Open();
        f.window->CommonMemo()->setPlainText(QStringLiteral("メモ"));
        f.prompts.AnswerDialog(Mr::No);
        // No closes the window and writes nothing: neither the settings nor March's month file.
        QVERIFY(f.window->RequestClose());
        QCOMPARE(f.closedCalls, 1);
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
        QVERIFY(!std::filesystem::exists(f.book->Folder() / "202403.oza"));
    }

    void closeUnchangedAsksNothing()
    {
        Fixture f;
        f.Open();
        // Sizes already remembered as they are change nothing.
        StoreWindowSize(*f.book, *f.window, "main");
        StoreColumnWidths(*f.book, *f.window->GridMain(), "maingrid",
                          "date,shop,comment,income,expense,classification,account,balance");
        StoreColumnWidths(*f.book, *f.window->SummaryGrid(), "gridss", "date,income,expense,pre,memo,post");
        f.book->SetChanged(false);
        QVERIFY(f.window->RequestClose());
        QVERIFY(f.prompts.asked().empty());
        QCOMPARE(f.closedCalls, 1);
    }

    void sizesAreStoredOnCloseAndRestoredWithTheBook()
    {
        Fixture f;
        f.Open();
        // Changed column widths and window size count as edits of the book, so the save question
        // comes. A new window on the same book gets 240, 150 and 700×500 back. Column 0 was
        // untouched and opens at its usual width.
        f.window->GridMain()->setColumnWidth(2, 240);
        f.window->SummaryGrid()->setColumnWidth(4, 150);
        f.window->resize(700, 500);
        // The new sizes are changes of the book: the save question comes.
        f.prompts.AnswerDialog(Mr::Yes);
        QVERIFY(f.window->RequestClose());
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{kSaveQuestion});

        std::unique_ptr<TfrmMain> again = f.NewWindow();
        again->SetBook(*f.book);
        QCOMPARE(again->GridMain()->columnWidth(2), 240);
        QCOMPARE(again->SummaryGrid()->columnWidth(4), 150);
        QCOMPARE(again->GridMain()->columnWidth(0), OpeningWidth(*again, 0));
        QCOMPARE(again->size(), QSize(700, 500));
    }

    void sizeStoredByAVersionBefore500IsWidenedByTheLeftPane()
    {
        Fixture f;
        f.Open();
        // The size is saved and read back through a new window first, giving the size the current
        // version restores from these settings.
        f.window->resize(600, 450);
        f.prompts.AnswerDialog(Mr::Yes);
        QVERIFY(f.window->RequestClose());
        f.window = f.NewWindow();
        f.window->SetBook(*f.book);
        const QSize current = f.window->size();
        f.window.reset();

        // The same settings as written by an older version: the stored
        // width is the ledger's alone, the left pane (220) comes beside it.
        std::string settings = test::ReadFileBytes(f.SettingsFile());
        const std::size_t at = settings.find("AppVersion=\"");
        QVERIFY(at != std::string::npos);
        // at + 12 skips the 12 characters of AppVersion=". The text from there up to the closing
        // quote is replaced, so the entry ends up as AppVersion="415".
        settings.replace(at, settings.find('"', at + 12) - at, "AppVersion=\"415");
        test::WriteFileBytes(f.SettingsFile(), settings);
        // Reopen reads the edited settings, which now report version 415.
        f.Reopen();
        QCOMPARE(f.book->SettingsVersion(), 415);

        f.window = f.NewWindow();
        f.window->SetBook(*f.book);
        // For a version before 500 the stored width is taken as the ledger's alone, so the 220 of
        // the left pane is added to the width and the height is kept.
        QCOMPARE(f.window->size(), QSize(current.width() + 220, current.height()));
    }

    void closeWithoutSavingDiscardsWithoutTheSaveQuestion()
    {
        Fixture f;
        f.Open();
        f.window->CommonMemo()->setPlainText(QStringLiteral("捨てるメモ"));
        // The first No to the discard question keeps the window open. The second answer, Yes,
        // closes it without the save question and without writing settings.
        f.prompts.AnswerDialog(Mr::No);
        f.window->Action("mnCloseWithoutDataSave")->trigger();
        QVERIFY(f.window->isVisible());
        f.prompts.AnswerDialog(Mr::Yes);
        f.window->Action("mnCloseWithoutDataSave")->trigger();
        QCOMPARE(f.prompts.texts(), (std::vector<std::string>{kDiscardChangesQuestion,
                                                              kDiscardChangesQuestion}));
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.closedCalls, 1);
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
    }

    void saveCommandAndManualBackup()
    {
        Fixture f;
        f.Open();
        f.window->CommonMemo()->setPlainText(QStringLiteral("保存するメモ"));
        // The save command writes at once, asks nothing and reports on the status bar.
        f.window->Action("pmnSaveActiveBook")->trigger();
        QVERIFY(std::filesystem::exists(f.SettingsFile()));
        QVERIFY(f.prompts.asked().empty());
        QCOMPARE(f.window->statusBar()->currentMessage(),
                 QStringLiteral("テストの上書き保存を行いました。"));

        // A backup saves first, asking; a cancelled question makes none.
        const std::filesystem::path target = f.data / "backups";
        std::filesystem::create_directories(target);
        f.window->CommonMemo()->setPlainText(QStringLiteral("変更"));
        // Before a backup the book is saved on a question. Cancel on that question makes no
        // backup, so the folder stays empty.
        f.prompts.AnswerDialog(Mr::Cancel);
        f.window->Action("mnMakeBackup")->trigger();
        QCOMPARE(f.prompts.asked().back().kind, std::string("dialog"));
        QVERIFY(std::filesystem::is_empty(target));

        f.prompts.clear();
        // Yes saves the book, then the backup folder is answered through a text prompt. The backup
        // lands there and the book is left unchanged.
        f.prompts.AnswerDialog(Mr::Yes);
        f.prompts.AnswerText(target.string());
        f.window->Action("mnMakeBackup")->trigger();
        QCOMPARE(f.prompts.texts().front(), std::string(kSaveQuestion));
        QVERIFY(!f.book->Changed());
        QVERIFY(!std::filesystem::is_empty(target));
    }

    void maintenanceModeReportsEachStep()
    {
        Fixture f;
        // Holding Ctrl while the window opens turns on maintenance mode. Its first two messages
        // are the mode notice and the two entered periods, A and B.
        f.ctrlHeld = true;
        f.Open();
        QVERIFY(f.window->MaintenanceMode());
        const std::vector<std::string> texts = f.prompts.texts();
        QVERIFY(texts.size() >= 4);
        QCOMPARE(texts[0], std::string(kMaintenanceModeMessage));
        QCOMPARE(texts[1], std::string("家計簿記入期間 A=2024年 2月～2024年 3月\r"
                                       "家計簿記入期間 B=2024年 2月～2024年 3月"));
    }

    void everyCommandIsThereAndUnbuiltOnesAreDisabled()
    {
        Fixture f;
        f.Open();
        // Each command in the table has an action with its caption and, where set, its shortcut in
        // portable text. Commands whose feature is not built are disabled, except the backup
        // options, which depend on backupSettings, and the CSV save.
        for (const MainCommand& command : MainCommands()) {
            QAction* action = f.window->Action(command.id);
            QVERIFY2(action, command.id);
            QCOMPARE(action->text(), QString::fromUtf8(command.caption));
            // An empty shortcut string means the command has no key.
            if (*command.shortcut)
                QCOMPARE(action->shortcut(),
                         QKeySequence(QString::fromUtf8(command.shortcut), QKeySequence::PortableText));
            // The month's CSV is an export of its own; the grid copy is not built.
            if (!FeatureBuilt(command.feature) &&
                command.feature != CommandFeature::BackupOptions &&
                std::string_view(command.id) != "menuCSVSave")
                QVERIFY2(!action->isEnabled(), command.id);
        }
        // These commands must be enabled even though some of them open dialogs or other windows.
        for (const char* id : {"menuOpenKakeibo", "menuNewKakeibo", "menuPreviousMonth",
                               "menuNextMonth", "menuJump", "N39", "mnMakeBackup",
                               "mnRestoreFromBackup", "menuCloseKakeibo", "mnModeHoliday",
                               "mnAutoBackupOption", "menuAbout", "pmnHelpBasics", "mnPasswordSetting",
                               "pmnSaveActiveBook", "M1", "mnAdjustBalance", "N17", "mnShowCalender",
                               "mnChangeCalenderSize"})
            QVERIFY2(f.window->Action(id)->isEnabled(), id);
        // Disabled because the fixture's home page address is empty.
        QVERIFY(!f.window->Action("menuHomePage")->isEnabled()); // no address configured

        // Help and the host's events.
        f.window->Action("menuKeyOperations")->trigger();
        f.window->Action("pmnHelpBasics")->trigger();
        // The key-operations help opens context 34, then basics opens 16, in that order.
        QCOMPARE(f.help.opened(), (std::vector<int>{34, 16}));
        int about = 0;
        f.window->OnAbout = [&about] { ++about; };
        f.window->Action("menuAbout")->trigger();
        QCOMPARE(about, 1);
        // Each help context maps to a page in the Qt resources named by its number.
        QCOMPARE(HelpViewer::PageForContext(16).toString(), QStringLiteral("qrc:/help/16.html"));
        QCOMPARE(HelpViewer::PageForContext(34).toString(), QStringLiteral("qrc:/help/34.html"));
        f.prompts.AnswerDialog(Mr::No);
        f.window->Action("mnPasswordSetting")->trigger();
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{"パスワードを変更しますか？"});

        // A column made too narrow is widened again and the form follows;
        // the reset command brings the first widths back.
        f.window->GridMain()->setColumnWidth(2, 20);
        QCOMPARE(f.window->GridMain()->columnWidth(2), 60);
        f.window->GridMain()->setColumnWidth(0, 120);
        const int wider = f.window->width();
        f.window->Action("pmnResetGridColumnSize")->trigger();
        const int date = OpeningWidth(*f.window, 0);
        const int content = OpeningWidth(*f.window, 2);
        QCOMPARE(f.window->GridMain()->columnWidth(0), date);
        QCOMPARE(f.window->GridMain()->columnWidth(2), content);
        // The window width follows each column change. Resetting takes 120 back to the date width
        // and 60 up to the content width, so the width changes by (date − 120) + (content − 60).
        QCOMPARE(f.window->width(), wider - (120 - date) + (content - 60));

        // Ctrl+K folds the left pane.
        QVERIFY(f.window->LeftPane()->isVisible());
        // Ctrl+K folds the left pane away.
        QTest::keyClick(f.window.get(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!f.window->LeftPane()->isVisible());

        // Without the run's backup settings the settings dialog is not offered.
        Fixture bare(false);
        // A fixture built without backup settings leaves the auto-backup option command disabled.
        QVERIFY(!bare.window->Action("mnAutoBackupOption")->isEnabled());
    }

    void ledgerLinksAndKeysReachTheWindow()
    {
        Fixture f;
        f.Open();
        QVERIFY(f.window->LedgerView());
        QCOMPARE(f.window->GridMain()->objectName(), QStringLiteral("GridMain"));
        LedgerGridSource& source = f.window->LedgerView()->Source();
        // The balance link explains the mismatch; the memo link opens the
        // day memo.
        QStringList opened;
        // Arms a zero timer that runs inside the next modal loop. It records the dialog's object
        // name and rejects it, so the link call returns.
        auto closeNextDialog = [&opened] {
            QTimer::singleShot(0, [&opened] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened << dialog->objectName();
                    dialog->reject();
                }
            });
        };
        closeNextDialog();
        source.LinkClicked(0, kColBalance, kLinkUnmatchedBalance);
        closeNextDialog();
        source.LinkClicked(0, kColContent, kLinkOpenMemo);
        QCOMPARE(opened, (QStringList{QStringLiteral("frmBalanceUnmatch"), QStringLiteral("frmMemo")}));
        QVERIFY(f.prompts.asked().empty());

        // Shift+Right goes on a month; the cursor lands on row 0 there.
        // The offscreen platform does not hand the activation back from
        // a closed dialog by itself.
        QApplication::setActiveWindow(f.window.get());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Back to February with Ctrl+B, then Shift+Right twice reaches April, past the entered
        // end. The cursor lands on row 0 there.
        f.Key(Qt::Key_B, Qt::ControlModifier);
        f.Key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        f.Key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 4}));
        QCOMPARE(f.window->CursorRow(), 0);
    }

    void startMonthChangeMovesThePeriodAndSaysSo()
    {
        Fixture f;
        f.Open();
        QVERIFY(f.window->Action("menuStartYear")->isEnabled());
        bool shown = false;
        // The dialog opens on the entered start, February 2024. Month box index 2 is March.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<TfrmStartYear*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = true;
            QCOMPARE(dialog->Chosen(), (TYearMonth{2024, 2}));
            dialog->MonthBox()->setCurrentIndex(2); // March
            dialog->accept();
        });
        f.window->Action("menuStartYear")->trigger();
        QVERIFY(shown);
        // Moving the start to March drops February from the range and leaves the end at March. The
        // book is marked changed, the title's range follows, and one message says so.
        QCOMPARE(f.book->RecordedStart(), (TYearMonth{2024, 3}));
        QCOMPARE(f.book->RecordedEnd(), (TYearMonth{2024, 3}));
        QVERIFY(f.book->Changed());
        QCOMPARE(f.book->CurrentMonth(), (TYearMonth{2024, 3}));
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("（入力済み：2024/3～2024/3）")));
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{"開始年月を変更しました"});

        // Cancelled, nothing changes and nothing is said.
        f.prompts.clear();
        // Rejecting the dialog leaves the range as it was and brings no message.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TfrmStartYear*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        f.window->Action("menuStartYear")->trigger();
        QCOMPARE(f.book->RecordedStart(), (TYearMonth{2024, 3}));
        QVERIFY(f.prompts.asked().empty());
    }

    void gridTakesTheBooksFontSize()
    {
        Fixture f;
        // Set before Open, because SetBook applies the book's font size to the grid.
        f.book->Options().FontSize = 14;
        f.Open();
        QCOMPARE(f.window->GridMain()->font().pointSize(), 14);
    }

    void readOnlyBookOffersNoSaveAndTakesNoMemo()
    {
        Fixture f;
        // A read-only book disables the save command and makes the memo read-only. Ctrl+S gives no
        // save message. Closing leaves the book unchanged and asks nothing.
        f.book->SetReadOnly(true);
        f.Open();
        QVERIFY(!f.window->Action("pmnSaveActiveBook")->isEnabled());
        QVERIFY(f.window->CommonMemo()->isReadOnly());
        QTest::keyClick(f.window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!f.window->statusBar()->currentMessage().contains(QStringLiteral("上書き保存")));
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
        f.window->close();
        QVERIFY(!f.book->Changed());
        QVERIFY(f.prompts.asked().empty());
    }

    void firstShowOffersTheLedgerHintsWithoutTakingTheKeyboard()
    {
        // A new book: one account, the left pane in sight.
        Fixture f;
        f.Open();
        // The balloons appear after the window is shown, hence the waiting comparison. A book with
        // one account and the left pane visible gets both hints.
        QTRY_COMPARE(Balloons(*f.window).size(), 2);
        // A platform that activates what it shows gets the activation back.
        QTRY_COMPARE(QApplication::activeWindow(), f.window.get());
        // The grid keeps the keyboard focus while the balloons are up.
        QCOMPARE(QApplication::focusWidget(), f.window->GridMain());

        TFrmBalloon* pane = Balloons(*f.window).at("main_bookview_01");
        QVERIFY(pane->Panel()->text().contains(QStringLiteral("ここにはカレンダーと簡易統計が表示されます。")));
        QVERIFY(!pane->Panel()->text().contains(QStringLiteral("hint:")));
        QCOMPARE(pane->BalloonPosition(), BalloonPlacement::Left);
        // Its tail (the left edge) lies inside the left pane.
        const QRect left(f.window->LeftPane()->mapToGlobal(QPoint(0, 0)), f.window->LeftPane()->size());
        // The point 1 pixel in and 24 pixels down from the balloon's top-left must fall inside the
        // left pane.
        QVERIFY(left.contains(pane->geometry().topLeft() + QPoint(1, 24)));

        TFrmBalloon* accounts = Balloons(*f.window).at("main_no_accounts_01");
        QVERIFY(accounts->Panel()->text().contains(QStringLiteral("「口座設定」タブで")));
        QVERIFY(accounts->Panel()->text().contains(QStringLiteral("hint:44")));
        QCOMPARE(accounts->BalloonPosition(), BalloonPlacement::TopLeft);
        // Its tail points at the accounts tab from just below the tab row.
        QTabBar* tabs = f.window->Pages()->tabBar();
        // Tab 4 is the accounts tab. The point 24 pixels in from the balloon's left must lie
        // within the tab, and its top within 2 pixels of the tab's bottom.
        const QRect tab(tabs->mapToGlobal(tabs->tabRect(4).topLeft()), tabs->tabRect(4).size());
        QVERIFY(tab.left() <= accounts->x() + 24 && accounts->x() + 24 <= tab.right());
        QVERIFY(std::abs(accounts->y() - tab.bottom()) <= 2);

        // The keyboard still drives the grid: Down moves the cursor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Down moves the cursor from the blank row 1 to the rent on row 2.
        QCOMPARE(f.window->CursorRow(), 2);

        // A hint switched off stays off in the book's next window.
        QVERIFY(DisableHint(*f.book, "main_no_accounts_01"));
        f.window.reset();
        f.window = f.NewWindow();
        f.Open();
        QTRY_COMPARE(Balloons(*f.window).size(), 1);
        QVERIFY(Balloons(*f.window).count("main_bookview_01"));
    }

    void firstUseHintsFollowThePageThePaneAndTheAccounts()
    {
        Fixture f;
        // With an account added and the left pane hidden, neither hint has a reason to show.
        f.book->Accounts().AddNew("銀行", f.book->DefaultCurrency());
        f.window->SetBook(*f.book);
        f.window->LeftPane()->hide();
        f.window->show();
        QTest::qWait(50);
        QVERIFY(Balloons(*f.window).empty());

        // Shown first on another page: the ledger hints wait for nothing.
        Fixture g;
        // A window first shown on the accounts page shows no ledger hints either.
        g.window->SetBook(*g.book);
        g.window->ShowPage(MainPage::Accounts);
        g.window->show();
        QTest::qWait(50);
        QVERIFY(Balloons(*g.window).empty());
    }

    void noticePanelLinksOpenHelpTheHelpMenuAndTheAddresses()
    {
        Fixture f;
        // Set before NewWindow, because the addresses are copied into the services when the window
        // is created.
        f.homePage = "https://orza.example/";
        f.userVoice = "https://orza.example/voice/";
        f.supportMail = "support@orza.example";
        f.window = f.NewWindow();
        f.Open();
        f.window->ShowPage(MainPage::Notice);
        auto* panel = f.window->findChild<QLabel*>(QStringLiteral("HTMLStaticText1"));
        QVERIFY(panel);
        QVERIFY(f.window->findChild<QTextBrowser*>(QStringLiteral("Browser")));
        QVERIFY(panel->text().contains(QStringLiteral("href=\"mailto:support@orza.example\"")));

        UrlCatcher catcher;
        // openhelp opens help context 2. The other links hand their addresses to the desktop,
        // where the catcher records them in order.
        for (const char* link : {"openhelp", "homepage", "uservoice", "mailto:support@orza.example"})
            emit panel->linkActivated(QString::fromLatin1(link));
        QCOMPARE(f.help.opened(), std::vector<int>{2});
        QCOMPARE(catcher.opened, (QStringList{"https://orza.example/", "https://orza.example/voice/",
                                              "mailto:support@orza.example"}));

        // The help menu drops down from the menu bar.
        QMenu* helpMenu = nullptr;
        // The help menu is the one that contains the home page action.
        for (QAction* menu : f.window->menuBar()->actions()) {
            if (menu->menu() && menu->menu()->actions().contains(f.window->Action("menuHomePage")))
                helpMenu = menu->menu();
        }
        QVERIFY(helpMenu);
        // The openhelpmenu link drops the menu down. The popup shows asynchronously, hence the
        // waiting check.
        emit panel->linkActivated(QStringLiteral("openhelpmenu"));
        QTRY_VERIFY(helpMenu->isVisible());
        helpMenu->close();

        // A window given no addresses shows no dead links.
        Fixture bare;
        auto* plain = bare.window->findChild<QLabel*>(QStringLiteral("HTMLStaticText1"));
        for (const char* link : {"homepage", "uservoice", "mailto:"})
            QVERIFY(!plain->text().contains(QString::fromLatin1(link)));
        QVERIFY(plain->text().contains(QStringLiteral("href=\"openhelp\"")));
    }

    void openingCountsTheBooksMonthsAndStepsOnTheProgress()
    {
        Fixture f;
        // The fixture's window is dropped so that the factory builds its own.
        f.window.reset();
        MainWindowHost host;
        host.services.prompts = &f.prompts;
        host.services.controlKeyDown = [] { return false; };

        // What the progress window showed while the book was being opened.
        QStringList texts;
        std::vector<int> counts;
        std::vector<int> maxima;
        // A zero-interval timer samples every visible progress window on each pass of the event
        // loop while the factory opens the book.
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<TfrmProgress*>(top);
                if (!progress || !progress->isVisible())
                    continue;
                texts << progress->windowTitle() + QLatin1Char('|') + progress->Status()->text();
                counts.push_back(progress->Count());
                maxima.push_back(progress->Max());
            }
        });
        watch.start();
        // The factory returns a BookWindow. A failed cast gives null, which the QVERIFY catches.
        BookWindow* opened = MainWindowFactory(host)(*f.book, {});
        watch.stop();
        f.window.reset(dynamic_cast<TfrmMain*>(opened));
        QVERIFY(f.window);

        // The maximum is 16: the two entered months plus the fourteen steps of opening. The count
        // never goes back and ends at 16 with the final message.
        QVERIFY(counts.size() >= 10);
        // February and March, and the fourteen steps of opening.
        for (int max : maxima)
            QCOMPARE(max, 16);
        QVERIFY(std::is_sorted(counts.begin(), counts.end()));
        QCOMPARE(counts.back(), 16);
        QCOMPARE(texts.back(), QStringLiteral("データ読み込み中...|100%完了。少々おまちください。"));
        QVERIFY(texts.front().startsWith(QStringLiteral("データ読み込み中...|")));
    }

    void classificationRepairIsReportedAndMarksTheBook()
    {
        Fixture f;
        // What reading the settings leaves when a sub-classification names a
        // parent that is not there: a placeholder and the error flag.
        f.book->Classifications().GetOrPlaceholder(4242);
        // Cleared so that only the repair can mark the book changed again.
        f.book->SetChanged(false);
        f.Open();
        // Opening reports the repaired classification once, as a warning. The book is marked
        // changed while the classification list itself is not.
        QCOMPARE(f.prompts.texts(),
                 std::vector<std::string>{"費目の設定にエラーが見つかりました。問題のある費目は「未定義」\r\n"
                                          "という名前で再設定してありますので、費目の設定をご確認下さい。"});
        QCOMPARE(f.prompts.asked().front().type, MsgType::Warning);
        QVERIFY(f.book->Changed());
        QVERIFY(!f.book->Classifications().Changed());

        // Reported once: the next view of the book says nothing.
        f.prompts.clear();
        // A second view of the same book does not repeat the warning.
        f.window->InitBookView();
        QVERIFY(f.prompts.asked().empty());
    }

    void saveCommandFollowsAutoSaveAndRestoreRequestCloses()
    {
        Fixture f;
        // With auto-save on, the save command is disabled. The restore command closes the window
        // through OnCloseBook and leaves RestoreRequested set.
        f.book->Options().AutoSave = true;
        f.Open();
        QVERIFY(!f.window->Action("pmnSaveActiveBook")->isEnabled());
        f.window->Action("mnRestoreFromBackup")->trigger();
        QVERIFY(f.window->RestoreRequested());
        QCOMPARE(f.closedCalls, 1);
    }
};

// Runs each private slot as a test under its own QApplication. The moc include serves the Q_OBJECT
// classes declared in this file.
QTEST_MAIN(MainUnitTest)
#include "MainUnitTest.moc"
