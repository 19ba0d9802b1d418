// The hint balloon window on the offscreen platform.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/BalloonHints.h"
#include "ledger/ui/BalloonHint.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Help.h"
#include "support/TestSupport.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace orza;

class BalloonHintTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsOnceUntilClosed();
    void helpLinkKeepsTheBalloonAndIdLinkSwitchesItOff();
    void disabledIdNeverShows();
    void balloonGoesWithItsOwner();
    void firstDeactivationOnlyRaises();

private:
    // Show opens the balloon at top 40 and left 60 at the bottom right of m_owner, with the fixed
    // text, and routes help through m_help.
    TFrmBalloon* Show(const char* id, int helpContext = 0);

    // Fresh data directory for each test; the book opens inside it.
    std::unique_ptr<test::TempDir> m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{MonthDayCount(2026, 12, 12)};
    TORZA_Currencies m_currencies;
    std::unique_ptr<OwnedItems> m_clipboard;
    std::unique_ptr<TORZA_Book> m_book;
    std::unique_ptr<QWidget> m_owner;
    // m_help records each help context it was asked to open.
    RecordingHelp m_help;
};

// init runs before each test, so every test starts with a newly opened book and an owner widget.
void BalloonHintTest::init()
{
    m_data = std::make_unique<test::TempDir>();
    m_clipboard = std::make_unique<OwnedItems>(&m_currencies);
    BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
    m_book = std::make_unique<TORZA_Book>(m_data->path(), "家計簿", m_currencies, m_clipboard.get(),
                                          services);
    QCOMPARE(m_book->Open(), TORZA_Book::OpenResult::Opened);
    // With change tracking on, Changed() shows whether disabling a hint marked the book.
    m_book->SetTrackChanges(true);
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(400, 300);
    m_owner->show();
}

void BalloonHintTest::cleanup()
{
    // The owner, and with it any balloon, is destroyed before the book.
    m_owner.reset();
    m_book.reset();
}

TFrmBalloon* BalloonHintTest::Show(const char* id, int helpContext)
{
    return ShowBalloonHint(*m_book, m_owner.get(),
                           "同じ日付の入力を連続して行う場合、日付の入力は省略できます。", helpContext,
                           id, BalloonPlacement::BottomRight, 40, 60, &m_help);
}

void BalloonHintTest::showsOnceUntilClosed()
{
    QPointer<TFrmBalloon> balloon = Show("SameDateInput", 32);
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->parentWidget(), m_owner.get());
    QVERIFY(balloon->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(balloon->windowFlags() & Qt::WindowStaysOnTopHint);
    // Placement BottomRight with 40 and 60 puts the window's corner at x 60 and y 40.
    QCOMPARE(balloon->pos(), QPoint(60, 40));
    QCOMPARE(balloon->Panel()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    // The help context 32 is carried in the link target "hint:32".
    QVERIFY(balloon->Panel()->text().contains(QStringLiteral("<a href=\"hint:32\">詳しく...</a>")));
    QVERIFY(balloon->Panel()->text().contains(QStringLiteral("このヒントを今後表示しない")));
    QCOMPARE(balloon->CloseLink()->text(), QStringLiteral("<a href=\"close\">閉じる</a>"));
    // The window is as large as its contents: the panel lies inside it whole.
    QVERIFY(balloon->rect().contains(balloon->Panel()->geometry()));
    // The window has a non-empty mask, so its shape is cut to fit its contents.
    QVERIFY(!balloon->mask().isEmpty());

    // While the balloon for an id is open, a second request returns nullptr; another id still
    // shows.
    QCOMPARE(Show("SameDateInput"), nullptr);
    QVERIFY2(Show("SameStoreInput") != nullptr, "another ID is independent");

    // The close link deletes the balloon later, hence QTRY, and does not mark the book.
    emit balloon->CloseLink()->linkActivated(QStringLiteral("close"));
    QTRY_VERIFY(balloon.isNull());
    QVERIFY(!m_book->Changed());
    QVERIFY2(Show("SameDateInput") != nullptr, "closed: may show again");
}

void BalloonHintTest::helpLinkKeepsTheBalloonAndIdLinkSwitchesItOff()
{
    QPointer<TFrmBalloon> balloon = Show("SameDateInput", 32);
    QVERIFY(balloon);
    emit balloon->Panel()->linkActivated(QStringLiteral("hint:32"));
    // The help link opens help with context 32 and leaves the balloon open.
    QCOMPARE(m_help.opened(), std::vector<int>{32});
    QVERIFY(balloon->isVisible());

    // A link whose target is the hint's id adds the id to DisabledHints, marks the book and closes
    // the balloon.
    emit balloon->Panel()->linkActivated(QStringLiteral("SameDateInput"));
    QTRY_VERIFY(balloon.isNull());
    QVERIFY(m_book->Changed());
    QCOMPARE(m_book->DisabledHints(), std::vector<std::string>{"SameDateInput"});
    QCOMPARE(Show("SameDateInput"), nullptr);
}

void BalloonHintTest::disabledIdNeverShows()
{
    // Ids already in DisabledHints are refused before any window is made.
    m_book->DisabledHints() = {"main_bookview_01"};
    QCOMPARE(Show("main_bookview_01"), nullptr);
    QVERIFY(!IsHintShown(*m_book, "main_bookview_01"));
}

void BalloonHintTest::balloonGoesWithItsOwner()
{
    QPointer<TFrmBalloon> balloon = Show("main_no_accounts_01", 44);
    QVERIFY(balloon);
    QVERIFY(IsHintShown(*m_book, "main_no_accounts_01"));
    // Destroying the owner destroys the balloon at once, and the id no longer counts as shown.
    m_owner.reset();
    QVERIFY(balloon.isNull());
    QVERIFY(!IsHintShown(*m_book, "main_no_accounts_01"));
}

void BalloonHintTest::firstDeactivationOnlyRaises()
{
    TFrmBalloon* balloon = Show("SameDateInput");
    QVERIFY(balloon);
    // Shown, it leaves the activation with the owner; that is no deactivation.
    QApplication::processEvents();
    QTRY_VERIFY(m_owner->isActiveWindow());
    QCOMPARE(balloon->DeactivationCount(), 0);
    balloon->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(balloon));
    m_owner->activateWindow();
    // Each later loss of activation after the balloon was active raises the count by one.
    QTRY_COMPARE(balloon->DeactivationCount(), 1);
    balloon->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(balloon));
    m_owner->activateWindow();
    QTRY_COMPARE(balloon->DeactivationCount(), 2);
}

QTEST_MAIN(BalloonHintTest)
#include "BalloonHintTest.moc"
