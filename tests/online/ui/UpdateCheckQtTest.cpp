// The whole update check over real HTTP against a server on 127.0.0.1 that
// the test runs: a new notice reaches the notice page and the alert, and
// every kind of failure stays silent.

#include "books/OrzaBooks.h"
#include "core/OrzaXml.h"
#include "online/Notices.h"
#include "online/ui/NoticeAlert.h"
#include "online/ui/NoticeView.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/qt/QtHttp.h"
#include "support/MemorySettingsStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QtTest>

#include <map>
#include <memory>

using namespace orza;

namespace {

// Answers GET requests by path: a status and a body, or nothing at all.
class LocalHttpServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false; // accept the request and never answer
    };

    // Listens on a free loopback port; each accepted socket is parented to the server, so it is
    // deleted with it, and each readyRead on it goes to Serve.
    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { Serve(socket); });
            }
        });
        // Listening on QHostAddress::LocalHost with no port lets the system pick a free one, which
        // Host() reads back; a failed listen aborts the run through qFatal.
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen");
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(m_server.serverPort()); }
    // Filled by each test, keyed by request path; a path not in the map gets status 404 with the
    // body "missing".
    std::map<QByteArray, Answer> answers;
    // Every request path in arrival order, including silent and unmatched ones, so tests can check
    // exactly which URLs were fetched.
    QList<QByteArray> requested;

