// Opens every other window of the program offscreen on the text-fit book and
// looks for text that does not fit its room (TextFitChecks.h): the ledger's
// dialogs, the card, automatic-entry, holiday, report, search, import,
// backup, book and reminder windows.

#include "TextFitBook.h"
#include "TextFitChecks.h"

#include "books/BackupMaker.h"
#include "books/OrzaBooks.h"
#include "books/ui/FrmBackup.h"
#include "books/ui/FrmBackupOption.h"
#include "books/ui/FrmChangeDataFolder.h"
#include "books/ui/FrmInst.h"
#include "books/ui/FrmNewKakeiboName.h"
#include "books/ui/FrmPassword.h"
#include "books/ui/FrmPickup.h"
#include "books/ui/FrmSampleMsg.h"
#include "books/ui/FrmScreenModeWarning.h"
#include "books/ui/FrmStartYear.h"
#include "books/ui/FrmVersion.h"
#include "core/OrzaLabels.h"
#include "credit/CardPage.h"
#include "credit/Repayment.h"
#include "credit/ui/CreditCardPage.h"
#include "credit/ui/FrmCreditCardEdit.h"
#include "credit/ui/FrmCreditMethod.h"
#include "credit/ui/FrmCreditReimburse.h"
#include "credit/ui/FrmRevoParam.h"
#include "import/ui/FrmImport.h"
#include "import/ui/FrmImportSources.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/FrmAdjustBalance.h"
#include "ledger/ui/FrmAutoDivColor.h"
#include "ledger/ui/FrmBalanceUnmatch.h"
#include "ledger/ui/FrmCalc.h"
#include "ledger/ui/FrmCalendar.h"
#include "ledger/ui/FrmClassificationTree.h"
#include "ledger/ui/FrmCopy.h"
#include "ledger/ui/FrmEditCategory.h"
#include "ledger/ui/FrmEditLabel.h"
#include "ledger/ui/FrmEditSupportEntry.h"
#include "ledger/ui/FrmFuture.h"
#include "ledger/ui/FrmJump.h"
#include "ledger/ui/FrmMemo.h"
#include "ledger/ui/FrmMoveMoney.h"
#include "ledger/ui/FrmProgress.h"
#include "ledger/ui/FrmSearch.h"
#include "online/ui/NoticeAlert.h"
#include "platform/FolderPaths.h"
#include "platform/qt/MessageDialog.h"
#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"
#include "reminder/ui/FrmReminder.h"
#include "reminder/ui/FrmReminderSettings.h"
#include "reminder/ui/TrayReminder.h"
#include "reports/ReportParam.h"
#include "reports/ui/FrmReport.h"
#include "reports/ui/ReportHost.h"
#include "reports/ui/UnitRetrieve.h"
#include "schedule/AutoFillCommands.h"
#include "schedule/ui/AutoFillPage.h"
#include "schedule/ui/FrmAutoFillEdit.h"
#include "schedule/ui/FrmSelectEventType.h"
#include "schedule/ui/FrmSelectHoliday.h"
#include "schedule/ui/HolidayPage.h"
#include "support/FakeTrash.h"
#include "support/MemoryClipboard.h"
#include "support/RecordingHelp.h"
#include "support/StaticFixedFolders.h"

#include <QComboBox>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace orza;
using orza::test::Day;
using orza::test::ExpectNoneCut;

