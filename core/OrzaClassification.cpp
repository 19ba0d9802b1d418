/*
 * Maintains the classification tree as one flat owning list in display order, where each node is
 * directly followed by its descendants, together with parent and child pointers that must agree
 * with that order. Structural edits take a node's contiguous block out of the list, relink its
 * root, reinsert it at a position derived from the anchor and recompute depths. Every change to
 * the list resets the ID lookup hints. Reading builds nodes in stored order, makes placeholders
 * for parents referenced before they appear, and adopts waiting children once their parent
 * arrives; it then rebuilds the keyword index and levels. Keywords are normalised and matched
 * against CP932 text to suggest a classification.
 */
#include "core/OrzaClassification.h"

#include "EmbeddedResources.h"
#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"
#include "core/text/KanaWidth.h"
#include "core/text/Sjis.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <limits>
#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <unordered_map>

namespace orza {

namespace {

// A section is normally a direct child of the settings element; older
// writers nested some sections, which the depth-first search still finds.
const TXMLItem* FindSection(const TXMLItem& parent, std::string_view name)
{
    if (const TXMLItem* direct = parent.FindChild(name))
        return direct;
    return parent.FindElement(name);
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// First occurrence of needle in the CP932 text, matched only where a
// character starts; npos when absent.
std::size_t FindCp932(std::string_view text, std::string_view needle)
{
    // An empty needle is never found, and a needle longer than the text cannot fit.
    if (needle.empty() || needle.size() > text.size())
        return std::string_view::npos;
    std::size_t i = 0;
    while (i + needle.size() <= text.size()) {
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
        // Stepping over a whole double-byte character keeps a match from starting on its trail
        // byte, which may look like an ASCII or lead byte. A lead byte at the very end steps by
        // one.
        bool lead = IsSjisLeadByte(static_cast<unsigned char>(text[i]));
        i += (lead && i + 1 < text.size()) ? std::size_t{2} : std::size_t{1};
    }
    return std::string_view::npos;
}

std::string PlaceholderName(int id)
{
    char digits[16];
    // The number is padded to at least three digits: 7 gives 007, and 1234 stays 1234.
    std::snprintf(digits, sizeof digits, "%03d", id);
    // ReadClassification recognises this prefix and skips stored elements that carry it.
    return std::string(TORZA_Classifications::kPlaceholderPrefix) + digits + ")";
}

} // namespace

// ---- TORZA_Classification ------------------------------------------------

bool TORZA_Classification::EffectivelyEnabled() const
{
    // A node counts as enabled only if it and every ancestor are, so one disabled ancestor
    // disables its whole subtree.
    for (const TORZA_Classification* node = this; node; node = node->m_parent) {
        if (!node->m_enabled)
            return false;
    }
    return true;
}

bool TORZA_Classification::EffectiveAnalysisTarget() const
{
    for (const TORZA_Classification* node = this; node; node = node->m_parent) {
        if (!node->m_analysisTarget)
            return false;
    }
    return true;
}

bool TORZA_Classification::EffectiveIncome() const
{
    // Unlike the enabled and analysis checks, a single income flag anywhere on the path makes the
    // node income.
    for (const TORZA_Classification* node = this; node; node = node->m_parent) {
        if (node->m_isIncome)
            return true;
    }
    return false;
}

TORZA_Category* TORZA_Classification::CategoryOf() const
{
    // The nearest category up the path wins, so a child's own category overrides its parents'.
    for (const TORZA_Classification* node = this; node; node = node->m_parent) {
        if (node->m_category)
            return node->m_category;
    }
    return nullptr;
}

std::string TORZA_Classification::Path() const
{
    // Names are gathered from leaf to root and joined in reverse: a node B under A gives A/B.
    std::vector<const std::string*> names;
    for (const TORZA_Classification* node = this; node; node = node->m_parent)
        names.push_back(&node->m_name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin())
            path += '/';
        path += **it;
    }
    return path;
}

bool TORZA_Classification::IsDescendantOf(int id) const
{
    // The walk starts at the parent, so a node is never its own descendant.
    for (const TORZA_Classification* node = m_parent; node; node = node->m_parent) {
        if (node->m_id == id)
            return true;
    }
    return false;
}

bool TORZA_Classification::IsDescendantOf(const TORZA_Classification& ancestor) const
{
    for (const TORZA_Classification* node = m_parent; node; node = node->m_parent) {
        if (node == &ancestor)
            return true;
    }
    return false;
}

// ---- TORZA_Classifications: list and lookups -----------------------------

TORZA_Classifications::TORZA_Classifications(Prompts* prompts) : m_prompts(prompts) {}

TORZA_Classifications::~TORZA_Classifications() = default;

int TORZA_Classifications::IndexOf(const TORZA_Classification* classification) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == classification)
            return static_cast<int>(i);
    }
    return -1;
}

