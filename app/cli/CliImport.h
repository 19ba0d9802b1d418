#pragma once
// import BOOK FILE: a statement read into the book without the review window.

#include "app/cli/CliSession.h"

namespace orza::cli {

int RunImport(CliSession& session, const Args& args);

} // namespace orza::cli
