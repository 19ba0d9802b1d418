#pragma once
// Warns that the screen shows too few colours for the charts and colours of
// the program.

#include <QDialog>

class QCheckBox;

namespace orza {

class Help;

class TFrmScreenModeWarning final : public QDialog {
    Q_OBJECT

public:
    TFrmScreenModeWarning(QWidget* parent, Help* help);

    // "今後この警告を表示しない"
    bool NeverAgain() const;
    QCheckBox* NeverAgainBox() const { return m_never; }

private:
    QCheckBox* m_never = nullptr;
};

} // namespace orza