void TORZA_Classifications::Clear()
{
    m_items.clear();
    // The hints hold list positions, so they are reset together with the list.
    ForgetIdHints();
    m_categories.Clear();
    m_keywordIndex.Clear();
    m_suggestKeys.clear();
    m_changed = false;
    m_maxDepth = 0;
    // Image indices restart after the fixed images; RecomputeLevels hands out two per node from
    // here.
    m_imageCount = kFixedImages;
}

void TORZA_Classifications::RemoveCategory(const TORZA_Category* category)
{
    if (!category)
        return;
    // Every node pointing at the category is cleared first. The unique_ptr returned by Take is
    // then dropped, which destroys the category.
    for (auto& item : m_items) {
        if (item->m_category == category)
            item->m_category = nullptr;
    }
    m_categories.Take(category);
}

void TORZA_Classifications::ForgetIdHints()
{
    // An insertion may put an earlier holder of an ID (a damaged list may
    // repeat one) before the hinted one.
    for (std::atomic<std::uint32_t>& hint : m_idHints)
        hint.store(std::numeric_limits<std::uint32_t>::max(), std::memory_order_relaxed);
}

TORZA_Classification* TORZA_Classifications::FindById(int id) const
{
    // Each ID maps to one slot by its value modulo the slot count, so several IDs share a slot. A
    // slot holds the list position where one of them was last found.
    std::atomic<std::uint32_t>& hint = m_idHints[static_cast<std::uint32_t>(id) % m_idHints.size()];
    const std::size_t hinted = hint.load(std::memory_order_relaxed);
    // A hint is used only after checking that its position still holds this ID. A stale or shared
    // slot therefore costs a linear search, not a wrong answer.
    if (hinted < m_items.size() && m_items[hinted]->m_id == id)
        return m_items[hinted].get();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_id == id) {
            // Relaxed ordering is enough because the stored value is only a hint and is rechecked
            // on every use.
            hint.store(static_cast<std::uint32_t>(i), std::memory_order_relaxed);
            return m_items[i].get();
        }
    }
    return nullptr;
}

TORZA_Classification* TORZA_Classifications::GetOrPlaceholder(int id)
{
    if (TORZA_Classification* found = FindById(id))
        return found;
    // Negative IDs never get a placeholder, so callers must handle nullptr here.
    if (id < 0)
        return nullptr;
    // The placeholder is a top-level node named from its ID; for ID 42 the name is the prefix
    // followed by 042).
    m_changed = true;
    TORZA_Classification& placeholder =
        CreateAt(PlaceholderName(id), id, PlaceMode::LastChild, nullptr);
    placeholder.m_placeholder = true;
    return &placeholder;
}

TORZA_Classification* TORZA_Classifications::FindEnabledByName(std::string_view name) const
{
    for (const auto& item : m_items) {
        // The whole ancestor path is checked, so a node under a disabled parent is skipped even if
        // its own flag is set. The first match in display order wins.
        if (item->m_name == name && item->EffectivelyEnabled())
            return item.get();
    }
    return nullptr;
}

TORZA_Classification* TORZA_Classifications::FindDisabledUnder(
    std::string_view name, const TORZA_Classification* parent) const
{
    for (const auto& item : m_items) {
        // Unlike FindEnabledByName, only the node's own flag counts and the parent must match
        // exactly; a null parent means top level.
        if (item->m_name == name && item->m_parent == parent && !item->m_enabled)
            return item.get();
    }
    return nullptr;
}

