/*
 * String work on the answers of the two phone apps: finding the statement's address in a redirect
 * page, collecting account names from a menu page, building addresses joined by a single "/", and
 * marking an exported OFX statement with its account through an <ORG> line, which ParseOfx then
 * reads as ORG. No function keeps state; each takes its text and returns a new one.
 */
#include "import/PhoneImport.h"

#include <algorithm>

namespace orza {

namespace {

// Only ASCII letters change, so byte positions in the lowered copy match the original body.
std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace

std::optional<std::string> CashFlowRedirect(std::string_view body)
{
    const std::string lower = LowerAscii(body);
    // The search ignores case, and the position found is then used on the original body. For
    // example, 'content="0; URL=export.ofx"' gives "export.ofx"; without a closing quote, the rest
    // of the body is taken.
    const auto at = lower.find("url=");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + 4;
    const auto end = body.find('"', start);
    return std::string(body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string JoinAddress(std::string address, const std::string& relative)
{
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address + "/" + relative;
}

std::vector<std::string> ComptaAccounts(std::string_view html)
{
    static constexpr std::string_view kMarker = "<input type='radio' name='account' value='";
    std::vector<std::string> accounts;
    std::size_t pos = 0;
    while ((pos = html.find(kMarker, pos)) != std::string_view::npos) {
        const std::size_t start = pos + kMarker.size();
        const auto end = html.find('\'', start);
        std::string name(html.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (std::find(accounts.begin(), accounts.end(), name) == accounts.end())
            accounts.push_back(std::move(name));
        // The search resumes after the marker. A value without a closing quote takes the rest of
        // the page, and a repeated name keeps its first position.
        pos = start;
    }
    return accounts;
}

std::string ComptaExportAddress(std::string address)
{
    while (!address.empty() && (address.back() == '\\' || address.back() == '/'))
        address.pop_back();
    return address + "/export";
}

std::string InsertComptaOrg(std::string_view ofx, const std::string& account)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A text ending in LF yields a final empty piece, so rejoining with LF reproduces the input
    // exactly. A trailing CR is ignored only for the comparison.
    while (start <= ofx.size()) {
        const auto end = ofx.find('\n', start);
        lines.push_back(ofx.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::string result;
    bool inserted = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::string_view bare = line;
        if (!bare.empty() && bare.back() == '\r')
            bare.remove_suffix(1);
        if (!inserted && i > 0 && bare == "<OFX>") {
            // Only the first "<OFX>" line after the first line gets the ORG line, and that line
            // always ends in a bare LF.
            result += "<ORG>" + account + "\n";
            inserted = true;
        }
        result.append(line);
        if (i + 1 < lines.size())
            result += '\n';
    }
    return result;
}

} // namespace orza
