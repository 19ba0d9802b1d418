#pragma once
// Spending categories ("枠") that top-level classifications may belong to.
// Categories are numbered from 100; the list owns them and hands out
// pointers that stay valid until the category is removed through the
// classification table (which first clears every reference to it).

#include <memory>
#include <string>
#include <vector>

namespace orza {

class TORZA_Category {
public:
    TORZA_Category(int catId, std::string catName, std::string catComment)
        : m_catId(catId), m_catName(std::move(catName)), m_catComment(std::move(catComment))
    {
    }
    TORZA_Category(const TORZA_Category&) = delete;
    TORZA_Category& operator=(const TORZA_Category&) = delete;

    int CatId() const { return m_catId; }
    void SetCatId(int catId) { m_catId = catId; }
    const std::string& CatName() const { return m_catName; }
    void SetCatName(std::string name) { m_catName = std::move(name); }
    const std::string& CatComment() const { return m_catComment; }
    void SetCatComment(std::string comment) { m_catComment = std::move(comment); }

private:
    int m_catId;
    std::string m_catName;
    std::string m_catComment;
};

class TORZA_Categories {
public:
    static constexpr int kFirstId = 100;
    // The last entry of a chooser that offers "no category".
    static constexpr const char* kNoCategory = "費目カテゴリ無し";

    TORZA_Categories() = default;
    TORZA_Categories(const TORZA_Categories&) = delete;
    TORZA_Categories& operator=(const TORZA_Categories&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    TORZA_Category& At(int index) const { return *m_items[static_cast<std::size_t>(index)]; }

    // The first category with that number; nullptr when there is none.
    TORZA_Category* FindById(int catId) const;
    // Position in the list, or -1.
    int IndexOf(const TORZA_Category* category) const;

    // A new category numbered one past the largest number in use (100 for
    // the first one).
    TORZA_Category& Add(std::string catName, std::string catComment);
    // Appends with the number as given (reading a stored list).
    TORZA_Category& Append(int catId, std::string catName, std::string catComment);

    // Moves the category at from to position to (both in range).
    void Move(int from, int to);

    // CatName of every category in list order, followed by kNoCategory when
    // withNone is set.
    std::vector<std::string> ChooserList(bool withNone) const;

    // The four categories a book has when its settings hold none.
    static void FillDefaults(TORZA_Categories& categories);

private:
    friend class TORZA_Classifications;
    void Clear() { m_items.clear(); }
    std::unique_ptr<TORZA_Category> Take(const TORZA_Category* category);

    std::vector<std::unique_ptr<TORZA_Category>> m_items;
};

} // namespace orza