int TORZA_Classifications::FirstFreeId() const
{
    // Among n nodes one of the IDs 0..n is always free.
    std::vector<bool> used(m_items.size() + 1, false);
    // IDs that are negative or larger than n cannot occupy any of 0..n and are ignored. With IDs
    // 0, 1 and 5 among three nodes, the result is 2.
    for (const auto& item : m_items) {
        if (item->m_id >= 0 && static_cast<std::size_t>(item->m_id) < used.size())
            used[static_cast<std::size_t>(item->m_id)] = true;
    }
    // A free slot always exists, since at most n of the n+1 flags are set.
    auto it = std::find(used.begin(), used.end(), false);
    return static_cast<int>(it - used.begin());
}

std::string TORZA_Classifications::NameOf(int id)
{
    if (id < 0)
        return {};
    // An unknown non-negative ID creates a placeholder, so this lookup can change the table.
    return GetOrPlaceholder(id)->Name();
}

int TORZA_Classifications::CountToDepth(int depth) const
{
    int count = 0;
    for (const auto& item : m_items) {
        // Counts nodes at or above the given depth that are enabled and analysed along their whole
        // path; depth 0 counts only top-level nodes.
        if (item->m_depth <= depth && item->EffectivelyEnabled() && item->EffectiveAnalysisTarget())
            ++count;
    }
    return count;
}

// ---- structure ----------------------------------------------------------

std::size_t TORZA_Classifications::BlockEnd(const TORZA_Classification& classification) const
{
    int index = IndexOf(&classification);
    assert(index >= 0);
    std::size_t end = static_cast<std::size_t>(index) + 1;
    // The block ends at the first following node that is not below the given one. This relies on
    // every subtree being contiguous right after its root.
    while (end < m_items.size() && m_items[end]->IsDescendantOf(classification))
        ++end;
    return end;
}

TORZA_Classifications::Block TORZA_Classifications::TakeBlock(TORZA_Classification& classification)
{
    int index = IndexOf(&classification);
    assert(index >= 0);
    auto first = m_items.begin() + index;
    auto last = m_items.begin() + static_cast<std::ptrdiff_t>(BlockEnd(classification));
    // The owners move out in display order, root first, before the range is erased. The nodes
    // themselves stay where they are in memory, so pointers to them stay valid.
    Block block(std::make_move_iterator(first), std::make_move_iterator(last));
    m_items.erase(first, last);
    ForgetIdHints();
    return block;
}

void TORZA_Classifications::InsertBlock(std::size_t position, Block block)
{
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position),
                   std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    ForgetIdHints();
}

void TORZA_Classifications::Unlink(TORZA_Classification& classification)
{
    // Only the parent's child list and the node's parent pointer change; the node's own children
    // and its list position are untouched.
    if (TORZA_Classification* parent = classification.m_parent) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &classification),
                       siblings.end());
    }
    classification.m_parent = nullptr;
}

void TORZA_Classifications::SetDepths(TORZA_Classification& top)
{
    std::size_t begin = static_cast<std::size_t>(IndexOf(&top));
    std::size_t end = BlockEnd(top);
    // Display order puts every parent before its children.
    for (std::size_t i = begin; i < end; ++i) {
        TORZA_Classification& node = *m_items[i];
        // Depths are derived from the top node's parent, so the whole block shifts when its root
        // changes level.
        node.m_depth = node.m_parent ? node.m_parent->m_depth + 1 : 0;
    }
}

