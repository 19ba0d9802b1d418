#pragma once
// The line-oriented XML dialect of every book file: one element per line,
// CR LF line ends, texts stored as Base64 of their CP932 bytes (book files)
// or as entity-escaped CP932 text (imported documents), and optionally a body
// scrambled with a password.
//
// It reads exactly the layout it writes and is deliberately not a general XML
// parser. Names, raw attribute texts and raw values are CP932 bytes as stored
// ("raw"); the *Text accessors are the ones that speak UTF-8 and do the
// Base64 and CP932 conversions. Numbers use "." whatever the locale.
//
// Nothing here recurses over the tree: documents come from files that may be
// damaged or hostile, and a deeply nested one must not exhaust the stack
// while it is read, searched, written or freed.

#include "core/Amount.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class FileOps;
class Prompts;
class TXMLItem;

// Ordered child elements. The list owns its elements and frees them with
// itself; Remove hands one back to the caller instead of freeing it.
class TXMLItemList {
    using Storage = std::vector<std::unique_ptr<TXMLItem>>;

    template <typename Base, typename Item>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TXMLItem;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iter() = default;
        explicit Iter(Base it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        Iter& operator++()
        {
            ++m_it;
            return *this;
        }
        Iter operator++(int)
        {
            Iter old = *this;
            ++m_it;
            return old;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.m_it == b.m_it; }

    private:
        Base m_it{};
    };

public:
    using iterator = Iter<Storage::const_iterator, TXMLItem>;
    using const_iterator = Iter<Storage::const_iterator, const TXMLItem>;

