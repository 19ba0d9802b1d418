/*
 * Routes the main window's card commands on a ledger row to the payment-method dialog, the
 * postponement functions or the repayment dialog. It also installs the card page into a
 * placeholder widget. A read-only book runs none of the row actions.
 */
#include "credit/ui/CardCommands.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaItem.h"
#include "credit/PaymentMethods.h"
#include "credit/Repayment.h"
#include "credit/ui/CreditCardPage.h"
#include "credit/ui/FrmCreditMethod.h"
#include "credit/ui/FrmCreditReimburse.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace orza {

bool RunCardRowAction(QWidget* parent, TORZA_Book& book, TORZA_Item* row, CardRowAction action, Prompts* prompts,
                      Help* help)
{
    if (book.ReadOnly())
        return false;
    switch (action) {
    case CardRowAction::ChangeMethod:
        return row && ChangeCardMethod(parent, book, *row, prompts, help);
    case CardRowAction::Postpone:
    case CardRowAction::UndoPostpone: {
        if (!row)
            return false;
        // The undo scope spans the postpone or undo-postpone call below.
        UndoScope undo(book);
        // An empty answer means the step was done. Any other text is the reason, which is shown as
        // a warning while the method answers false.
        const std::string refusal =
            action == CardRowAction::Postpone ? PostponePayment(book, *row) : UndoPostponement(book, *row);
        if (!refusal.empty()) {
            if (prompts)
                prompts->MessageDialog(refusal, MsgType::Warning, Btn::OK, 0, 0);
            return false;
        }
        return true;
    }
    case CardRowAction::Repayment: {
        // With no cards there is nothing to repay, so the dialog is not opened.
        if (book.CreditCards().Empty())
            return false;
        const RepaymentForm form = RepaymentFormFor(book, row, book.CurrentMonth());
        // The dialog's time comes from the service clock when the book has one, otherwise from the
        // book's today.
        const double now = book.Services().clock ? book.Services().clock->Now() : book.Today();
        TFrmCreditReimburse dialog(parent, book, form, now, prompts, help);
        // Counts as a change only if the dialog was accepted and it reports having written
        // something.
        return dialog.exec() == QDialog::Accepted && dialog.Written();
    }
    }
    return false;
}

CreditCardPage* InstallCardPage(QWidget* page, TORZA_Book& book, Prompts* prompts, Help* help,
                                std::function<void()> changed)
{
    if (!page)
        return nullptr;
    // Replaces a page installed before. Hiding the placeholder's direct children then leaves the
    // new page as its only visible content.
    delete page->findChild<CreditCardPage*>();
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    auto* cards = new CreditCardPage(page, book, prompts, help);
    cards->SetChangedHook(std::move(changed));
    // A placeholder without a layout gets a vertical one, which the constructor installs on the
    // page.
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(cards);
    return cards;
}

} // namespace orza
