// Remembered window bounds and column widths applied to widgets.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/SizeRecorder.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace orza;

class SizeMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowComesBackWhereItWas();
    void windowFromAMissingMonitorLandsOnTheScreen();
    void columnWidthsComeBackByName();

private:
    std::unique_ptr<test::TempDir> m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    // A fixed clock gives the book the same "today" on every run, so nothing the book records
    // depends on when the test runs.
    FixedClock m_clock{MonthDayCount(2026, 12, 12)};
    TORZA_Currencies m_currencies;
    // Declared before m_book, so the book is destroyed first and never outlives the clipboard it
    // was given as a raw pointer.
    std::unique_ptr<OwnedItems> m_clipboard;
    std::unique_ptr<TORZA_Book> m_book;
};

void SizeMemoryTest::init()
{
    m_data = std::make_unique<test::TempDir>();
    m_clipboard = std::make_unique<OwnedItems>(&m_currencies);
    // The book gets the file, prompt and clock services; the fourth slot is left null here.
    BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
    m_book = std::make_unique<TORZA_Book>(m_data->path(), "家計簿", m_currencies, m_clipboard.get(),
                                          services);
    // Change tracking is on so the tests can use Changed() to tell whether a store actually wrote
    // anything.
    m_book->SetTrackChanges(true);
}

void SizeMemoryTest::cleanup()
{
    m_book.reset();
}

void SizeMemoryTest::windowComesBackWhereItWas()
{
    QWidget window;
    // A fresh book holds no bounds under "main", so the restore reports false and leaves the
    // widget alone.
    QVERIFY(!RestoreWindowSize(*m_book, window, "main"));

    window.move(30, 40);
    window.resize(500, 300);
    // The first store writes new bounds and marks the book changed. Storing the same bounds again
    // returns false and, after SetChanged(false), leaves the flag clear.
    QVERIFY(StoreWindowSize(*m_book, window, "main"));
    QVERIFY(m_book->Changed());
    m_book->SetChanged(false);
    QVERIFY(!StoreWindowSize(*m_book, window, "main"));
    QVERIFY2(!m_book->Changed(), "nothing moved: the book stays unchanged");

    QWidget again;
    // A different size makes it visible that the restore overwrote it.
    again.resize(100, 100);
    QVERIFY(RestoreWindowSize(*m_book, again, "main"));
    QCOMPARE(again.pos(), QPoint(30, 40));
    QCOMPARE(again.size(), QSize(500, 300));
    QVERIFY(!again.isMaximized());

    // Stored maximized: it comes back maximized, and its normal bounds are
    // what was kept.
    again.show();
    // The window is shown and exposed first, and QTRY_VERIFY polls, because the window system
    // applies a maximize request asynchronously.
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    again.showMaximized();
    QTRY_VERIFY(again.isMaximized());
    QVERIFY(StoreWindowSize(*m_book, again, "main"));
    WindowBounds stored;
    QVERIFY(TORZA_SizeRecorder(*m_book).RestoreWindow(stored, "main"));
    QVERIFY(stored.maximized);
    // Width 500 is the size before maximizing, so the stored width is the normal width, not the
    // maximized one.
    QCOMPARE(stored.width, 500);
    QWidget third;
    QVERIFY(RestoreWindowSize(*m_book, third, "main"));
    // The state flag is checked rather than isMaximized(), since this widget is never shown.
    QVERIFY(third.windowState() & Qt::WindowMaximized);
}

void SizeMemoryTest::windowFromAMissingMonitorLandsOnTheScreen()
{
    // Both bounds are built from the primary screen's available area, so the test holds on any
    // display layout. "main" is placed 500 pixels past the area's right edge. "search" starts
    // above the area and is 300 wider and 200 taller than it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TORZA_SizeRecorder recorder(*m_book);
    recorder.StoreWindow({area.top() + 10, area.right() + 500, 400, 300, false}, "main");
    recorder.StoreWindow({area.top() - 50, area.left(), area.width() + 300, area.height() + 200, false},
                         "search");

    QWidget window;
    QVERIFY(RestoreWindowSize(*m_book, window, "main"));
    // The off-screen window is moved back inside the area but keeps its 400x300 size, since that
    // already fits.
    QVERIFY(area.contains(QRect(window.pos(), window.size())));
    QCOMPARE(window.size(), QSize(400, 300));

    // "search" is both too large and misplaced, so it must be shrunk to exactly the area and moved
    // to its corner.
    QWidget large;
    QVERIFY(RestoreWindowSize(*m_book, large, "search"));
    // Narrowed and shortened to the area.
    QCOMPARE(QRect(large.pos(), large.size()), area);
}

void SizeMemoryTest::columnWidthsComeBackByName()
{
    QStandardItemModel model(1, 3);
    QTableView view;
    view.setModel(&model);
    view.setColumnWidth(0, 70);
    view.setColumnWidth(1, 90);
    view.setColumnWidth(2, 110);
    // Widths are stored by the comma-separated column names, in column order: date=70, shop=90,
    // comment=110. Repeating the store with the same widths returns false.
    QVERIFY(StoreColumnWidths(*m_book, view, "maingrid", "date,shop,comment"));
    QVERIFY(!StoreColumnWidths(*m_book, view, "maingrid", "date,shop,comment"));

    QStandardItemModel other(1, 3);
    QTableView restored;
    restored.setModel(&other);
    restored.setColumnWidth(2, 33);
    // Restoring matches by name, not position: shop gets 90 and date gets 70. "balance" has no
    // stored width, so it keeps the 33 set beforehand. The stored "comment" width goes unused.
    QVERIFY(RestoreColumnWidths(*m_book, restored, "maingrid", "shop,date,balance"));
    QCOMPARE(restored.columnWidth(0), 90);
    QCOMPARE(restored.columnWidth(1), 70);
    QCOMPARE(restored.columnWidth(2), 33);
    // An unknown key finds nothing and returns false.
    QVERIFY(!RestoreColumnWidths(*m_book, restored, "gridss", "date"));
}

QTEST_MAIN(SizeMemoryTest)
#include "SizeMemoryTest.moc"
