#pragma once
// Amount fields of the card dialogs: amounts are typed in currency units.

#include "core/Amount.h"

#include <QString>

#include <optional>

class QLineEdit;

namespace orza {

class Prompts;

inline constexpr const char* kAmountRefused = "金額として扱えない値です：";

// The field's text as an amount; a text that is no number or does not fit
// an amount is refused with a message (and the field gets the focus).
std::optional<Amount> ReadAmountField(QLineEdit* field, Prompts* prompts);
// Whether the field holds an amount, without a message.
bool HoldsAmount(const QLineEdit* field);
// The amount in currency units without trailing zeros ("12345", "12.5").
QString AmountFieldText(Amount amount);

} // namespace orza
