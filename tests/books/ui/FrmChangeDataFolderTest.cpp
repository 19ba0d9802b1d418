// The data folder window: which choice is checked, when the change buttons
// are enabled, the specified folder's link, and what a change tells.

#include "books/OrzaBooks.h"
#include "books/ui/FrmChangeDataFolder.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FolderPaths.h"
#include "support/ScriptedPrompts.h"
#include "support/StaticFixedFolders.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cctype>
#include <memory>

using namespace orza;
using Group = TfrmChangeDataFolder::Group;
using Choice = TfrmChangeDataFolder::Choice;

namespace {

// Each test gets its own temporary root with one saved book, so the current data and backup
// folders already hold data when the window opens.
struct Setup {
    test::TempDir root;
    StaticFixedFolders folders{root.path().string()};
    FixedFolderPaths paths = MakeFolderPaths(folders);
    LocalFileOps files;
    ScriptedPrompts prompts;
    FixedClock clock{46000};
    std::unique_ptr<TORZA_Books> books;

    Setup()
    {
        // A null trash service is passed; nothing in these tests deletes files.
        books = std::make_unique<TORZA_Books>(BookServices{&files, &prompts, &clock, nullptr});
        // Folders are resolved before LoadEntries, since the entries list is read from the
        // resolved data folder.
        books->ResolveFolders(folders);
        books->LoadEntries();
        std::unique_ptr<TORZA_Book> book = books->CreateBook("家計簿");
        book->Open();
        // Creates the month that contains the fixed clock's day, so the saved book has month data.
        book->GetMonthOf(46000, true);
        // Marked changed so that SaveAllBooks actually writes the new book to disk.
        books->Add(std::move(book))->SetChanged(true);
        books->SaveAllBooks();
    }
};

} // namespace

class FrmChangeDataFolderTest : public QObject {
    Q_OBJECT

private slots:
    // With no change made yet, both groups show the current-user choice and neither change button
    // may be pressed.
    void opensOnTheCurrentFoldersWithTheButtonsDisabled()
    {
        Setup s;
        TfrmChangeDataFolder window(*s.books, s.files, s.prompts, nullptr, s.paths);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("データの保存場所の変更"));
        QVERIFY(window.Radio(Group::Data, Choice::ThisUser)->isChecked());
        QVERIFY(window.Radio(Group::Backup, Choice::ThisUser)->isChecked());
        QVERIFY(window.MoveFilesBox(Group::Data)->isChecked());
        QVERIFY(!window.ChangeButton(Group::Data)->isEnabled());
        QVERIFY(!window.ChangeButton(Group::Backup)->isEnabled());
    }

    void specifiedLinkAppendsTheProgramFoldersUnlessCtrlIsHeld()
    {
        Setup s;
        TfrmChangeDataFolder window(*s.books, s.files, s.prompts, nullptr, s.paths);
        window.show();
        bool ctrl = false;
        // Replaces the real keyboard query, so the test decides whether Ctrl counts as held when
        // the link is clicked.
        window.controlKeyDown = [&ctrl] { return ctrl; };
        const std::string usb = (s.root.path() / "usb").string();

        s.prompts.AnswerText(usb);
        window.ClickSpecifiedLink(Group::Data);
        // Without Ctrl the chosen folder gets the program's Orza家計簿/data/ subfolders appended;
        // picking a folder also checks the specified choice and enables the change button.
        QCOMPARE(window.Folder(Group::Data, Choice::Specified), usb + "/Orza家計簿/data/");
        QVERIFY(window.Radio(Group::Data, Choice::Specified)->isChecked());
        QVERIFY(window.ChangeButton(Group::Data)->isEnabled());

        s.prompts.AnswerText(s.books->AppPath());
        window.ClickSpecifiedLink(Group::Backup);
        // For the backup group the appended part is the automatic-backup folder name instead.
        QCOMPARE(window.Folder(Group::Backup, Choice::Specified),
                 s.books->AppPath() + "自動バックアップ/");

        ctrl = true;
        s.prompts.AnswerText(usb);
        window.ClickSpecifiedLink(Group::Data);
        // With Ctrl held, only the trailing separator is added and the folder is used as chosen.
        QCOMPARE(window.Folder(Group::Data, Choice::Specified), usb + "/");
        // A warning comes just before the last prompt; the Ctrl choice is announced rather than
        // applied silently.
        QCOMPARE(s.prompts.asked()[s.prompts.asked().size() - 2].type, MsgType::Warning);

        // A specified folder that names the current one in other letter case
        // keeps the button disabled.
        std::string upper = window.CurrentFolder(Group::Data);
        // Only ASCII letters change case here, which is enough to show that the folder comparison
        // ignores case.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        s.prompts.AnswerText(upper);
        window.ClickSpecifiedLink(Group::Data);
        QVERIFY(!window.ChangeButton(Group::Data)->isEnabled());
    }

    void movingOntoBookDataIsRefusedWithAMessage()
    {
        Setup s;
        const std::filesystem::path other = s.root.path() / "other/Orza家計簿/data";
        std::filesystem::create_directories(other);
        // An entries file in the target marks it as already holding book data.
        test::WriteFileBytes(other / "OrzaEntries.oza", "list");
        TfrmChangeDataFolder window(*s.books, s.files, s.prompts, nullptr, s.paths);
        window.show();
        window.controlKeyDown = [] { return false; };
        s.prompts.AnswerText((s.root.path() / "other").string());
        window.ClickSpecifiedLink(Group::Data);

        s.prompts.AnswerDialog(Mr::Yes);
        // With moving on, the change is refused and the data path stays on the current folder.
        QTest::mouseClick(window.ChangeButton(Group::Data), Qt::LeftButton);
        QVERIFY(s.prompts.texts().back().find("既に家計簿データがあります") != std::string::npos);
        QCOMPARE(s.books->DataPathText(), window.CurrentFolder(Group::Data));

        // Without moving, the books of that folder are used.
        window.MoveFilesBox(Group::Data)->setChecked(false);
        s.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(window.ChangeButton(Group::Data), Qt::LeftButton);
        QCOMPARE(s.books->DataPathText(), other.string() + "/");
        QCOMPARE(s.prompts.texts().back(), std::string("データフォルダの移動が完了しました。"));
        QVERIFY(!window.ChangeButton(Group::Data)->isEnabled());
    }

    void answeringNoChangesNothing()
    {
        Setup s;
        TfrmChangeDataFolder window(*s.books, s.files, s.prompts, nullptr, s.paths);
        window.show();
        window.controlKeyDown = [] { return false; };
        const std::string before = s.books->DataPathText();
        s.prompts.AnswerText((s.root.path() / "usb").string());
        window.ClickSpecifiedLink(Group::Data);
        s.prompts.AnswerDialog(Mr::No);
        QTest::mouseClick(window.ChangeButton(Group::Data), Qt::LeftButton);
        QCOMPARE(s.books->DataPathText(), before);
        // The confirmation is asked with default button 2, and a No answer leaves the data path as
        // it was.
        QCOMPARE(s.prompts.asked().back().defaultButton, 2);
    }
};

QTEST_MAIN(FrmChangeDataFolderTest)
#include "FrmChangeDataFolderTest.moc"
