#pragma once
// The message dialog with Japanese window and button captions.
//
// The dialog can be built and looked at without showing it; exec() returns
// the modal result (Mr) of the button pressed. The Help button opens help for
// the dialog's context and leaves the dialog up.

#include "platform/Prompts.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace orza {

class Help;

class MessageDialogWindow final : public QDialog {
    Q_OBJECT

public:
    MessageDialogWindow(QWidget* parent, const QString& text, MsgType type, int buttons,
                   int defaultButton, int helpContext, Help* help);

    // The buttons in the order they are shown.
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // The button for one Btn bit, or nullptr.
    QPushButton* button(int buttonBit) const;
    // The Btn bit of a button of this dialog, or 0.
    int buttonBit(const QPushButton* button) const;
    // The button that gets the focus and Enter when the dialog opens.
    QPushButton* initialButton() const { return m_initial; }
    // The modal result Esc and the window's close box give; Mr::None when
    // they do nothing.
    int escapeResult() const { return m_escapeResult; }
    QString messageText() const;

    static QString CaptionForType(MsgType type);
    static QString ButtonCaption(int buttonBit);
    static int ResultOfButton(int buttonBit);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Press(int buttonBit);

    QLabel* m_text = nullptr;
    QList<QPushButton*> m_buttons;
    QList<int> m_bits;
    QPushButton* m_initial = nullptr;
    int m_escapeResult = Mr::None;
    int m_helpContext = 0;
    Help* m_help = nullptr;
};

// Shows the dialog modally and returns its modal result.
int ShowMessageDialog(QWidget* parent, const QString& text, MsgType type, int buttons,
                      int defaultButton, int helpContext, Help* help);

} // namespace orza
