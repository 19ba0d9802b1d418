/*
 * Routes questions and messages to Prompts when there is one. Without it, LedgerAsk answers Yes if
 * that button is offered and OK otherwise, and LedgerTell shows nothing.
 */
#include "ledger/LedgerMessages.h"

namespace orza {

int LedgerAsk(Prompts* prompts, const std::string& text, int buttons, int helpContext)
{
    if (!prompts)
        return (buttons & Btn::Yes) ? Mr::Yes : Mr::OK;
    return prompts->MessageDialog(text, MsgType::Confirmation, buttons, 0, helpContext);
}

void LedgerTell(Prompts* prompts, const std::string& text, MsgType type, int helpContext)
{
    if (prompts)
        prompts->MessageDialog(text, type, helpContext ? Btn::OK + Btn::Help : Btn::OK, 0, helpContext);
}

} // namespace orza
