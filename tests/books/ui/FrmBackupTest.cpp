/*
 * Drives the restore-from-backup dialog against real archives written into a temporary folder. Env
 * builds a registry whose data and automatic-backup folders the dialog reads, plus a second
 * registry, home, whose saved books act as the originals. Backup sets the fixed clock before each
 * write, so every archive carries a known creation time. Each test shows the window and finds its
 * widgets by object name through Child. Prompt answers are queued in ScriptedPrompts before the
 * click that raises them. The restored folder is then compared byte for byte with a Snapshot of
 * its source.
 */
#include "books/BackupArchive.h"
#include "books/OrzaBooks.h"
#include "books/ui/FrmBackup.h"
#include "core/UOrzaMonth.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Help.h"
#include "platform/Trash.h"
#include "support/TestSupport.h"
#include "support/FakeTrash.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <map>

using namespace orza;
namespace fs = std::filesystem;

namespace {

// The error text the dialog shows when the automatic-backup folder holds no archives; tests
// compare prompt texts against it exactly.
constexpr const char* kNoAutoBackups = "自動バックアップファイルが作成されていません。";

template <typename T>
T* Child(const QWidget& window, const char* name)
{
    // qFatal aborts the whole test run on a missing widget, so a renamed object name fails loudly
    // instead of dereferencing null in a later check.
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QString Text(const QWidget& window, const char* label)
{
    return Child<QLabel>(window, label)->text();
}

// Every file under root with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> found;
    // A missing folder gives an empty map, so comparing against an empty Snapshot also passes when
    // the folder was never created.
    if (!fs::exists(root))
        return found;
    // Keys are paths relative to root, so two folders with the same layout compare equal wherever
    // they live; directories alone add no entries.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            found[fs::relative(entry.path(), root).string()] = test::ReadFileBytes(entry.path());
    }
    return found;
}

// A registry with its data and automatic-backup folders in a temporary
// folder, and a second registry elsewhere whose books are the "originals".
struct Env {
    // The window under test sees only books, so anything saved through home exists on disk but is
    // absent from the list the dialog restores into.
    Env()
    {
        books.SetDataPath((root / "data").string());
        books.SetAutoBackupPath((root / "auto").string());
        home.SetDataPath((root / "home").string());
        for (const char* folder : {"data", "auto", "home", "desktop"})
            fs::create_directories(root / folder);
    }

    // Saves a small book with entries in January and February 2007; note
    // tells one save from the next.
    fs::path SaveBook(TORZA_Books& registry, const std::string& name, const std::string& note)
    {
        // CreateBook only builds the book object; the folder and its files exist only after Open
        // and the Save below.
        std::unique_ptr<TORZA_Book> book = registry.CreateBook(name);
        if (book->Open() != TORZA_Book::OpenResult::Opened)
            qFatal("book did not open");
        // Tracking is switched on before the edits, which ApplyEdit may rely on to mark the book
        // as changed so that Save writes it.
        book->SetTrackChanges(true);
        // Two entries, one in January 2007 and one in February 2007, which is why every archive
        // reports the period 2007/1 to 2007/2.
        for (double day : {MonthDayCount(2007, 1, 5), MonthDayCount(2007, 2, 3)}) {
            TORZA_ItemEditRec edit;
            edit.Date = day;
            edit.Content = "野菜";
            edit.ExpenseAmount = 300 * kAmountScale;
            edit.Account = book->Accounts().First();
            book->ApplyEdit(nullptr, nullptr, false, edit,
                            kEditDate | kEditContent | kEditAmounts | kEditPayment);
        }
        // Only this note differs between two saves of the same name, so Snapshots taken after each
        // save are distinct and show which archive was restored.
        book->GetMonth({2007, 2}, true)->SetDayNote(10, note);
        // Save(false) must answer Mr::Yes; any other answer means nothing reached disk and the
        // following archive would be meaningless.
        if (book->Save(false) != Mr::Yes)
            qFatal("book was not saved");
        const fs::path folder = book->Folder();
        // Only books saved through the window's own registry are registered in it; books saved
        // through home stay unregistered originals.
        if (&registry == &books)
            books.Add(std::move(book));
        return folder;
    }