    explicit TXMLItemList(TXMLItem* owner) : m_owner(owner) {}
    ~TXMLItemList();
    TXMLItemList(const TXMLItemList&) = delete;
    TXMLItemList& operator=(const TXMLItemList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TXMLItem& operator[](int index) { return *m_items[static_cast<std::size_t>(index)]; }
    const TXMLItem& operator[](int index) const
    {
        return *m_items[static_cast<std::size_t>(index)];
    }
    int IndexOf(const TXMLItem* item) const;

    // Appends the element and makes the list's owner its parent.
    TXMLItem& Add(std::unique_ptr<TXMLItem> item);
    // Takes the element out without freeing it; nullptr when not in the list.
    std::unique_ptr<TXMLItem> Remove(const TXMLItem* item);
    void Clear();

    iterator begin() { return iterator(m_items.cbegin()); }
    iterator end() { return iterator(m_items.cend()); }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

private:
    friend class TXMLItem;
    TXMLItem* m_owner;
    Storage m_items;
};

struct XMLAttr {
    std::string name;  // raw
    std::string value; // raw: Base64 text, or CP932 text when not Base64
};

// One element. Attribute and element names are matched ignoring letter case.
class TXMLItem {
public:
    explicit TXMLItem(std::string name = {}, bool base64Text = true);
    ~TXMLItem();
    TXMLItem(const TXMLItem&) = delete;
    TXMLItem& operator=(const TXMLItem&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Whether the text accessors go through Base64 (default true).
    bool Base64Text() const { return m_base64Text; }
    void SetBase64Text(bool base64) { m_base64Text = base64; }

    TXMLItem* Parent() const { return m_parent; }
    TXMLItemList& Children() { return m_children; }
    const TXMLItemList& Children() const { return m_children; }

    // First element of that name anywhere below this one, depth first and
    // pre-order (a child is compared before its own subtree is searched).
    TXMLItem* FindElement(std::string_view name);
    const TXMLItem* FindElement(std::string_view name) const;
    // First direct child of that name; its own subtree is not searched.
    const TXMLItem* FindChild(std::string_view name) const;
    // A section of a book file: the direct child of that name, or else the
    // first element of that name anywhere below (some writers nested them).
    const TXMLItem* FindSection(std::string_view name) const;
    // Whether the element's name is that name, ignoring letter case.
    bool IsNamed(std::string_view name) const;

    // Appends a new child whose value is set as by the value setters. With an
    // empty text this opens a container element. The child takes this
    // element's Base64Text.
    TXMLItem& AddChild(std::string_view name, std::string_view text = {});
    TXMLItem& AddChildInt(std::string_view name, std::int64_t value);
    TXMLItem& AddChildBool(std::string_view name, bool value);
    TXMLItem& AddChildNumber(std::string_view name, double value);

    // Hangs an element owned elsewhere into this tree (for one save, say) and
    // hands it back afterwards.
    TXMLItem& AdoptChild(std::unique_ptr<TXMLItem> child) { return m_children.Add(std::move(child)); }
    std::unique_ptr<TXMLItem> DetachChild(const TXMLItem* child) { return m_children.Remove(child); }

    // ---- attributes ----
    const std::vector<XMLAttr>& Attrs() const { return m_attrs; }
    bool HasAttr(std::string_view name) const;
    // The raw text; empty when absent.
    const std::string& GetAttr(std::string_view name) const;
    // The text as UTF-8 (Base64-decoded first when Base64Text is set).
    std::string GetAttrText(std::string_view name) const;
    // The decimal integer; the default when absent, malformed or out of range.
    int GetAttrInt(std::string_view name, int defaultValue) const;
    std::int64_t GetAttrInt64(std::string_view name, std::int64_t defaultValue) const;
    // The decimal number; 0 when absent or malformed.
    double GetAttrNumber(std::string_view name) const;
    // True exactly when the raw text starts with "T" or "t".
    bool GetAttrBool(std::string_view name) const;
    // An amount stored in currency units ("1234.5"), rounded half to even to
    // ten-thousandths; the default when absent, malformed or out of range.
    Amount GetAttrAmount(std::string_view name, Amount defaultValue) const;

    // The conversions of the getters above applied to a raw text, for a
    // reader that walks Attrs() once instead of asking for each name.
    std::string RawText(std::string_view raw) const;
    // RawText for a text stored with (base64) or without Base64.
    static std::string DecodeRawText(std::string_view raw, bool base64);
    static int RawInt(std::string_view raw, int defaultValue);
    static double RawNumber(std::string_view raw);
    static bool RawBool(std::string_view raw);
    static Amount RawAmount(std::string_view raw, Amount defaultValue);

    // Room for that many attributes, for a writer that knows how many
    // follow.
    void ReserveAttrs(std::size_t count) { m_attrs.reserve(count); }
    // A new name is appended; an existing one keeps its place and gets the
    // new text.
    void SetAttr(std::string_view name, std::string raw);
    void SetAttrText(std::string_view name, std::string_view utf8);
    void SetAttrInt(std::string_view name, std::int64_t value);
    void SetAttrBool(std::string_view name, bool value);
    void SetAttrNumber(std::string_view name, double value);
    void SetAttrAmount(std::string_view name, Amount value);

    // ---- value ----
    const std::string& Value() const { return m_value; } // raw
    void SetValue(std::string raw) { m_value = std::move(raw); }
    std::string ValueText() const;
    void SetValueText(std::string_view utf8);
    // Unlike the attribute getters these fail (nullopt) on malformed text.
    std::optional<int> ValueInt() const;
    std::optional<double> ValueNumber() const;
    bool ValueBool() const;
    void SetValueInt(std::int64_t value);
    void SetValueBool(bool value);
    void SetValueNumber(double value);

private:
    friend class TXMLItemList;
    friend class TXMLProject;

    XMLAttr* FindAttr(std::string_view name);
    const XMLAttr* FindAttr(std::string_view name) const;
    std::string EncodeText(std::string_view utf8) const;
    std::string DecodeText(std::string_view raw) const;

    std::string m_name;
    std::string m_value;
    std::vector<XMLAttr> m_attrs;
    TXMLItem* m_parent = nullptr;
    TXMLItemList m_children;
    bool m_base64Text;
};

// A document. Lines are raw CP932 byte strings without line ends.
class TXMLProject {
public:
    static constexpr const char* kDefaultPassword = "quabtrim";
    static constexpr const char* kPasswordTitle = "Password Protected Document";
    static constexpr const char* kPasswordLabel = "Password(3 to 8 letters):";

    // prompts asks for the password of a scrambled document that is read
    // without one; without prompts the built-in default is used.
    explicit TXMLProject(Prompts* prompts = nullptr);

    // Never written; the document's top element is its first child.
    TXMLItem& Root() { return m_root; }
    const TXMLItem& Root() const { return m_root; }
    TXMLItem* Top() { return m_root.Children().Empty() ? nullptr : &m_root.Children()[0]; }
    const TXMLItem* Top() const
    {
        return m_root.Children().Empty() ? nullptr : &m_root.Children()[0];
    }

