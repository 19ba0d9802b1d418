/*
 * Implements the element tree, the attribute and value conversions and the number text of the book
 * dialect. TXMLItemList owns the children, sets their parent links on Add and clears them on
 * Remove. TXMLItem keeps names, attributes and values as stored bytes and converts them only in
 * the typed and *Text accessors, with EncodeText and DecodeText choosing Base64 or plain CP932
 * from the element's flag. Freeing and searching use explicit work lists rather than recursion.
 * The escape helpers step through whole characters, so two-byte characters pass unchanged.
 */
#include "core/OrzaXml.h"

#include "core/OrzaMoney.h"
#include "core/OrzaXmlInternal.h"
#include "core/text/Base64.h"
#include "core/text/Sjis.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace orza {

// ---- byte helpers -------------------------------------------------------

namespace xml_detail {

// Only characters that CharLength reports as one byte are folded. The trail byte of a two-byte
// character is left alone even when it falls in the ASCII letter range.
std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        std::size_t len = CharLength(folded, i);
        if (len == 1)
            folded[i] = FoldAscii(folded[i]);
        i += len;
    }
    return folded;
}

void AppendEscaped(std::string& out, std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t len = CharLength(raw, i);
        // Two-byte characters are copied whole, so a trail byte equal to a special character is
        // never escaped.
        if (len == 2) {
            out.append(raw.substr(i, 2));
        } else {
            switch (raw[i]) {
            // Line ends become the entities &ent1; and &ent2;, so an element always stays on one
            // line; Unescape maps them back.
            case '\n': out += "&ent2;"; break;
            case '\r': out += "&ent1;"; break;
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += raw[i]; break;
            }
        }
        i += len;
    }
}

std::string Escape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    AppendEscaped(out, raw);
    return out;
}

// At each '&' the known entities are tried in turn, and an unknown sequence is copied as it
// stands. For example, "a&lt;b&x" gives "a<b&x".
std::string Unescape(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'},    {"&gt;", '>'},    {"&amp;", '&'},   {"&quot;", '"'},
        {"&apos;", '\''}, {"&ent1;", '\r'}, {"&ent2;", '\n'},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The length is taken first so that a two-byte character whose lead byte is not '&' is
        // copied whole.
        std::size_t len = CharLength(text, i);
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& [entity, ch] : kEntities) {
                if (text.compare(i, entity.size(), entity) == 0) {
                    out += ch;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace xml_detail

using xml_detail::SameName;

// ---- numbers ------------------------------------------------------------

std::string FormatXmlNumber(double value)
{
    // NaN, both infinities and both zeros all give "0".
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    // Whole numbers of up to 15 digits (day counts, most of all) come out as
    // their digits either way; the general path below gives the same text.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char digits[24];
        // Any whole value below 1e15 fits in int64, so the cast is exact.
        auto res = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value));
        return std::string(digits, res.ptr);
    }

    // 15 significant digits, then the shortest form of those.
    char buf[64];
    // A precision of 14 digits after the point gives 15 significant digits.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf)); // "-d.ddddde+XX"
    bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    // The mantissa digits and the exponent are split apart. For example, 1234.5 prints as
    // "1.23450000000000e+03", which gives digits "12345" and exponent 3, and so "1234.5".
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // Trailing zeros are dropped, but at least one digit is always kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // An exponent of -6 gives the E form ("1E-6"), while -5 gives "0.00001" (a "0." prefix, four
    // zeros, then the digits).
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        auto intDigits = static_cast<std::size_t>(exponent) + 1;
        // This branch is reached when rounding to 15 digits makes the value whole. For example,
        // 99999999999999.99 rounds to digits "1" with exponent 14, and is padded to "1" followed
        // by 14 zeros.
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out += '.';
            out.append(digits, intDigits);
        }
    }
    return out;
}

