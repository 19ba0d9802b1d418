#pragma once
// The card commands of the main window on a ledger row, and the card page
// put into the window's page.

#include <functional>

class QWidget;

namespace orza {

class CreditCardPage;
class Help;
class Prompts;
class TORZA_Book;
class TORZA_Item;

enum class CardRowAction {
    ChangeMethod, // the payment method dialog
    Postpone,     // a month later
    UndoPostpone,
    Repayment,    // a voluntary revolving repayment, or the row's revolving payment
};

// Runs the action on the row (null: no row); refusals are shown through
// prompts. Answers whether the book changed.
bool RunCardRowAction(QWidget* parent, TORZA_Book& book, TORZA_Item* row, CardRowAction action, Prompts* prompts,
                      Help* help);

// Puts the card page into page (a placeholder whose own children are hidden)
// and answers it; a page put there before is replaced. changed is called
// after a card command changed the book.
CreditCardPage* InstallCardPage(QWidget* page, TORZA_Book& book, Prompts* prompts, Help* help,
                                std::function<void()> changed);

} // namespace orza
