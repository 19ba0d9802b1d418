// The text colours that keep a window readable on light and dark desktops
// (platform/qt/ReadableColours.h). Contrast is measured by the tests' own
// ContrastChecks.h, not by the helper under test.

#include "platform/qt/ReadableColours.h"
#include "support/ui/ContrastChecks.h"

#include <QLinearGradient>
#include <QtTest>

using namespace orza;
using orza::test::Contrast;

namespace {

const QColor kDarkBase(0x2A, 0x2A, 0x2A);
const QColor kLightCell(0xFC, 0xFC, 0xFC);
const QColor kBalloon(0xFF, 0xFF, 0x80);

} // namespace

class ReadableColoursTest : public QObject {
    Q_OBJECT

private slots:
    void textIsKeptOrMovedJustEnough_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("red on white reads") << QColor(Qt::white) << QColor(Qt::red) << true;
        QTest::newRow("light text on the dark base reads") << kDarkBase << QColor(0xEE, 0xEE, 0xEE) << true;
        QTest::newRow("navy on the dark base") << kDarkBase << QColor(0x00, 0x00, 0x80) << false;
        QTest::newRow("blue link on the dark base") << kDarkBase << QColor(0x00, 0x00, 0xFF) << false;
        QTest::newRow("pale green on a light cell") << kLightCell << QColor(0x44, 0xAA, 0x66) << false;
        QTest::newRow("orange on a light cell") << kLightCell << QColor(0xDD, 0x99, 0x00) << false;
        QTest::newRow("the palette's light text on the balloon")
            << kBalloon << QColor(0xEE, 0xEE, 0xEE) << false;
    }

    void textIsKeptOrMovedJustEnough()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(bool, kept);
        const QColor readable = ReadableOn(background, text);
        QVERIFY2(Contrast(readable, background) >= test::kLeastContrast, qPrintable(readable.name()));
        if (kept) {
            QCOMPARE(readable, text);
            return;
        }
        QVERIFY(readable != text);
        // Lighter on a dark background, darker on a light one.
        const bool darkBehind = Contrast(Qt::white, background) > Contrast(Qt::black, background);
        QCOMPARE(test::Luminance(readable) > test::Luminance(text), darkBehind);
        // A colour keeps its hue, and goes no further than it must: not
        // all the way to black or white.
        if (text.hsvSaturation() > 0) {
            QVERIFY2(qAbs(readable.hsvHue() - text.hsvHue()) <= 12, qPrintable(readable.name()));
            QVERIFY(readable != QColor(Qt::black) && readable != QColor(Qt::white));
        }
    }

    void withoutTextColourBlackOrWhite()
    {
        QCOMPARE(ReadableOn(kBalloon), QColor(Qt::black));
        QCOMPARE(ReadableOn(QColor(0x33, 0x55, 0x99)), QColor(Qt::white));
        QCOMPARE(ReadableOn(kDarkBase), QColor(Qt::white));
        // No background known: the text stays as it is.
        QCOMPARE(ReadableOn(QColor(), QColor(Qt::blue)), QColor(Qt::blue));
    }

    void faintTextIsJudgedAsItLooks()
    {
        // Black at 43 % on white reads; red at 43 % does not and comes back
        // solid and darker.
        const QColor faintBlack(0, 0, 0, 110);
        QCOMPARE(ReadableOn(Qt::white, faintBlack), faintBlack);
        const QColor faintRed(0xFF, 0, 0, 110);
        const QColor readable = ReadableOn(Qt::white, faintRed);
        QCOMPARE(readable.alpha(), 255);
        QVERIFY(Contrast(readable, Qt::white) >= test::kLeastContrast);
    }

    void richTextColoursReadOnTheBackground()
    {
        const QString html =
            QStringLiteral("<font color=\"#000080\">親費目</font> <span style=\"color: #008000\">合計</span> "
                           "<td bgcolor=\"#101010\">x</td> <font color=\"#eeeeee\">淡い</font> "
                           "<span style=\"background-color:#ffff00; color:#000000\">月次</span> <font "
                           "color=\"clBlue\">?</font>");
        const QString readable = ReadableRichText(html, kDarkBase);
        QVERIFY(!readable.contains(QStringLiteral("#000080")));
        QVERIFY(!readable.contains(QStringLiteral("#008000")));
        QVERIFY(readable.contains(ReadableOn(kDarkBase, QColor(0x00, 0x00, 0x80)).name()));
        // What reads already, backgrounds, a span on its own background and
        // names Qt does not know are left alone.
        QVERIFY(readable.contains(QStringLiteral("color=\"#eeeeee\"")));
        QVERIFY(readable.contains(QStringLiteral("bgcolor=\"#101010\"")));
        QVERIFY(readable.contains(QStringLiteral("background-color:#ffff00; color:#000000")));
        QVERIFY(readable.contains(QStringLiteral("color=\"clBlue\"")));
        // On white the same navy and green read as they are.
        const QString onWhite = ReadableRichText(html, QColor(Qt::white));
        QVERIFY(onWhite.contains(QStringLiteral("#000080")) && onWhite.contains(QStringLiteral("#008000")));
    }

    void averageOfWhatABrushPaints()
    {
        QImage skin(4, 2, QImage::Format_RGB32);
        skin.fill(Qt::white);
        for (int x = 0; x < 4; ++x)
            skin.setPixelColor(x, 1, Qt::black);
        const QColor textured = AverageColour(QBrush(skin));
        QVERIFY(qAbs(textured.red() - 128) <= 1 && textured.red() == textured.blue());
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setColorAt(0, QColor(0xEA, 0xF3, 0xFF));
        gradient.setColorAt(1, QColor(0x8F, 0xB8, 0xE8));
        QCOMPARE(AverageColour(QBrush(gradient)), QColor(0xBD, 0xD6, 0xF4));
        QCOMPARE(AverageColour(QBrush(kBalloon)), kBalloon);
        QVERIFY(!AverageColour(QBrush()).isValid());
    }
};

QTEST_MAIN(ReadableColoursTest)
#include "ReadableColoursTest.moc"
