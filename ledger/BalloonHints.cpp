/*
 * Keeps the bookkeeping for hint balloons. Panel text is cut into lines measured in CP932 bytes
 * and followed by a help link and a switch-off link, and a clicked link target is sorted back into
 * one of those two actions. Switched-off IDs live in the book's DisabledHints list, kept sorted
 * and unique. Balloons on screen are tracked in a process-wide map keyed by the book's address,
 * holding each ID with the window that shows it. A caller asks MayShowHint, registers the window
 * once it is shown and unregisters it with the same window when the balloon closes.
 */
#include "ledger/BalloonHints.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace orza {

namespace {

// Length of the UTF-8 sequence starting at text[i]; a malformed byte counts
// as a character of its own (it becomes "?", one byte, in CP932).
std::size_t Utf8CharLength(std::string_view text, std::size_t i)
{
    // Lead bytes 0xC2–0xDF, 0xE0–0xEF and 0xF0–0xF4 start 2-, 3- and 4-byte sequences. Every other
    // byte, stray continuation bytes included, is taken alone.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut off by the end of the text, or with a following byte that is not of the form
    // 10xxxxxx, counts as its lead byte alone, so the caller always advances by at least one byte.
    // For example, the bytes E3 81 at the very end give 1.
    if (i + length > text.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// The ID goes inside a double-quoted href, so the characters that would end or break the attribute
// are replaced by entities.
std::string EscapeAttribute(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

using ShownList = std::vector<std::pair<std::string, const void*>>;

// Books are only compared by address; a book's entry goes when its last
// balloon does, so a later book at the same address starts empty.
std::map<const TORZA_Book*, ShownList>& ShownHints()
{
    // Lives as long as the process. Nothing here is stored in the book, so a reopened book starts
    // with no balloons recorded.
    static std::map<const TORZA_Book*, ShownList> shown;
    return shown;
}

const std::pair<std::string, const void*>* FindShown(const TORZA_Book& book, std::string_view id)
{
    const auto& all = ShownHints();
    const auto it = all.find(&book);
    if (it == all.end())
        return nullptr;
    for (const auto& entry : it->second) {
        if (entry.first == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::string BreakBalloonText(std::string_view text)
{
    // Bytes are counted in CP932 per character, so that characters CP932
    // cannot hold survive instead of turning into "?".
    std::string out;
    std::size_t pieceStart = 0;
    std::size_t pieceBytes = 0;
    std::size_t i = 0;
    const std::size_t total = Cp932Length(text);
    std::size_t done = 0; // CP932 bytes before pieceStart
    // Cuts are made only while more than kBalloonLineBytes bytes remain, so a text of exactly 46
    // bytes stays one line. Each piece takes whole characters until it holds at least 46 bytes, so
    // a two-byte character starting at byte 45 ends the piece at 47. Example: 50 ASCII characters
    // become the first 46, "\r", then the last 4.
    while (total - done > kBalloonLineBytes) {
        while (pieceBytes < kBalloonLineBytes && i < text.size()) {
            const std::size_t length = Utf8CharLength(text, i);
            pieceBytes += Cp932Length(text.substr(i, length));
            i += length;
        }
        out.append(text.substr(pieceStart, i - pieceStart));
        out += '\r';
        done += pieceBytes;
        pieceStart = i;
        pieceBytes = 0;
    }
    out.append(text.substr(pieceStart));
    return out;
}

std::string BalloonPanelText(std::string_view text, int helpContext, std::string_view id)
{
    std::string out = "\r";
    out += BreakBalloonText(text);
    if (helpContext != 0) {
        out += "<a href=\"";
        out += kBalloonHelpPrefix;
        out += std::to_string(helpContext);
        out += "\">";
        out += kBalloonMoreLinkText;
        out += "</a>　　　　";
    }
    out += "\r\r<a href=\"";
    out += EscapeAttribute(id);
    out += "\">";
    out += kBalloonDisableLinkText;
    out += "</a>";
    return out;
}

BalloonLink ClassifyBalloonLink(std::string_view target)
{
    const std::string_view prefix = kBalloonHelpPrefix;
    // Any target without the "hint:" prefix is taken as the switch-off link, whose target is the
    // ID itself. "hint:120" opens help context 120, while "hint:", "hint:12x" or a number too
    // large for int open help with context 0.
    if (target.substr(0, prefix.size()) != prefix)
        return {BalloonLink::Action::Disable, 0};
    const std::string_view number = target.substr(prefix.size());
    int context = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), context);
    if (error != std::errc() || end != number.data() + number.size())
        context = 0;
    return {BalloonLink::Action::OpenHelp, context};
}

bool IsHintDisabled(const TORZA_Book& book, std::string_view id)
{
    const auto& hints = book.DisabledHints();
    return std::find(hints.begin(), hints.end(), id) != hints.end();
}

bool DisableHint(TORZA_Book& book, std::string_view id)
{
    // An empty ID is refused, so the list never holds one. Returning false here also leaves the
    // book unmarked.
    if (id.empty() || IsHintDisabled(book, id))
        return false;
    auto& hints = book.DisabledHints();
    hints.emplace_back(id);
    // A list read from an older file may be out of order or repeat itself.
    std::sort(hints.begin(), hints.end());
    hints.erase(std::unique(hints.begin(), hints.end()), hints.end());
    book.MarkChanged();
    return true;
}

bool IsHintShown(const TORZA_Book& book, std::string_view id)
{
    return FindShown(book, id) != nullptr;
}

const void* ShownHintWindow(const TORZA_Book& book, std::string_view id)
{
    const auto* entry = FindShown(book, id);
    return entry ? entry->second : nullptr;
}

void RegisterShownHint(const TORZA_Book& book, std::string_view id, const void* window)
{
    // operator[] creates the book's list on first use. An ID already registered has its window
    // replaced, so each ID appears at most once per book.
    ShownList& list = ShownHints()[&book];
    for (auto& entry : list) {
        if (entry.first == id) {
            entry.second = window;
            return;
        }
    }
    list.emplace_back(std::string(id), window);
}

void UnregisterShownHint(const TORZA_Book& book, std::string_view id, const void* window)
{
    auto& all = ShownHints();
    const auto it = all.find(&book);
    if (it == all.end())
        return;
    ShownList& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& entry) {
                                  return entry.first == id && entry.second == window;
                              }),
               list.end());
    // Dropping an emptied list removes the book's key, which is what lets a later book at the same
    // address start with nothing shown.
    if (list.empty())
        all.erase(it);
}

bool MayShowHint(const TORZA_Book& book, std::string_view id)
{
    return !IsHintDisabled(book, id) && !IsHintShown(book, id);
}

} // namespace orza
