// The calculator window: keys typed anywhere act on it, Enter presses "＝"
// and then "決定", Esc cancels, an error or a value too large for an amount
// keeps it open, and it moves by its display.

#include "ledger/ui/FrmCalc.h"
#include "platform/Help.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

using namespace orza;

class FrmCalcTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsAndWindow()
    {
        ScriptedPrompts prompts;
        // The dialog reports through the scripted prompts, whose asked list lets each test check
        // that no message appeared.
        TfrmCalc dialog(nullptr, &prompts);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("[ESC]キーでキャンセル"));
        QVERIFY(dialog.width() >= 179 && dialog.height() >= 230);
        // Minimum equals maximum, so the window cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Every button in the CalcButtons table must exist under its name, carry that table's
        // caption and tooltip, and not take focus by Tab.
        for (const CalcButton& info : CalcButtons()) {
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(info.name));
            QVERIFY2(button, info.name);
            QCOMPARE(button->text(), QString::fromUtf8(info.caption));
            QCOMPARE(button->toolTip(), QString::fromUtf8(info.hint));
            QVERIFY(!(button->focusPolicy() & Qt::TabFocus));
        }
        for (const char* name : {"stDisp", "stM", "stC"})
            QVERIFY2(dialog.findChild<QLabel*>(QString::fromLatin1(name)), name);
    }

    void typedKeysThenTwoEntersAccept()
    {
        ScriptedPrompts prompts;
        RecordingHelp help;
        TfrmCalc dialog(nullptr, &prompts, &help);
        // SetValue puts the value on the display before any key is pressed.
        dialog.SetValue(1234);
        dialog.SetTaxRate(0.10);
        dialog.open();
        QCOMPARE(dialog.Display()->text(), QStringLiteral("1234"));

        // Keys reach the calculator whichever child gets them; others do nothing.
        QTest::keyClicks(dialog.Button(CalcKey::Digit7), QStringLiteral("2+3x"));
        QTest::keyClick(&dialog, Qt::Key_Tab);
        QTest::keyClicks(&dialog, QStringLiteral("*4"));
        QCOMPARE(dialog.Display()->text(), QStringLiteral("4"));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("stC"))->isVisibleTo(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        QCOMPARE(help.opened(), std::vector<int>{62});

        // The first Enter works as "＝". Evaluated in typing order, (2 + 3) × 4 = 20. Focus then
        // moves to the OK button while the dialog stays open.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.Display()->text(), QStringLiteral("20"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), dialog.Button(CalcKey::Ok));

        // A click on "税抜き" works like its key.
        dialog.SetValue(1100);
        QTest::mouseClick(dialog.Button(CalcKey::ExcludeTax), Qt::LeftButton);
        QCOMPARE(dialog.Display()->text(), QStringLiteral("1000"));
        // The second Enter, now on OK, accepts the dialog.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Enter);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // AmountResult is the display scaled by 10,000, so 1000 becomes 10,000,000.
        QCOMPARE(dialog.AmountResult(), std::optional<Amount>(10'000'000));
        QVERIFY(prompts.asked().empty());
    }

    void errorAndTooLargeValuesKeepItOpen()
    {
        ScriptedPrompts prompts;
        TfrmCalc dialog(nullptr, &prompts);
        dialog.SetValue(0);
        dialog.open();
        // Keys sent to the dialog itself are handled the same way. Dividing by zero puts the error
        // text on the display.
        QTest::keyClicks(&dialog, QStringLiteral("9/0="));
        QCOMPARE(dialog.Display()->text(), QStringLiteral("Division by Zero"));
        QTest::keyClick(&dialog, Qt::Key_Return); // "決定" does nothing in error
        QVERIFY(dialog.isVisible());
        QVERIFY(prompts.asked().empty());

        // "c" clears the error. The product is too large for an amount, so OK shows a single
        // message and keeps the dialog open.
        QTest::keyClicks(&dialog, QStringLiteral("c999999999999*999999=")); // 9.99999E17
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.texts(), std::vector<std::string>{"金額が大きすぎます。"});

        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void dragsByTheDisplay()
    {
        ScriptedPrompts prompts;
        TfrmCalc dialog(nullptr, &prompts);
        dialog.show();
        const QPoint start = dialog.pos();
        QLabel* display = dialog.Display();
        const QPoint local(5, 5);
        const QPoint global = display->mapToGlobal(local);
        // Each event is sent straight to the display label with matching local and global
        // positions. The window is expected to follow the 30, 20 drag offset.
        auto send = [display](QEvent::Type type, QPoint at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
            QMouseEvent event(type, display->mapFromGlobal(at), at, button, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(display, &event);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, global + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, global + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
    }
};

QTEST_MAIN(FrmCalcTest)
#include "FrmCalcTest.moc"
