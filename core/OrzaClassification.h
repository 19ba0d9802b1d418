#pragma once
// The classification tree ("費目"): every entry is filed under one node. The
// tree decides what reports add up, what counts as income, the colour of an
// entry's row and which classification a typed shop or description suggests.
//
// The table owns every node and keeps them in one flat list, which is also
// the stored order. The flat list is always the tree in display order: a
// parent precedes its descendants, the descendants follow it contiguously,
// children in the order of their parent's Children. Every operation that
// changes the structure keeps it so, which lets windows and the stored file
// walk the tree without recursion.

#include "core/OrzaAssocArray.h"
#include "core/OrzaCategory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Currencies;
class TORZA_Currency;
class TORZA_IntlMoney;
class TXMLItem;
class TORZA_Classification;

// Child nodes in display order; the table owns them.
using TORZA_ClassificationList = std::vector<TORZA_Classification*>;

class TORZA_Classification {
public:
    static constexpr int kNoColor = 0x20000000;
    static constexpr const char* kDefaultName = "名称未設定";
    // Image list positions of the fixed swatches: 0 and 1 "not analysed"
    // (normal, selected), 2 and 3 plain white for nodes without a colour.
    static constexpr int kImageNotAnalysed = 0;
    static constexpr int kImageNoColor = 2;

    explicit TORZA_Classification(int id = -1, std::string name = kDefaultName)
        : m_id(id), m_name(std::move(name))
    {
    }
    TORZA_Classification(const TORZA_Classification&) = delete;
    TORZA_Classification& operator=(const TORZA_Classification&) = delete;

    // Unique and 0 or more once the node is in a table.
    int Id() const { return m_id; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool AnalysisTarget() const { return m_analysisTarget; }
    void SetAnalysisTarget(bool target) { m_analysisTarget = target; }
    bool IsIncome() const { return m_isIncome; }
    void SetIsIncome(bool income) { m_isIncome = income; }
    // 0x00BBGGRR, or kNoColor. Change it through the table's SetColor so that
    // the tree swatch follows.
    int Color() const { return m_color; }
    void SetColorValue(int color) { m_color = color; }

    // The structure is changed only through the table.
    TORZA_Classification* Parent() const { return m_parent; }
    const TORZA_ClassificationList& Children() const { return m_children; }
    int PendingParentId() const { return m_pendingParentId; }
    void SetPendingParentId(int id) { m_pendingParentId = id; }

    // Meaningful on top-level nodes.
    TORZA_Category* Category() const { return m_category; }
    void SetCategory(TORZA_Category* category) { m_category = category; }

    // As the user wrote them; the table's keyword index holds them
    // normalised.
    const std::vector<std::string>& Keywords() const { return m_keywords; }
    void SetKeywords(std::vector<std::string> keywords) { m_keywords = std::move(keywords); }

    // Computed by the table.
    int Depth() const { return m_depth; }
    int ImageIndex() const { return m_imageIndex; }
    int StateImage() const { return m_stateImage; }

    // A node the table made up for an ID that something refers to but the
    // table does not hold. It is shown but does not survive a save and load.
    bool IsPlaceholder() const { return m_placeholder; }

    bool EffectivelyEnabled() const;
    bool EffectiveAnalysisTarget() const;
    bool EffectiveIncome() const;
    // The category of the node or of its nearest ancestor that has one.
    TORZA_Category* CategoryOf() const;
    // Names from the top-level ancestor down to this node, joined with "/".
    std::string Path() const;
    // Whether one of the ancestors (not the node itself) has that ID.
    bool IsDescendantOf(int id) const;
    bool IsDescendantOf(const TORZA_Classification& ancestor) const;

private:
    friend class TORZA_Classifications;

    int m_id;
    std::string m_name;
    bool m_enabled = true;
    bool m_analysisTarget = true;
    bool m_isIncome = false;
    int m_color = kNoColor;
    TORZA_Classification* m_parent = nullptr;
    int m_pendingParentId = -1;
    TORZA_ClassificationList m_children;
    TORZA_Category* m_category = nullptr;
    std::vector<std::string> m_keywords;
    int m_depth = 0;
    int m_imageIndex = -1;
    int m_stateImage = kImageNoColor;
    bool m_placeholder = false;
};

// Where Place puts a node relative to its anchor.
enum class PlaceMode {
    LastChild = 0,     // as the anchor's last child
    SiblingBefore = 1, // just before the anchor, under the anchor's parent
    SiblingAfter = 2,  // just after the anchor (and its subtree)
};

// What reading the stored form needs besides the element.
struct ClassificationReadOptions {
    // The "AppVersion" of the settings file; files of version 500 and older
    // carry budgets inside the classifications and no income flags.
    int appVersion = ORZA_APP_VERSION;
    // For the budgets of old files: amounts without a currency belong to
    // defaultCurrency; currencies is where damaged amounts are reported.
    const TORZA_Currency* defaultCurrency = nullptr;
    const TORZA_Currencies* currencies = nullptr;
    // Receives the monthly budget found in an old file, per classification
    // ID. Nothing is read when it is not set.
    std::function<void(int classificationId, const TORZA_IntlMoney& monthly)> legacyBudget;
};

class TORZA_Classifications {
public:
    static constexpr int kLegacyVersion = 500;
    // The image list starts with the four fixed swatches.
    static constexpr int kFixedImages = 4;
    static constexpr const char* kPlaceholderPrefix = "未定義(";

