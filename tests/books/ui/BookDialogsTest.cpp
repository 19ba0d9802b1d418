// The small dialogs around book selection: the password dialog and command,
// the template list and the start-month dialog.

#include "base/PasswordEncoding.h"
#include "books/OrzaBooks.h"
#include "books/ui/FrmPassword.h"
#include "books/ui/FrmPickup.h"
#include "books/ui/FrmStartYear.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace orza;

class BookDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void settingAHiddenPasswordNeedsItTwice();
    void passwordCommandSetsClearsOrCancels();
    void templateListCannotBeDismissed();
    void startMonthSnapsIntoTheAllowedRange();
};

void BookDialogsTest::settingAHiddenPasswordNeedsItTwice()
{
    ScriptedPrompts prompts;
    // With the true argument the dialog opens hiding the characters, as the echo-mode check shows,
    // so the confirm field is shown.
    TfrmPassword dialog(nullptr, TfrmPassword::Mode::Setting, true, &prompts, nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("パスワードの設定(未入力で解除)"));
    QVERIFY(dialog.ConfirmEdit()->isVisible());
    QCOMPARE(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    // Input methods are switched off on the password field.
    QVERIFY(!dialog.PasswordEdit()->testAttribute(Qt::WA_InputMethodEnabled));

    dialog.PasswordEdit()->setText(QStringLiteral("abc"));
    dialog.ConfirmEdit()->setText(QStringLiteral("abd"));
    // With different entries, accept leaves the dialog rejected and prompts the mismatch message.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompts.texts(), std::vector<std::string>{"一つ目と２つ目のパスワードが異なります"});

    // Shown characters need no second field.
    dialog.ShowBox()->setChecked(true);
    // Once characters are shown, the confirm field is hidden and ignored. Accept then succeeds
    // with "abc" although the confirm field still holds "abd".
    QVERIFY(!dialog.ConfirmEdit()->isVisible());
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Password(), std::string("abc"));

    // The entry mode never shows a confirm field.
    TfrmPassword entry(nullptr, TfrmPassword::Mode::Entry, true, &prompts, nullptr);
    entry.show();
    QCOMPARE(entry.windowTitle(), QStringLiteral("パスワードの入力"));
    QVERIFY(!entry.ConfirmEdit()->isVisible());
}

void BookDialogsTest::passwordCommandSetsClearsOrCancels()
{
    test::TempDir root;
    LocalFileOps files;
    FixedClock clock(45000);
    ScriptedPrompts prompts;
    TORZA_Books books(BookServices{&files, &prompts, &clock, nullptr});
    books.SetDataPath(root.path().string());
    auto book = books.CreateBook("家計簿");
    book->Open();
    // Change tracking is switched on so that Changed() at the end reflects what the command did.
    book->SetTrackChanges(true);

    // Makes a dialog callback that ignores its bool argument and always returns the same
    // PasswordSetting.
    const auto answer = [](bool accepted, std::string password, bool show) {
        return [=](bool) { return PasswordSetting{accepted, password, show}; };
    };
    struct Case {
        const char* what;
        int confirm;
        PasswordSetting setting;
        std::string stored;
        std::string told;
    };
    // The cases run in order on one book, so "declined" and "cancelled" expect the password stored
    // by "set" to remain. Stored values are encoded; a cleared password is stored as an empty
    // string.
    const std::vector<Case> cases{
        {"set", Mr::Yes, {true, "abc", false}, EncodePassword("abc"), "パスワードを設定しました。"},
        {"declined", Mr::No, {true, "xyz", false}, EncodePassword("abc"), ""},
        {"cancelled", Mr::Yes, {false, "xyz", false}, EncodePassword("abc"),
         "パスワードの変更はキャンセルされました。"},
        // Blanks alone are no password: the book must not claim one.
        {"blanks", Mr::Yes, {true, "   ", true}, "", "パスワード設定を解除しました。"},
        {"cleared", Mr::Yes, {true, "", true}, "", "パスワード設定を解除しました。"},
    };
    book->Options().Password.clear();
    for (const Case& c : cases) {
        prompts.clear();
        // The first prompt is always the confirmation question. Answering No ends the command
        // after that one text.
        prompts.AnswerDialog(c.confirm);
        RunPasswordCommand(nullptr, *book, prompts, nullptr,
                           answer(c.setting.accepted, c.setting.password, c.setting.showCharacters));
        QVERIFY2(book->Options().Password == c.stored, c.what);
        const std::vector<std::string> texts = prompts.texts();
        QVERIFY2(texts.front() == "パスワードを変更しますか？", c.what);
        QVERIFY2(c.told.empty() ? texts.size() == 1 : texts.back() == c.told, c.what);
    }
    // The last accepted settings showed characters, so HidePassword ends false.
    QVERIFY(!book->Options().HidePassword);
    QVERIFY(book->Changed());
}

void BookDialogsTest::templateListCannotBeDismissed()
{
    // The first template is chosen at the start, Escape does not close the dialog, and Chosen
    // follows the current row.
    TfrmPickup dialog(nullptr, {"Orza家計簿標準の費目を使用", "我が家"});
    dialog.show();
    QCOMPARE(dialog.Chosen(), 0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.List()->setCurrentRow(1);
    QCOMPARE(dialog.Chosen(), 1);
}

void BookDialogsTest::startMonthSnapsIntoTheAllowedRange()
{
    // The range 2009/5 to 2012/9 spans four years, and the dialog opens on the earliest allowed
    // month.
    TfrmStartYear dialog(nullptr, StartMonthRange{{2009, 5}, {2012, 9}}, nullptr);
    QCOMPARE(dialog.YearBox()->count(), 4);
    QCOMPARE(dialog.Chosen(), (TYearMonth{2009, 5}));

    // Month index 0 is January. 2009/1 lies before the range, so the choice snaps to May, which is
    // index 4.
    dialog.MonthBox()->setCurrentIndex(0); // 2009/1 lies before the range
    QCOMPARE(dialog.Chosen(), (TYearMonth{2009, 5}));
    QCOMPARE(dialog.MonthBox()->currentIndex(), 4);
    dialog.YearBox()->setCurrentIndex(3);
    // Year index 3 is 2012 and month index 11 is December. 2012/12 lies past the end, so it snaps
    // to 2012/9.
    dialog.MonthBox()->setCurrentIndex(11); // 2012/12 lies after it
    QCOMPARE(dialog.Chosen(), (TYearMonth{2012, 9}));
    dialog.YearBox()->setCurrentIndex(1);
    // In 2010 the month September lies inside the range, so it is kept.
    QCOMPARE(dialog.Chosen(), (TYearMonth{2010, 9}));

    // Typing does not pick an item.
    QTest::keyClick(dialog.YearBox(), Qt::Key_2);
    // Typing "2" into the year box leaves the chosen index where it was.
    QCOMPARE(dialog.YearBox()->currentIndex(), 1);
}

QTEST_MAIN(BookDialogsTest)
#include "BookDialogsTest.moc"