void TORZA_Classifications::RestoreDisplayOrder()
{
    // Rebuilds the list from the parent and child pointers. Owners are parked in a map keyed by
    // node, then emitted in preorder from each top-level node, in their current order.
    std::unordered_map<const TORZA_Classification*, std::unique_ptr<TORZA_Classification>> owned;
    std::vector<TORZA_Classification*> tops;
    std::vector<TORZA_Classification*> original;
    for (auto& item : m_items) {
        original.push_back(item.get());
        if (!item->m_parent)
            tops.push_back(item.get());
        // Moving the owner out leaves an empty entry behind; the list is cleared right after the
        // loop.
        owned.emplace(item.get(), std::move(item));
    }
    m_items.clear();
    ForgetIdHints();

    auto emit = [&](TORZA_Classification* node) {
        auto it = owned.find(node);
        // A node already emitted, or reached a second time through a damaged child list, is
        // emitted only once.
        if (it == owned.end())
            return false;
        m_items.push_back(std::move(it->second));
        owned.erase(it);
        return true;
    };
    std::vector<TORZA_Classification*> stack;
    for (TORZA_Classification* top : tops) {
        stack.push_back(top);
        while (!stack.empty()) {
            TORZA_Classification* node = stack.back();
            stack.pop_back();
            if (!emit(node))
                continue;
            // Children are pushed in reverse so that the first child is popped and emitted first,
            // which keeps sibling order.
            for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    // Only a broken tree leaves nodes unreached; they are kept, not lost.
    for (TORZA_Classification* node : original)
        emit(node);
}

void TORZA_Classifications::AppendTopLevel(Block block)
{
    // The block's first entry is its root, which must have no parent. The block goes to the end of
    // the list, then depths are set and waiting children are adopted.
    TORZA_Classification& added = *block.front();
    assert(!added.m_parent);
    InsertBlock(m_items.size(), std::move(block));
    SetDepths(added);
    AdoptPending(added);
}

void TORZA_Classifications::AdoptPending(TORZA_Classification& added)
{
    // A negative ID would match every node whose pending parent is -1, meaning none, so such a
    // node adopts nothing.
    if (added.m_id < 0)
        return;
    std::vector<TORZA_Classification*> adopted;
    for (const auto& item : m_items) {
        // Candidates are top-level nodes waiting for this ID. One that is an ancestor of the added
        // node is left out, because adopting it would close a cycle.
        if (item.get() != &added && !item->m_parent && item->m_pendingParentId == added.m_id &&
            !added.IsDescendantOf(*item))
            adopted.push_back(item.get());
    }
    if (adopted.empty())
        return;

    // A top-level node takes the place of its first adopted child; the rest
    // of the order follows from the tree.
    if (!added.m_parent) {
        std::size_t from = static_cast<std::size_t>(IndexOf(&added));
        std::size_t to = static_cast<std::size_t>(IndexOf(adopted.front()));
        // For example, a parent appended at position 9 whose first waiting child sits at position
        // 3 moves to position 3.
        if (to < from) {
            auto node = std::move(m_items[from]);
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(from));
            m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(to), std::move(node));
            ForgetIdHints();
        }
    }
    for (TORZA_Classification* child : adopted) {
        child->m_parent = &added;
        child->m_pendingParentId = -1;
        added.m_children.push_back(child);
    }
    // The adopted nodes still sit where they were. Rebuilding from the tree moves each subtree
    // under its new parent, and then the depths are recomputed.
    RestoreDisplayOrder();
    SetDepths(added);
}

TORZA_Classification& TORZA_Classifications::Add(std::unique_ptr<TORZA_Classification> classification)
{
    // This reference stays valid after the owner moves into the list.
    TORZA_Classification& added = *classification;
    TORZA_Classification* parent = added.m_parent;
    if (!parent) {
        Block block;
        block.push_back(std::move(classification));
        AppendTopLevel(std::move(block));
        return added;
    }
    assert(IndexOf(parent) >= 0);
    auto& siblings = parent->m_children;
    // A caller may already have linked the node into its parent's children, as ReadClassification
    // does, so the node is not linked twice.
    if (std::find(siblings.begin(), siblings.end(), &added) == siblings.end())
        siblings.push_back(&added);
    // Children are appended in reading order, so the new one goes after the
    // parent's subtree as it stands.
    std::size_t position = BlockEnd(*parent);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(classification));
    ForgetIdHints();
    // The node is placed one level below its parent; children waiting for its ID are adopted right
    // after.
    added.m_depth = parent->m_depth + 1;
    AdoptPending(added);
    return added;
}

TORZA_Classification& TORZA_Classifications::CreateAt(std::string name, int id, PlaceMode mode,
                                                      TORZA_Classification* anchor)
{
    auto created = std::make_unique<TORZA_Classification>(id, std::move(name));
    TORZA_Classification& node = *created;
    // A fresh node has no subtree, so any anchor in the table is acceptable;
    // it enters the list at the end and Place moves it from there.
    if (!anchor) {
        Block block;
        block.push_back(std::move(created));
        AppendTopLevel(std::move(block));
        return node;
    }
    m_items.push_back(std::move(created));
    Place(node, anchor, mode);
    return node;
}

