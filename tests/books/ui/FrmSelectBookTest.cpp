// The book selection window driven for real: first start, creating and
// opening books, passwords, renaming, deleting, reordering, the crash marker
// and the exit. Main windows are fakes; dialogs answer from scripts.

#include "books/OrzaBooks.h"
#include "base/PasswordEncoding.h"
#include "books/ui/FrmSampleMsg.h"
#include "books/ui/FrmSelectBook.h"
#include "core/OrzaClassification.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/Help.h"
#include "platform/SettingsStore.h"
#include "platform/Trash.h"
#include "resource/SampleBook.h"
#include "support/TestSupport.h"
#include "support/StaticFixedFolders.h"
#include "support/FakeTrash.h"
#include "support/RecordingHelp.h"
#include "support/MemorySettingsStore.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

using namespace orza;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSample = "家計簿の入力サンプル";

// Stands in for the main window of an open book.
class FakeBookWindow final : public QWidget, public BookWindow {
public:
    // Raises the shared live-window counter when built and lowers it when destroyed, so cleanup
    // can prove every fake window was deleted.
    FakeBookWindow(TORZA_Book& book, std::function<void(BookWindow*)> onClosed, int& alive)
        : m_book(&book), m_onClosed(std::move(onClosed)), m_alive(alive)
    {
        ++m_alive;
    }
    ~FakeBookWindow() override { --m_alive; }

    QWidget* Widget() override { return this; }
    TORZA_Book* Book() const override { return m_book; }
    bool RequestClose() override
    {
        // Save(true) may ask about unsaved changes; a Cancel answer keeps the window open and
        // reports the close as refused.
        if (m_book->Save(true) == Mr::Cancel)
            return false;
        hide();
        // Hands itself back to the selection window, which takes it off its list of open forms and
        // is then responsible for the window.
        m_onClosed(this);
        return true;
    }

private:
    TORZA_Book* m_book;
    std::function<void(BookWindow*)> m_onClosed;
    int& m_alive;
};

} // namespace

class FrmSelectBookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartInstallsTheSampleAndListsIt();
    void newBookGetsTheStandardTreeAndOpens();
    void refusedNamesAreExplainedAndMakeNoFolder();
    void unreadableSettingsAreNotTakenOverByANewBook();
    void passwordIsAskedUntilRightOrCancelled();
    void renameAndDeleteTellTheUser();
    void ctrlArrowsReorderTheList();
    void openingAnOpenBookRaisesItsWindow();
    void lastBookOpensAutomaticallyOnlyAfterANormalExit();
    void exitSavesAllBooksAndReleasesTheWindows();
    void closingTheLastWindowEndsTheProgramWithAutoOpen();
    void closedWindowHandsBackReadersNoticesAndRequests();
    void sampleMessageEscapeIsNotTheWayBackToTheList();

private:
    // With realSampleMessage the sample book's message is the program's own.
    std::unique_ptr<TFrmSelectBook> Start(bool realSampleMessage = false);
    // Answers the name dialog with these names, in order.
    void AnswerNames(std::deque<std::optional<std::string>> names) { m_names = std::move(names); }
    // Data folder of the per-test root, laid out as data/Orza家計簿/data.
    fs::path Data() const { return m_root->path() / "data/Orza家計簿/data"; }
    QStringList ListNames(const TFrmSelectBook& window) const;
    bool Told(const std::string& text) const;

    std::unique_ptr<test::TempDir> m_root;
    std::unique_ptr<StaticFixedFolders> m_folders;
    LocalFileOps m_files;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    FixedClock m_clock{45000.5};
    FakeTrash m_trash;
    MemorySettingsStore m_settings;
    RecordingHelp m_help;
    int m_alive = 0;
    std::vector<TORZA_Book*> m_opened;
    std::deque<std::optional<std::string>> m_names;
    // Queued answers for the password dialog; an empty queue answers nullopt, which the selection
    // window treats as cancelled.
    std::deque<std::optional<SelectBookDialogs::PasswordAnswer>> m_passwords;
    std::vector<std::vector<std::string>> m_templateLists;
    // Index returned by the template picker; 0 chooses the first item, the standard classification
    // tree.
    int m_templateChoice = 0;
    int m_sampleMessages = 0;
    BookWindowResult m_result;
    int m_restores = 0;
};

