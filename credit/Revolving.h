#pragma once
// Revolving payments: a revolving purchase raises the card's revolving
// balance, which the card pays off by a monthly amount (from the balance
// slide table or a fixed amount) plus a fee on the balance. The book writes
// one automatic revolving payment per billing cycle and keeps them consistent
// whenever purchases or voluntary repayments change.

#include "core/Amount.h"
#include "core/OrzaBook/CardSettlement.h"

#include <optional>
#include <string>

namespace orza {

class Prompts;
class TORZA_Book;
class TORZA_CreditCard;
struct TORZA_RevoInfo;

// The monthly payment for a balance; never negative. nullopt for terms that
// cannot be computed (see RevoTermsProblem).
std::optional<Amount> RevolvingPaymentAmount(const TORZA_RevoInfo& terms, Amount balance);
// Why the terms cannot be computed; empty when they can.
std::string RevoTermsProblem(const TORZA_RevoInfo& terms);

// The fee on amount from fromDay to toDay at an annual rate in percent, the
// days split at the year end so that each year counts with its own length;
// rounded to whole units.
Amount RevolvingFee(Amount amount, double fromDay, double toDay, double rate);

// Brings the card's automatic revolving payments up to date cycle by cycle
// from the cycle of day on (or, with BackOff, from the cycle whose payment
// covers day). With checkOnly nothing is written: a payment whose stored
// remaining balance disagrees with its recomputed one is reported through
// the book's prompts and corrected. Does nothing when the card writes no
// automatic payments or its terms cannot be computed.
void RecalcRevolving(TORZA_Book& book, TORZA_CreditCard& card, RevolvingStart start, bool checkOnly,
                     double day);

// The card page's command: asks, deletes every automatic revolving payment
// of the card, checks, and writes them again from the book's first month.
// Answers whether it ran.
bool RecalcRevolvingFromFirstMonth(TORZA_Book& book, TORZA_CreditCard& card);

// The card's revolving debt at the end of a day (a positive number).
Amount RevolvingDebtAt(TORZA_Book& book, const TORZA_CreditCard& card, double day);

inline constexpr const char* kRevolvingAutoPrefix = "リボ自動支払い(";
inline constexpr const char* kRevoTermsBroken = "リボ払いの設定が壊れているため、リボ払いの自動返済を記入しません";

} // namespace orza
