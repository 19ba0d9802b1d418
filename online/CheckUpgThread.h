#pragma once
// The check for notices and new versions made after each book opening. It
// asks the configured host for the notice index and, when the index names a
// notice not seen before, for the notice list, from which it writes the local
// notice page. Requests are asynchronous and their answers arrive on the
// window thread, so the registry's fields are written there and need no lock.
//
// Every failure (no host set, no connection, an HTTP error, the time limit,
// missing markers, unreadable numbers, a list without its root) ends the
// check silently: nothing is shown and nothing more is stored.

#include "books/OrzaBooks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orza {

class FileOps;
class Http;

inline constexpr int kUpdateCheckTimeoutMs = 15000;

struct UpdateCheckSetup {
    Http* http = nullptr;              // required
    FileOps* files = nullptr;          // required
    WebNoticeState* state = nullptr;   // the registry's update-check fields; required
    // "host", "host:port" or an address beginning with "http://" or
    // "https://"; empty: no check is made.
    std::string host;
    std::string dataPath;              // the data folder, ending with "/"
    int programBuild = 0;
    int timeoutMs = kUpdateCheckTimeoutMs; // for each of the two requests
    // Show the local notice page (it may not exist).
    std::function<void(const std::string& pagePath)> showPage;
    // Show the desktop alert with this HTML text.
    std::function<void(const std::string& alertHtml)> showAlert;
};

class TORZA_CheckUpgThread : public std::enable_shared_from_this<TORZA_CheckUpgThread> {
public:
    enum class Phase { Index, List, Done };

    // Starts a check. The answers reach the check only while the returned
    // object lives: dropping it abandons the check.
    static std::shared_ptr<TORZA_CheckUpgThread> Start(UpdateCheckSetup setup);

    explicit TORZA_CheckUpgThread(UpdateCheckSetup setup);

    Phase CurrentPhase() const { return m_phase; }
    bool Finished() const { return m_phase == Phase::Done; }
    // The alert shown at the end, empty when none was.
    const std::string& AlertText() const { return m_alertText; }

    // The address a document path is fetched from; empty without a host.
    static std::string DocumentUrl(const std::string& host, const char* path);

private:
    void FetchIndex();
    void IndexArrived(const std::string& body);
    void ListArrived(const std::string* body);
    bool WritePage(const std::vector<std::string>& lines);
    void ShowPage();
    void Finish();

    UpdateCheckSetup m_setup;
    Phase m_phase = Phase::Index;
    std::string m_alertText;
};

// The checks of one run: each lives until it has finished or the list is
// dropped, which abandons those still waiting.
class UpdateCheckList {
public:
    void Start(UpdateCheckSetup setup);
    std::size_t Running();

private:
    std::vector<std::shared_ptr<TORZA_CheckUpgThread>> m_checks;
};

} // namespace orza
