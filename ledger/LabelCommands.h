#pragma once
// Labels from the ledger: attaching and removing labels of one entry, each
// change one undo step of the book, and the label editor's renames and
// deletions, which act on the book's labels at once.

#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Book;
class TORZA_Item;
class TORZA_Label;

inline constexpr const char* kAddLabelsCaption = "タグの追加";
inline constexpr const char* kAddLabelsPrompt =
    "追加したいタグ入力してください（スペースまたはカンマで区切って複数追加できます）：";
inline constexpr const char* kRenameLabelCaption = "タグ名の変更";
inline constexpr const char* kInvalidLabelNameError = "エラー： 無効なタグ名です。";
inline constexpr const char* kDuplicateLabelNameError = "エラー： 同名のタグが既に存在します。";
inline constexpr int kHelpEditLabel = 29;

std::string RenameLabelPrompt(std::string_view name);
std::string DeleteLabelQuestion(std::string_view name);

// A typed label name as the editor stores it: half width, trimmed, and the
// separators of ParseNames (blanks, commas, "、") turned into "_" so that the
// name reads back as one label.
std::string CleanLabelName(std::string_view typed);

// The book's labels that are not deleted, ordered by name the way the
// user's locale sorts words.
std::vector<TORZA_Label*> LabelsByName(const TORZA_Book& book);

class LabelCommands {
public:
    // prompts may be null: nothing is asked (inputs count as cancelled,
    // questions as answered No) and errors are not shown.
    LabelCommands(TORZA_Book& book, Prompts* prompts) : m_book(book), m_prompts(prompts) {}

    // The entry of the book's loaded months that is this one; null when it
    // has gone (deleted, or replaced by an undo). Only compares addresses,
    // so a stale pointer is safe to pass.
    TORZA_Item* LiveEntry(const TORZA_Item* entry) const;

    // Each of these answers whether the entry's labels were set (one undo
    // step); an entry or label that has gone changes nothing.
    bool SetLabels(const TORZA_Item* entry, const std::vector<TORZA_Label*>& labels);
    // Adds the label when the entry lacks it, removes it otherwise.
    bool Toggle(const TORZA_Item* entry, int labelId);
    // Nothing happens when the entry does not carry the label.
    bool Remove(const TORZA_Item* entry, int labelId);
    // The labels typed as text replace the entry's (new names make labels).
    bool SetFromText(const TORZA_Item* entry, std::string_view text);
    // The labels chosen in the editor, in the editor's order; IDs that name
    // no label any more are skipped.
    bool SetFromIds(const TORZA_Item* entry, const std::vector<int>& labelIds);

    // What the input box proposes: the names of the entry's labels that are
    // not deleted, joined with ",".
    static std::string Proposal(const TORZA_Item& entry);
    // Asks for labels as text with the proposal and sets them; cancelled,
    // nothing changes.
    bool AddByText(const TORZA_Item* entry);

    // The editor's rename: asks for the new name and applies it. Answers
    // whether the label was renamed; a refused name shows its error.
    bool AskRename(int labelId);
    enum class RenameResult { Renamed, Unchanged, Invalid, Duplicate, Gone };
    // The rename without the question; errors are for the caller to show.
    RenameResult Rename(int labelId, std::string_view typed);
    // The editor's delete: asks (No focused) and marks the label deleted.
    bool AskDelete(int labelId);

private:
    TORZA_Label* LiveLabel(int labelId) const;
    void ShowError(const char* message);

    TORZA_Book& m_book;
    Prompts* m_prompts;
};

} // namespace orza
