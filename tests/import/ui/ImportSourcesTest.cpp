// The outside sources of an import: a card reader run as a child process
// (a small fake reader script) and the phone apps fetched over HTTP from a
// server this test starts on 127.0.0.1.

#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "import/CardReader.h"
#include "import/UOrzaImport.h"
#include "import/ui/FrmImportSources.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtProcessRunner.h"
#include "support/TestBook.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <filesystem>
#include <map>

using namespace orza;

namespace {

// Answers each request path with a fixed status and body.
class LocalServer {
public:
    // Port 0 lets the system pick a free port, which Url reads back through serverPort.
    LocalServer()
    {
        // One newConnection signal can cover several waiting sockets, so the loop drains them all.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // A later Route for the same path replaces the earlier one. Paths match the request target
    // exactly, so any other target gets a 404.
    void Route(const std::string& path, int status, std::string body)
    {
        m_routes[path] = {status, std::move(body)};
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }
    // Each complete request, as "METHOD path body". A GET with no body ends in a trailing space.
    std::vector<std::string> requests;

private:
    // The buffer is shared by every readyRead call on this socket, so a request that arrives in
    // pieces builds up until it is complete.
    void Serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Nothing is parsed until the blank line that ends the headers has arrived.
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = buffer->left(headEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                // The header name is matched case-insensitively, and mid(15) skips the 15
                // characters of "content-length:". With no such header the body length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 skips the \r\n\r\n. For example, headEnd 100 and length 20 wait for at least
            // 124 bytes.
            if (buffer->size() < headEnd + 4 + length)
                return;
            // The head is split on spaces, so words[1] is the target from the request line.
            const QList<QByteArray> words = head.split(' ');
            const std::string path = words.size() > 1 ? words[1].toStdString() : std::string();
            requests.push_back(words[0].toStdString() + " " + path + " " + buffer->mid(headEnd + 4).toStdString());
            const auto found = m_routes.find(path);
            // An unrouted path gets status 404 with an empty body.
            const int status = found == m_routes.end() ? 404 : found->second.first;
            const std::string body = found == m_routes.end() ? std::string() : found->second.second;
            // The reason phrase is just X. Connection: close and the disconnect below end each
            // exchange after one reply.
            const std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            socket->write(reply.data(), static_cast<qint64>(reply.size()));
            socket->disconnectFromHost();
        });
        // Each socket is freed once its connection has closed.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    // Request path mapped to its status and body.
    std::map<std::string, std::pair<int, std::string>> m_routes;
};

// Writes an executable shell script. The permissions call replaces all mode bits with owner read,
// write and execute, and the full path is returned.
std::filesystem::path WriteScript(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& body)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    test::WriteFileBytes(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Substring search over every prompt shown, for messages whose surrounding text the test does not
// pin down.
bool HasText(const ScriptedPrompts& prompts, const std::string& text)
{
    for (const std::string& shown : prompts.texts()) {
        if (shown.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

class ImportSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void readerScriptRunsAndItsFailuresAreReported()
    {
        // Today is 20 March 2024.
        test::TestBook book(MonthDayCount(2024, 3, 20));
        // A folder name with a space checks that the script path reaches the process as one
        // argument.
        const std::filesystem::path folder = book.data.path() / "reader dir";
        std::filesystem::create_directories(folder);
        // The history is stored in Shift JIS, and the script prints it as it is.
        test::WriteFileBytes(folder / "history.txt",
                             ToSjis("1\t運賃支払\t24年03月04日\t1\t2\tJR\t新宿\t3\t4\tJR\t渋谷\t1000\t0001\n").bytes());
        const auto reader = WriteScript(folder, "reader",
                                        "if [ \"$1\" = \"-i\" ]; then echo 'IDm: 0123456789ABCDEF'; "
                                        "else cat \"$(dirname \"$0\")/history.txt\"; fi\n");
        QtProcessRunner runner;
        std::vector<std::string> lines;
        // The script answers -i with an IDm line and anything else with the history file, and the
        // test expects two lines in all from the -h and -i options. The last argument is a time
        // limit, in the same unit as the 300 given to the slow script below.
        const bool read = ReadCard(CardKind::SfCard, {reader.string(), "-h", "-i"}, runner, book.files,
                                   book.prompts, lines, 10000);
        // On failure the last prompt shown, if there is one, becomes the assertion message.
        QVERIFY2(read, book.prompts.texts().empty() ? "" : book.prompts.texts().back().c_str());
        QCOMPARE(lines.size(), std::size_t{2});
        TORZA_ImportDoc doc(*book.book);
        QVERIFY(doc.LoadSuicaHistory(lines));
        // The expected key holds CDEF, the last four characters of the IDm, and 0001, the last
        // field of the history line.
        QCOMPARE(doc.Records()[0].item->ImportKey(), std::string("scaCDEF0001"));

        // This script writes only to stderr and exits normally, yet the call must fail, with that
        // stderr text placed after the \r of the message.
        const auto failing = WriteScript(folder, "failing", "echo 'no card' >&2\n");
        QVERIFY(!ReadCard(CardKind::Edy, {failing.string(), "-e", "(不要)"}, runner, book.files, book.prompts,
                          lines, 10000));
        QCOMPARE(book.prompts.texts().back(), std::string("Edy情報を読み込めませんでした：\rno card\n"));

        const auto exiting = WriteScript(folder, "exiting", "exit 3\n");
        QVERIFY(!ReadCard(CardKind::Edy, {exiting.string(), "-e", ""}, runner, book.files, book.prompts, lines,
                          10000));
        QVERIFY(HasText(book.prompts, "終了コード 3"));

        // The script sleeps 20 s against a limit of 300, so the timer proves ReadCard stops the
        // process instead of waiting for it.
        const auto slow = WriteScript(folder, "slow", "sleep 20\n");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!ReadCard(CardKind::Edy, {slow.string(), "-e", ""}, runner, book.files, book.prompts, lines, 300));
        QVERIFY(timer.elapsed() < 10000);
        QVERIFY(HasText(book.prompts, "時間内に終了しませんでした"));
    }

    void phoneImportFetchesFromTheLocalServer()
    {
        test::TestBook book(MonthDayCount(2024, 3, 20));
        LocalServer server;
        // The only route that serves "<OFX>statement" is /cf/export.ofx, so the refresh target
        // must be fetched under /cf/.
        server.Route("/cf", 200, "<meta http-equiv=\"refresh\" content=\"0;URL=export.ofx\">");
        server.Route("/cf/export.ofx", 200, "<OFX>statement");
        server.Route("/bad", 500, "");
        // The same account name appears twice, and the list offered is expected to hold it once,
        // in first-seen order.
        server.Route("/ic", 200,
                     "<input type='radio' name='account' value='財布'>\n"
                     "<input type='radio' name='account' value='銀行'>\n"
                     "<input type='radio' name='account' value='財布'>\n");
        // The saved file is expected to gain an <ORG> line with the chosen account after the
        // export's first line.
        server.Route("/ic/export", 200, "OFXHEADER:100\n<OFX>\n</OFX>\n");
        QtHttp http;
        ImportServices services;
        services.prompts = &book.prompts;
        services.http = &http;
        // Downloaded files are expected to be written under this folder.
        services.workFolder = book.data.path() / "temp";

        TfrmImport_iPhone cashFlow(nullptr, server.Url("/cf"), "", services);
        cashFlow.ImportCashFlow();
        // The server runs on this thread's event loop, so the import can only finish while
        // QTRY_VERIFY spins that loop; FileName stays empty until then.
        QTRY_VERIFY_WITH_TIMEOUT(!cashFlow.FileName().empty(), 10000);
        QCOMPARE(test::ReadFileBytes(cashFlow.FileName()), std::string("<OFX>statement"));
        QCOMPARE(std::filesystem::path(cashFlow.FileName()).filename().string(), std::string("iPhoneCashFlow.ofx"));

        TfrmImport_iPhone compta(nullptr, "", server.Url("/ic"), services);
        std::vector<std::string> offered;
        // The callback records what was offered and picks the second account.
        compta.chooseAccount = [&offered](const std::vector<std::string>& accounts) {
            offered = accounts;
            return std::optional<std::string>(accounts[1]);
        };
        compta.ImportCompta();
        QTRY_VERIFY_WITH_TIMEOUT(!compta.FileName().empty(), 10000);
        QCOMPARE(offered, (std::vector<std::string>{"財布", "銀行"}));
        QCOMPARE(test::ReadFileBytes(compta.FileName()), std::string("OFXHEADER:100\n<ORG>銀行\n<OFX>\n</OFX>\n"));
        // The account choice is sent as a POST whose form body names the export plugin.
        QCOMPARE(server.requests.back(), std::string("POST /ic/export pluginClass=OFXExportPlugin"));

        // An error status and a refused connection leave no file.
        for (const std::string& url : {server.Url("/bad"), std::string("http://127.0.0.1:1/cf")}) {
            // Prompts are cleared so that texts()[0] is this iteration's message.
            book.prompts.clear();
            TfrmImport_iPhone failing(nullptr, url, "", services);
            failing.ImportCashFlow();
            QTRY_VERIFY_WITH_TIMEOUT(!book.prompts.texts().empty(), 10000);
            QCOMPARE(book.prompts.texts()[0], std::string("ダウンロード出来ませんでした。(Error Code:12583)"));
            QVERIFY(failing.FileName().empty());
        }
    }
};

QTEST_MAIN(ImportSourcesTest)
#include "ImportSourcesTest.moc"