// Each test starts from a new temporary root, so the first Start in a test always sees a first
// run, while later Starts in the same test share its files.
void FrmSelectBookTest::init()
{
    m_root = std::make_unique<test::TempDir>();
    m_folders = std::make_unique<StaticFixedFolders>(m_root->path().string());
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_alive = 0;
    m_opened.clear();
    m_names.clear();
    m_passwords.clear();
    m_templateLists.clear();
    m_templateChoice = 0;
    m_sampleMessages = 0;
    m_result = {};
    m_restores = 0;
}

void FrmSelectBookTest::cleanup()
{
    // Every test must close all book windows it opened; a live fake left over fails the test here.
    QCOMPARE(m_alive, 0);
}

std::unique_ptr<TFrmSelectBook> FrmSelectBookTest::Start(bool realSampleMessage)
{
    SelectBookSetup setup;
    setup.folders = m_folders.get();
    setup.services = BookServices{&m_files, m_prompts.get(), &m_clock, &m_trash};
    setup.settings = &m_settings;
    setup.help = &m_help;
    // The sample book archive installed on first start comes from the program's resources.
    setup.sampleArchive = [] { return resource::SampleBook(); };
    // Records each book that got a window, so tests read what was opened from m_opened.
    setup.windowFactory = [this](TORZA_Book& book, std::function<void(BookWindow*)> onClosed) {
        m_opened.push_back(&book);
        return new FakeBookWindow(book, std::move(onClosed), m_alive);
    };
    SelectBookDialogs& d = setup.dialogs;
    // Each call takes the next queued name; once the queue is empty the dialog counts as
    // cancelled.
    d.newBookName = [this](QWidget*, const std::vector<std::string>&, const std::string&) {
        std::optional<std::string> name;
        if (!m_names.empty()) {
            name = m_names.front();
            m_names.pop_front();
        }
        return name;
    };
    d.password = [this](QWidget*, bool) {
        std::optional<SelectBookDialogs::PasswordAnswer> answer;
        if (!m_passwords.empty()) {
            answer = m_passwords.front();
            m_passwords.pop_front();
        }
        return answer;
    };
    d.pickTemplate = [this](QWidget*, const std::vector<std::string>& items) {
        m_templateLists.push_back(items);
        return m_templateChoice;
    };
    if (!realSampleMessage) {
        // Unless the real message is wanted, the sample notice only counts how often it was shown
        // and reports true.
        d.sampleMessage = [this](QWidget*) {
            ++m_sampleMessages;
            return true;
        };
    }
    d.screenModeWarning = [](QWidget*) { return false; };
    d.showFolder = [](const std::string&) {};
    // The restore dialog is not shown; only the number of requests is counted.
    d.restore = [this](QWidget*, TORZA_Books&) { ++m_restores; };
    // Whatever m_result holds is what a closing book window hands back.
    setup.readBack = [this](BookWindow&) { return m_result; };

    auto window = std::make_unique<TFrmSelectBook>(std::move(setup));
    window->show();
    // Let the delayed start work run, as after the first painting.
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    if (timer)
        QTest::qWait(timer->interval() * 3);
    return window;
}

QStringList FrmSelectBookTest::ListNames(const TFrmSelectBook& window) const
{
    QStringList names;
    for (int i = 0; i < window.List()->count(); ++i)
        names << window.List()->item(i)->text();
    return names;
}

// Looks at every prompt shown so far, not only the last one.
bool FrmSelectBookTest::Told(const std::string& text) const
{
    for (const auto& asked : m_prompts->asked()) {
        if (asked.text == text)
            return true;
    }
    return false;
}

