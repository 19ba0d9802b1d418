#pragma once
// The display order of a month and its receipt groups: consecutive entries of
// one shopping receipt (same day, shop and payment) are folded under a header
// row that carries their sums. Headers are ordinary entries of the month with
// GroupId > 0; their members follow them with GroupId = -header's.

namespace orza {

class Prompts;
class TORZA_Month;

// Moves every entry that is not an instalment line ahead of the instalment
// lines of its date, keeping the order otherwise, so that instalment lines end
// their day. Answers whether anything moved.
bool OrderMonth(TORZA_Month& month);

// Orders the month and brings its receipt groups up to date: creates headers
// for new runs (numbered from maxGroupId, which is raised), rebuilds headers
// whose members changed and deletes headers left with fewer than two
// members. A header that looks inconsistent with its payment means makes
// prompts (when given) beep. Any change marks the month's balances stale;
// answers whether anything changed.
bool Regroup(TORZA_Month& month, int& maxGroupId, Prompts* prompts);

} // namespace orza
