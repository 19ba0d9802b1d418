/*
 * Modal warning about a low-colour display. It has a checkbox whose state NeverAgain reads after
 * exec returns, however the dialog ended. Its Help button opens a help topic without closing the
 * dialog.
 */
#include "books/ui/FrmScreenModeWarning.h"

#include "platform/Help.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

TFrmScreenModeWarning::TFrmScreenModeWarning(QWidget* parent, Help* help) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmScreenModeWarning"));
    setWindowTitle(QStringLiteral("画面モードについて"));

    auto* text = new QLabel(
        QStringLiteral("ディスプレイの設定が256色モードもしくはそれ以下になっています。Orza家計簿の機能を"
                       "最大限に活かすためには、True Color（24ビット／32ビット）またはHigh "
                       "Color(16ビット:65536色）モードでご利用ください。"),
        this);
    text->setWordWrap(true);
    m_never = new QCheckBox(QStringLiteral("今後この警告を表示しない"), this);
    m_never->setObjectName(QStringLiteral("chkNeverAgain"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // A HelpRole button does not emit accepted, so clicking it leaves the dialog open; only OK is
    // wired to accept.
    QPushButton* helpButton = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this, [help] {
        // Without a Help object the button does nothing. The pointer is captured by value, so it
        // must stay valid while the dialog runs.
        if (help)
            help->Open(6);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_never);
    layout->addWidget(buttons);
}

bool TFrmScreenModeWarning::NeverAgain() const
{
    return m_never->isChecked();
}

} // namespace orza