void FrmSelectBookTest::firstStartInstallsTheSampleAndListsIt()
{
    auto window = Start();
    QCOMPARE(ListNames(*window), QStringList{QString::fromUtf8(kSample)});
    // The sample is unpacked into its own folder under the data folder on first start.
    QVERIFY(fs::exists(Data() / kSample / "Preferences.oza"));
    QVERIFY(window->OpenButton()->isEnabled());
    // With nothing but the sample, opening it automatically makes no sense.
    QVERIFY(!window->AutoOpenBox()->isEnabled());
    // The crash marker is written at once.
    QVERIFY(fs::exists(Data() / "OrzaEntries.oza"));
    QVERIFY(m_prompts->asked().empty());

    // Opening the sample explains it.
    QVERIFY(window->OpenSelected());
    QCOMPARE(m_sampleMessages, 1);
    // Opening a book hides the list.
    QVERIFY(m_opened.back()->IsSample());
    QVERIFY(!window->isVisible());
}

void FrmSelectBookTest::newBookGetsTheStandardTreeAndOpens()
{
    auto window = Start();
    AnswerNames({"我が家"});
    QVERIFY(window->CreateNewBook());

    // The template list offers the standard tree and every other book.
    QCOMPARE(m_templateLists.size(), std::size_t{1});
    QCOMPARE(m_templateLists[0],
             (std::vector<std::string>{"Orza家計簿標準の費目を使用", kSample}));
    QCOMPARE(m_opened.size(), std::size_t{1});
    TORZA_Book& book = *m_opened[0];
    QCOMPARE(book.BookName(), std::string("我が家"));
    TORZA_Classifications standard;
    standard.LoadDefaults();
    // Using the standard tree gives exactly as many classifications as a freshly loaded default
    // set.
    QCOMPARE(book.Classifications().Count(), standard.Count());
    QVERIFY(fs::exists(Data() / "我が家" / "Preferences.oza"));
    QCOMPARE(ListNames(*window).first(), QStringLiteral("我が家"));
    // A new book goes to the top of the list and becomes the book opened last.
    QCOMPARE(window->Books().LastBookIndex(), 0);
    QVERIFY(book.TrackChanges());
    QVERIFY(!window->isVisible());
    QCOMPARE(window->Forms().Count(), 1);

    // Deleted and created again by name: the old data come back without a
    // template question.
    window->Forms().Window(0)->RequestClose();
    // QTRY_COMPARE keeps processing events and re-checking until the count reaches 0 or it times
    // out.
    QTRY_COMPARE(window->Forms().Count(), 0);
    window->List()->setCurrentRow(0);
    // Deleting unregisters the book but keeps its folder, so creating the same name again restores
    // it.
    m_prompts->AnswerDialog(Mr::Yes);
    window->DeleteSelected();
    AnswerNames({"我が家"});
    QVERIFY(window->CreateNewBook());
    QVERIFY(Told("以前削除した同名の家計簿を復活させます"));
    // Still one template list: a revived book keeps its old classifications, so no template is
    // asked for.
    QCOMPARE(m_templateLists.size(), std::size_t{1});
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
}

void FrmSelectBookTest::refusedNamesAreExplainedAndMakeNoFolder()
{
    auto window = Start();
    // Three refused names, each explained and followed by another request, then nullopt, which
    // cancels creation.
    AnswerNames({"", kSample, "../外", std::nullopt});
    QVERIFY(!window->CreateNewBook());
    QVERIFY(Told("名前の無い家計簿は作成できません"));
    QVERIFY(Told("すでに同じ名前で家計簿が登録されています"));
    QVERIFY(Told("*|\\<>?\":/ などの記号は家計簿名には使えません"));
    // The path-like name must not create a folder beside the data folder.
    QVERIFY(!fs::exists(Data().parent_path() / "外"));
    QCOMPARE(window->Books().Count(), 1);
    QVERIFY(m_opened.empty());
}

