/*
 * Implements label lists in which the book's list owns its labels through m_owned, while entry
 * lists and the lists returned by the parsing operations hold plain pointers into it. Operations
 * that resolve or create labels go through Book(), so calling them on an entry's list acts on the
 * book's list. Names are matched after an ICU Japanese-locale lowercase. Typed label text is
 * normalised to comma-separated half-width names before splitting. The settings form is the
 * "OrzaLabels" element, and reading it replaces the whole list.
 */
#include "core/OrzaLabels.h"

#include "core/OrzaXml.h"
#include "core/text/KanaWidth.h"
#include "core/text/Utf8.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace orza {

namespace {

// Compares byte by byte through std::tolower. Lengths must match exactly, so callers cut a prefix
// to length first (see StartsWithIgnoringCase).
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Round-trips through UTF-16 so the lowercase rules cover non-ASCII letters, not only A–Z.
std::string ToLowerJapanese(std::string_view utf8)
{
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    text.toLower(icu::Locale::getJapanese());
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Blanks and control characters at both ends, as the label syntax counts them.
std::string_view Trim(std::string_view text)
{
    // UTF-8 lead and continuation bytes are all 0x80 or above, so multibyte characters, including
    // the full-width blank, are never cut here.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // Searching resumes after each replaced match, so inserted text is never rescanned: replacing
    // "、" in "a、b" gives "a,b".
    for (std::size_t pos; (pos = text.find(from, start)) != std::string::npos; start = pos + from.size()) {
        out.append(text, start, pos - start);
        out.append(to);
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// Full-width letters and digits to ASCII; nothing else changes.
std::string HalfWidthAlnum(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Full-width letters and digits sit 0xFEE0 above ASCII: U+FF21 'Ａ' minus 0xFEE0 is 0x41
        // 'A'. Every other character is copied as its original step.size bytes.
        const Utf8Step step = DecodeUtf8(text, pos);
        const char32_t cp = step.cp;
        if ((cp >= U'０' && cp <= U'９') || (cp >= U'Ａ' && cp <= U'Ｚ') ||
            (cp >= U'ａ' && cp <= U'ｚ'))
            out += static_cast<char>(cp - 0xFEE0);
        else
            out.append(text.substr(pos, step.size));
        pos += step.size;
    }
    return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

constexpr std::string_view kFullBlank = "\u3000";

} // namespace

const std::vector<std::string>& TORZA_Labels::DefaultNames()
{
    static const std::vector<std::string> names{"ToDo", "重要", "立替払い", "未払い", "要精算",
                                                "美味しい", "お得", "ギフト", "無駄"};
    return names;
}

// m_owned is left empty, so a copy never frees the labels it points to.
TORZA_Labels::TORZA_Labels(const TORZA_Labels& other)
    : m_book(other.m_book), m_items(other.m_items)
{
}

TORZA_Labels& TORZA_Labels::operator=(const TORZA_Labels& other)
{
    if (this != &other) {
        // Frees the labels this list owned before taking over the other's pointers.
        m_owned.clear();
        m_book = other.m_book;
        m_items = other.m_items;
    }
    return *this;
}

bool TORZA_Labels::Contains(const TORZA_Label* label) const
{
    return IndexOf(label) >= 0;
}

int TORZA_Labels::IndexOf(const TORZA_Label* label) const
{
    auto it = std::find(m_items.begin(), m_items.end(), label);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TORZA_Labels::Add(TORZA_Label* label)
{
    // Null and already-present labels are ignored. The check is a linear scan.
    if (label && !Contains(label))
        m_items.push_back(label);
}

void TORZA_Labels::Remove(const TORZA_Label* label)
{
    std::erase(m_items, label);
    // On a list that does not own the label, this second erase finds nothing.
    std::erase_if(m_owned, [label](const auto& owned) { return owned.get() == label; });
}

void TORZA_Labels::ClearAll()
{
    m_items.clear();
    m_owned.clear();
}

TORZA_Label* TORZA_Labels::FindByName(std::string_view name) const
{
    // The wanted name is lowercased once; each label's name is lowercased on every comparison.
    const std::string wanted = ToLowerJapanese(name);
    for (TORZA_Label* label : m_items) {
        if (ToLowerJapanese(label->Name()) == wanted)
            return label;
    }
    return nullptr;
}

TORZA_Label* TORZA_Labels::FindById(int labelId) const
{
    for (TORZA_Label* label : m_items) {
        if (label->LabelId() == labelId)
            return label;
    }
    return nullptr;
}

int TORZA_Labels::NextId() const
{
    int max = 0;
    for (const TORZA_Label* label : m_items)
        max = std::max(max, label->LabelId());
    // Deleted labels stay in m_items and still count, so their IDs are not handed out again. For
    // IDs 1, 3 and 9 the result is 10. At INT_MAX the value is returned unchanged instead of
    // overflowing.
    return max < std::numeric_limits<int>::max() ? max + 1 : max;
}

TORZA_Label* TORZA_Labels::Obtain(std::string_view name)
{
    TORZA_Labels& book = Book();
    // A deleted label found by name is revived under its old ID instead of a new label being
    // added.
    if (TORZA_Label* label = book.FindByName(name)) {
        label->SetDeleted(false);
        return label;
    }
    return book.AddNew(book.NextId(), std::string(name));
}

TORZA_Label* TORZA_Labels::AddNew(int labelId, std::string name)
{
    TORZA_Labels& book = Book();
    // The unique_ptr keeps ownership; the raw pointer pushed into m_items is what other lists
    // copy.
    book.m_owned.push_back(std::make_unique<TORZA_Label>(labelId, std::move(name)));
    TORZA_Label* label = book.m_owned.back().get();
    book.m_items.push_back(label);
    return label;
}

std::string TORZA_Labels::IdText() const
{
    std::string text;
    // For labels 1, 3 (deleted) and 5 this gives "1,5".
    for (const TORZA_Label* label : m_items) {
        if (label->Deleted())
            continue;
        if (!text.empty())
            text += ',';
        text += std::to_string(label->LabelId());
    }
    return text;
}

TORZA_Labels TORZA_Labels::FromIdText(std::string_view text)
{
    TORZA_Labels& book = Book();
    TORZA_Labels result(&book);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Parts that do not parse, are 0 or negative, or do not fit an int are skipped. Repeats
        // are dropped by Add, so "2,0,2" yields only label 2.
        const std::optional<std::int64_t> id = ParseXmlInteger(part);
        if (!id || *id <= 0 || *id > std::numeric_limits<int>::max())
            continue;
        TORZA_Label* label = book.FindById(static_cast<int>(*id));
        if (label && !label->Deleted())
            result.Add(label);
    }
    return result;
}

TORZA_Labels TORZA_Labels::ParseNames(std::string_view text)
{
    TORZA_Labels& book = Book();
    TORZA_Labels result(&book);
    std::string names(text);
    // Every separator becomes a comma before splitting. A run of blanks therefore leaves empty
    // parts, which the loop skips.
    ReplaceAll(names, "、", ",");
    ReplaceAll(names, kFullBlank, ",");
    ReplaceAll(names, " ", ",");
    // Runs after the separators are unified, so "ａ b" becomes "ａ,b" and then "a,b".
    names = HalfWidthAlnum(names);
    std::string_view rest = names;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (!part.empty())
            result.Add(book.Obtain(part));
    }
    return result;
}

TORZA_Labels TORZA_Labels::TakeFromDescription(std::string& description)
{
    TORZA_Labels& book = Book();
    const std::size_t half = description.find(' ');
    const std::size_t full = description.find(kFullBlank);
    // Takes whichever blank comes first. npos is the largest value, so min still finds a blank
    // when only one kind is present.
    const std::size_t blank = std::min(half, full);
    std::string part;
    std::string rest;
    if (blank == std::string::npos) {
        part = description;
    } else {
        part = description.substr(0, blank);
        // The full-width blank takes kFullBlank.size() bytes in UTF-8, not one.
        const std::size_t after = blank + (blank == full ? kFullBlank.size() : 1);
        rest = std::string(Trim(std::string_view(description).substr(after)));
    }
    ReplaceAll(part, "：", ":");
    ReplaceAll(part, "、", ",");
    ReplaceAll(part, "，", ",");
    part = ToHalfWidth(part);
    for (std::string_view prefix : {"l:", "t:", "tag:", "label:", "tags:", "labels:"}) {
        if (StartsWithIgnoringCase(part, prefix)) {
            TORZA_Labels labels = book.ParseNames(Trim(std::string_view(part).substr(prefix.size())));
            // "tag:食費,外食 ランチ" yields the labels 食費 and 外食 and leaves "ランチ" as the description.
            // With no blank after the names, the description becomes empty.
            description = std::move(rest);
            return labels;
        }
    }
    // Without a recognised prefix, the description is untouched and the empty list still refers to
    // the book.
    return TORZA_Labels(&book);
}

void TORZA_Labels::WriteTo(TXMLItem& parent) const
{
    // With nothing written, ReadFrom later finds no section and recreates the defaults. A list
    // holding only deleted labels writes an empty element instead, which reads back as an empty
    // list.
    if (m_items.empty())
        return;
    TXMLItem& list = parent.AddChild("OrzaLabels");
    for (const TORZA_Label* label : m_items) {
        if (label->Deleted())
            continue;
        TXMLItem& e = list.AddChild("Label");
        e.SetAttrInt("ID", label->LabelId());
        e.SetAttrText("Name", label->Name());
    }
}

void TORZA_Labels::ReadFrom(const TXMLItem& parent)
{
    const TXMLItem* list = parent.FindSection("OrzaLabels");
    if (!list) {
        CreateDefaults();
        return;
    }
    // The existing labels are freed before the stored ones are read.
    ClearAll();
    for (const TXMLItem& e : list->Children()) {
        if (!e.IsNamed("Label"))
            continue;
        // A missing ID defaults to 0 and is then rejected by the check below.
        const int id = e.GetAttrInt("ID", 0);
        std::string name = e.GetAttrText("Name");
        // A repeated ID could never be told apart from the first one holding it.
        if (id <= 0 || name.empty() || FindById(id))
            continue;
        AddNew(id, std::move(name));
    }
}

void TORZA_Labels::CreateDefaults()
{
    ClearAll();
    int id = 1;
    for (const std::string& name : DefaultNames())
        AddNew(id++, name);
}

} // namespace orza
