/*
 * Shows an about dialog with the program name in a larger bold font, the version text and a
 * default close button that accepts the dialog.
 */
#include "books/ui/FrmVersion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

QString ProgramVersionText()
{
    // The version constant counts hundredths: 574 divided by 100.0 and printed with two decimals
    // gives 5.74.
    return QString::number(ORZA_APP_VERSION / 100.0, 'f', 2);
}

TFrmVersion::TFrmVersion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVersion"));
    setWindowTitle(QStringLiteral("About...."));

    auto* title = new QLabel(QStringLiteral("Orza家計簿"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
    auto* version = new QLabel(QStringLiteral("バージョン：") + ProgramVersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(buttons);
}

} // namespace orza
