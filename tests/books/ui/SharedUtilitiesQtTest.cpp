/*
 * Qt tests for two shared helpers. FitWidgetToWorkArea must pull a window that hangs off the
 * screen back inside the screen's available area, and must leave a window that already fits
 * unchanged. CopyGridToClipboard must turn an item model into tab-separated text with a header row
 * and put it on the system clipboard. Each test builds its own widget or model, so the tests share
 * no state. The clipboard test reads the result back through QGuiApplication's clipboard.
 */
#include "platform/GridText.h"
#include "platform/qt/GridCopy.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/WindowFit.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QStandardItemModel>
#include <QWidget>
#include <QtTest>

using namespace orza;

class SharedUtilitiesQtTest : public QObject {
    Q_OBJECT

private slots:
    void windowOffScreenComesBackInsideTheAvailableArea()
    {
        QWidget window;
        const QRect area = window.screen()->availableGeometry();
        // The window starts 300 pixels left of the area, 50 pixels above its bottom edge and 200
        // pixels wider than the area. The fit therefore has to narrow it, move it right and lift
        // it up.
        window.setGeometry(area.left() - 300, area.bottom() - 50, area.width() + 200, 200);
        FitWidgetToWorkArea(window);

        // frameGeometry includes the window decorations, so containment is checked on the outer
        // frame rather than on the client geometry.
        const QRect frame = window.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        QCOMPARE(frame.width(), area.width());
        QCOMPARE(frame.left(), area.left());
        // The height already fit, so only the position may change vertically.
        QCOMPARE(frame.height(), 200);
    }

    void windowThatFitsIsLeftAlone()
    {
        QWidget window;
        const QRect area = window.screen()->availableGeometry();
        const QRect inside(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2);
        window.setGeometry(inside);
        FitWidgetToWorkArea(window);
        QCOMPARE(window.geometry(), inside);
    }

    void modelGridGoesToTheClipboardWithItsHeader()
    {
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("日付"), QStringLiteral("内容")});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("1/5")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("<b>食費</b>")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("1/6")));

        QtClipboard clipboard;
        ScriptedPrompts prompts;
        CopyGridToClipboard(ItemModelGridSource(model, true, true), clipboard, prompts);

        // Markup in a cell is stripped, the empty cell leaves a trailing tab, and every row, the
        // header included, ends in CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("日付\t内容\r\n1/5\t食費\r\n1/6\t\r\n"));
        // ScriptedPrompts records each question asked, and the copy must ask exactly one.
        QCOMPARE(prompts.asked().size(), std::size_t{1});
    }
};

QTEST_MAIN(SharedUtilitiesQtTest)
#include "SharedUtilitiesQtTest.moc"