bool TORZA_Classifications::Place(TORZA_Classification& classification,
                                  TORZA_Classification* anchor, PlaceMode mode)
{
    // A node cannot be placed relative to itself or to one of its descendants, which would make it
    // its own ancestor; false is returned without any change.
    if (anchor == &classification || (anchor && anchor->IsDescendantOf(classification)))
        return false;
    // Both the node and the anchor must belong to this table.
    if (IndexOf(&classification) < 0 || (anchor && IndexOf(anchor) < 0))
        return false;

    // The whole subtree moves with the node, but only the block's root is relinked.
    Block block = TakeBlock(classification);
    Unlink(classification);
    if (!anchor) {
        AppendTopLevel(std::move(block));
        return true;
    }

    // Positions are taken after the block was removed, so they index the shortened list.
    std::size_t position = 0;
    TORZA_Classification* parent = nullptr;
    switch (mode) {
    case PlaceMode::SiblingBefore:
    case PlaceMode::SiblingAfter: {
        // A top-level anchor gives a top-level sibling, which has no child list to join; its order
        // among top-level nodes is only its list position.
        parent = anchor->m_parent;
        if (parent) {
            auto& siblings = parent->m_children;
            auto at = std::find(siblings.begin(), siblings.end(), anchor);
            if (mode == PlaceMode::SiblingAfter && at != siblings.end())
                ++at;
            siblings.insert(at, &classification);
        }
        // Before puts the block at the anchor's own index. After puts it past the anchor's whole
        // subtree, not just past the anchor.
        position = mode == PlaceMode::SiblingBefore ? static_cast<std::size_t>(IndexOf(anchor))
                                                    : BlockEnd(*anchor);
        break;
    }
    case PlaceMode::LastChild:
    default:
        // Any other mode value also adds the node as the anchor's last child.
        parent = anchor;
        anchor->m_children.push_back(&classification);
        position = BlockEnd(*anchor);
        break;
    }
    classification.m_parent = parent;
    InsertBlock(position, std::move(block));
    SetDepths(classification);
    return true;
}

TORZA_Classification& TORZA_Classifications::FindOrCreatePath(std::string_view path)
{
    TORZA_Classification* current = nullptr;
    std::size_t start = 0;
    while (true) {
        // Each slash ends one segment. An empty segment, as in a/ or a//b, becomes a node with the
        // default name.
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : slash - start);
        std::string name = part.empty() ? std::string(TORZA_Classification::kDefaultName)
                                        : std::string(part);
        TORZA_Classification* found = nullptr;
        if (!current) {
            for (const auto& item : m_items) {
                // At the top only top-level nodes can match, and below only the current node's
                // children. Disabled nodes never match, so a disabled node of the same name gets a
                // new enabled sibling.
                if (!item->m_parent && item->m_name == name && item->EffectivelyEnabled()) {
                    found = item.get();
                    break;
                }
            }
        } else {
            for (TORZA_Classification* child : current->m_children) {
                if (child->m_name == name && child->EffectivelyEnabled()) {
                    found = child;
                    break;
                }
            }
        }
        if (!found)
            found = &CreateAt(std::move(name), FirstFreeId(), PlaceMode::LastChild, current);
        current = found;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return *current;
}

void TORZA_Classifications::SetColor(TORZA_Classification& classification, int color)
{
    classification.m_color = color;
    // A node that RecomputeLevels has not yet given images has no swatch to refresh; it gets one
    // on the next recompute.
    if (classification.m_imageIndex >= 0)
        UpdateStateImage(classification);
}

std::pair<TORZA_Classification*, TORZA_Classification*> TORZA_Classifications::TransferPair() const
{
    // Candidates are enabled nodes outside analysis. Words are tried in order, each against every
    // candidate, so an earlier word beats any candidate that matches only a later one.
    auto pick = [this](std::initializer_list<std::string_view> words) -> TORZA_Classification* {
        std::vector<TORZA_Classification*> outside;
        for (const auto& item : m_items) {
            if (item->EffectivelyEnabled() && !item->EffectiveAnalysisTarget())
                outside.push_back(item.get());
        }
        for (std::string_view word : words) {
            for (TORZA_Classification* candidate : outside) {
                if (Contains(candidate->m_name, word))
                    return candidate;
            }
        }
        // Without a word match the first candidate is taken, and with no candidates the first node
        // in the list; an empty table gives nullptr.
        if (!outside.empty())
            return outside.front();
        return m_items.empty() ? nullptr : m_items.front().get();
    };
    // The two picks share some words, so both can return the same node.
    return {pick({"口座移動(入", "口座移動", "預入", "預け入れ", "ATM"}),
            pick({"口座移動(出", "口座移動", "引き出し", "引出", "ATM"})};
}

