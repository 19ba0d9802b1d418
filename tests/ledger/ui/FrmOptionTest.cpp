// The options dialog: every change enables "更新"; the values round-trip
// through the dialog, the book's settings file and a reopened dialog; the
// close-day defaults of the period radio; the currency list; the stop
// strings; damaged values shown in range; the preview's shape and margins.

#include "ledger/ui/FrmOption.h"

#include "core/OrzaBook/OrzaBook.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace orza;

namespace {

template <typename T>
T* Child(QWidget& dialog, const char* name)
{
    // Controls are found by object name. A missing one stops the run with its name, instead of a
    // null pointer crashing a later step.
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

class FrmOptionTest : public QObject {
    Q_OBJECT

private slots:
    void changesRoundTripThroughTheSettingsFile()
    {
        test::TestBook tb(MonthDayCount(2024, 3, 1));
        TORZA_Book& book = *tb.book;
        book.Accounts().AddNew("ドル", tb.currencies.FindByCode("USD"));
        {
            TfrmOption dialog(book.Options(), {"JPY", "USD"}, "JPY", nullptr);
            // A freshly opened dialog has nothing to update. Any single change enables the button.
            QVERIFY(!dialog.UpdateButton()->isEnabled());
            Child<QComboBox>(dialog, "cmbFontSize")->setCurrentIndex(4); // 12 pt
            QVERIFY(dialog.UpdateButton()->isEnabled());
            Child<QComboBox>(dialog, "cmbActiveCurrency")->setCurrentText(QStringLiteral("USD"));
            Child<QComboBox>(dialog, "cbStatusUse")->setCurrentIndex(2);
            Child<QCheckBox>(dialog, "chkAutoSave")->setChecked(false);
            Child<QCheckBox>(dialog, "chkInsert2Lines")->setChecked(true);
            Child<QDoubleSpinBox>(dialog, "aseTaxRatio")->setValue(8.5);
            // The blank lines and the surrounding spaces are dropped when the options are read.
            // What remains is joined with \r\n, giving "(\r\n：".
            Child<QPlainTextEdit>(dialog, "memoInputAssistIgnoreChars")
                ->setPlainText(QStringLiteral("  (  \n\n：\n   \n"));
            Child<QSpinBox>(dialog, "edPrintSize")->setValue(60);
            Child<QCheckBox>(dialog, "cbOpt3DGraph")->setChecked(false);
            // Index 25 shows as "25日", and it falls in the range that selects the next-month
            // period, so CloseWhen becomes 1.
            Child<QComboBox>(dialog, "cbCloseDay")->setCurrentIndex(25);
            Child<QCheckBox>(dialog, "cbCSAvoidHoliday")->setChecked(true);
            // With the holiday box checked, the "before" radio is stored as a CloseShift of -1.
            Child<QRadioButton>(dialog, "rbCSBefore")->setChecked(true);
            // Index 3 of the start-month list is stored as month 4, and index 2 of the quick-stat
            // sizes as 10.
            Child<QComboBox>(dialog, "cmbFiscalYearStartMonth")->setCurrentIndex(3);
            Child<QCheckBox>(dialog, "chkSM_PreMemo")->setChecked(true);
            Child<QComboBox>(dialog, "cmbFontSizeQuickStat")->setCurrentIndex(2);
            Child<QSpinBox>(dialog, "NedTop")->setValue(-20);
            Child<QSpinBox>(dialog, "NedRight")->setValue(15);

            // What the main window does on "更新".
            book.Options() = dialog.Options();
            book.SetDefaultCurrency(tb.currencies.FindByCode(dialog.CurrencyCode()));
            book.MarkChanged();
            QCOMPARE(book.Save(false), Mr::Yes);
        }
        // Reopening reads the settings back from the saved file, so every value below has gone
        // through storage.
        tb.Reopen();
        const TORZA_BookOptions& o = tb.book->Options();
        QCOMPARE(o.FontSize, 12);
        QCOMPARE(tb.book->DefaultCurrency()->Code(), std::string("USD"));
        QCOMPARE(o.ShowStatus, 2);
        QCOMPARE(o.AutoSave, false);
        QCOMPARE(o.Insert2Lines, true);
        QCOMPARE(o.TaxRate, 8.5);
        QCOMPARE(o.IgnoreAfter, std::string("(\r\n："));
        QCOMPARE(o.PrintSize, 60);
        QCOMPARE(o.Graph3D, false);
        QCOMPARE(o.CloseDay, 25);
        QCOMPARE(o.CloseShift, -1);
        QCOMPARE(o.CloseWhen, 1);
        QCOMPARE(o.FYStart, 4);
        QCOMPARE(o.sssm1, true);
        QCOMPARE(o.FontSizeQS, 10);
        QCOMPARE(o.OffsetTop, -20);
        QCOMPARE(o.OffsetRight, 15);

        // The reopened dialog shows what was stored.
        TfrmOption again(o, {"JPY", "USD"}, "USD", nullptr);
        QCOMPARE(Child<QComboBox>(again, "cmbFontSize")->currentText(), QStringLiteral("12 pt"));
        QCOMPARE(Child<QComboBox>(again, "cmbActiveCurrency")->currentText(), QStringLiteral("USD"));
        QCOMPARE(Child<QComboBox>(again, "cbCloseDay")->currentText(), QStringLiteral("25日"));
        QVERIFY(Child<QRadioButton>(again, "rbCSBefore")->isChecked());
        QVERIFY(Child<QRadioButton>(again, "rbCSBefore")->isEnabled());
        QCOMPARE(Child<QPlainTextEdit>(again, "memoInputAssistIgnoreChars")->toPlainText(),
                 QStringLiteral("(\n："));
        // The reopened dialog reproduces the stored options exactly, so its update button stays
        // disabled.
        QVERIFY(again.Options() == o);
        QVERIFY(!again.UpdateButton()->isEnabled());
    }

    void closeDaySetsThePeriodRadio()
    {
        TORZA_BookOptions options;
        TfrmOption dialog(options, {"JPY"}, "JPY", nullptr);
        auto* day = Child<QComboBox>(dialog, "cbCloseDay");
        auto* before = Child<QRadioButton>(dialog, "rbCloseBefore");
        auto* after = Child<QRadioButton>(dialog, "rbCloseAfter");
        struct Case {
            int index;
            bool nextMonth;
        };
        // Indices 20, 16 and 0 select the next-month radio, and 15 and 1 do not. Each case starts
        // from the one before it.
        for (const Case c : {Case{20, true}, Case{15, false}, Case{0, true}, Case{16, true}, Case{1, false}}) {
            day->setCurrentIndex(c.index);
            QCOMPARE(after->isChecked(), c.nextMonth);
        }
        // The user may override it; changing the fiscal year's month resets it.
        after->setChecked(true);
        QCOMPARE(dialog.Options().CloseWhen, 1);
        Child<QComboBox>(dialog, "cmbFiscalYearStartMonth")->setCurrentIndex(5);
        QVERIFY(before->isChecked());
        QCOMPARE(dialog.Options().CloseWhen, 0);
        // The shift radios follow the box.
        QVERIFY(!Child<QRadioButton>(dialog, "rbCSAfter")->isEnabled());
        Child<QCheckBox>(dialog, "cbCSAvoidHoliday")->setChecked(true);
        QVERIFY(Child<QRadioButton>(dialog, "rbCSAfter")->isEnabled());
        QCOMPARE(dialog.Options().CloseShift, 1);
    }

    void currencyListAndDamagedValues()
    {
        TORZA_BookOptions options;
        options.FontSize = 40;
        options.CloseDay = 99;
        options.PrintSize = 500;
        options.OffsetLeft = -5000;
        // A default currency that no account uses: the first code is shown and stored.
        TfrmOption dialog(options, {"USD", "EUR", "USD"}, "JPY", nullptr);
        auto* currency = Child<QComboBox>(dialog, "cmbActiveCurrency");
        QCOMPARE(currency->count(), 2);
        QCOMPARE(currency->currentText(), QStringLiteral("EUR"));
        QCOMPARE(dialog.CurrencyCode(), std::string("EUR"));

        QCOMPARE(Child<QComboBox>(dialog, "cmbFontSize")->currentText(), QStringLiteral("11 pt"));
        // Each damaged value is shown and stored as an in-range one: 40 pt becomes 11, day 99
        // becomes 1, print size 500 becomes 100, and offset -5000 becomes -1000.
        const TORZA_BookOptions stored = dialog.Options();
        QCOMPARE(stored.FontSize, 11);
        QCOMPARE(stored.CloseDay, 1);
        QCOMPARE(stored.PrintSize, 100);
        QCOMPARE(stored.OffsetLeft, -1000);

        // The recommended stop strings replace what is there.
        Child<QPlainTextEdit>(dialog, "memoInputAssistIgnoreChars")->setPlainText(QStringLiteral("x"));
        // The "set" link replaces the existing text with the recommended list instead of adding to
        // it. The list is stored one string per line, joined by \r\n.
        emit Child<QLabel>(dialog, "lblRecommendedStops")->linkActivated(QStringLiteral("set"));
        QCOMPARE(dialog.Options().IgnoreAfter, std::string("(\r\n（\r\n[\r\n:\r\n：\r\n;\r\n；"));
    }

    void previewHasThePaperShapeAndTheMargins()
    {
        TORZA_BookOptions options;
        options.OffsetTop = 12;
        options.OffsetLeft = 7;
        TfrmOption dialog(options, {"JPY"}, "JPY", nullptr);
        dialog.resize(700, 500);
        dialog.SelectPage(TfrmOption::Page::Print);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int calls = 0;
        int margins[4] = {};
        QSizeF size;
        // The callback records what it is handed and paints a black rectangle 10 units inside the
        // paper. The paper is given as 210 × 297.
        dialog.SetPreview(
            [&](QPainter& painter, const QRectF& paper, int top, int left, int right, int bottom) {
                ++calls;
                margins[0] = top;
                margins[1] = left;
                margins[2] = right;
                margins[3] = bottom;
                size = paper.size();
                painter.fillRect(paper.adjusted(10, 10, -10, -10), Qt::black);
            },
            QSizeF(210, 297));
        Child<QSpinBox>(dialog, "NedBottom")->setValue(3);
        // One click paints once. The offsets 12, 7, 0 and 3 arrive as 120, 70, 0 and 30, ten times
        // what was entered.
        QTest::mouseClick(Child<QPushButton>(dialog, "btnPreview"), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QCOMPARE(margins[0], 120);
        QCOMPARE(margins[1], 70);
        QCOMPARE(margins[2], 0);
        QCOMPARE(margins[3], 30);
        // Portrait: as tall as the panel, as wide as A4's proportion gives.
        QVERIFY(size.height() > size.width());
        QVERIFY(qAbs(size.width() / size.height() - 210.0 / 297.0) < 0.02);
        // Five pixels down from the top is inside the unpainted 10-unit border, so it stays white.
        // The centre lies in the filled rectangle, so it is black.
        QCOMPARE(dialog.PreviewImage().pixelColor(static_cast<int>(size.width() / 2), 5), QColor(Qt::white));
        QCOMPARE(dialog.PreviewImage().pixelColor(static_cast<int>(size.width() / 2),
                                                  static_cast<int>(size.height() / 2)),
                 QColor(Qt::black));
    }
};

QTEST_MAIN(FrmOptionTest)
#include "FrmOptionTest.moc"
