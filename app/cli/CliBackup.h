#pragma once
// The backup commands of orza-cli: backup, verify, restore, books.

#include "app/cli/CliSession.h"

namespace orza::cli {

int RunBackup(CliSession& session, const Args& args);
int RunVerify(CliSession& session, const Args& args);
int RunRestore(CliSession& session, const Args& args);
int RunBooks(CliSession& session, const Args& args);

} // namespace orza::cli
