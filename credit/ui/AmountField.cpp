/*
 * Reads and writes amounts in the card dialogs' line edits. The refusing reader and the silent
 * check share one parser, so both accept exactly the same texts.
 */
#include "credit/ui/AmountField.h"

#include "core/OrzaMoney.h"
#include "platform/Prompts.h"

#include <QLineEdit>

namespace orza {

namespace {

std::optional<Amount> Parse(const QLineEdit* field)
{
    // Trims the text and drops thousands separators before parsing. It shows no message, so both
    // callers can build on it.
    return ParseAmount(StripThousandsSeparators(field->text().trimmed().toStdString()));
}

} // namespace

std::optional<Amount> ReadAmountField(QLineEdit* field, Prompts* prompts)
{
    const std::optional<Amount> amount = Parse(field);
    if (!amount) {
        // Without prompts the refusal is silent. The field still gets the focus, and nullopt is
        // returned either way.
        if (prompts)
            prompts->MessageDialog(kAmountRefused + field->text().toStdString(), MsgType::Warning, Btn::OK, 0, 0);
        field->setFocus();
    }
    return amount;
}

bool HoldsAmount(const QLineEdit* field)
{
    return Parse(field).has_value();
}

QString AmountFieldText(Amount amount)
{
    return QString::fromStdString(FormatAmount(amount));
}

} // namespace orza
