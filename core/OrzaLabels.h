#pragma once
// Labels: tags an entry may carry any number of ("ToDo", "重要"). The book's
// list owns its labels; every other list (an entry's labels, the lists the
// operations below return) only refers to labels of the book's list.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TXMLItem;

class TORZA_Label {
public:
    TORZA_Label(int labelId, std::string name) : m_labelId(labelId), m_name(std::move(name)) {}

    int LabelId() const { return m_labelId; }
    void SetLabelId(int id) { m_labelId = id; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // A deleted label stays in memory under its ID so that entries holding
    // it keep it until they are saved; it is neither stored nor written into
    // entries.
    bool Deleted() const { return m_deleted; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }

private:
    int m_labelId;
    std::string m_name;
    bool m_deleted = false;
};

class TORZA_Labels {
public:
    // The names and order of the labels a book starts with (IDs 1 to 9).
    static const std::vector<std::string>& DefaultNames();

    // book: the book's list this one refers to (for FromIdText, ParseNames
    // and TakeFromDescription); null makes this the owning book's list.
    explicit TORZA_Labels(TORZA_Labels* book = nullptr) : m_book(book) {}
    // A copy refers to the same labels (and the same book's list) and never
    // owns them; copy an entry's list, not the book's.
    TORZA_Labels(const TORZA_Labels& other);
    TORZA_Labels& operator=(const TORZA_Labels& other);
    TORZA_Labels(TORZA_Labels&& other) noexcept = default;
    TORZA_Labels& operator=(TORZA_Labels&& other) noexcept = default;
    ~TORZA_Labels() = default;

    bool OwnsLabels() const { return !m_owned.empty(); }
    // The book's list: this one when it owns its labels.
    TORZA_Labels& Book() { return m_book ? *m_book : *this; }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_Label* operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    const std::vector<TORZA_Label*>& Items() const { return m_items; }
    bool Contains(const TORZA_Label* label) const;
    int IndexOf(const TORZA_Label* label) const;

    // Appends a reference; a label already in the list is not added again.
    void Add(TORZA_Label* label);
    // Takes the label out (freed when this list owns it).
    void Remove(const TORZA_Label* label);
    // Empties the list (freeing the labels when it owns them).
    void ClearAll();
    void Clear() { ClearAll(); }

    // Ignoring letter case; null when none.
    TORZA_Label* FindByName(std::string_view name) const;
    TORZA_Label* FindById(int labelId) const;
    // The largest ID plus 1; 1 for an empty list.
    int NextId() const;

    // On the book's list: the label of that name (undeleted when it was
    // deleted), or a new one appended with NextId().
    TORZA_Label* Obtain(std::string_view name);
    // On the book's list: a new label appended (no check for duplicates).
    TORZA_Label* AddNew(int labelId, std::string name);

    // IDs of the labels that are not deleted, in list order, joined with ","
    // ("1,3").
    std::string IdText() const;
    // The book's labels whose IDs the comma-separated text names, in the
    // text's order; unknown, deleted and repeated IDs are skipped.
    TORZA_Labels FromIdText(std::string_view text);
    // The labels named in a text like "食費、外食" or "ａ b": blanks, "、" and
    // full-width blanks separate names; full-width letters and digits count
    // as half-width. Names not yet known are added to the book's list.
    TORZA_Labels ParseNames(std::string_view text);
    // When the description starts with "tag:" (or "l:", "t:", "label:",
    // "tags:", "labels:", in any case and width) followed by label names and
    // a blank, answers those labels and leaves the rest of the text in
    // description; otherwise an empty list and the text unchanged.
    TORZA_Labels TakeFromDescription(std::string& description);

    // Stored form in the settings: element "OrzaLabels", written only when
    // the list is not empty, one "Label" per label that is not deleted.
    void WriteTo(TXMLItem& parent) const;
    // Refills the list from the direct child "OrzaLabels" of parent, or with
    // the default labels when there is none.
    void ReadFrom(const TXMLItem& parent);
    void CreateDefaults();

private:
    TORZA_Labels* m_book;
    std::vector<TORZA_Label*> m_items;
    std::vector<std::unique_ptr<TORZA_Label>> m_owned; // the book's list only
};

} // namespace orza
