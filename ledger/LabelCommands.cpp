/*
 * Carries out label commands for one book. Helper functions clean typed names and sort labels, and
 * LabelCommands turns entry pointers and label IDs into live objects before it acts. Every change
 * to an entry goes through SetLabels, which rebuilds the label list and applies it inside one
 * UndoScope change. Renames and deletions act on the label itself and only mark the book changed.
 * The asking methods prompt through m_prompts and then reuse the methods that do not ask
 * (SetFromText, Rename), so a null m_prompts makes them return false without asking.
 */
#include "ledger/LabelCommands.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/text/KanaWidth.h"
#include "core/text/Sjis.h"
#include "core/text/WordSort.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <optional>

namespace orza {

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The next search starts after the inserted text, so a replacement cannot be matched again;
    // e.g. replacing "," by "_" in "a,,b" gives "a__b".
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

std::string_view TrimBlanks(std::string_view text)
{
    // Only bytes up to 0x20 (ASCII space and control characters) count as blanks, and only at the
    // ends; inner blanks stay for CleanLabelName to replace.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string RenameLabelPrompt(std::string_view name)
{
    // The name is inserted as given, without cleaning.
    return "タグ「" + std::string(name) + "」の新しい名前を入力してください：";
}

std::string DeleteLabelQuestion(std::string_view name)
{
    return "タグ「" + std::string(name) + "」を削除してもよろしいですか？";
}

std::string CleanLabelName(std::string_view typed)
{
    // Half width first: a full-width blank at either end is then trimmed like
    // any blank instead of turning into a leading or trailing "_".
    std::string name(TrimBlanks(ToHalfWidth(FitToCp932(typed))));
    // ToHalfWidth turns "、" into its half-width form; both separate names.
    for (std::string_view separator : {" ", ",", "、", "､", "\u3000"})
        ReplaceAll(name, separator, "_");
    // E.g. " 食費, 外食 " is trimmed to "食費, 外食", and the comma and the blank each become "_", giving
    // "食費__外食".
    return name;
}

std::vector<TORZA_Label*> LabelsByName(const TORZA_Book& book)
{
    // Null slots and labels flagged deleted are left out, so labels that AskDelete only flagged
    // never show up here.
    std::vector<TORZA_Label*> labels;
    for (TORZA_Label* label : book.Labels().Items()) {
        if (label && !label->Deleted())
            labels.push_back(label);
    }
    // stable_sort keeps the book's own order for names that CompareWordSort ranks equal.
    std::stable_sort(labels.begin(), labels.end(), [](const TORZA_Label* a, const TORZA_Label* b) {
        return CompareWordSort(a->Name(), b->Name()) < 0;
    });
    return labels;
}

TORZA_Item* LabelCommands::LiveEntry(const TORZA_Item* entry) const
{
    // The entry may have gone since the window took it: only its address is used.
    TORZA_Month* month = m_book.MonthHoldingPointer(entry);
    // The result comes from the month's own storage through IndexOf, so callers get a non-const
    // entry even from a const pointer, or null when no loaded month holds the address.
    return month ? (*month)[month->IndexOf(entry)] : nullptr;
}

TORZA_Label* LabelCommands::LiveLabel(int labelId) const
{
    // IDs of zero or below are not looked up, and a found label that is flagged deleted counts as
    // gone too.
    TORZA_Label* label = labelId > 0 ? m_book.Labels().FindById(labelId) : nullptr;
    return label && !label->Deleted() ? label : nullptr;
}

bool LabelCommands::SetLabels(const TORZA_Item* entry, const std::vector<TORZA_Label*>& labels)
{
    TORZA_Item* live = LiveEntry(entry);
    if (!live)
        return false;
    // The list is built before the UndoScope exists, so only the SetLabels call on the live entry
    // is recorded as the change.
    TORZA_Labels list(&m_book.Labels());
    for (TORZA_Label* label : labels)
        list.Add(label);
    UndoScope(m_book).Change(*live, [&list](TORZA_Item& item) { item.SetLabels(list); });
    return true;
}

bool LabelCommands::Toggle(const TORZA_Item* entry, int labelId)
{
    const TORZA_Item* live = LiveEntry(entry);
    TORZA_Label* label = LiveLabel(labelId);
    if (!live || !label)
        return false;
    std::vector<TORZA_Label*> labels = live->Labels().Items();
    // std::erase returns how many copies it removed. Zero means the entry lacked the label, so the
    // label is appended at the end; otherwise every copy is dropped.
    if (std::erase(labels, label) == 0)
        labels.push_back(label);
    return SetLabels(live, labels);
}

bool LabelCommands::Remove(const TORZA_Item* entry, int labelId)
{
    const TORZA_Item* live = LiveEntry(entry);
    TORZA_Label* label = LiveLabel(labelId);
    if (!live || !label)
        return false;
    std::vector<TORZA_Label*> labels = live->Labels().Items();
    // Returning false here creates no undo step when nothing would change.
    if (std::erase(labels, label) == 0)
        return false;
    return SetLabels(live, labels);
}

bool LabelCommands::SetFromText(const TORZA_Item* entry, std::string_view text)
{
    // Checked before ParseNames, which would create the labels it names.
    if (!LiveEntry(entry))
        return false;
    // The text is fitted to CP932 before parsing, the same way CleanLabelName treats typed names.
    const TORZA_Labels parsed = m_book.Labels().ParseNames(FitToCp932(text));
    // The caller's pointer is passed on, and SetLabels looks the entry up again.
    return SetLabels(entry, parsed.Items());
}

bool LabelCommands::SetFromIds(const TORZA_Item* entry, const std::vector<int>& labelIds)
{
    std::vector<TORZA_Label*> labels;
    // The order of labelIds is kept, and IDs that LiveLabel rejects are dropped. An empty result
    // still clears the entry's labels.
    for (int id : labelIds) {
        if (TORZA_Label* label = LiveLabel(id))
            labels.push_back(label);
    }
    return SetLabels(entry, labels);
}

std::string LabelCommands::Proposal(const TORZA_Item& entry)
{
    // A label deleted in the editor is no longer shown on the entry; proposing
    // it would bring it back on an unchanged OK.
    std::string text;
    for (const TORZA_Label* label : entry.Labels().Items()) {
        if (!label || label->Deleted())
            continue;
        // E.g. labels "食費" and "外食" give "食費,外食", which splits back at the comma when the text is
        // parsed.
        if (!text.empty())
            text += ",";
        text += label->Name();
    }
    return text;
}

bool LabelCommands::AddByText(const TORZA_Item* entry)
{
    const TORZA_Item* live = LiveEntry(entry);
    if (!live || !m_prompts)
        return false;
    const std::optional<std::string> answer =
        m_prompts->InputText(kAddLabelsCaption, kAddLabelsPrompt, Proposal(*live), false);
    // A null optional is a cancel. An empty answer is not treated as one and still goes to
    // SetFromText.
    if (!answer)
        return false;
    return SetFromText(live, *answer);
}

LabelCommands::RenameResult LabelCommands::Rename(int labelId, std::string_view typed)
{
    TORZA_Label* label = LiveLabel(labelId);
    if (!label)
        return RenameResult::Gone;
    const std::string name = CleanLabelName(typed);
    // The comparison is made after cleaning, so retyping the same name with extra blanks gives
    // Unchanged rather than Duplicate. A name of only blanks cleans to empty and gives Invalid.
    if (name == label->Name())
        return RenameResult::Unchanged;
    if (name.empty())
        return RenameResult::Invalid;
    // Letter case is ignored here, so a label cannot be renamed to another
    // case of its own name either.
    if (m_book.Labels().FindByName(name))
        return RenameResult::Duplicate;
    // The label is renamed directly, outside any UndoScope, so a rename is not an undo step.
    label->SetName(name);
    m_book.MarkChanged();
    return RenameResult::Renamed;
}

bool LabelCommands::AskRename(int labelId)
{
    const TORZA_Label* label = LiveLabel(labelId);
    if (!label || !m_prompts)
        return false;
    const std::optional<std::string> answer =
        m_prompts->InputText(kRenameLabelCaption, RenameLabelPrompt(label->Name()), label->Name(), false);
    if (!answer)
        return false;
    // Only Invalid and Duplicate show an error; Unchanged and Gone return false without a message.
    switch (Rename(labelId, *answer)) {
    case RenameResult::Renamed:
        return true;
    case RenameResult::Invalid:
        ShowError(kInvalidLabelNameError);
        return false;
    case RenameResult::Duplicate:
        ShowError(kDuplicateLabelNameError);
        return false;
    case RenameResult::Unchanged:
    case RenameResult::Gone:
        return false;
    }
    // Reached only for a value outside the enum's listed members.
    return false;
}

bool LabelCommands::AskDelete(int labelId)
{
    TORZA_Label* label = LiveLabel(labelId);
    if (!label || !m_prompts)
        return false;
    // Any answer other than Mr::Yes leaves the label untouched.
    if (m_prompts->MessageDialog(DeleteLabelQuestion(label->Name()), MsgType::Confirmation, Btn::YesNo, 2, 0)
        != Mr::Yes)
        return false;
    // Entries keep the label until they are saved; it is no longer stored.
    label->SetDeleted(true);
    m_book.MarkChanged();
    return true;
}

void LabelCommands::ShowError(const char* message)
{
    // Without prompts the error is dropped without showing anything.
    if (m_prompts)
        m_prompts->MessageDialog(message, MsgType::Error, Btn::OK, 0, 0);
}

} // namespace orza