void FrmSelectBookTest::unreadableSettingsAreNotTakenOverByANewBook()
{
    // Damaged beyond reading, and cut short after its password: neither may
    // become an empty book, nor a book without its password.
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"壊れた", "garbage\x81\r\n"},
        {"途中まで", "<?xml version=\"1.0\" ?>\r\n<OrzaMoneyBookSettings AppVersion=\"574\">\r\n"
                     "  <OPTIONS>\r\n    <Password>OWM5ZDll</Password>\r\n"},
    };
    auto window = Start();
    // Each folder's settings file is damaged, one garbled and one cut short after its password;
    // neither may be revived or replaced with an empty book.
    for (const auto& [name, content] : folders) {
        fs::create_directories(Data() / name);
        test::WriteFileBytes(Data() / name / "Preferences.oza", content);
        AnswerNames({name});
        QVERIFY(!window->CreateNewBook());
        QVERIFY(Told("家計簿「" + name + "」の設定ファイルを読み込めませんでした。"));
        QVERIFY(!Told("以前削除した同名の家計簿を復活させます"));
        // The unreadable settings file is left byte-for-byte untouched.
        QCOMPARE(test::ReadFileBytes(Data() / name / "Preferences.oza"), content);
    }
    QCOMPARE(window->Books().Count(), 1);
    QVERIFY(m_opened.empty());
}

void FrmSelectBookTest::passwordIsAskedUntilRightOrCancelled()
{
    {
        auto window = Start();
        AnswerNames({"秘密"});
        QVERIFY(window->CreateNewBook());
        TORZA_Book& book = *m_opened[0];
        // The password is stored encoded and the book marked changed, so closing its window writes
        // the password to disk.
        book.Options().Password = EncodePassword("abc");
        book.SetChanged(true);
        window->Forms().Window(0)->RequestClose();
        QTRY_COMPARE(window->Forms().Count(), 0);
        // The first run ends through the normal exit; the second Start below reads the same root
        // afresh.
        QVERIFY(window->RequestExit());
    }
    m_opened.clear();
    auto window = Start();
    QCOMPARE(ListNames(*window).first(), QStringLiteral("秘密"));
    window->List()->setCurrentRow(0);

    // Cancelled: not opened, the list is back.
    QVERIFY(!window->OpenSelected());
    QVERIFY(m_opened.empty());
    QVERIFY(window->isVisible());

    // A wrong one is refused; the right one opens, and the changed
    // "show characters" box is kept in the book.
    QVERIFY(!window->Books().Book(0)->Options().HidePassword);
    // The wrong password gets an error and a second request; with the right one, the flag false
    // turns HidePassword from false to true and marks the book changed.
    m_passwords = {SelectBookDialogs::PasswordAnswer{"abd", true},
                   SelectBookDialogs::PasswordAnswer{"abc", false}};
    m_prompts->clear();
    QVERIFY(window->OpenSelected());
    QCOMPARE(m_prompts->texts(), std::vector<std::string>{"パスワードが正しくありません。"});
    QCOMPARE(m_opened.size(), std::size_t{1});
    QVERIFY(m_opened[0]->Options().HidePassword);
    QVERIFY(m_opened[0]->Changed());
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
}

