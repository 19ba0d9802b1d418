#pragma once
// Questions and messages of the ledger's commands. The commands also run
// without anyone to ask (tests, batch use): a question then takes its first
// button, Yes or OK, and a message is only reported back to the caller.

#include "platform/Prompts.h"

#include <string>

namespace orza {

int LedgerAsk(Prompts* prompts, const std::string& text, int buttons, int helpContext);
// An OK message, with a help button when there is a help context.
void LedgerTell(Prompts* prompts, const std::string& text, MsgType type, int helpContext);

// A month whose file could not be read is shown empty and takes no input:
// what was typed there could never be saved.
inline constexpr const char* kUnreadableMonthMessage =
    "この月のデータファイルを読み込めなかったため、この月には記入できません。\r"
    "ファイルは上書きされずにそのまま残されています。";

} // namespace orza