private:
    // Bytes are gathered per socket until the blank line that ends the headers arrives, since one
    // readyRead may carry only part of a request.
    void Serve(QTcpSocket* socket)
    {
        m_buffers[socket] += socket->readAll();
        const QByteArray& request = m_buffers[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated token of the request line, e.g. "GET
        // /money/ozmnidx.html HTTP/1.1" gives "/money/ozmnidx.html".
        const QByteArray path = request.split(' ').value(1);
        requested << path;
        const auto found = answers.find(path);
        const Answer answer = found == answers.end() ? Answer{404, "missing"} : found->second;
        // A silent answer leaves the socket open with no reply, so the client can finish only
        // through its own time limit.
        if (answer.silent)
            return;
        // Content-Length is the body size and the server closes the socket after writing, so the
        // client can tell where the body ends.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                           (answer.status == 200 ? " OK" : " Error") +
                           "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                           QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_buffers;
};

// Index page whose notice number and build are the only fields a test varies; the other values
// between the <notice> tags stay fixed and are separated by CRLF.
QByteArray IndexPage(int notice, int build)
{
    return "<html><body><notice>\r\n" + QByteArray::number(notice) + "\r\n5.93\r\nR\r\n" +
           QByteArray::number(build) + "\r\n6.00\r\nbeta\r\n900\r\n</notice></body></html>";
}

// One section holding one notice whose title carries markup and whose url is a javascript: link,
// so the page assertions can check how each is rendered.
QByteArray NoticeList()
{
    TXMLProject doc;
    TXMLItem& root = doc.Root().AddChild("orzanotice");
    TXMLItem& section = root.AddChild("section");
    section.SetAttrText("name", "お知らせ");
    TXMLItem& notice = section.AddChild("notice");
    notice.SetAttrText("title", "新しい版<script>");
    notice.SetAttrText("url", "javascript:alert(1)");
    notice.SetAttrNumber("date", 46000);
    const std::string bytes = doc.ToBytes();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

class UpdateCheckQtTest : public QObject {
    Q_OBJECT

    struct Run {
        test::TempDir data;
        LocalFileOps files;
        MemorySettingsStore settings;
        QtHttp http;
        std::unique_ptr<TORZA_Books> books;
        QWidget window;
        // Parented to window, so it is deleted with it; window is declared first, so it exists
        // when this initialiser runs.
        QTextBrowser* browser = new QTextBrowser(&window);
        bool noticesOpened = false;
        // Declared last, so it is destroyed first, before the books, settings, files and http it
        // was handed.
        std::unique_ptr<UpdateChecks> checks;

        explicit Run(const std::string& host)
        {
            // Only the file service is supplied; the temp folder becomes the book data path, where
            // the notice page is expected to appear.
            books = std::make_unique<TORZA_Books>(BookServices{&files, nullptr, nullptr, nullptr});
            books->SetDataPath(data.path().string());
            // The notice host is read from settings; noHostNoRequest passes an empty host here.
            settings.WriteString(kOnlineSection, kNoticeHostValue, host);
            // The 700 sits between the index builds used by the first two tests, 730 and 650.
            checks = std::make_unique<UpdateChecks>(http, files, &settings, 700);
            // A 1500 ms limit keeps the silent-server case short; that case checks that at least
            // 1400 ms passed.
            checks->SetTimeoutMs(1500);
            // Marker text that every failure case must leave in place.
            browser->setHtml(QStringLiteral("before"));
            // Shown so that children such as the alert can report isVisible() as true.
            window.show();
        }
        void Start()
        {
            checks->StartFor(*books, NoticeWindow{&window, browser, [this] { noticesOpened = true; }});
        }
        bool WaitDone()
        {
            // Spins the event loop until no check is running, returning false after 5000 ms.
            return QTest::qWaitFor([this] { return checks->Running() == 0; }, 5000);
        }
        NoticeAlert* Alert() const
        {
            // Looked up by object name among the window's descendants; null when no alert was
            // made.
            return window.findChild<NoticeAlert*>(QStringLiteral("AdvAlertWindow1"));
        }
    };

    // No window but the main one: failures show nothing.
    static void VerifyNothingShown(const Run& run)
    {
        QVERIFY(!run.Alert() || !run.Alert()->isVisible());
        // Any other visible top-level widget, such as a message box, fails the check.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(widget == &run.window || !widget->isVisible());
    }

private slots:
    void newNoticeReachesThePageAndTheAlert()
    {
        LocalHttpServer server;
        server.answers["/money/ozmnidx.html"] = {200, IndexPage(3, 730)};
        server.answers["/money/ozmnlist.xml"] = {200, "<html>\r\n" + NoticeList()};
        Run run(server.Host());
        run.Start();
        QVERIFY(run.WaitDone());

        // Exactly the index and then the list, in that order.
        QCOMPARE(server.requested, (QList<QByteArray>{"/money/ozmnidx.html", "/money/ozmnlist.xml"}));
        // The stored ID follows the index, and both viewed flags are cleared for the new notice.
        QCOMPARE(run.books->WebNotice().WebNoticeID, 3);
        QVERIFY(!run.books->WebNotice().WebNoticeViewed);
        QVERIFY(!run.books->WebNotice().WebNoticeVerViewed);
        QVERIFY(QFile::exists(QString::fromStdString((run.data.path() / kNoticePageName).string())));
        const QString page = run.browser->toHtml();
        // The title arrives HTML-escaped with "..." after it, the javascript: url never reaches
        // the page, and the numeric date attribute shows as 2025/12/09.
        QVERIFY(page.contains(QStringLiteral("新しい版&lt;script&gt;...")));
        QVERIFY(!page.contains(QStringLiteral("javascript")));
        QVERIFY(page.contains(QStringLiteral("2025/12/09")));

        NoticeAlert* alert = run.Alert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->size(), QSize(300, 100));
        QCOMPARE(alert->HideTimer()->interval(), 20000);
        QVERIFY(alert->Message().contains(QStringLiteral("新しいお知らせがあります")));
        QVERIFY(alert->Message().contains(QStringLiteral("新しいバージョンが公開されています")));
        // Emitting linkActivated with "info" stands in for a click on the alert's link; it must
        // call the NoticeWindow callback and hide the alert.
        emit alert->findChild<QLabel*>()->linkActivated(QStringLiteral("info"));
        QVERIFY(run.noticesOpened);
        QVERIFY(!alert->isVisible());
    }

    void nothingNewShowsTheExistingPageWithoutAlert()
    {
        LocalHttpServer server;
        server.answers["/money/ozmnidx.html"] = {200, IndexPage(3, 650)};
        Run run(server.Host());
        // The stored ID already equals the index's notice 3 and a page already exists, so only the
        // index is fetched and the old page is shown.
        run.books->WebNotice().WebNoticeID = 3;
        test::WriteFileBytes(run.data.path() / kNoticePageName, "<html><body>old page</body></html>\r\n");
        run.Start();
        QVERIFY(run.WaitDone());
        QCOMPARE(server.requested.size(), 1);
        QVERIFY(run.browser->toPlainText().contains(QStringLiteral("old page")));
        VerifyNothingShown(run);
    }

    void failuresAreSilent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("HTTP error") << 0;
        QTest::newRow("connection refused") << 1;
        QTest::newRow("answer slower than the time limit") << 2;
    }

    void failuresAreSilent()
    {
        QFETCH(int, kind);
        // Held by pointer so the refused-connection case can destroy the server after taking its
        // port.
        auto server = std::make_unique<LocalHttpServer>();
        // Status 500 with a body that would otherwise announce notice 9.
        server->answers["/money/ozmnidx.html"] = {500, IndexPage(9, 999)};
        if (kind == 2)
            server->answers["/money/ozmnidx.html"].silent = true;
        const std::string host = server->Host();
        if (kind == 1)
            server.reset(); // nobody listens on the port any more
        Run run(host);
        QElapsedTimer clock;
        clock.start();
        run.Start();
        QVERIFY(run.WaitDone());
        // Allows 100 ms of slack below the 1500 ms limit set in Run.
        if (kind == 2)
            QVERIFY(clock.elapsed() >= 1400);
        // Nothing is stored: the ID stays 0, the viewed flag stays set and the browser still shows
        // "before".
        QCOMPARE(run.books->WebNotice().WebNoticeID, 0);
        QVERIFY(run.books->WebNotice().WebNoticeViewed);
        QCOMPARE(run.browser->toPlainText(), QStringLiteral("before"));
        VerifyNothingShown(run);
    }

    void noHostNoRequest()
    {
        LocalHttpServer server;
        Run run("");
        run.Start();
        // With no host, StartFor leaves nothing running even before the event loop turns.
        QCOMPARE(run.checks->Running(), std::size_t{0});
        // The 50 ms wait gives any stray connection time to reach the server before checking that
        // none came.
        QTest::qWait(50);
        QVERIFY(server.requested.isEmpty());
    }
};

QTEST_MAIN(UpdateCheckQtTest)
#include "UpdateCheckQtTest.moc"
