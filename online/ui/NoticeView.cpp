/*
 * Ties the update check to one main window. StartFor reads the host from the settings and fills
 * UpdateCheckSetup from the books' registry fields and data folder. Its two callbacks reach the
 * window through QPointer, so they do nothing once the window is gone. The page callback loads the
 * written page into the browser. The alert callback finds or makes the window's only alert and
 * points its link signal at openNotices.
 */
#include "online/ui/NoticeView.h"

#include "books/OrzaBooks.h"
#include "core/text/Sjis.h"
#include "online/ui/NoticeAlert.h"
#include "platform/FileOps.h"
#include "platform/SettingsStore.h"

#include <QTextBrowser>
#include <QWidget>

#include <optional>

namespace orza {

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ShowNoticeFile(QTextBrowser& browser, const std::string& path)
{
    LocalFileOps files;
    // A page that cannot be read leaves the browser unchanged; the bytes go from CP932 to UTF-8
    // and then to QString.
    const std::optional<std::string> bytes = files.ReadAll(path);
    if (!bytes)
        return;
    browser.setOpenExternalLinks(true);
    browser.setHtml(ToQString(FromSjis(*bytes)));
}

NoticeAlert* NoticeAlertOf(QWidget& mainWindow)
{
    // The alert is found by its object name among all descendants. A new one gets the main window
    // as parent, so Qt deletes it along with the window.
    if (auto* alert = mainWindow.findChild<NoticeAlert*>(QStringLiteral("AdvAlertWindow1")))
        return alert;
    return new NoticeAlert(&mainWindow);
}

UpdateChecks::UpdateChecks(Http& http, FileOps& files, const SettingsStore* settings,
                           int programBuild)
    : m_http(http), m_files(files), m_settings(settings), m_programBuild(programBuild)
{
}

void UpdateChecks::StartFor(TORZA_Books& books, NoticeWindow window)
{
    const std::string host =
        m_settings ? m_settings->ReadString(kOnlineSection, kNoticeHostValue, "") : std::string();
    // Without a host no check is created, so Running does not count one.
    if (host.empty())
        return;
    UpdateCheckSetup setup;
    setup.http = &m_http;
    setup.files = &m_files;
    setup.state = &books.WebNotice();
    setup.host = host;
    setup.dataPath = books.DataPathText();
    setup.programBuild = m_programBuild;
    setup.timeoutMs = m_timeoutMs;
    setup.showPage = [browser = window.browser](const std::string& path) {
        if (browser)
            ShowNoticeFile(*browser, path);
    };
    setup.showAlert = [window](const std::string& html) {
        if (!window.window)
            return;
        NoticeAlert* alert = NoticeAlertOf(*window.window);
        // Removes every earlier receiver first, so a later check on the same window replaces the
        // handler rather than adding a second one.
        QObject::disconnect(alert, &NoticeAlert::linkActivated, nullptr, nullptr);
        QObject::connect(alert, &NoticeAlert::linkActivated, window.window,
                         [open = window.openNotices](const QString&) {
                             if (open)
                                 open();
                         });
        alert->ShowMessage(ToQString(html));
    };
    m_checks.Start(std::move(setup));
}

} // namespace orza