    // Writes an archive of the book folder at the given time; answers its path.
    fs::path Backup(const fs::path& folder, const std::string& name, double at,
                    const fs::path& target)
    {
        // The fixed clock is set first because the writer stamps the archive with the current
        // time, and that stamp becomes the dialog's created label.
        clock.Set(at);
        const BackupWriteResult made =
            WriteBackupArchive(files, clock, folder, target, name, {2007, 1}, {2007, 2});
        if (!made.ok)
            qFatal("no archive: %s", made.error.c_str());
        // The writer chooses the file name itself, so the returned path is target joined with that
        // name.
        return target / made.fileName;
    }

    test::TempDir root;
    LocalFileOps files;
    ScriptedPrompts prompts;
    // The clock starts at noon of 2013-06-07; the tests move it through Backup before each archive
    // is written.
    FixedClock clock{MonthDayCount(2013, 6, 7) + 0.5};
    FakeTrash trash;
    RecordingHelp help;
    // One set of services serves both registries and the window, so prompts, clock and trash are
    // recorded in one place.
    BookServices services{&files, &prompts, &clock, &trash};
    TORZA_Books books{services};
    TORZA_Books home{services};
};

// 10/24 of a day is 10:00:00, which the window shows as 2013/06/05(水) 10:00:00.
const double kJune5 = MonthDayCount(2013, 6, 5) + 10.0 / 24;
// 9*3600 + 30*60 + 5 = 34205 seconds, and 34205/86400 of a day gives the 09:30:05 shown in
// lblCreated.
const double kJune7 = MonthDayCount(2013, 6, 7) + (9 * 3600 + 30 * 60 + 5) / 86400.0;


