// Pictures and shapes on a screen of any pixel density. ctest runs this
// twice: as it is and with QT_SCALE_FACTOR=2 (HighDpiTestScale2), where a
// logical pixel is four device pixels. The balloon's mask covers the whole
// balloon and every pixel it lets through is painted opaque; the icons
// come at the screen's density from pictures drawn for it, not blown up.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "ledger/LedgerOwnerDraw.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "ledger/ui/FrmOption.h"
#include "ledger/ui/LedgerGridView.h"
#include "platform/GridSource.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/ProgramIcon.h"
#include "support/TestBook.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace orza;

namespace {

// The screen's density: 2 under QT_SCALE_FACTOR=2, else that of the
// offscreen screen.
qreal Density()
{
    return qApp->devicePixelRatio();
}

// Three rows of three plain white cells, to look at the grid's lines.
class PlainSource final : public GridSource {
public:
    int RowCount() const override { return 3; }
    int ColumnCount() const override { return 3; }
    GridCell Cell(int, int) const override
    {
        GridCell cell;
        cell.html = "x";
        cell.background = 0xFFFFFF;
        return cell;
    }
    std::string HeaderHtml(int) const override { return "列"; }
};

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void balloonMaskCoversTheBalloonPaintedOpaque_data()
    {
        QTest::addColumn<BalloonPlacement>("placement");
        QTest::newRow("tail below right") << BalloonPlacement::BottomRight;
        QTest::newRow("tail above left") << BalloonPlacement::TopLeft;
        QTest::newRow("tail on the left") << BalloonPlacement::Left;
    }