// ---- keywords -----------------------------------------------------------

std::string TORZA_Classifications::NormalizeKeyword(std::string_view text)
{
    // Kana is folded to hiragana and half width first, so keywords that differ only in those forms
    // share one key.
    std::string normal = ToHalfWidth(ToHiragana(text));
    // Any byte up to space counts as blank, which covers tabs and line breaks. Bytes of multibyte
    // characters lie above 0x7F and are kept.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = normal.size();
    while (begin < end && blank(normal[begin]))
        ++begin;
    while (end > begin && blank(normal[end - 1]))
        --end;
    normal = normal.substr(begin, end - begin);
    // Only ASCII capitals are lowered; all other characters stay as they are.
    for (char& c : normal) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return normal;
}

void TORZA_Classifications::RebuildKeywordIndex(bool warn)
{
    // The index is rebuilt from scratch, and disabled subtrees contribute no keywords.
    m_keywordIndex.Clear();
    std::string warning;
    for (const auto& item : m_items) {
        if (!item->EffectivelyEnabled())
            continue;
        for (const std::string& keyword : item->m_keywords) {
            std::string key = NormalizeKeyword(keyword);
            // An empty key would occur in every text and win every
            // suggestion.
            if (key.empty())
                continue;
            // On a clash, the later node in display order takes the key.
            if (std::int32_t* indexed = m_keywordIndex.Find(key)) {
                // Every clash is named, one per line; a keyword written twice
                // under one classification clashes with nothing.
                if (warn && *indexed != item->m_id) {
                    const TORZA_Classification* other = FindById(*indexed);
                    if (!warning.empty())
                        warning += "\r";
                    warning += "キーワード「" + keyword + "」が２つの費目「" + item->m_name +
                               "」と「" + (other ? other->m_name : std::string()) +
                               "」の両方に登録されていますので、どちらかを削除してください。";
                }
                *indexed = item->m_id;
            } else {
                m_keywordIndex.SetValue(key, item->m_id);
            }
        }
    }
    m_suggestKeys.clear();
    m_suggestKeys.reserve(static_cast<std::size_t>(m_keywordIndex.Count()));
    // Each key is copied to CP932 with its ID, in the index's iteration order, for the substring
    // search in Suggest.
    for (const auto& [key, id] : m_keywordIndex)
        m_suggestKeys.push_back({ToSjis(key).bytes(), id});

    // All clashes appear in one error dialog, and only when prompts were supplied; ReadFrom passes
    // false and shows none.
    if (!warning.empty() && m_prompts)
        m_prompts->MessageDialog(warning, MsgType::Error, Btn::OK, 0, 0);
}

TORZA_Classification* TORZA_Classifications::Suggest(std::string_view text)
{
    std::string normal = NormalizeKeyword(text);
    if (normal.empty())
        return nullptr;
    // An exact key match wins outright; an ID no longer in the table yields a placeholder.
    if (const std::int32_t* id = m_keywordIndex.Find(normal))
        return GetOrPlaceholder(*id);

    Sjis sjis = ToSjis(normal);
    const SuggestKey* best = nullptr;
    std::size_t bestScore = 0;
    for (const SuggestKey& key : m_suggestKeys) {
        std::size_t position = FindCp932(sjis.bytes(), key.sjis);
        if (position == std::string_view::npos)
            continue;
        // 1-based position just past the first occurrence.
        std::size_t score = position + 1 + key.sjis.size();
        // In a ten-byte text, a two-byte key at byte 6 scores 9 and beats a four-byte key at byte
        // 0 that scores 5, so the key ending latest wins. Equal scores prefer the longer key, and
        // otherwise the earlier key stands.
        if (!best || score > bestScore || (score == bestScore && key.sjis.size() > best->sjis.size())) {
            best = &key;
            bestScore = score;
        }
    }
    return best ? GetOrPlaceholder(best->id) : nullptr;
}

