/*
 * Asks for a count of rows in a single edit field, allowing only digits. Typed keys are checked by
 * an event filter and pasted text by a validator, so the field holds nothing but digits. Ask runs
 * the dialog modally and returns Count on OK or nothing on Cancel.
 */
#include "ledger/ui/FrmCopy.h"

#include "platform/qt/DialogButtons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

namespace {

// Nine digits keep any typed count inside an int.
constexpr int kMaxDigits = 9;

} // namespace

// The field has a maximum length of kMaxDigits, and 999,999,999 stays below the int limit of
// 2,147,483,647.
TfrmCopy::TfrmCopy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopy"));
    setWindowTitle(QString::fromUtf8(kCopyCaption));

    m_label = new QLabel(QString::fromUtf8(kCopyPrompt), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setObjectName(QStringLiteral("edtCount"));
    m_count->setMaxLength(kMaxDigits);
    // Pasted text passes no key filter; the validator holds it to digits.
    m_count->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_count));
    m_count->installEventFilter(this);
    // Starting with "1" selected means the first digit typed replaces it.
    m_count->selectAll();

    const DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("OK"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_count);
    layout->addLayout(buttons.row);
    m_count->setFocus();
}

int TfrmCopy::Count() const
{
    // toInt gives 0 for an empty field, so both "" and "0" come out as 1.
    return std::max(1, m_count->text().toInt());
}

bool TfrmCopy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_count && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These editing and dialog keys pass unchanged, so Enter and Escape still reach OK and
            // Cancel.
            return QDialog::eventFilter(watched, event);
        default:
            break;
        }
        const QString text = key->text();
        const bool digits = !text.isEmpty()
                         && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Any other key whose text isn't all digits is swallowed, including keys with empty text
        // such as the arrows and Delete, and so is any key pressed with Ctrl, Alt or Meta.
        if (!digits || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<int> TfrmCopy::Ask(QWidget* parent)
{
    TfrmCopy dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Count();
}

} // namespace orza