    bool Indent() const { return m_indent; }
    void SetIndent(bool indent) { m_indent = indent; }

    // true: values and texts are Base64 and nothing is escaped (book files);
    // false: plain text with entity escaping (imported documents).
    bool Base64Values() const { return m_base64Values; }
    void SetBase64Values(bool base64) { m_base64Values = base64; }

    // Set by reading a scrambled document; a document that is set makes
    // ToLines scramble the body with the key of Password.
    bool Encrypted() const { return m_encrypted; }
    void SetEncrypted(bool encrypted) { m_encrypted = encrypted; }
    // False when the scrambled body of the last document read did not
    // unscramble to element lines (a wrong password or a damaged file): the
    // tree then holds only what stood around the scrambled section.
    bool BodyReadable() const { return m_bodyReadable; }
    // False when the first top element of the last document read never
    // closed: the file was cut short, or nested deeper than is read.
    bool TopClosed() const { return m_topClosed; }

    // UTF-8. A password supplied before reading is used instead of asking.
    // One that is shorter than 3 characters once trimmed gives no key and
    // clears Encrypted.
    const std::string& Password() const { return m_password; }
    void SetPassword(std::string password);
    const std::array<std::uint8_t, 8>& Key() const { return m_key; }
    std::uint8_t Step() const { return m_step; }

    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }

    // False with ErrorText() when the file cannot be read; the tree is then
    // left as it was.
    bool LoadFromFile(const std::filesystem::path& path);
    bool LoadFromFile(const std::filesystem::path& path, const FileOps& files);
    // Frees the tree and parses; malformed content never fails.
    bool LoadFromLines(const std::vector<std::string>& lines);
    bool LoadFromBytes(std::string_view bytes);

    std::vector<std::string> ToLines() const;
    // Every line of ToLines followed by CR LF.
    std::string ToBytes() const;
    // Written atomically: a failed save leaves the previous file whole.
    bool SaveToFile(const std::filesystem::path& path);
    bool SaveToFile(const std::filesystem::path& path, FileOps& files);

    const std::string& ErrorText() const { return m_errorText; }

    // FindElement below start, or below Root when start is null.
    TXMLItem* FindElement(TXMLItem* start, std::string_view name);
    TXMLItem* FindElement(std::string_view name) { return FindElement(nullptr, name); }

    // Key and step of a password; false (no scrambling) when the trimmed
    // password has fewer than 3 bytes in CP932.
    static bool DeriveKey(std::string_view passwordUtf8, std::array<std::uint8_t, 8>& key,
                          std::uint8_t& step);
    // Splits at CR LF, CR or LF; a final line end gives no empty last line.
    static std::vector<std::string> SplitLines(std::string_view bytes);
    // The same, as views into bytes.
    static std::vector<std::string_view> SplitLineViews(std::string_view bytes);
    // LoadFromLines over views; the lines need to live only during the call.
    bool LoadFromLineViews(const std::vector<std::string_view>& lines);

private:
    std::string AskPassword() const;
    void Parse(const std::vector<std::string_view>& lines);
    // Append every line followed by CR LF; starts, when given, gets the
    // offset of each line in out.
    void WriteElement(const TXMLItem& top, std::string& out, std::vector<std::size_t>* starts) const;
    void WriteDocument(std::string& out, std::vector<std::size_t>* starts) const;
    std::size_t MeasureElement(const TXMLItem& top) const;

    TXMLItem m_root{"ROOT"};
    Prompts* m_prompts;
    bool m_indent = true;
    bool m_base64Values = true;
    bool m_encrypted = false;
    bool m_bodyReadable = true;
    bool m_topClosed = false;
    bool m_keyValid = false;
    std::string m_password;
    std::array<std::uint8_t, 8> m_key{};
    std::uint8_t m_step = 0;
    std::string m_errorText;
};

// The number form of the book files: at most 15 significant digits, no
// trailing zeros, "." as decimal point; fixed notation from 0.00001 up to
// 15 integer digits, otherwise mantissa and "E" exponent ("1E-6").
std::string FormatXmlNumber(double value);
// Decimal number with optional blanks around it; nullopt when malformed.
std::optional<double> ParseXmlNumber(std::string_view text);
std::optional<std::int64_t> ParseXmlInteger(std::string_view text);

} // namespace orza