// Clicks a check box or radio button on its indicator: the middle of a
// widget stretched by its layout may be outside what reacts to the mouse.
void Toggle(QAbstractButton* button)
{
    // x = 6 lands on the indicator at the left edge, halfway down the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class FrmBackupTest : public QObject {
    Q_OBJECT

private slots:
    // Two archives of 家計簿 (June 5 and June 7) and one of 別の家計簿 go into the automatic folder, none
    // of them registered, so the restore must create a new book.
    void newestAutomaticArchiveRestoresAsANewBook()
    {
        Env env;
        const fs::path original = env.SaveBook(env.home, "家計簿", "一回目");
        env.Backup(original, "家計簿", kJune5, env.root / "auto");
        env.SaveBook(env.home, "家計簿", "二回目");
        // Taken after the second save, so it holds the newest content that the June 7 archive is
        // expected to bring back.
        const auto newest = Snapshot(original);
        const fs::path newestArchive = env.Backup(original, "家計簿", kJune7, env.root / "auto");
        const fs::path other = env.SaveBook(env.home, "別の家計簿", "別");
        env.Backup(other, "別の家計簿", kJune5, env.root / "auto");

        TfrmBackup window(env.books, env.services, &env.help, (env.root / "desktop").string());
        window.show();
        // Archives exist, so the window opens without the no-backups error and stays on the
        // automatic choice.
        QVERIFY(env.prompts.asked().empty());
        QCOMPARE(window.windowTitle(), QStringLiteral("バックアップからの復元"));
        QVERIFY(Child<QRadioButton>(window, "rdFromAutoBackup")->isChecked());
        QVERIFY(!Child<QPushButton>(window, "atbSelectBackupFile")->isEnabled());
        QVERIFY(Child<QPushButton>(window, "btnCancel")->isDefault());

        auto* bookName = Child<QComboBox>(window, "cmbBookName");
        auto* backupDate = Child<QComboBox>(window, "cmbBackupDate");
        // One entry per book name found among the archives: 家計簿 and 別の家計簿.
        QCOMPARE(bookName->count(), 2);
        QVERIFY(bookName->isEnabled());
        bookName->setCurrentIndex(bookName->findText(QStringLiteral("別の家計簿")));
        // Changing the book name refills the date list with only that book's archives.
        QCOMPARE(backupDate->count(), 1);
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("別の家計簿"));

        bookName->setCurrentIndex(bookName->findText(QStringLiteral("家計簿")));
        QCOMPARE(backupDate->count(), 2);
        // With two archives the newest one sits at index 1 and is selected, as the file-name
        // comparison below confirms.
        QCOMPARE(backupDate->currentIndex(), 1);
        QCOMPARE(backupDate->currentText(),
                 QString::fromStdString(newestArchive.filename().string()));
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("家計簿"));
        QCOMPARE(Text(window, "lblCreated"), QStringLiteral("2013/06/07(金) 09:30:05"));
        QCOMPARE(Text(window, "lblPeriod"), QStringLiteral("2007年 1月 ～ 2007年 2月"));
        // The creator version comes from the archive header written by WriteBackupArchive.
        QCOMPARE(Text(window, "lblVersion"), QStringLiteral("5.93"));

        auto* yes = Child<QPushButton>(window, "btnYes");
        QCOMPARE(yes->text(), QStringLiteral("このデータを復活させる"));
        QVERIFY(yes->isEnabled());
        // The answer is queued before the click, because the confirmation dialog is raised during
        // the click handler.
        env.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(yes, Qt::LeftButton);

        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.RestoreResult(), kRestoreDone);
        // The restored folder matches the second save exactly, proving the newest archive was used
        // rather than the June 5 one.
        QCOMPARE(Snapshot(env.root / "data" / "家計簿"), newest);
        QCOMPARE(env.books.Count(), 1);
        QCOMPARE(env.books.Book(0)->BookName(), std::string("家計簿"));
        // Registering the restored book writes the registry's entries file into the data folder.
        QVERIFY(fs::exists(env.root / "data" / kEntriesFileName));
        const auto& asked = env.prompts.asked();
        // Two prompts: the confirmation (type Confirmation, help context 72) and then the success
        // message.
        QCOMPARE(asked.size(), std::size_t{2});
        QCOMPARE(asked[0].type, MsgType::Confirmation);
        QCOMPARE(asked[0].helpContext, 72);
        QCOMPARE(asked[1].text, std::string("家計簿「家計簿」のバックアップデータの復元に成功しました"));
    }

    // The book is registered and its folder later gains a month file the archive lacks, so a
    // restore must overwrite a registered book.
    void registeredBookIsReplacedOnlyWhenConfirmed()
    {
        Env env;
        const fs::path folder = env.SaveBook(env.books, "家計簿", "保存した内容");
        const auto archived = Snapshot(folder);
        env.Backup(folder, "家計簿", kJune7, env.root / "auto");
        // A month file written after the archive; a completed restore must remove it, and a
        // refused one must keep it.
        test::WriteFileBytes(folder / "200703.oza", "後から書いた月");
        const auto changed = Snapshot(folder);

        {
            TfrmBackup window(env.books, env.services, &env.help, {});
            window.show();
            // Answering No to the overwrite warning restores nothing and leaves the changed folder
            // byte-for-byte as it was.
            env.prompts.AnswerDialog(Mr::No);
            QTest::mouseClick(Child<QPushButton>(window, "btnYes"), Qt::LeftButton);
            QCOMPARE(window.RestoreResult(), kRestoreNothingChanged);
            QCOMPARE(env.prompts.asked().size(), std::size_t{1});
            QCOMPARE(env.prompts.asked()[0].type, MsgType::Warning);
            QCOMPARE(env.prompts.asked()[0].defaultButton, 2);
            QCOMPARE(Snapshot(folder), changed);
            QCOMPARE(env.books.Count(), 1);
        }

        // Clears the record of the first window's prompts, so the second window's prompts are read
        // from an empty record.
        env.prompts.clear();
        TfrmBackup window(env.books, env.services, &env.help, {});
        window.show();
        env.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(Child<QPushButton>(window, "btnYes"), Qt::LeftButton);
        QCOMPARE(window.RestoreResult(), kRestoreDone);
        // The folder equals the archived state again: the extra month file is gone, not merged.
        QCOMPARE(Snapshot(folder), archived);
        // Files the archive does not contain are handed to the trash service instead of being
        // deleted outright.
        QVERIFY(std::find_if(env.trash.trashed().begin(), env.trash.trashed().end(),
                             [](const std::string& path) {
                                 return path.ends_with("200703.oza");
                             }) != env.trash.trashed().end());
        QCOMPARE(env.books.Count(), 1);
        QCOMPARE(env.books.Book(0)->BookName(), std::string("家計簿"));
    }

    // No archive exists anywhere, so the window falls back to choosing a file and reports the
    // error at once.
    void withoutAutomaticArchivesAFileIsChosen()
    {
        Env env;
        const fs::path desktop = env.root / "desktop";
        TfrmBackup window(env.books, env.services, &env.help, desktop.string());
        window.show();
        QCOMPARE(env.prompts.texts(), (std::vector<std::string>{kNoAutoBackups}));
        QCOMPARE(env.prompts.asked()[0].type, MsgType::Error);
        QVERIFY(Child<QRadioButton>(window, "rdSpecifyFile")->isChecked());
        QVERIFY(!Child<QComboBox>(window, "cmbBookName")->isEnabled());
        QVERIFY(!Child<QComboBox>(window, "cmbBackupDate")->isEnabled());
        auto* select = Child<QPushButton>(window, "atbSelectBackupFile");
        auto* yes = Child<QPushButton>(window, "btnYes");
        auto* fileName = Child<QLineEdit>(window, "edFileName");
        QVERIFY(select->isEnabled());
        // The path field is filled only through the chooser button, never by typing.
        QVERIFY(fileName->isReadOnly());
        QVERIFY(!yes->isEnabled());

        // Going back to the automatic archives is refused again.
        env.prompts.clear();
        // Choosing the automatic way again repeats the same error and puts the check back on the
        // file choice.
        Toggle(Child<QRadioButton>(window, "rdFromAutoBackup"));
        QCOMPARE(env.prompts.texts(), (std::vector<std::string>{kNoAutoBackups}));
        QVERIFY(Child<QRadioButton>(window, "rdSpecifyFile")->isChecked());

        // Not an archive.
        env.prompts.clear();
        const fs::path damaged = desktop / "damaged.ozk";
        // 300 bytes of 'x' that cannot be read as an archive header.
        test::WriteFileBytes(damaged, std::string(300, 'x'));
        env.prompts.AnswerText(damaged.string());
        QTest::mouseClick(select, Qt::LeftButton);
        // Clicking the chooser opens help on the chooser's help context as recorded by
        // RecordingHelp; asked[0] is the open-file question itself.
        QCOMPARE(env.help.opened(), (std::vector<int>{TfrmBackup::kChooserHelpContext}));
        QCOMPARE(env.prompts.asked().size(), std::size_t{2});
        QCOMPARE(env.prompts.asked()[0].kind, std::string("open"));
        QCOMPARE(env.prompts.asked()[1].text, std::string(kDamagedArchiveMessage));
        // The unreadable file's path stays in the field, but the labels are cleared and restoring
        // stays disabled.
        QCOMPARE(fileName->text(), QString::fromStdString(damaged.string()));
        QCOMPARE(Text(window, "lblBookName"), QString());
        QVERIFY(!yes->isEnabled());

        // Written by a newer version: shown, not offered.
        BackupHeader newer;
        // A creator version of 600 is shown as 6.00, with the note that it cannot be read, so the
        // header is displayed but never offered for restoring.
        newer.CreatorVersion = 600;
        newer.BookName = "新しい家計簿";
        newer.FirstMonth = newer.LastMonth = newer.CreatedAt = kJune5;
        const fs::path newerFile = desktop / "newer.ozk";
        // Only the encoded header is written; displaying the labels needs nothing more.
        test::WriteFileBytes(newerFile, EncodeArchiveHeader(newer));
        env.prompts.clear();
        env.prompts.AnswerText(newerFile.string());
        QTest::mouseClick(select, Qt::LeftButton);
        QCOMPARE(env.prompts.asked().size(), std::size_t{1});
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("新しい家計簿"));
        QCOMPARE(Text(window, "lblVersion"), QStringLiteral("6.00(このバージョンでは読み込めません)"));
        QVERIFY(!yes->isEnabled());

        // Cancelling the chooser keeps the file chosen before.
        env.prompts.AnswerText(std::nullopt);
        QTest::mouseClick(select, Qt::LeftButton);
        QCOMPARE(fileName->text(), QString::fromStdString(newerFile.string()));

        // A sound archive anywhere is restored from where it is.
        const fs::path original = env.SaveBook(env.home, "家計簿", "手元");
        // This archive is written straight to the desktop, not to the automatic folder, and is
        // restored from there.
        const fs::path archive = env.Backup(original, "家計簿", kJune7, desktop);
        env.prompts.AnswerText(archive.string());
        QTest::mouseClick(select, Qt::LeftButton);
        QVERIFY(yes->isEnabled());
        env.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(window.RestoreResult(), kRestoreDone);
        // The restored copy lands in the registry's data folder under the book's name, whatever
        // folder the archive came from.
        QCOMPARE(Snapshot(env.root / "data" / "家計簿"), Snapshot(original));
        QCOMPARE(env.books.Count(), 1);
    }

    // One archive is in the automatic folder and another is on the desktop; each way of choosing
    // must keep its own selection across switches.
    void eachWayKeepsItsOwnChoiceAndCancelRestoresNothing()
    {
        Env env;
        const fs::path auto1 = env.SaveBook(env.home, "家計簿", "自動");
        env.Backup(auto1, "家計簿", kJune7, env.root / "auto");
        const fs::path other = env.SaveBook(env.home, "別の家計簿", "手動");
        const fs::path chosen = env.Backup(other, "別の家計簿", kJune5, env.root / "desktop");

        TfrmBackup window(env.books, env.services, &env.help, {});
        window.show();
        auto* fromAuto = Child<QRadioButton>(window, "rdFromAutoBackup");
        auto* specify = Child<QRadioButton>(window, "rdSpecifyFile");
        auto* yes = Child<QPushButton>(window, "btnYes");
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("家計簿"));

        // Switching to the file way shows nothing until a file is picked, even though the
        // automatic way had a book selected.
        Toggle(specify);
        QCOMPARE(Text(window, "lblBookName"), QString());
        QVERIFY(!yes->isEnabled());
        env.prompts.AnswerText(chosen.string());
        QTest::mouseClick(Child<QPushButton>(window, "atbSelectBackupFile"), Qt::LeftButton);
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("別の家計簿"));
        QCOMPARE(Text(window, "lblCreated"), QStringLiteral("2013/06/05(水) 10:00:00"));

        // Switching back shows the automatic choice again and disables the chooser button.
        Toggle(fromAuto);
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("家計簿"));
        QVERIFY(Child<QComboBox>(window, "cmbBookName")->isEnabled());
        QVERIFY(!Child<QPushButton>(window, "atbSelectBackupFile")->isEnabled());
        // The file picked earlier is still the file way's selection; it was not asked for again.
        Toggle(specify);
        QCOMPARE(Text(window, "lblBookName"), QStringLiteral("別の家計簿"));

        QTest::mouseClick(Child<QPushButton>(window, "btnHelp"), Qt::LeftButton);
        QCOMPARE(env.help.opened().back(), TfrmBackup::kHelpContext);

        // Escape rejects the dialog; a restore result of 0 and the empty data folder show that
        // nothing was restored.
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(window.RestoreResult(), 0);
        QVERIFY(Snapshot(env.root / "data").empty());
        QCOMPARE(env.books.Count(), 0);
    }
};

QTEST_MAIN(FrmBackupTest)
#include "FrmBackupTest.moc"
