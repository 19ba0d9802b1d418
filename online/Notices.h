#pragma once
// The two documents of the maker's web site and the local notice page built
// from them. Both documents are downloaded and may be damaged or hostile:
// nothing taken from them reaches the page without HTML escaping, and only
// web links survive as links.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

inline constexpr const char* kNoticeIndexPath = "/money/ozmnidx.html";
inline constexpr const char* kNoticeListPath = "/money/ozmnlist.xml";
inline constexpr const char* kNoticePageName = "webnotice.html";

// Markers of the notice index.
inline constexpr const char* kIndexStartMarker = "<html>";
inline constexpr const char* kIndexBeginMarker = "<notice>";
inline constexpr const char* kIndexEndMarker = "</notice>";
// Markers of the notice list.
inline constexpr const char* kListStartMarker = "<?xml version=\"1.0\" ?>";
inline constexpr const char* kListBeginMarker = "<orzanotice>";
inline constexpr const char* kListEndMarker = "</orzanotice>";

// The text between the first `begin` after the first `start` and the next
// `end` after that; nullopt when a marker is missing.
std::optional<std::string> TextAfterMarkers(std::string_view content, std::string_view start,
                                            std::string_view begin, std::string_view end);

// What the notice index announces.
struct NoticeIndex {
    int noticeNumber = 0;
    double version = 0;
    std::string revision;
    int build = 0;
    double betaVersion = 0;
    std::string betaRevision;
    int betaBuild = 0;
};

// The text between the index markers: seven lines after one dropped leading
// empty line; further lines are ignored. nullopt when there are too few lines
// or a number does not read ("." is the decimal point whatever the locale).
std::optional<NoticeIndex> ParseNoticeIndex(std::string_view text);

// HTML text with &, <, >, " and ' escaped, safe inside elements and quoted
// attributes.
std::string EscapeHtml(std::string_view text);

// Whether a link taken from the notice list may stay a link: only web
// addresses ("http://", "https://", letter case ignored) qualify.
bool IsWebLink(std::string_view url);

// The lines of the local notice page (UTF-8) built from the text between the
// list markers; nullopt when the text does not hold a readable list: no
// `orzanotice` element, or a scrambled document (which is never opened, so
// nobody is asked for a password).
std::optional<std::vector<std::string>> BuildNoticePage(std::string_view listText);

// The text of the desktop alert for what is new; empty when nothing is.
std::string NoticeAlertText(bool noticeViewed, bool versionViewed);

// The running program's build: the fourth dot-separated part of its version
// text, 0 when there are not four parts or it is not a number.
int ProgramBuildFromVersion(std::string_view version);

} // namespace orza