    void balloonMaskCoversTheBalloonPaintedOpaque()
    {
        QFETCH(BalloonPlacement, placement);
        test::TestBook data(MonthDayCount(2024, 3, 15));
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TFrmBalloon* balloon = ShowBalloonHint(
            *data.book, &owner, "同じ日付の入力は省略できます。", 32, "SameDateInput", placement, 40, 60);
        QVERIFY(balloon);
        QVERIFY(QTest::qWaitForWindowExposed(balloon));
        QCOMPARE(balloon->devicePixelRatioF(), Density());

        // The mask is in the balloon's own (logical) pixels and spans it:
        // the window system scales it with the window.
        const QRegion mask = balloon->mask();
        const QRect whole = balloon->rect();
        QVERIFY2(mask.boundingRect().adjusted(-1, -1, 1, 1).contains(whole),
            qPrintable(QStringLiteral("mask %1x%2 of a balloon %3x%4")
                           .arg(mask.boundingRect().width())
                           .arg(mask.boundingRect().height())
                           .arg(whole.width())
                           .arg(whole.height())));
        QVERIFY(whole.contains(mask.boundingRect()));
        QCOMPARE(balloon->windowHandle()->mask(), mask);
        const QRect panel = balloon->Panel()->geometry();
        for (const QPoint inside : {panel.center(), panel.topLeft(), panel.bottomRight()})
            QVERIFY(mask.contains(inside));
        // The rounded corners are cut away.
        const bool cornerCut = !mask.contains(QPoint(0, 0)) || !mask.contains(QPoint(whole.right(), 0))
            || !mask.contains(QPoint(0, whole.bottom()));
        QVERIFY(cornerCut);

        // Every device pixel under the mask is painted opaque: a window
        // system without compositing shows transparent ones black.
        const QImage picture = balloon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(picture.devicePixelRatio(), Density());
        QCOMPARE(picture.size(), whole.size() * Density());
        int unpainted = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint logical(static_cast<int>(x / Density()), static_cast<int>(y / Density()));
                if (mask.contains(logical) && qAlpha(picture.pixel(x, y)) != 255)
                    ++unpainted;
            }
        }
        QCOMPARE(unpainted, 0);
        delete balloon;
    }

    void iconsComeAtTheScreensDensity()
    {
        // The book icon is large enough for any scale.
        const QPixmap book = ProgramIcon().pixmap(QSize(32, 32), Density());
        QCOMPARE(book.devicePixelRatio(), Density());
        QCOMPARE(book.size(), QSize(32, 32) * Density());

        // The small coin has a twin drawn at twice the size, which Qt takes
        // on a screen scaled by 2.
        const QPixmap coin = QIcon(QString::fromLatin1(kBalanceIconPath)).pixmap(QSize(16, 16), Density());
        QCOMPARE(coin.devicePixelRatio(), Density());
        QCOMPARE(coin.size(), QSize(16, 16) * Density());

        // The classification swatch is drawn at each density: its coloured
        // square starts two logical pixels in, at device pixel 4, with no
        // blur from scaling a 16-pixel picture up.
        test::TestBook data(MonthDayCount(2024, 3, 15));
        TORZA_Classifications& classifications = data.book->Classifications();
        QVERIFY(classifications.Count() > 0);
        TORZA_Classification& node = classifications.At(0);
        classifications.SetColor(node, 0x0000FF); // red, as 0xBBGGRR
        const QImage swatch = ClassificationIcon(node).pixmap(QSize(16, 16), 2.0).toImage();
        QCOMPARE(swatch.devicePixelRatio(), 2.0);
        QCOMPARE(swatch.size(), QSize(32, 32));
        QCOMPARE(swatch.pixelColor(3, 16), QColor(Qt::white));
        QCOMPARE(swatch.pixelColor(4, 16), QColor(Qt::red));
        QCOMPARE(swatch.pixelColor(27, 16), QColor(Qt::red));
        QCOMPARE(swatch.pixelColor(28, 16), QColor(Qt::white));
        data.book->SetChanged(false);
    }

    // A line one logical pixel wide covers both device pixels of it at
    // scale 2, not one of them (or half of two) with a seam beside it.
    void linesCoverWholeLogicalPixels()
    {
        const QColor line(0x10, 0x20, 0x30);
        QImage image(QSize(20, 12) * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            LedgerDrawOp outer;
            outer.kind = LedgerDrawOp::Kind::Frame;
            outer.colour = kLedgerMemoOuter;
            LedgerDrawOp inner = outer;
            inner.colour = kLedgerMemoInner;
            inner.inset = 1;
            LedgerDrawOp right;
            right.edge = LedgerEdge::Right;
            right.inset = 3;
            PaintLedgerDrawOps(painter, QRect(0, 0, 20, 12), {outer, inner, right}, line);
        }
        const QColor outerColour(0xFF, 0x88, 0x88);
        const QColor innerColour(0xFF, 0x55, 0x55);
        const int y = 12;
        QCOMPARE(image.pixelColor(0, y), outerColour);
        QCOMPARE(image.pixelColor(1, y), outerColour);
        QCOMPARE(image.pixelColor(2, y), innerColour);
        QCOMPARE(image.pixelColor(3, y), innerColour);
        QCOMPARE(image.pixelColor(4, y), QColor(Qt::white));
        QCOMPARE(image.pixelColor(39, y), outerColour);
        QCOMPARE(image.pixelColor(38, y), outerColour);
        QCOMPARE(image.pixelColor(31, y), QColor(Qt::white));
        QCOMPARE(image.pixelColor(32, y), line); // 3 in from the right: logical 16
        QCOMPARE(image.pixelColor(33, y), line);
        QCOMPARE(image.pixelColor(34, y), QColor(Qt::white));

        // The shared grid's lines, at the screen's density.
        PlainSource source;
        HtmlGrid grid;
        grid.SetSource(&source);
        grid.resize(300, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect cell = grid.CellRect(1, 1); // away from the cursor's focus frame
        const int d = static_cast<int>(Density());
        const int middle = cell.center().y() * d;
        for (int x = cell.right() * d; x < (cell.right() + 1) * d; ++x)
            QCOMPARE(shot.pixelColor(x, middle), grid.GridLineColour());
        QCOMPARE(shot.pixelColor(cell.right() * d - 1, middle), QColor(Qt::white));
        const int centre = cell.center().x() * d;
        for (int y2 = cell.bottom() * d; y2 < (cell.bottom() + 1) * d; ++y2)
            QCOMPARE(shot.pixelColor(centre, y2), grid.GridLineColour());
        grid.SetSource(nullptr);
    }

    void printPreviewIsDrawnAtTheScreensDensity()
    {
        TORZA_BookOptions options;
        TfrmOption dialog(options, {"JPY"}, "JPY", nullptr);
        dialog.resize(700, 500);
        dialog.SelectPage(TfrmOption::Page::Print);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSizeF paper;
        dialog.SetPreview(
            [&](QPainter& painter, const QRectF& page, int, int, int, int) {
                paper = page.size();
                painter.fillRect(page.adjusted(10, 10, -10, -10), Qt::black);
            },
            QSizeF(210, 297));
        auto* preview = dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"));
        QVERIFY(preview);
        QTest::mouseClick(preview, Qt::LeftButton);
        const QImage& image = dialog.PreviewImage();
        QCOMPARE(image.devicePixelRatio(), Density());
        QCOMPARE(image.size(), paper.toSize() * Density());
        // The margin line lies ten logical pixels in, whatever the density.
        const int middle = static_cast<int>(image.height() / 2);
        QCOMPARE(image.pixelColor(static_cast<int>(9 * Density()), middle), QColor(Qt::white));
        QCOMPARE(image.pixelColor(static_cast<int>(10 * Density()), middle), QColor(Qt::black));
    }
};

QTEST_MAIN(HighDpiTest)
#include "HighDpiTest.moc"
