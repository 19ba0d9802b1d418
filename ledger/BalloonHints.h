#pragma once
// The bookkeeping behind the one-time hint balloons: which hints the user
// switched off (kept in the book), which are on screen now (per open book,
// not kept), and the text a balloon shows.

#include <cstddef>
#include <string>
#include <string_view>

namespace orza {

class TORZA_Book;

// Balloon lines hold at most this many CP932 bytes, one more when a two-byte
// character would otherwise be split.
inline constexpr std::size_t kBalloonLineBytes = 46;

inline constexpr const char* kBalloonDragHint =
    "このバルーンヘルプはマウスでドラッグして別の場所に移動できます。";
inline constexpr const char* kBalloonDisableLinkText = "このヒントを今後表示しない";
inline constexpr const char* kBalloonMoreLinkText = "詳しく...";
inline constexpr const char* kBalloonHelpPrefix = "hint:";

// The text cut into lines of kBalloonLineBytes CP932 bytes, each cut piece
// followed by "\r"; the rest after the last cut has no line end.
std::string BreakBalloonText(std::string_view text);

// The panel's text: a leading "\r", the broken text, the help link when
// helpContext is not 0, two line ends and the link that switches the hint
// off (its target is the ID). Line ends are "\r"; the links are <a> tags.
std::string BalloonPanelText(std::string_view text, int helpContext, std::string_view id);

// What a click on a link of the panel does.
struct BalloonLink {
    enum class Action { OpenHelp, Disable };
    Action action = Action::Disable;
    int helpContext = 0; // for OpenHelp; 0 when the number is not readable
};
BalloonLink ClassifyBalloonLink(std::string_view target);

// ---- switched-off hints (the book's DisabledHints) ----
bool IsHintDisabled(const TORZA_Book& book, std::string_view id);
// Adds the ID, keeping the list sorted without duplicates, and marks the
// book changed; false (nothing changed) when it was switched off already.
bool DisableHint(TORZA_Book& book, std::string_view id);

// ---- balloons on screen, per open book ----
// window identifies the balloon; it is only compared, never used.
bool IsHintShown(const TORZA_Book& book, std::string_view id);
const void* ShownHintWindow(const TORZA_Book& book, std::string_view id);
void RegisterShownHint(const TORZA_Book& book, std::string_view id, const void* window);
// Removes the entry only when it is that window's, so a late release of an
// old balloon does not forget a newer one of the same ID.
void UnregisterShownHint(const TORZA_Book& book, std::string_view id, const void* window);
// Neither switched off nor on screen.
bool MayShowHint(const TORZA_Book& book, std::string_view id);

} // namespace orza
