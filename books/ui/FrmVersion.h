#pragma once
// The program's version window.

#include <QDialog>

namespace orza {

// "5.74": the program's version with two decimals.
QString ProgramVersionText();

class TFrmVersion final : public QDialog {
    Q_OBJECT

public:
    explicit TFrmVersion(QWidget* parent);
};

} // namespace orza