    explicit TORZA_Classifications(Prompts* prompts = nullptr);
    ~TORZA_Classifications();
    TORZA_Classifications(const TORZA_Classifications&) = delete;
    TORZA_Classifications& operator=(const TORZA_Classifications&) = delete;

    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }

    // ---- the flat list (stored order) ----
    int Count() const { return static_cast<int>(m_items.size()); }
    TORZA_Classification& At(int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    int IndexOf(const TORZA_Classification* classification) const;
    // Every node, the categories and the computed state.
    void Clear();

    TORZA_Categories& Categories() { return m_categories; }
    const TORZA_Categories& Categories() const { return m_categories; }
    // Clears the category of every node that has it, then frees it.
    void RemoveCategory(const TORZA_Category* category);

    // Set when placeholders are created.
    bool Changed() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    int MaxDepth() const { return m_maxDepth; }
    // Number of 16 × 16 images the windows keep for the tree: the fixed four
    // and two per node that RecomputeLevels has seen.
    int ImageCount() const { return m_imageCount; }

    // ---- lookups ----
    TORZA_Classification* FindById(int id) const;
    // FindById, or for an unknown ID of 0 or more a new top-level placeholder
    // "未定義(042)" (sets Changed); nullptr for a negative ID.
    TORZA_Classification* GetOrPlaceholder(int id);
    // First node in table order with exactly that name that is effectively
    // enabled.
    TORZA_Classification* FindEnabledByName(std::string_view name) const;
    // First node with that name and parent (nullptr: top level) that is
    // itself disabled.
    TORZA_Classification* FindDisabledUnder(std::string_view name,
                                            const TORZA_Classification* parent) const;
    // The smallest ID no node uses.
    int FirstFreeId() const;
    // Empty for a negative ID, else the name of GetOrPlaceholder.
    std::string NameOf(int id);
    std::string PathOf(const TORZA_Classification& classification) const
    {
        return classification.Path();
    }
    bool IsDescendantOf(const TORZA_Classification& classification, int id) const
    {
        return classification.IsDescendantOf(id);
    }
    // Nodes that are effectively enabled, effectively analysed and no deeper
    // than depth.
    int CountToDepth(int depth) const;

    // ---- changes ----
    // Appends a node (used when loading) as a top-level node, or below the
    // parent it already has. Top-level nodes whose PendingParentId is the
    // new node's ID become its children, and the new node moves in front of
    // them.
    TORZA_Classification& Add(std::unique_ptr<TORZA_Classification> classification);
    // A new node with that name and ID, placed by Place.
    TORZA_Classification& CreateAt(std::string name, int id, PlaceMode mode,
                                   TORZA_Classification* anchor);
    // Moves the node, with its whole subtree, relative to anchor; without an
    // anchor it becomes the last top-level node (as by Add). Refused (false)
    // when the move would put a node inside its own subtree.
    bool Place(TORZA_Classification& classification, TORZA_Classification* anchor,
               PlaceMode mode);
    // Walks "a/b/c" from the top level, taking the first effectively enabled
    // node of each name and creating the missing ones; an empty part stands
    // for "名称未設定". Returns the last node.
    TORZA_Classification& FindOrCreatePath(std::string_view path);
    // Stores the colour and updates the node's tree swatch. The windows
    // redraw images ImageIndex and ImageIndex + 1 from it.
    void SetColor(TORZA_Classification& classification, int color);

    // The classifications a transfer between accounts is filed under:
    // (incoming, outgoing). Null only when the table is empty.
    std::pair<TORZA_Classification*, TORZA_Classification*> TransferPair() const;

    // ---- keywords ----
    // Katakana to hiragana, full to half width, blanks trimmed, ASCII lower
    // case.
    static std::string NormalizeKeyword(std::string_view text);
    // Normalised keyword → classification ID, in word-sort key order.
    const TAssocArrayInteger& KeywordIndex() const { return m_keywordIndex; }
    // Indexes the keywords of every effectively enabled node; a keyword that
    // two nodes share goes to the later one, and with warn the user is told
    // about the last such collision.
    void RebuildKeywordIndex(bool warn);
    // The classification whose keyword the text calls for: the text itself
    // as a keyword, otherwise the keyword whose first occurrence ends last
    // in the text (in CP932 bytes), the longer one on a tie.
    TORZA_Classification* Suggest(std::string_view text);

    // Depths, MaxDepth, swatch images and tree state images.
    void RecomputeLevels();

    // ---- stored form ----
    // Replaces the whole table with the Categories and Classifications
    // elements found in parent (the settings element, or the top element of
    // the default tree).
    void ReadFrom(const TXMLItem& parent, const ClassificationReadOptions& options = {});
    // Appends the Categories and Classifications elements to parent.
    void WriteTo(TXMLItem& parent) const;
    // Replaces the table with the tree a new book starts with.
    void LoadDefaults();

private:
    struct SuggestKey {
        std::string sjis;
        int id;
    };

    using Block = std::vector<std::unique_ptr<TORZA_Classification>>;

    // The node and its descendants in display order, taken out of the flat
    // list.
    Block TakeBlock(TORZA_Classification& classification);
    void InsertBlock(std::size_t position, Block block);
    // Position just past the node's last descendant in the flat list.
    std::size_t BlockEnd(const TORZA_Classification& classification) const;
    void Unlink(TORZA_Classification& classification);
    void AppendTopLevel(Block block);
    // Makes the top-level nodes waiting for this node's ID its children.
    void AdoptPending(TORZA_Classification& added);
    // Rebuilds the flat list from the tree, top-level nodes in their current
    // order.
    void RestoreDisplayOrder();
    void ForgetIdHints();
    void SetDepths(TORZA_Classification& top);
    void UpdateStateImage(TORZA_Classification& classification) const;
    void ReadClassification(const TXMLItem& element, const ClassificationReadOptions& options);

    std::vector<std::unique_ptr<TORZA_Classification>> m_items;
    // Where FindById last found an ID of each residue: every entry read
    // looks its classification up. Only a hint, checked before it is used.
    mutable std::array<std::atomic<std::uint32_t>, 64> m_idHints{};
    TORZA_Categories m_categories;
    TAssocArrayInteger m_keywordIndex;
    std::vector<SuggestKey> m_suggestKeys; // m_keywordIndex in key order, as CP932
    Prompts* m_prompts;
    bool m_changed = false;
    int m_maxDepth = 0;
    int m_imageCount = kFixedImages;
};

} // namespace orza
