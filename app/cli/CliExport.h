#pragma once
// orza-cli export: the month CSV and the journal for ledger and hledger.

#include "app/cli/CliSession.h"

namespace orza::cli {

int RunExport(CliSession& session, const Args& args);

} // namespace orza::cli
