/*
 * Builds the OK and Cancel buttons of a dialog as children of that dialog. OK is the default and
 * accepts the dialog; Cancel rejects it. Both sit right-aligned after a stretch. The returned
 * layout has no parent yet, so the caller must add it to the dialog's layout.
 */
#include "platform/qt/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace orza {

DialogButtons MakeOkCancelRow(QDialog& dialog, const QString& okCaption)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton(okCaption, &dialog);
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("キャンセル"), &dialog);
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

} // namespace orza
