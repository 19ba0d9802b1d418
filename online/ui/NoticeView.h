#pragma once
// The window side of the update check: the local notice page shown in the
// notice page's browser and the desktop alert of a main window, and the
// checks started after each book opening.

#include "online/CheckUpgThread.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QTextBrowser;
class QWidget;

namespace orza {

class FileOps;
class Http;
class NoticeAlert;
class SettingsStore;
class TORZA_Books;

// Where the host of the notices is set; empty or missing: no check.
inline constexpr const char* kOnlineSection = "online";
inline constexpr const char* kNoticeHostValue = "NoticeHost";

// Loads the local notice page (CP932) into the browser; a missing page
// leaves the browser as it is. Links open in the desktop's web browser.
void ShowNoticeFile(QTextBrowser& browser, const std::string& path);

// The alert of a main window, made on first use.
NoticeAlert* NoticeAlertOf(QWidget& mainWindow);

// What one main window offers the check.
struct NoticeWindow {
    QPointer<QWidget> window;          // the main window
    QPointer<QTextBrowser> browser;    // its notice page's browser
    std::function<void()> openNotices; // shows the notice page (and records that it was seen)
};

// Starts and keeps the checks of one run. Dropping it abandons checks that
// still wait for an answer, so it must go before the registry does.
class UpdateChecks {
public:
    UpdateChecks(Http& http, FileOps& files, const SettingsStore* settings, int programBuild);

    void StartFor(TORZA_Books& books, NoticeWindow window);
    std::size_t Running() { return m_checks.Running(); }
    // For tests: the time limit of each request.
    void SetTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

private:
    Http& m_http;
    FileOps& m_files;
    const SettingsStore* m_settings;
    int m_programBuild;
    int m_timeoutMs = kUpdateCheckTimeoutMs;
    UpdateCheckList m_checks;
};

} // namespace orza
