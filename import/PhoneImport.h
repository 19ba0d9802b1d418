#pragma once
// The two phone household apps that serve their statements over the local
// network: what is taken from their answers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

// CashFlow's first answer may be a page that points at the statement with
// "url=...": the relative address up to the next double quote, or nullopt
// when the answer is the statement itself.
std::optional<std::string> CashFlowRedirect(std::string_view body);
// address + "/" + relative, the address without a trailing "/".
std::string JoinAddress(std::string address, const std::string& relative);

// iCompta's menu page: the account names of its radio buttons, in order and
// without duplicates.
std::vector<std::string> ComptaAccounts(std::string_view html);
// The export address for the menu address (a trailing "\" or "/" removed).
std::string ComptaExportAddress(std::string address);
// The exported statement with "<ORG>" + account inserted before the line
// "<OFX>" when that line follows the first line; lines split at LF.
std::string InsertComptaOrg(std::string_view ofx, const std::string& account);

} // namespace orza
