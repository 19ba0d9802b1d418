#pragma once
// Creating, changing and deleting automatic-entry templates with their
// questions, and moving values between a template and its editor, without
// windows. The editor itself is handed in as a callback.

#include "core/Amount.h"
#include "core/OrzaEventType.h"
#include "core/OrzaLabels.h"

#include <functional>
#include <optional>
#include <string>

namespace orza {

class Prompts;
class TORZA_Account;
class TORZA_AutoFill;
class TORZA_Book;
class TORZA_CreditCard;

// The values of the template editor.
struct AutoFillEditorValues {
    std::string comment;
    std::string shop;
    std::optional<TORZA_EventType> rule; // none until one is chosen
    bool income = false;                 // 収入, else 支出
    std::string amountText;              // as typed, in currency units
    int classificationId = -1;
    TORZA_Account* account = nullptr;
    TORZA_CreditCard* card = nullptr;
    bool specifyFromDate = false;
    bool fromDateLocked = false; // a change for the future only: today, not to be changed
    double fromDate = 0;
    bool specifyToDate = false;
    double toDate = 0;
    int commentAs = 4;
    bool dispYYYYMMDD = false;
    bool creditShift = false;
    std::vector<int> labelIds;
};

// The message for an amount that cannot be stored.
inline constexpr const char* kAutoFillAmountError = "金額が正しくないか、大きすぎます。";

// The amount typed, as an Amount; none when it is no number or does not fit.
std::optional<Amount> TemplateAmount(const std::string& text);

// A new template's editor: today, 支出, the first account, no rule yet.
AutoFillEditorValues NewEditorValues(TORZA_Book& book);
// The template's values. A change for the future only fixes the from date
// to today; any other change shows the stored from date ticked, so that a
// retroactive change rewrites the past entries instead of losing them.
AutoFillEditorValues LoadEditorValues(const TORZA_Book& book, const TORZA_AutoFill& autoFill,
                                      bool futureOnly);
// Stores the values into the template, moving its account or card
// reference. False (nothing stored, the message shown) when the amount
// cannot be stored.
bool StoreEditorValues(TORZA_Book& book, TORZA_AutoFill& autoFill, const AutoFillEditorValues& values,
                       Prompts* prompts);

// Opens the editor on values; none when cancelled.
using AutoFillEditor = std::function<std::optional<AutoFillEditorValues>(const AutoFillEditorValues& values,
                                                                          const std::string& caption)>;

// The commands of the template list; each answers whether the book changed.
TORZA_AutoFill* CreateTemplate(TORZA_Book& book, Prompts* prompts, const AutoFillEditor& editor);
bool ChangeTemplate(TORZA_Book& book, Prompts* prompts, TORZA_AutoFill& autoFill,
                    const AutoFillEditor& editor);
bool DeleteTemplate(TORZA_Book& book, Prompts* prompts, TORZA_AutoFill& autoFill);

} // namespace orza