namespace {

// Whole numbers of up to 15 digits with nothing around them (day counts,
// IDs), with a minus when negative allows it: the value the general readers
// give, without their set-up. (A number keeps its general reading for "-0",
// which is -0.0 there.)
std::optional<std::int64_t> ParsePlainDigits(std::string_view text, bool negativeAllowed)
{
    const bool negative = negativeAllowed && !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // Empty text or more than 15 characters falls through to the general readers.
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> ParseXmlNumber(std::string_view text)
{
    // Blanks, a sign or a decimal point make the fast path fail, and the general reader handles
    // the text.
    if (const std::optional<std::int64_t> whole = ParsePlainDigits(text, false))
        return static_cast<double>(*whole);
    text = xml_detail::TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars also takes "inf", "nan" and the like; book numbers never
    // look like that.
    std::string_view body = text;
    if (!body.empty() && body.front() == '-')
        body.remove_prefix(1);
    // After the optional sign the text must start with a digit or '.', which rejects every
    // word-like form from_chars accepts.
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value,
                               std::chars_format::general);
    // Trailing characters, out-of-range values and non-finite results all give nullopt. For
    // example, "1e400" fails with result_out_of_range.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseXmlInteger(std::string_view text)
{
    if (const std::optional<std::int64_t> whole = ParsePlainDigits(text, true))
        return whole;
    text = xml_detail::TrimBlanks(text);
    // from_chars would accept the "-5" left after dropping '+' in "+-5", so that case is rejected
    // here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // An overflowing value makes from_chars report an error, so it gives nullopt rather than a
    // clipped number.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

namespace {

std::optional<int> ToInt32(std::optional<std::int64_t> value)
{
    // Values outside the 32-bit range count as missing, so callers fall back to their defaults.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

const char* BoolText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

bool StartsWithT(std::string_view raw)
{
    // Any text starting with T or t is true ("TRUE", "t", "Tx"). Everything else is false, empty
    // text included.
    return !raw.empty() && (raw.front() == 'T' || raw.front() == 't');
}

} // namespace

// ---- TXMLItemList -------------------------------------------------------

TXMLItemList::~TXMLItemList()
{
    Clear();
}

void TXMLItemList::Clear()
{
    // Free the subtree without recursion: every element's children are moved
    // into the work list before the element dies, so no destructor ever
    // reaches further than one level.
    Storage pending = std::move(m_items);
    // The moved-from vector is cleared explicitly so the list is left empty and usable.
    m_items.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXMLItem> item = std::move(pending.back());
        pending.pop_back();
        // The children move to the work list before the item dies at the end of the pass. The
        // item's own list is therefore empty when its destructor runs.
        for (auto& child : item->m_children.m_items)
            pending.push_back(std::move(child));
        item->m_children.m_items.clear();
    }
}

int TXMLItemList::IndexOf(const TXMLItem* item) const
{
    // A linear search by address; it returns -1 when the element is not in the list.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

TXMLItem& TXMLItemList::Add(std::unique_ptr<TXMLItem> item)
{
    // The parent link is set before the list takes ownership, so every listed element points back
    // at the owner.
    item->m_parent = m_owner;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

std::unique_ptr<TXMLItem> TXMLItemList::Remove(const TXMLItem* item)
{
    int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    auto it = m_items.begin() + index;
    std::unique_ptr<TXMLItem> taken = std::move(*it);
    m_items.erase(it);
    // A removed element no longer points into the tree; the caller now owns it.
    taken->m_parent = nullptr;
    return taken;
}

// ---- TXMLItem -----------------------------------------------------------

TXMLItem::TXMLItem(std::string name, bool base64Text)
    : m_name(std::move(name)), m_children(this), m_base64Text(base64Text)
{
}

TXMLItem::~TXMLItem() = default;

// This element itself is never compared; only elements below it are.
const TXMLItem* TXMLItem::FindElement(std::string_view name) const
{
    // Pre-order with an explicit stack of (element, next child index).
    std::vector<std::pair<const TXMLItem*, int>> stack;
    stack.emplace_back(this, 0);
    while (!stack.empty()) {
        auto& [item, next] = stack.back();
        if (next >= item->m_children.Count()) {
            stack.pop_back();
            continue;
        }
        // The index advances before the child is pushed, so when the child's subtree is done its
        // parent resumes with the next sibling.
        const TXMLItem& child = item->m_children[next++];
        if (SameName(child.m_name, name))
            return &child;
        stack.emplace_back(&child, 0);
    }
    return nullptr;
}

TXMLItem* TXMLItem::FindElement(std::string_view name)
{
    return const_cast<TXMLItem*>(std::as_const(*this).FindElement(name));
}

TXMLItem& TXMLItem::AddChild(std::string_view name, std::string_view text)
{
    // The child inherits this element's Base64 setting, so text below it is stored the same way.
    TXMLItem& child = m_children.Add(std::make_unique<TXMLItem>(std::string(name), m_base64Text));
    // Empty text leaves the value empty rather than storing the encoding of empty text.
    if (!text.empty())
        child.SetValueText(text);
    return child;
}

TXMLItem& TXMLItem::AddChildInt(std::string_view name, std::int64_t value)
{
    TXMLItem& child = AddChild(name);
    child.SetValueInt(value);
    return child;
}

TXMLItem& TXMLItem::AddChildBool(std::string_view name, bool value)
{
    TXMLItem& child = AddChild(name);
    child.SetValueBool(value);
    return child;
}

TXMLItem& TXMLItem::AddChildNumber(std::string_view name, double value)
{
    TXMLItem& child = AddChild(name);
    child.SetValueNumber(value);
    return child;
}

XMLAttr* TXMLItem::FindAttr(std::string_view name)
{
    for (XMLAttr& attr : m_attrs) {
        // The first attribute whose name matches without regard to case is returned.
        if (SameName(attr.name, name))
            return &attr;
    }
    return nullptr;
}

const XMLAttr* TXMLItem::FindAttr(std::string_view name) const
{
    return const_cast<TXMLItem*>(this)->FindAttr(name);
}

std::string TXMLItem::EncodeText(std::string_view utf8) const
{
    Sjis bytes = ToSjis(utf8);
    // UTF-8 is converted to CP932 first, and then to Base64 when the element's flag is set.
    // DecodeRawText undoes these steps in reverse order.
    return m_base64Text ? EncodeBase64(bytes.bytes()) : std::move(bytes.bytes());
}

std::string TXMLItem::DecodeText(std::string_view raw) const
{
    return DecodeRawText(raw, m_base64Text);
}

std::string TXMLItem::DecodeRawText(std::string_view raw, bool base64)
{
    return base64 ? FromSjis(DecodeBase64(raw)) : FromSjis(raw);
}

bool TXMLItem::HasAttr(std::string_view name) const
{
    return FindAttr(name) != nullptr;
}

const std::string& TXMLItem::GetAttr(std::string_view name) const
{
    // A static empty string lets absent names return a reference. Absent and empty therefore look
    // alike here, and HasAttr tells them apart.
    static const std::string kEmpty;
    const XMLAttr* attr = FindAttr(name);
    return attr ? attr->value : kEmpty;
}

std::string TXMLItem::RawText(std::string_view raw) const
{
    return DecodeText(raw);
}

int TXMLItem::RawInt(std::string_view raw, int defaultValue)
{
    // Malformed text and values beyond the int range both give the default.
    return ToInt32(ParseXmlInteger(raw)).value_or(defaultValue);
}

double TXMLItem::RawNumber(std::string_view raw)
{
    return ParseXmlNumber(raw).value_or(0.0);
}

bool TXMLItem::RawBool(std::string_view raw)
{
    return StartsWithT(raw);
}

Amount TXMLItem::RawAmount(std::string_view raw, Amount defaultValue)
{
    return ParseAmount(raw).value_or(defaultValue);
}

std::string TXMLItem::GetAttrText(std::string_view name) const
{
    return DecodeText(GetAttr(name));
}

int TXMLItem::GetAttrInt(std::string_view name, int defaultValue) const
{
    return RawInt(GetAttr(name), defaultValue);
}

std::int64_t TXMLItem::GetAttrInt64(std::string_view name, std::int64_t defaultValue) const
{
    return ParseXmlInteger(GetAttr(name)).value_or(defaultValue);
}

double TXMLItem::GetAttrNumber(std::string_view name) const
{
    return RawNumber(GetAttr(name));
}

bool TXMLItem::GetAttrBool(std::string_view name) const
{
    return RawBool(GetAttr(name));
}

Amount TXMLItem::GetAttrAmount(std::string_view name, Amount defaultValue) const
{
    return RawAmount(GetAttr(name), defaultValue);
}

void TXMLItem::SetAttr(std::string_view name, std::string raw)
{
    // A case-insensitive match keeps the stored name and position and replaces only the text.
    if (XMLAttr* attr = FindAttr(name))
        attr->value = std::move(raw);
    else
        m_attrs.push_back(XMLAttr{std::string(name), std::move(raw)});
}

void TXMLItem::SetAttrText(std::string_view name, std::string_view utf8)
{
    SetAttr(name, EncodeText(utf8));
}

void TXMLItem::SetAttrInt(std::string_view name, std::int64_t value)
{
    SetAttr(name, std::to_string(value));
}

void TXMLItem::SetAttrBool(std::string_view name, bool value)
{
    SetAttr(name, BoolText(value));
}

void TXMLItem::SetAttrNumber(std::string_view name, double value)
{
    SetAttr(name, FormatXmlNumber(value));
}

void TXMLItem::SetAttrAmount(std::string_view name, Amount value)
{
    SetAttr(name, FormatAmount(value));
}

std::string TXMLItem::ValueText() const
{
    return DecodeText(m_value);
}

void TXMLItem::SetValueText(std::string_view utf8)
{
    m_value = EncodeText(utf8);
}

std::optional<int> TXMLItem::ValueInt() const
{
    return ToInt32(ParseXmlInteger(m_value));
}

std::optional<double> TXMLItem::ValueNumber() const
{
    return ParseXmlNumber(m_value);
}

bool TXMLItem::ValueBool() const
{
    return StartsWithT(m_value);
}

void TXMLItem::SetValueInt(std::int64_t value)
{
    m_value = std::to_string(value);
}

void TXMLItem::SetValueBool(bool value)
{
    m_value = BoolText(value);
}

void TXMLItem::SetValueNumber(double value)
{
    m_value = FormatXmlNumber(value);
}

const TXMLItem* TXMLItem::FindChild(std::string_view name) const
{
    // Only direct children are compared, in order; the first match wins.
    for (const TXMLItem& child : m_children) {
        if (child.IsNamed(name))
            return &child;
    }
    return nullptr;
}

const TXMLItem* TXMLItem::FindSection(std::string_view name) const
{
    // A direct child is preferred over a deeper element of the same name.
    if (const TXMLItem* direct = FindChild(name))
        return direct;
    return FindElement(name);
}

bool TXMLItem::IsNamed(std::string_view name) const
{
    return xml_detail::SameName(m_name, name);
}

} // namespace orza