// ---- levels and swatches ------------------------------------------------

void TORZA_Classifications::UpdateStateImage(TORZA_Classification& classification) const
{
    // A node outside analysis, by its own flag or through an ancestor, shows the not-analysed
    // image. An analysed node without a colour shows the no-colour image; any other node shows its
    // own swatch index.
    if (!(classification.m_analysisTarget && classification.EffectiveAnalysisTarget()))
        classification.m_stateImage = TORZA_Classification::kImageNotAnalysed;
    else if (classification.m_color == TORZA_Classification::kNoColor)
        classification.m_stateImage = TORZA_Classification::kImageNoColor;
    else
        classification.m_stateImage = classification.m_imageIndex;
}

void TORZA_Classifications::RecomputeLevels()
{
    m_maxDepth = 0;
    // The flat list is the tree in display order, parents first.
    for (const auto& item : m_items) {
        TORZA_Classification& node = *item;
        node.m_depth = node.m_parent ? node.m_parent->m_depth + 1 : 0;
        m_maxDepth = std::max(m_maxDepth, node.m_depth);
        // A node gets its two image slots the first time it is seen; later recomputes keep its
        // index.
        if (node.m_imageIndex < 0) {
            node.m_imageIndex = m_imageCount;
            m_imageCount += 2;
        }
        UpdateStateImage(node);
    }
}

// ---- stored form --------------------------------------------------------

void TORZA_Classifications::ReadFrom(const TXMLItem& parent,
                                     const ClassificationReadOptions& options)
{
    // Reading replaces everything, categories included, and categories are read before any node
    // refers to them by CategoryID.
    Clear();

    if (const TXMLItem* categories = FindSection(parent, "Categories")) {
        for (const TXMLItem& element : categories->Children()) {
            if (element.IsNamed("Catogory"))
                m_categories.Append(element.GetAttrInt("CatID", 0), element.GetAttrText("CatName"),
                                    element.GetAttrText("CatComment"));
        }
    }
    // A settings block without categories gets the four defaults.
    if (m_categories.Count() == 0)
        TORZA_Categories::FillDefaults(m_categories);

    if (const TXMLItem* list = FindSection(parent, "Classifications")) {
        for (const TXMLItem& element : list->Children()) {
            if (element.IsNamed("Classification"))
                ReadClassification(element, options);
        }
    }
    // Keywords are indexed without warning dialogs; then depths, image slots and the maximum depth
    // are set for the whole tree.
    RebuildKeywordIndex(false);
    RecomputeLevels();
}

