/*
 * Exercises the message dialog window and ShowMessageDialog: the title taken from the message
 * type, line-ending handling, the fixed button order with Japanese captions, which button starts
 * as default, what each button returns, and the Help, Escape and accelerator keys. Tests that need
 * a modal loop queue their answer with WhenModal first, then call ShowMessageDialog, which only
 * returns once a button has closed the dialog. The other tests build a MessageDialogWindow
 * directly, show it and wait until it is exposed before sending keys. The display name set in
 * initTestCase is the title the Custom type is expected to show.
 */
#include "platform/Help.h"
#include "platform/qt/MessageDialog.h"
#include "support/RecordingHelp.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace orza;

// Registers MsgType so that QTest data columns can carry it.
Q_DECLARE_METATYPE(orza::MsgType)

namespace {

// The low eleven bits set, one for each of the eleven captions the order test expects.
constexpr int kAllButtons = 2047;

// Collects the captions in the order buttons() returns them, so comparisons check the order as
// well as the set.
QStringList Captions(const MessageDialogWindow& dialog)
{
    QStringList captions;
    for (const QPushButton* b : dialog.buttons())
        captions << b->text();
    return captions;
}

// Runs `answer` against the modal dialog once it is up, so that the test
// never waits for a person.
void WhenModal(std::function<void(MessageDialogWindow*)> answer)
{
    // A zero timeout only queues the lambda, so it runs once control is back in an event loop,
    // which by then is the modal loop ShowMessageDialog entered; the function object is captured
    // by value because the caller's copy is gone by then.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<MessageDialogWindow*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Not up yet: try again on the next turn of the event loop.
            WhenModal(answer);
            return;
        }
        answer(dialog);
    });
}

} // namespace

class MessageDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The Custom row expects this display name as its window title.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Orza家計簿")); }

    void captionFollowsType_data()
    {
        QTest::addColumn<MsgType>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << MsgType::Warning << QStringLiteral("警告");
        QTest::newRow("error") << MsgType::Error << QStringLiteral("エラー");
        QTest::newRow("information") << MsgType::Information << QStringLiteral("情報");
        QTest::newRow("confirmation") << MsgType::Confirmation << QStringLiteral("確認");
        QTest::newRow("custom") << MsgType::Custom << QStringLiteral("Orza家計簿");
    }
    void captionFollowsType()
    {
        QFETCH(MsgType, type);
        QFETCH(QString, caption);
        // A lone CR and a CRLF both become LF, so "a\rb\r\nc" reads as "a\nb\nc".
        MessageDialogWindow dialog(nullptr, QStringLiteral("a\rb\r\nc"), type, Btn::OK, 0, 0, nullptr);
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.messageText(), QStringLiteral("a\nb\nc"));
    }

    void buttonsInFixedOrderWithJapaneseCaptions()
    {
        MessageDialogWindow all(nullptr, QStringLiteral("?"), MsgType::Confirmation, kAllButtons, 0, 0,
                           nullptr);
        QCOMPARE(Captions(all), (QStringList{"はい(&Y)", "いいえ(&N)", "OK", "キャンセル(&C)",
                                             "中止(&A)", "再試行(&R)", "無視(&I)", "すべて(&A)",
                                             "全ていいえ", "全てはい", "ヘルプ(&H)"}));

        // The order does not depend on how the set was added up.
        MessageDialogWindow some(nullptr, QStringLiteral("?"), MsgType::Warning,
                            Btn::Help + Btn::Cancel + Btn::Yes, 0, 0, nullptr);
        QCOMPARE(Captions(some), (QStringList{"はい(&Y)", "キャンセル(&C)", "ヘルプ(&H)"}));

        // An empty button set (0) still gets a single OK button.
        MessageDialogWindow none(nullptr, QStringLiteral("!"), MsgType::Error, 0, 0, 0, nullptr);
        QCOMPARE(Captions(none), QStringList{"OK"});
    }

    void defaultButtonCountsFromOne_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected"); // modal result of the default button
        // The default button counts from 1: 2 on YesNo picks No and 3 on YesNoCancel picks Cancel,
        // while 0, -1 and 3 on a two-button set all fall back to the first button, Yes.
        QTest::newRow("YesNo 3 is past the end") << Btn::YesNo << 3 << Mr::Yes;
        QTest::newRow("YesNo 2") << Btn::YesNo << 2 << Mr::No;
        QTest::newRow("YesNo 0") << Btn::YesNo << 0 << Mr::Yes;
        QTest::newRow("YesNo -1") << Btn::YesNo << -1 << Mr::Yes;
        QTest::newRow("YesNoCancel 3") << Btn::YesNoCancel << 3 << Mr::Cancel;
        QTest::newRow("OKCancel 2") << Btn::OKCancel << 2 << Mr::Cancel;
    }
    void defaultButtonCountsFromOne()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        MessageDialogWindow dialog(nullptr, QStringLiteral("?"), MsgType::Confirmation, buttons,
                              defaultButton, 0, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The initial button must map to the expected result, be the default and hold focus;
        // Return then presses it, which sets the result and hides the dialog.
        QPushButton* initial = dialog.initialButton();
        QCOMPARE(MessageDialogWindow::ResultOfButton(dialog.buttonBit(initial)), expected);
        QVERIFY(initial->isDefault());
        QCOMPARE(dialog.focusWidget(), initial);

        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), expected);
        QVERIFY(!dialog.isVisible());
    }

    void clickedButtonIsTheResult_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        // Each button bit closes the dialog with its own result, from 1 for OK to 10 for YesToAll;
        // Help is absent because it leaves the dialog open.
        QTest::newRow("OK") << Btn::OK << 1;
        QTest::newRow("Cancel") << Btn::Cancel << 2;
        QTest::newRow("Abort") << Btn::Abort << 3;
        QTest::newRow("Retry") << Btn::Retry << 4;
        QTest::newRow("Ignore") << Btn::Ignore << 5;
        QTest::newRow("Yes") << Btn::Yes << 6;
        QTest::newRow("No") << Btn::No << 7;
        QTest::newRow("All") << Btn::All << 8;
        QTest::newRow("NoToAll") << Btn::NoToAll << 9;
        QTest::newRow("YesToAll") << Btn::YesToAll << 10;
    }
    void clickedButtonIsTheResult()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        WhenModal([button](MessageDialogWindow* dialog) {
            QTest::mouseClick(dialog->button(button), Qt::LeftButton);
        });
        // Every button is offered, so each row's bit has a button to click; the value returned is
        // the result of the button clicked.
        QCOMPARE(ShowMessageDialog(nullptr, QStringLiteral("?"), MsgType::Confirmation,
                                   kAllButtons, 1, 0, nullptr),
                 result);
    }

    void helpOpensContextAndKeepsDialogUp()
    {
        RecordingHelp help;
        bool stillUp = false;
        // Both the Help button and F1 open help for context 130 without closing the dialog;
        // stillUp is read before No is clicked, and that click ends the modal loop so
        // ShowMessageDialog can return.
        WhenModal([&](MessageDialogWindow* dialog) {
            QTest::mouseClick(dialog->button(Btn::Help), Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_F1);
            stillUp = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            QTest::mouseClick(dialog->button(Btn::No), Qt::LeftButton);
        });
        int result = ShowMessageDialog(nullptr, QStringLiteral("データが見つかりません。"),
                                       MsgType::Warning, Btn::Yes + Btn::No + Btn::Help, 0, 130,
                                       &help);
        QVERIFY(stillUp);
        QCOMPARE(result, Mr::No);
        // Two openings are recorded, one for the button and one for F1, each with the context
        // passed to ShowMessageDialog.
        QCOMPARE(help.opened(), (std::vector<int>{130, 130}));
    }

    void escapeAnswersCancelThenNoThenOK_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("result"); // Mr::None: the dialog stays up
        // Escape answers Cancel if it is offered, otherwise No, otherwise OK; the AbortRetryIgnore
        // set has none of them, so Escape does nothing.
        QTest::newRow("YesNoCancel") << Btn::YesNoCancel << Mr::Cancel;
        QTest::newRow("YesNo") << Btn::YesNo << Mr::No;
        QTest::newRow("OK") << Btn::OK << Mr::OK;
        QTest::newRow("AbortRetryIgnore") << Btn::Abort + Btn::Retry + Btn::Ignore << Mr::None;
    }
    void escapeAnswersCancelThenNoThenOK()
    {
        QFETCH(int, buttons);
        QFETCH(int, result);
        MessageDialogWindow dialog(nullptr, QStringLiteral("?"), MsgType::Warning, buttons, 0, 0,
                              nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Resetting the result first means the no-op row cannot pass on a leftover value.
        dialog.setResult(Mr::None);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), result == Mr::None);
        // close() follows the same rule: with no button Escape could press, the dialog stays
        // visible, and in the other rows it is already hidden.
        dialog.close();
        QCOMPARE(dialog.isVisible(), result == Mr::None);
    }

    void underlinedLetterPressesItsButton()
    {
        MessageDialogWindow dialog(nullptr, QStringLiteral("?"), MsgType::Confirmation,
                              Btn::YesNoCancel, 1, 0, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // N without a modifier presses No through its (&N) mnemonic even though Yes is the
        // default; QTRY_COMPARE keeps processing events until the result matches or the timeout
        // expires.
        QTest::keyClick(&dialog, Qt::Key_N, Qt::NoModifier);
        QTRY_COMPARE(dialog.result(), Mr::No);
    }
};

QTEST_MAIN(MessageDialogTest)
#include "MessageDialogTest.moc"
