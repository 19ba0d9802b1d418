#pragma once
// The commands that summarise and search a book: report, search.

#include "app/cli/CliSession.h"

namespace orza::cli {

int RunReport(CliSession& session, const Args& args);
int RunSearch(CliSession& session, const Args& args);

} // namespace orza::cli
