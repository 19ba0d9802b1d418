// The copy-count dialog: its texts, the keys its number field takes, the
// minimum of one row and the answers of Ask.

#include "ledger/ui/FrmCopy.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace orza;

class FrmCopyTest : public QObject {
    Q_OBJECT

private slots:
    void showsItsTextsAndStartsAtOne()
    {
        TfrmCopy dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("データのコピー"));
        // This relies on the question being the first QLabel child, since findChild is given no
        // name.
        QVERIFY(dialog.findChild<QLabel*>()->text() == QStringLiteral("この行から下何行をコピーしますか？"));
        QCOMPARE(dialog.CountEdit()->text(), QStringLiteral("1"));
        QCOMPARE(dialog.Count(), 1);
    }

    void numberFieldTakesDigitsAndBackspaceOnly()
    {
        TfrmCopy dialog;
        dialog.show();
        QLineEdit* field = dialog.CountEdit();
        field->setFocus();
        field->clear();
        // Only digits are kept. Letters, minus, space and dot are dropped, leaving "123".
        QTest::keyClicks(field, QStringLiteral("1a2-3 .x"));
        QCOMPARE(field->text(), QStringLiteral("123"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(dialog.Count(), 12);
        // Ctrl+V leaves the text unchanged.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("12"));

        // Fewer than one row is one row.
        for (const QString& text : {QString(), QStringLiteral("0")}) {
            field->setText(text);
            QCOMPARE(dialog.Count(), 1);
        }
    }

    void enterAcceptsAndCancelRejects()
    {
        TfrmCopy dialog;
        dialog.open();
        QTest::keyClicks(dialog.CountEdit(), QStringLiteral("5"));
        // open() does not block, so result can be read right after Return accepts with the typed
        // count.
        QTest::keyClick(dialog.CountEdit(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Count(), 5);

        TfrmCopy other;
        other.open();
        QTest::mouseClick(other.CancelButton(), Qt::LeftButton);
        QCOMPARE(other.result(), int(QDialog::Rejected));
    }

    void askAnswersTheCountOrNothing()
    {
        // Ask runs the dialog modally, so the answer is queued on a zero timer. It fires inside
        // the dialog's event loop, finds the dialog as the active modal widget, types 3 and clicks
        // a button.
        auto answer = [](bool ok) {
            QTimer::singleShot(0, [ok] {
                auto* dialog = qobject_cast<TfrmCopy*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->CountEdit()->setText(QStringLiteral("3"));
                QTest::mouseClick(ok ? dialog->OkButton() : dialog->CancelButton(), Qt::LeftButton);
            });
        };
        answer(true);
        QCOMPARE(TfrmCopy::Ask(nullptr), std::optional<int>(3));
        answer(false);
        // Cancel gives an empty optional, not the typed 3.
        QCOMPARE(TfrmCopy::Ask(nullptr), std::optional<int>());
    }
};

QTEST_MAIN(FrmCopyTest)
#include "FrmCopyTest.moc"