void FrmSelectBookTest::renameAndDeleteTellTheUser()
{
    auto window = Start();
    AnswerNames({"家計簿"});
    QVERIFY(window->CreateNewBook());
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);

    // The sample keeps its name.
    window->List()->setCurrentRow(1);
    window->RenameSelected();
    QVERIFY(Told("家計簿の入力サンプルの名前は変更できません\r（削除は出来ます）"));

    window->List()->setCurrentRow(0);
    // .. is not a usable name, so the rename is refused with a message.
    m_prompts->AnswerText(std::string(".."));
    window->RenameSelected();
    QVERIFY(Told("名前が正しくありません。家計簿の名前の変更は行われませんでした"));
    m_prompts->AnswerText(std::string("我が家"));
    window->RenameSelected();
    QVERIFY(Told("家計簿の名前の変更を行いました"));
    QCOMPARE(ListNames(*window), (QStringList{QStringLiteral("我が家"), QString::fromUtf8(kSample)}));
    QVERIFY(fs::exists(Data() / "我が家" / "Preferences.oza"));
    // Renaming moves the folder: the new name has the settings file and the old folder is gone.
    QVERIFY(!fs::exists(Data() / "家計簿"));

    // An open book cannot be deleted.
    window->List()->setCurrentRow(0);
    QVERIFY(window->OpenSelected());
    window->DeleteSelected();
    QVERIFY(Told("その家計簿は今開かれているので削除できません。\r削除したい場合は家計簿を閉じてください。"));
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);

    // Deleting asks, unregisters, keeps the folder and tells how to undo it.
    window->List()->setCurrentRow(0);
    // Answering No keeps both books registered.
    m_prompts->AnswerDialog(Mr::No);
    window->DeleteSelected();
    QCOMPARE(window->Books().Count(), 2);
    m_prompts->AnswerDialog(Mr::Yes);
    window->DeleteSelected();
    QVERIFY(Told("家計簿「我が家」を削除してもよろしいですか？"));
    QVERIFY(Told("削除が完了しました。\r削除した家計簿を復活させたい時は、\r「家計簿の新規作成」を行い、削除した家計簿の名前を入力してください"));
    QCOMPARE(ListNames(*window), QStringList{QString::fromUtf8(kSample)});
    // The folder stays on disk after deletion, which is what lets a new book of the same name
    // revive it.
    QVERIFY(fs::exists(Data() / "我が家" / "Preferences.oza"));
    // It was the book opened last: none is now.
    QCOMPARE(window->Books().LastBookIndex(), -1);
}

