#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;

namespace orza {

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QBoxLayout* row = nullptr;
};

// The OK and "キャンセル" buttons of a dialog (btnOK, the default button,
// accepts; btnCancel rejects) right-aligned in a row for the dialog's layout.
DialogButtons MakeOkCancelRow(QDialog& dialog, const QString& okCaption);

} // namespace orza