void TORZA_Classifications::ReadClassification(const TXMLItem& element,
                                               const ClassificationReadOptions& options)
{
    // Up to kLegacyVersion, a stored budget is passed to the callback, and top-level nodes whose
    // name contains one of the listed words are marked income.
    const bool legacy = options.appVersion <= kLegacyVersion;
    const int id = element.GetAttrInt("ID", -1);
    // A missing Enabled attribute means enabled.
    const bool enabled = element.HasAttr("Enabled") ? element.GetAttrBool("Enabled") : true;

    if (legacy && id >= 0 && options.legacyBudget) {
        if (const TXMLItem* budget = element.FindChild("Budget")) {
            TORZA_IntlMoney monthly(options.currencies);
            monthly.ReadFrom(*budget, options.defaultCurrency);
            options.legacyBudget(id, monthly);
        }
    }
    // Entries cannot refer to a negative ID; such an element is damage.
    if (id < 0)
        return;

    std::string name = element.HasAttr("Name") ? element.GetAttrText("Name")
                                               : std::string(TORZA_Classification::kDefaultName);
    const bool placeholderName = name.starts_with(kPlaceholderPrefix);
    int parentId = element.GetAttrInt("ParentID", -1);
    // A node naming itself as its parent is treated as top level.
    if (parentId == id)
        parentId = -1;

    auto fill = [&](TORZA_Classification& node) {
        node.m_enabled = enabled;
        node.m_name = name;
        node.m_color = element.GetAttrInt("Color", TORZA_Classification::kNoColor);
        node.m_analysisTarget =
            element.HasAttr("AnalysisTarget") ? element.GetAttrBool("AnalysisTarget") : true;
        node.m_isIncome = element.GetAttrBool("IsIncome");
        // A CategoryID that is not in the category list leaves the node without a category.
        node.m_category = element.HasAttr("CategoryID")
                              ? m_categories.FindById(element.GetAttrInt("CategoryID", -1))
                              : nullptr;
        node.m_keywords = TXMLProject::SplitLines(element.GetAttrText("keywords"));
        if (legacy && parentId < 0 &&
            (Contains(name, "収入") || Contains(name, "雑収") || Contains(name, "給")))
            node.m_isIncome = true;
    };

    if (TORZA_Classification* existing = FindById(id)) {
        existing->m_enabled = enabled;
        // A repeated ID updates only the existing node's enabled flag. The rest of the stored data
        // is taken over only when the existing node is a placeholder and this element is not one.
        if (!existing->m_placeholder || placeholderName)
            return;
        // The element of a parent that came after its child: the placeholder
        // made for the child's reference takes the stored data over, so the
        // parent's name, colour and keywords are not lost.
        fill(*existing);
        existing->m_placeholder = false;
        TORZA_Classification* parent = parentId >= 0 ? GetOrPlaceholder(parentId) : nullptr;
        // The move is skipped when the parent is the node itself or lies below it; the ID is then
        // kept as pending.
        if (parent && parent != existing && !parent->IsDescendantOf(*existing))
            Place(*existing, parent, PlaceMode::LastChild);
        else
            existing->m_pendingParentId = parentId;
        return;
    }
    // Placeholders are made again from the references whenever needed.
    if (placeholderName)
        return;

    // A new node links itself to its parent, which is a placeholder if the parent has not been
    // read yet, before Add inserts it after that parent's subtree. Without a parent, it waits at
    // top level until a node with its pending parent ID is added.
    auto node = std::make_unique<TORZA_Classification>(id);
    fill(*node);
    if (TORZA_Classification* parent = parentId >= 0 ? GetOrPlaceholder(parentId) : nullptr) {
        node->m_parent = parent;
        parent->m_children.push_back(node.get());
    } else {
        node->m_pendingParentId = parentId;
    }
    Add(std::move(node));
}

void TORZA_Classifications::WriteTo(TXMLItem& parent) const
{
    // Categories are written first, so reading finds them before any node refers to them.
    TXMLItem& categories = parent.AddChild("Categories");
    for (int i = 0; i < m_categories.Count(); ++i) {
        const TORZA_Category& category = m_categories.At(i);
        TXMLItem& element = categories.AddChild("Catogory");
        element.SetAttrInt("CatID", category.CatId());
        element.SetAttrText("CatName", category.CatName());
        element.SetAttrText("CatComment", category.CatComment());
    }

    TXMLItem& list = parent.AddChild("Classifications");
    // Nodes are written in display order, so on reading each parent comes before its children.
    for (const auto& item : m_items) {
        const TORZA_Classification& node = *item;
        TXMLItem& element = list.AddChild("Classification");
        element.SetAttrInt("ID", node.m_id);
        element.SetAttrBool("Enabled", node.m_enabled);
        element.SetAttrInt("Color", node.m_color);
        element.SetAttrBool("AnalysisTarget", node.m_analysisTarget);
        element.SetAttrBool("IsIncome", node.m_isIncome);
        if (node.m_category)
            element.SetAttrInt("CategoryID", node.m_category->CatId());
        // The parent is stored by ID, and -1 marks a top-level node.
        element.SetAttrInt("ParentID", node.m_parent ? node.m_parent->m_id : -1);
        element.SetAttrText("Name", node.m_name);
        std::string keywords;
        for (const std::string& keyword : node.m_keywords) {
            keywords += keyword;
            // Every keyword, the last included, ends with CR LF.
            keywords += "\r\n";
        }
        element.SetAttrText("keywords", keywords);
    }
}

void TORZA_Classifications::LoadDefaults()
{
    TXMLProject document;
    // The defaults come from an embedded settings document and go through the same reading path as
    // a book. Its top element is used when there is one, otherwise the root.
    document.LoadFromBytes(resource::DefaultClassifications());
    const TXMLItem* top = document.Top();
    ReadFrom(top ? *top : document.Root());
}

} // namespace orza
