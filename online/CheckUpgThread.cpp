/*
 * Runs one update check as a small state machine over m_phase. Start builds the check and asks for
 * the index at once. Each HTTP answer comes back through a weak pointer, so an answer to a dropped
 * check is ignored, and so is one whose phase no longer matches. IndexArrived copies the index
 * into the registry fields and asks for the list only when the notice number is above the stored
 * one. ListArrived writes the page and shows it. Every path ends in Finish, which shows the alert
 * at most once. UpdateCheckList owns the checks and drops finished ones before adding a new one.
 */
#include "online/CheckUpgThread.h"

#include "core/text/Sjis.h"
#include "online/Notices.h"
#include "platform/FileOps.h"
#include "platform/Http.h"

#include <algorithm>

namespace orza {

std::shared_ptr<TORZA_CheckUpgThread> TORZA_CheckUpgThread::Start(UpdateCheckSetup setup)
{
    // make_shared is needed because FetchIndex calls weak_from_this, which yields a usable pointer
    // only when a shared_ptr owns the object; otherwise every answer would find weak.lock() empty.
    auto check = std::make_shared<TORZA_CheckUpgThread>(std::move(setup));
    check->FetchIndex();
    return check;
}

TORZA_CheckUpgThread::TORZA_CheckUpgThread(UpdateCheckSetup setup) : m_setup(std::move(setup)) {}

std::string TORZA_CheckUpgThread::DocumentUrl(const std::string& host, const char* path)
{
    std::string base = host;
    while (!base.empty() && (base.back() == '/' || base.back() == ' '))
        base.pop_back();
    while (!base.empty() && base.front() == ' ')
        base.erase(base.begin());
    if (base.empty())
        return {};
    if (!IsWebLink(base))
        base = "http://" + base;
    return base + path;
}

void TORZA_CheckUpgThread::FetchIndex()
{
    const std::string url = DocumentUrl(m_setup.host, kNoticeIndexPath);
    // m_alertText is still empty here, so Finish shows nothing.
    if (url.empty() || !m_setup.http || !m_setup.state) {
        Finish();
        return;
    }
    // Set before the request so that the callback's phase test accepts the index answer.
    m_phase = Phase::Index;
    std::weak_ptr<TORZA_CheckUpgThread> weak = weak_from_this();
    m_setup.http->Get(
        url,
        [weak](const HttpReply& reply) {
            const auto self = weak.lock();
            if (!self || self->m_phase != Phase::Index)
                return;
            if (!reply.ok) {
                self->Finish();
                return;
            }
            self->IndexArrived(reply.body);
        },
        m_setup.timeoutMs);
}

void TORZA_CheckUpgThread::IndexArrived(const std::string& body)
{
    const std::optional<std::string> text =
        TextAfterMarkers(body, kIndexStartMarker, kIndexBeginMarker, kIndexEndMarker);
    const std::optional<NoticeIndex> index = text ? ParseNoticeIndex(*text) : std::nullopt;
    if (!index) {
        Finish();
        return;
    }

    WebNoticeState& state = *m_setup.state;
    // Strictly greater: an equal or lower notice number keeps the viewed flag and skips the list
    // request.
    const bool newNotice = state.WebNoticeID < index->noticeNumber;
    if (newNotice)
        state.WebNoticeViewed = false;
    // The version flag is cleared only for a build above both the stored build and the running
    // one; stored 120, program 125 and index 124 keep the flag.
    if (state.WebNoticeBuild < index->build && m_setup.programBuild < index->build)
        state.WebNoticeVerViewed = false;
    // The fields are overwritten with the index even when nothing is new.
    state.WebNoticeID = index->noticeNumber;
    state.WebNoticeVer = index->version;
    state.WebNoticeRev = FromSjis(index->revision);
    state.WebNoticeBuild = index->build;
    state.WebNoticeBetaNo = index->betaVersion;
    state.WebNoticeBetaRev = FromSjis(index->betaRevision);
    state.WebNoticeBetaBuild = index->betaBuild;
    // Built from the flags after the update, so a notice still unseen from an earlier run alerts
    // again even when the index brings nothing new.
    m_alertText = NoticeAlertText(state.WebNoticeViewed, state.WebNoticeVerViewed);

    // With no new notice, the existing page is shown without asking for the list.
    if (!newNotice) {
        ShowPage();
        Finish();
        return;
    }
    m_phase = Phase::List;
    std::weak_ptr<TORZA_CheckUpgThread> weak = weak_from_this();
    m_setup.http->Get(
        DocumentUrl(m_setup.host, kNoticeListPath),
        [weak](const HttpReply& reply) {
            const auto self = weak.lock();
            if (!self || self->m_phase != Phase::List)
                return;
            // A failed reply reaches ListArrived as null.
            self->ListArrived(reply.ok ? &reply.body : nullptr);
        },
        m_setup.timeoutMs);
}

void TORZA_CheckUpgThread::ListArrived(const std::string* body)
{
    // A list that cannot be had keeps the old page; the fields already name
    // the new notice, and the alert still tells of it.
    if (body) {
        const std::optional<std::string> text =
            TextAfterMarkers(*body, kListStartMarker, kListBeginMarker, kListEndMarker);
        const auto page = text ? BuildNoticePage(*text) : std::nullopt;
        if (page && WritePage(*page))
            ShowPage();
    }
    Finish();
}

bool TORZA_CheckUpgThread::WritePage(const std::vector<std::string>& lines)
{
    // Refuses when the data folder is unknown or absent. Every line, the last included, ends with
    // CRLF, and the text is converted to Shift-JIS before the atomic write.
    if (!m_setup.files || m_setup.dataPath.empty() || !m_setup.files->FolderExists(m_setup.dataPath))
        return false;
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return m_setup.files->WriteFileAtomic(m_setup.dataPath + kNoticePageName, ToSjis(text).bytes())
        .ok();
}

void TORZA_CheckUpgThread::ShowPage()
{
    if (m_setup.showPage && !m_setup.dataPath.empty())
        m_setup.showPage(m_setup.dataPath + kNoticePageName);
}

void TORZA_CheckUpgThread::Finish()
{
    // A second call finds Done and shows nothing, so the alert appears at most once.
    const bool wasRunning = m_phase != Phase::Done;
    m_phase = Phase::Done;
    if (wasRunning && !m_alertText.empty() && m_setup.showAlert)
        m_setup.showAlert(m_alertText);
}

void UpdateCheckList::Start(UpdateCheckSetup setup)
{
    // Called first to prune finished checks, so the list does not grow with every book opening.
    Running();
    m_checks.push_back(TORZA_CheckUpgThread::Start(std::move(setup)));
}

std::size_t UpdateCheckList::Running()
{
    // Erasing may drop the last owner of a finished check.
    std::erase_if(m_checks, [](const auto& check) { return check->Finished(); });
    return m_checks.size();
}

} // namespace orza