namespace {

// Shows the window and checks it, on each page when it has pages, and its
// popup menus.
void ShowAndCheck(QWidget& window, const QString& which)
{
    // The window must be shown before qWaitForWindowExposed can succeed. On failure QVERIFY2
    // returns from this helper, not from the calling slot, with the window's name as the message,
    // so the slot goes on to its next window.
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), qPrintable(which));
    // Lets pending layout and resize events run, so the texts are measured at the window's settled
    // size.
    QCoreApplication::processEvents();
    // findChild searches all descendants and returns the first QTabWidget it meets, so only that
    // one's pages are stepped through. A window without one is checked once, as it stands.
    if (auto* tabs = window.findChild<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            // Each page is made current and events are processed before its texts are gathered,
            // because a hidden page may not be laid out yet.
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            // The label names the window and the page, for example the window's name, a comma and
            // the tab's own text.
            ExpectNoneCut(test::SettledCutTexts(window), which + QStringLiteral(", ") + tabs->tabText(page));
        }
    } else {
        ExpectNoneCut(test::SettledCutTexts(window), which);
    }
    // findChildren also searches recursively. Menus with no actions are skipped because they have
    // no text to measure.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (!menu->actions().isEmpty())
            ExpectNoneCut(test::CutMenuTexts(*menu), which + QStringLiteral(", menu"));
    }
}

} // namespace

class DialogTextFitTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs every test slot once for each global data row added here. init runs before each of
    // those runs.
    void initTestCase_data() { test::AddFontRows(); }
    void init() { test::UseFontOfRow(); }

    // Every window is a local, so it is destroyed in reverse order at the end of the slot. The
    // fixture is declared first, so its book outlives all the windows that refer to it.
    void ledgerDialogs()
    {
        test::TextFitBook f;
        RecordingHelp help;
        TORZA_Book& book = *f.book;

        // The account is picked by its visible text. findText gives -1 when the text is missing,
        // and setCurrentIndex(-1) leaves no account selected.
        TFrmAdjustBalance adjust(book, Day(2024, 3, 10), &f.prompts, &help);
        adjust.TargetAccount()->setCurrentIndex(
            adjust.TargetAccount()->findText(QStringLiteral("電子マネー")));
        ShowAndCheck(adjust, QStringLiteral("balance adjustment"));

        // The rows are filled from March 2024 before the transfer dialog is built, because the
        // dialog takes them in its constructor.
        LedgerRows rows(book);
        rows.Fill(book.GetMonth({2024, 3}, true));
        TfrmMoveMoney transfer(book, rows, 0, &f.prompts, &help);
        ShowAndCheck(transfer, QStringLiteral("money transfer"));

        TfrmCalc calculator(nullptr, &f.prompts, &help);
        ShowAndCheck(calculator, QStringLiteral("calculator"));

        TfrmCopy copy;
        ShowAndCheck(copy, QStringLiteral("copy"));

        TfrmJump jump(nullptr, {2024, 3}, 15, Day(2024, 3, 15));
        ShowAndCheck(jump, QStringLiteral("jump"));

        // Default labels are created only when the book has none, so the editor has entries to lay
        // out and existing labels are left alone.
        if (book.Labels().Empty())
            book.Labels().CreateDefaults();
        TORZA_Labels entryLabels(&book.Labels());
        TFrmEditLabel labels(nullptr, book, entryLabels, &f.prompts, &help);
        ShowAndCheck(labels, QStringLiteral("label editor"));

        TfrmEditSupportEntry shops(book, SupportListKind::Shops, &f.prompts, &help);
        ShowAndCheck(shops, QStringLiteral("input support list"));

        TfrmMemo memo(book, &f.prompts, &help, nullptr);
        memo.ShowMonthAndDay(2024, 3, 15);
        ShowAndCheck(memo, QStringLiteral("memo window"));

        TfrmSearch memoSearch(book, &f.prompts);
        ShowAndCheck(memoSearch, QStringLiteral("memo search"));

        TfrmFuture future(book, nullptr, &f.prompts, &help);
        ShowAndCheck(future, QStringLiteral("future entries"));

        TfrmCalendar calendar(book, &f.prompts);
        calendar.ShowDay(Day(2024, 3, 15));
        ShowAndCheck(calendar, QStringLiteral("calendar window"));
        // The calendar is checked at both of its sizes: once as opened and again after ToggleSize.
        calendar.ToggleSize();
        ShowAndCheck(calendar, QStringLiteral("calendar window, large"));

        TFrmClassificationTree tree(nullptr, book);
        ShowAndCheck(tree, QStringLiteral("classification tree"));

        TFrmEditCategory categories(nullptr, book, f.prompts);
        ShowAndCheck(categories, QStringLiteral("classification categories"));

        TfrmAutoDivColor colours;
        ShowAndCheck(colours, QStringLiteral("classification colours"));

        // Opened on the fixture's salary entry.
        TfrmBalanceUnmatch mismatch(book, *f.salary);
        ShowAndCheck(mismatch, QStringLiteral("balance mismatch"));

        TfrmProgress progress;
        progress.SetText(QStringLiteral("家計簿を開いています..."));
        ShowAndCheck(progress, QStringLiteral("progress"));

        // Amounts are held in kAmountScale units, so the three denominations are 10000, 5000 and
        // 1000 whole units.
        TFrmEditMoneyList denominations({10000 * kAmountScale, 5000 * kAmountScale, 1000 * kAmountScale});
        ShowAndCheck(denominations, QStringLiteral("denominations"));

        MessageDialogWindow message(nullptr, QStringLiteral("口座「電子マネー」を削除しますか？"),
            MsgType::Confirmation, Btn::Yes + Btn::No + Btn::Cancel + Btn::Help, 0, 0, &help);
        ShowAndCheck(message, QStringLiteral("message"));
        // Clears the book's changed flag as the last step, after every window above has been
        // opened on it.
        book.SetChanged(false);
    }

    void cardWindows()
    {
        test::TextFitBook f;
        TORZA_Book& book = *f.book;
        // The card dialog edits a copy of the fixture card's settings.
        CardSettings settings = SettingsOf(*f.card);
        TfrmCreditCardEdit edit(
            nullptr, book, settings, QStringLiteral("クレジットカードの内容編集"), &f.prompts, nullptr);
        ShowAndCheck(edit, QStringLiteral("card dialog"));

        TFrmRevoParam revolving(nullptr, TORZA_RevoInfo {}, QStringLiteral("￥"), &f.prompts);
        ShowAndCheck(revolving, QStringLiteral("revolving settings"));

        TFrmCreditMethod method(nullptr, book, *f.purchase, &f.prompts, nullptr);
        // Turning instalments on and setting three payments is followed by Recalc, so the dialog
        // shows figures worked out for three payments rather than its empty first state.
        method.Instalments()->setChecked(true);
        method.Count()->setValue(3);
        method.Recalc();
        ShowAndCheck(method, QStringLiteral("payment method"));

        // The repayment form is built for March 2024 and given to the dialog with the day 15
        // March.
        const RepaymentForm form = RepaymentFormFor(book, nullptr, {2024, 3});
        TFrmCreditReimburse repayment(nullptr, book, form, Day(2024, 3, 15), &f.prompts, nullptr);
        ShowAndCheck(repayment, QStringLiteral("repayment"));
        book.SetChanged(false);
    }

    void scheduleWindows()
    {
        test::TextFitBook f;
        TORZA_Book& book = *f.book;
        TfrmAutoFillEdit editor(nullptr, book, &f.prompts, nullptr, QStringLiteral("自動記入の編集"));
        // Index 0 requires the fixture book to hold at least one automatic entry. The rule dialog
        // below loads the rule of that same entry.
        editor.Load(LoadEditorValues(book, book.AutoFills()[0], false));
        ShowAndCheck(editor, QStringLiteral("automatic entry editor"));

        TFrmSelectEventType rule(nullptr, nullptr);
        rule.LoadRule(book.AutoFills()[0].Rule());
        ShowAndCheck(rule, QStringLiteral("rule dialog"));

        TfrmSelectHoliday holiday(nullptr, &f.prompts, 2024);
        ShowAndCheck(holiday, QStringLiteral("holiday dialog"));
        book.SetChanged(false);
    }

    void reportAndSearchWindows()
    {
        test::TextFitBook f;
        TORZA_Book& book = *f.book;
        MemoryClipboard clipboard;
        // One report list is shared by every report window the loop opens.
        TORZA_ReportList list(book);
        // Each report the menus open, on its table and its chart.
        for (const StandardReport kind : {StandardReport::Years, StandardReport::Months,
                 StandardReport::Weeks, StandardReport::Days, StandardReport::MonthBreakdown,
                 StandardReport::MonthlyChart, StandardReport::BalanceChart, StandardReport::YearsChart}) {
            const TORZA_ReportParam param = StandardReportParam(kind, Day(2024, 3, 15));
            // Each window is created on the heap, checked and deleted before the next kind is
            // opened, so only one report is open at a time. The label carries the kind's integer
            // value.
            QPointer<TFrmReport> report = new TFrmReport(book, list, &f.prompts, &clipboard, param, {});
            ShowAndCheck(*report, QStringLiteral("report %1").arg(static_cast<int>(kind)));
            // If the window has already deleted itself, the QPointer yields null and deleting null
            // does nothing.
            delete report.data();
        }

        TfrmRetrieve search(book, &f.prompts, &clipboard);
        // The window is bound before the search text is set, and Run fills the results, so the
        // check sees a window that already shows its hits.
        search.Bind();
        search.SearchText()->setText(QStringLiteral("ドラッグストア"));
        search.Run();
        ShowAndCheck(search, QStringLiteral("search window"));
        book.SetChanged(false);
    }

    void importWindows()
    {
        test::TextFitBook f;
        TORZA_Book& book = *f.book;
        TfrmImport review(nullptr, book, f.prompts);
        // The statement fixture must load. If it does not, the slot stops here and the import
        // windows after it are not checked.
        QVERIFY(review.LoadStatementFile((test::FixturesDir() / "import" / "bank_sgml.ofx").string()));
        // Entries are classified before FillGrid, so the grid shows the classified rows.
        review.PreClassify();
        review.FillGrid();
        ShowAndCheck(review, QStringLiteral("import review"));

        ImportServices services;
        services.prompts = &f.prompts;
        TFrmImportOB sources(nullptr, book, services);
        ShowAndCheck(sources, QStringLiteral("import sources"));

        // Opened for one card kind with default reader settings.
        TFrmExternamApp reader(nullptr, CardKind::Edy, ReaderSettings {}, f.prompts);
        ShowAndCheck(reader, QStringLiteral("card reader settings"));

        TfrmImport_iPhone phone(nullptr, "", "", services);
        ShowAndCheck(phone, QStringLiteral("phone import"));

        TfrmSelectAccount account(nullptr, {"テスト銀行-0001-1234567", "電子マネー"});
        ShowAndCheck(account, QStringLiteral("import account"));
        book.SetChanged(false);
    }

    void bookWindows()
    {
        // This slot builds no TextFitBook. The book list works on its own temporary folder with a
        // fixed clock, scripted prompts and a fake trash.
        test::TempDir root;
        StaticFixedFolders folders(root.path().string());
        LocalFileOps files;
        ScriptedPrompts prompts;
        FixedClock clock {Day(2024, 3, 15)};
        FakeTrash trash;
        RecordingHelp help;
        BookServices services {&files, &prompts, &clock, &trash};
        // The folders are resolved before the entries are loaded, so LoadEntries reads from the
        // temporary folder.
        TORZA_Books books(services);
        books.ResolveFolders(folders);
        books.LoadEntries();

        // The restore window is pointed at the temporary root as its folder.
        TfrmBackup restore(books, services, &help, root.path().string());
        ShowAndCheck(restore, QStringLiteral("restore"));

        BackupConfig backup;
        TfrmBackupOption backupOptions(backup, &help);
        ShowAndCheck(backupOptions, QStringLiteral("backup settings"));

        const FixedFolderPaths paths = MakeFolderPaths(folders);
        TfrmChangeDataFolder dataFolder(books, files, prompts, &help, paths);
        ShowAndCheck(dataFolder, QStringLiteral("data folder"));

        // The proposed name is also the only name in the list given as the first argument.
        TfrmNewKakeiboName name(nullptr, {"我が家の家計簿"}, "我が家の家計簿", &help);
        ShowAndCheck(name, QStringLiteral("new book name"));

        TfrmPassword password(nullptr, TfrmPassword::Mode::Setting, true, &prompts, &help);
        ShowAndCheck(password, QStringLiteral("password"));

        TfrmPickup pickup(nullptr, {"Orza家計簿標準の費目を使用", "我が家の家計簿"});
        ShowAndCheck(pickup, QStringLiteral("classification template"));

        TFrmSampleMsg sample(nullptr);
        ShowAndCheck(sample, QStringLiteral("sample message"));

        TFrmScreenModeWarning screen(nullptr, &help);
        ShowAndCheck(screen, QStringLiteral("screen warning"));

        // The start month can range from May 2009 to March 2024.
        TfrmStartYear start(nullptr, StartMonthRange {{2009, 5}, {2024, 3}}, &help);
        ShowAndCheck(start, QStringLiteral("start month"));

        TFrmVersion version(nullptr);
        ShowAndCheck(version, QStringLiteral("version"));

        InstallServices install;
        install.files = &files;
        install.clock = &clock;
        install.prompts = &prompts;
        install.where = MakeInstallLocations(folders);
        install.sourceFolder = root.path().string();
        TfrmInst installation(install);
        ShowAndCheck(installation, QStringLiteral("installation"));
    }

    void reminderAndNoticeWindows()
    {
        test::TempDir root;
        LocalFileOps files;
        // The clock stands half a Day unit past the start of 15 March 2024. The prefs written
        // below carry times 3.25 and 0.25 units before that day, which is 3.75 and 0.75 units
        // before the clock.
        FixedClock clock {Day(2024, 3, 15) + 0.5};
        ScriptedPrompts prompts;
        const std::string bin = (root.path() / "bin").string();
        std::filesystem::create_directories(root.path() / "prefs");
        std::filesystem::create_directories(bin);
        // Reports success for every launch without starting anything, so the program and windows
        // can launch freely during the test.
        const auto launch = [](const std::string&, const std::vector<std::string>&, const std::string&) {
            return true;
        };
        ReminderProgram program {files, nullptr, bin, (root.path() / "autostart").string(), launch};
        // The prefs folder is passed with a trailing '/', the same string for writing the prefs
        // and for the services.
        const std::string prefs = (root.path() / "prefs").string() + "/";
        WriteReminderPrefs(files, prefs, 3, Day(2024, 3, 15) - 3.25, Day(2024, 3, 15) - 0.25);
        const ReminderServices services {&files, &clock, &prompts, nullptr, &program, prefs};

        TFrmReminderSettings settings(services);
        ShowAndCheck(settings, QStringLiteral("reminder settings"));

        TFrmReminder reminder(ReminderWindowServices {services, nullptr, launch, {}});
        ShowAndCheck(reminder, QStringLiteral("reminder"));

        TrayServices trayServices;
        trayServices.files = &files;
        trayServices.clock = &clock;
        trayServices.prompts = &prompts;
        trayServices.folder = prefs;
        trayServices.programFolder = bin;
        trayServices.launch = launch;
        // With no tray available, SetUp runs as on a desktop without a system tray. Only the
        // tray's menu texts are checked, because the tray object itself is not shown.
        trayServices.trayAvailable = [] { return false; };
        TOrzaReminder tray(trayServices);
        QVERIFY(tray.SetUp());
        ExpectNoneCut(test::CutMenuTexts(*tray.Menu()), QStringLiteral("tray menu"));

        NoticeAlert alert;
        // The message is a single link, so the alert lays out link text.
        alert.ShowMessage(QStringLiteral("<a href=\"notice\">Orza家計簿からのお知らせがあります</a>"));
        ShowAndCheck(alert, QStringLiteral("notice alert"));
    }
};

QTEST_MAIN(DialogTextFitTest)
#include "DialogTextFitTest.moc"
