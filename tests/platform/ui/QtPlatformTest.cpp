/*
 * Checks the Qt implementations of help, trash and prompts. HelpViewer keeps a single QTextBrowser
 * that shows qrc:/help/<context>.html, falling back to index.html, and another test scans every
 * bundled help page for a title and for links to pages that exist. The prompt tests answer
 * QInputDialog and QFileDialog through WhenModal, which keeps requeuing itself until a modal
 * widget of the wanted type is active; accepting yields a value and rejecting yields std::nullopt.
 * QtTrash and the filter text are checked without any dialog.
 */
#include "platform/qt/HelpViewer.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtTrash.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace orza;

namespace {

// Templated on the dialog class so qobject_cast only matches a modal widget of that type; any
// other modal widget, or none, causes a retry on the next event-loop turn.
template <typename Dialog>
void WhenModal(std::function<void(Dialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            WhenModal<Dialog>(answer);
            return;
        }
        answer(dialog);
    });
}

} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void helpShowsContextPageOrIndex()
    {
        HelpViewer help;
        // Context 200 has its own page, and the page's title becomes the window title.
        help.Open(200);
        QTextBrowser* window = help.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->source(), QUrl(QStringLiteral("qrc:/help/200.html")));
        QVERIFY(window->toPlainText().contains(QStringLiteral("データの保存場所の変更")));
        QCOMPARE(window->windowTitle(), QStringLiteral("データの保存場所の変更"));

        // No page exists for this context, so the index is shown in the same window.
        help.Open(987654);
        QCOMPARE(help.window(), window); // one window, reused
        QCOMPARE(window->source(), QUrl(QStringLiteral("qrc:/help/index.html")));

        // CloseAll drops the window; the second call checks that closing with no window open is
        // accepted.
        help.CloseAll();
        QVERIFY(!help.window());
        help.CloseAll();
    }

    void helpPagesHaveTitlesAndLinksThatResolve()
    {
        // A page left out of the resource file, or a mistyped link, only
        // shows up as a blank page when the user follows the link.
        const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
        QVERIFY(pages.contains(QStringLiteral("index.html")));
        // Each captured href must be a bare file name from the page list, so a link with a path or
        // an anchor would fail the check.
        const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
        for (const QString& page : pages) {
            QFile file(QStringLiteral(":/help/") + page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QVERIFY2(title.match(html).hasMatch(), qPrintable(page));
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(pages.contains(target), qPrintable(page + QStringLiteral(" -> ") + target));
            }
        }
    }

    void trashTakesTheFile()
    {
        // The home trash is only used for files on the same file system.
        QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QDir().mkpath(home + QStringLiteral("/trash-test")));
        // The Japanese file name passes through toStdString, which encodes as UTF-8, so the trash
        // is tested with a non-ASCII path.
        QString file = home + QStringLiteral("/trash-test/Orza20130607-093005_家計簿.ozk");
        test::WriteFileBytes(file.toStdString(), "archive");

        QtTrash trash;
        QVERIFY(trash.MoveToTrash(file.toStdString()));
        QVERIFY(!QFile::exists(file));
        // The file is gone, so a second move must report failure.
        QVERIFY(!trash.MoveToTrash(file.toStdString()));
    }

    void inputTextIsMaskedForPasswords()
    {
        QtPrompts prompts;
        bool masked = false;
        WhenModal<QInputDialog>([&](QInputDialog* dialog) {
            // The final true passed to InputText asks for password echo; masked is checked only
            // after InputText has returned.
            masked = dialog->textEchoMode() == QLineEdit::Password;
            QCOMPARE(dialog->textValue(), QStringLiteral("初期値"));
            dialog->setTextValue(QStringLiteral("ひみつ"));
            dialog->accept();
        });
        QCOMPARE(prompts.InputText("パスワード", "パスワードを入力してください", "初期値", true),
                 std::optional<std::string>("ひみつ"));
        QVERIFY(masked);

        WhenModal<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
        // A rejected dialog gives std::nullopt.
        QCOMPARE(prompts.InputText("名前", "名前", "", false), std::nullopt);
    }

    void chosenFolderHasNoTrailingSeparator()
    {
        test::TempDir dir;
        // The start path ends with a separator, and the accepted folder must come back without it.
        std::string start = (dir / "データ").string() + "/";
        QVERIFY(QDir().mkpath(QString::fromStdString(start)));

        QtPrompts prompts;
        WhenModal<QFileDialog>([](QFileDialog* dialog) {
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
        });
        QCOMPARE(prompts.ChooseFolder("フォルダの選択", start),
                 std::optional<std::string>((dir / "データ").string()));

        WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(prompts.ChooseFolder("フォルダの選択", start), std::nullopt);
    }

    void filtersBecomeQtFilterText()
    {
        // Each pair becomes "label (patterns)" with the semicolons turned into spaces, and the
        // pairs are joined with ";;".
        QCOMPARE(QtPrompts::FilterText({{"OFXファイル", "*.ofx;*.OFX"}, {"すべてのファイル", "*"}}),
                 QStringLiteral("OFXファイル (*.ofx *.OFX);;すべてのファイル (*)"));
    }
};

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