void FrmSelectBookTest::ctrlArrowsReorderTheList()
{
    auto window = Start();
    // B is created first, then A; each new book goes to the top, so A ends first and is the book
    // opened last.
    AnswerNames({"B", "A"});
    QVERIFY(window->CreateNewBook());
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
    QVERIFY(window->CreateNewBook());
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
    QCOMPARE(ListNames(*window), (QStringList{"A", "B", QString::fromUtf8(kSample)}));
    QCOMPARE(window->Books().LastBookIndex(), 0); // A

    window->List()->setCurrentRow(0);
    // Ctrl+Down swaps the selected row with the next one and the selection follows it.
    QTest::keyClick(window->List(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(ListNames(*window), (QStringList{"B", "A", QString::fromUtf8(kSample)}));
    QCOMPARE(window->List()->currentRow(), 1);
    QTest::keyClick(window->List(), Qt::Key_Down, Qt::ControlModifier);
    // The second press finds A already last and changes nothing.
    QTest::keyClick(window->List(), Qt::Key_Down, Qt::ControlModifier); // at the end
    QCOMPARE(ListNames(*window), (QStringList{"B", QString::fromUtf8(kSample), "A"}));
    QCOMPARE(window->List()->currentRow(), 2);
    QTest::keyClick(window->List(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(ListNames(*window), (QStringList{"B", "A", QString::fromUtf8(kSample)}));

    // The registry moved with the list, and the book opened last is still A.
    QCOMPARE(window->Books().Book(1)->BookName(), std::string("A"));
    // The last-opened index follows A from 0 to 1 as it moves.
    QCOMPARE(window->Books().LastBookIndex(), 1);
}

void FrmSelectBookTest::openingAnOpenBookRaisesItsWindow()
{
    auto window = Start();
    window->List()->setCurrentRow(0);
    // Return on the list opens the selected book, the sample here.
    QTest::keyClick(window->List(), Qt::Key_Return);
    QCOMPARE(window->Forms().Count(), 1);
    // While a book is open the list's close button reads キャンセル and only hides the list.
    window->ShowSelection();
    QCOMPARE(window->CloseButton()->text(), QStringLiteral("キャンセル"));
    // Opening it again reports success but makes no second window; the user is told it is already
    // open and its window is shown.
    QVERIFY(window->OpenSelected());
    QCOMPARE(m_opened.size(), std::size_t{1});
    QVERIFY(Told("その家計簿は既に開かれています"));
    QVERIFY(window->Forms().Window(0)->Widget()->isVisible());

    // "キャンセル" only hides the list while a book is open.
    QSignalSpy finished(window.get(), &TFrmSelectBook::finished);
    window->CloseButton()->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(finished.count(), 0);

    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
    // With no book open the button reads 終了する again and the list comes back.
    QCOMPARE(window->CloseButton()->text(), QStringLiteral("終了する"));
    QVERIFY(window->isVisible());
}

// Three runs share one root: the first ends normally with auto-open on, the second opens the book
// automatically and then ends without exiting, and the third must therefore not auto-open.
void FrmSelectBookTest::lastBookOpensAutomaticallyOnlyAfterANormalExit()
{
    // A run that creates a book with auto-open on, then ends normally.
    {
        AnswerNames({"家計簿"});
        auto window = Start();
        QVERIFY(window->CreateNewBook());
        window->AutoOpenBox()->setChecked(true);
        window->Forms().Window(0)->RequestClose();
        // Closing the last window with auto-open on ends the program.
        QTRY_VERIFY(window->Forms().Count() == 0);
    }
    m_opened.clear();
    {
        auto window = Start();
        // The second run opens the last book at start without showing the list.
        QCOMPARE(m_opened.size(), std::size_t{1});
        QCOMPARE(m_opened[0]->BookName(), std::string("家計簿"));
        QVERIFY(!window->isVisible());
        // This run crashes: it ends without the exit sequence.
    }
    m_opened.clear();
    auto window = Start();
    QVERIFY(m_opened.empty());
    // After the unmarked end, no book counts as the last one opened and the list is shown.
    QCOMPARE(window->Books().LastBookIndex(), -1);
    QVERIFY(window->isVisible());
}

void FrmSelectBookTest::exitSavesAllBooksAndReleasesTheWindows()
{
    auto window = Start();
    AnswerNames({"家計簿"});
    QVERIFY(window->CreateNewBook());
    TORZA_Book& book = *m_opened[0];
    // Auto-save off and a change pending, so exiting must ask whether to save.
    book.Options().AutoSave = false;
    book.Options().Password = EncodePassword("x");
    book.SetChanged(true);

    // Cancelling the save question keeps everything open.
    QSignalSpy finished(window.get(), &TFrmSelectBook::finished);
    m_prompts->AnswerDialog(Mr::Cancel);
    // Cancel on the save question refuses the close: the window stays, finished is not emitted,
    // and the book window lives on.
    QVERIFY(!window->close());
    QCOMPARE(window->Forms().Count(), 1);
    QCOMPARE(finished.count(), 0);

    m_prompts->AnswerDialog(Mr::Yes);
    QVERIFY(window->close());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(window->Forms().Count(), 0);
    QCOMPARE(m_alive, 0);
    const std::string entries = test::ReadFileBytes(Data() / "OrzaEntries.oza");
    // A normal exit writes NormalClosure="TRUE" into the entries file; this is what allows
    // auto-open on the next start.
    QVERIFY(entries.find("NormalClosure=\"TRUE\"") != std::string::npos);
    // The exit also writes the backup days (here 10) and the setup path to the settings store.
    QCOMPARE(m_settings.ReadInteger("backup", "days", 0), 10);
    QVERIFY(m_settings.ValueExists("setup", "path"));
    // The password reached the book's settings.
    TORZA_Books& books = window->Books();
    // A second book object read from disk shows the password was saved, not just kept in memory.
    auto reread = books.CreateBook("家計簿");
    reread->Open();
    QCOMPARE(reread->Options().Password, EncodePassword("x"));
}

void FrmSelectBookTest::closingTheLastWindowEndsTheProgramWithAutoOpen()
{
    auto window = Start();
    window->List()->setCurrentRow(0);
    QVERIFY(window->OpenSelected());
    QSignalSpy finished(window.get(), &TFrmSelectBook::finished);
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(window->isVisible());

    // The box is disabled with only the sample listed, so it is enabled by hand before checking
    // it.
    window->AutoOpenBox()->setEnabled(true);
    window->AutoOpenBox()->setChecked(true);
    QVERIFY(window->OpenSelected());
    window->Forms().Window(0)->RequestClose();
    // With auto-open on, closing the last window ends the program; without it, above, the list
    // came back instead.
    QTRY_COMPARE(finished.count(), 1);
}

void FrmSelectBookTest::closedWindowHandsBackReadersNoticesAndRequests()
{
    auto window = Start();
    // Set to false first, so a true value afterwards can only come from the closed window's
    // result.
    window->Books().WebNotice().WebNoticeViewed = false;
    window->List()->setCurrentRow(0);
    QVERIFY(window->OpenSelected());

    m_result.cardReaders = CardReaderSettings{"edy", "-o", "1", "suica", "-s", "2"};
    m_result.noticesSeen = true;
    m_result.restoreRequested = true;
    // Closing the window reads back m_result: the registry takes the card reader settings and the
    // notice flag, and the restore request calls the restore dialog once.
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
    QCOMPARE(window->Books().CardReaders().SuicaReader, std::string("suica"));
    QVERIFY(window->Books().WebNotice().WebNoticeViewed);
    QCOMPARE(m_restores, 1);
    QVERIFY(window->isVisible());

    // Restoring is refused while a book is open.
    QVERIFY(window->OpenSelected());
    // With a book open, restoring is refused with a message and the restore dialog is not called.
    window->RestoreFromBackup();
    QCOMPARE(m_restores, 1);
    QVERIFY(Told("バックアップデータからの復元を行う前に、今開かれている\r家計簿を全て一旦閉じてください。"));
    // Cleared so closing this second window does not request another restore.
    m_result = {};
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
}

// Runs act on the modal window once it is up.
static void WhenModal(QObject* context, std::function<void(QWidget*)> act)
{
    // Parented to context so it is freed with the test object if no modal window appears.
    auto* poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        // Polls every 10 ms, since OpenSelected blocks inside the modal message and the test can
        // act only from the event loop; it stops on the first modal widget found.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

void FrmSelectBookTest::sampleMessageEscapeIsNotTheWayBackToTheList()
{
    auto window = Start(true);

    // Escape only dismisses the message: the sample stays open on its own.
    WhenModal(this, [](QWidget* modal) {
        // Escape here only closes the sample message; the sample stays open and the list stays
        // hidden.
        QCOMPARE(modal->objectName(), QStringLiteral("FrmSampleMsg"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(window->OpenSelected());
    QVERIFY(!window->isVisible());
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);

    // The link back to the list shows the list beside the sample.
    window->List()->setCurrentRow(0);
    WhenModal(this, [](QWidget* modal) {
        auto* message = qobject_cast<TFrmSampleMsg*>(modal);
        QVERIFY(message);
        // Emitting the link with sb is the way back to the list: the sample stays open and the
        // list is shown beside it.
        emit message->TextLabel()->linkActivated(QStringLiteral("sb"));
    });
    QVERIFY(window->OpenSelected());
    QVERIFY(window->isVisible());
    QCOMPARE(window->Forms().Count(), 1);
    window->Forms().Window(0)->RequestClose();
    QTRY_COMPARE(window->Forms().Count(), 0);
}

QTEST_MAIN(FrmSelectBookTest)
#include "FrmSelectBookTest.moc"
