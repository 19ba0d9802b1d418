/*
 * Builds a modal message box with an icon chosen by type, a plain-text message and a row of
 * buttons picked from a Btn bit mask; pressing a button ends the dialog with that button's Mr
 * result. The constructor fills two parallel lists, the shown buttons and their bits, which
 * button(), buttonBit() and the letter keys in keyPressEvent read. Press, reject and F1 either end
 * the dialog through done() or open help. ShowMessageDialog builds the dialog, runs it with exec()
 * and deletes it.
 */
#include "platform/qt/MessageDialog.h"

#include "platform/Help.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orza {

namespace {

// Buttons in the order the dialog shows them.
constexpr int kButtonOrder[] = {Btn::Yes,    Btn::No,      Btn::OK,       Btn::Cancel,
                                Btn::Abort,  Btn::Retry,   Btn::Ignore,   Btn::All,
                                Btn::NoToAll, Btn::YesToAll, Btn::Help};

// Messages longer than this are wrapped instead of widening the dialog.
constexpr int kMaxTextWidth = 560;

// The letter after a single '&', upper-cased. "&&" is a literal ampersand and is skipped, so
// "A&&B&c" gives 'C' and "OK" gives a null QChar.
QChar Mnemonic(const QString& caption)
{
    // The bound stops one short of the end, so a trailing '&' has no letter to return.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            // Steps over the second '&' of an escaped pair.
            ++i;
        }
    }
    return {};
}

} // namespace

QString MessageDialogWindow::CaptionForType(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStringLiteral("警告");
    case MsgType::Error: return QStringLiteral("エラー");
    case MsgType::Information: return QStringLiteral("情報");
    case MsgType::Confirmation: return QStringLiteral("確認");
    case MsgType::Custom: break;
    }
    // Custom, and any value not listed, falls back to the application's display name.
    return QGuiApplication::applicationDisplayName();
}

QString MessageDialogWindow::ButtonCaption(int buttonBit)
{
    switch (buttonBit) {
    case Btn::Yes: return QStringLiteral("はい(&Y)");
    case Btn::No: return QStringLiteral("いいえ(&N)");
    case Btn::OK: return QStringLiteral("OK");
    case Btn::Cancel: return QStringLiteral("キャンセル(&C)");
    case Btn::Abort: return QStringLiteral("中止(&A)");
    case Btn::Retry: return QStringLiteral("再試行(&R)");
    case Btn::Ignore: return QStringLiteral("無視(&I)");
    case Btn::All: return QStringLiteral("すべて(&A)");
    case Btn::NoToAll: return QStringLiteral("全ていいえ");
    case Btn::YesToAll: return QStringLiteral("全てはい");
    case Btn::Help: return QStringLiteral("ヘルプ(&H)");
    // Unknown bits get an empty caption.
    default: return {};
    }
}

int MessageDialogWindow::ResultOfButton(int buttonBit)
{
    switch (buttonBit) {
    case Btn::Yes: return Mr::Yes;
    case Btn::No: return Mr::No;
    case Btn::OK: return Mr::OK;
    case Btn::Cancel: return Mr::Cancel;
    case Btn::Abort: return Mr::Abort;
    case Btn::Retry: return Mr::Retry;
    case Btn::Ignore: return Mr::Ignore;
    case Btn::All: return Mr::All;
    case Btn::NoToAll: return Mr::NoToAll;
    case Btn::YesToAll: return Mr::YesToAll;
    // Help, like any unknown bit, maps to Mr::None; Press handles Help before it gets here.
    default: return Mr::None;
    }
}

MessageDialogWindow::MessageDialogWindow(QWidget* parent, const QString& text, MsgType type, int buttons,
                               int defaultButton, int helpContext, Help* help)
    : QDialog(parent), m_helpContext(helpContext), m_help(help)
{
    setWindowTitle(CaptionForType(type));

    QStyle::StandardPixmap iconKind = QStyle::SP_CustomBase;
    switch (type) {
    case MsgType::Warning: iconKind = QStyle::SP_MessageBoxWarning; break;
    case MsgType::Error: iconKind = QStyle::SP_MessageBoxCritical; break;
    case MsgType::Information: iconKind = QStyle::SP_MessageBoxInformation; break;
    case MsgType::Confirmation: iconKind = QStyle::SP_MessageBoxQuestion; break;
    case MsgType::Custom: break;
    }

    QString shown = text;
    // "\r\n" must be replaced before a lone '\r', or each Windows line break would become two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    m_text = new QLabel(shown);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each line is measured on its own, since the label lays the lines out separately.
    int widest = 0;
    const QFontMetrics metrics(m_text->font());
    for (const QString& line : shown.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // For example, a single 700-pixel line makes the label wrap at 560 pixels, while short lines
    // keep their natural width.
    if (widest > kMaxTextWidth) {
        m_text->setWordWrap(true);
        m_text->setFixedWidth(kMaxTextWidth);
    }

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    // Custom leaves iconKind at SP_CustomBase, so no icon label is added.
    if (iconKind != QStyle::SP_CustomBase) {
        auto* icon = new QLabel;
        int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconKind, nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    top->addWidget(m_text, 1);

    // A dialog without buttons could not be left; it gets OK.
    if ((buttons & ~Btn::Help) == 0)
        buttons |= Btn::OK;

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int bit : kButtonOrder) {
        if (!(buttons & bit))
            continue;
        auto* b = new QPushButton(ButtonCaption(bit));
        // With autoDefault, whichever button has the focus takes Enter.
        b->setAutoDefault(true);
        b->setMinimumWidth(80);
        connect(b, &QPushButton::clicked, this, [this, bit] { Press(bit); });
        row->addWidget(b);
        m_buttons.append(b);
        // m_bits[i] is the bit of m_buttons[i]; button() and buttonBit() depend on the two lists
        // staying in step.
        m_bits.append(bit);
    }
    row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // The dialog is fixed to its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(row);

    // defaultButton is 1-based over the shown buttons. With Yes|No, 2 selects No; 0 or any value
    // past the end selects the first button.
    qsizetype index = defaultButton >= 1 && defaultButton <= m_buttons.size() ? defaultButton - 1 : 0;
    m_initial = m_buttons[index];
    m_initial->setDefault(true);
    m_initial->setFocus();

    // Cancel wins over No, and No over OK. With Yes|No|Cancel, Esc gives Cancel; with Yes|No it
    // gives No.
    if (buttons & Btn::Cancel)
        m_escapeResult = Mr::Cancel;
    else if (buttons & Btn::No)
        m_escapeResult = Mr::No;
    else if (buttons & Btn::OK)
        m_escapeResult = Mr::OK;
}

QPushButton* MessageDialogWindow::button(int buttonBit) const
{
    qsizetype i = m_bits.indexOf(buttonBit);
    // indexOf returns -1 for a bit that is not shown.
    return i < 0 ? nullptr : m_buttons[i];
}

int MessageDialogWindow::buttonBit(const QPushButton* b) const
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] == b)
            return m_bits[i];
    }
    // 0 for a button that is not in this dialog.
    return 0;
}

QString MessageDialogWindow::messageText() const
{
    return m_text->text();
}

void MessageDialogWindow::Press(int buttonBit)
{
    if (buttonBit == Btn::Help) {
        if (m_help)
            m_help->Open(m_helpContext);
        return;
    }
    // Ends exec() with the result mapped from the bit.
    done(ResultOfButton(buttonBit));
}

void MessageDialogWindow::reject()
{
    // Without a Cancel, No or OK button the dialog waits for an answer.
    if (m_escapeResult != Mr::None)
        done(m_escapeResult);
}

void MessageDialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sets the focus again after the base show handling, so the initial button holds it when the
    // dialog appears.
    m_initial->setFocus();
}

void MessageDialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (m_help)
            m_help->Open(m_helpContext);
        return;
    }
    // As in the message boxes users know, the underlined letter alone
    // presses its button.
    if (event->modifiers() == Qt::NoModifier && event->text().size() == 1) {
        // Upper-casing makes 'y' and 'Y' both match "(&Y)".
        QChar key = event->text()[0].toUpper();
        for (qsizetype i = 0; i < m_buttons.size(); ++i) {
            // Buttons are checked in the order shown, so the first one with a matching mnemonic
            // wins.
            if (!key.isNull() && Mnemonic(m_buttons[i]->text()) == key) {
                // animateClick shows the press and emits clicked, which goes through Press like a
                // mouse click.
                m_buttons[i]->animateClick();
                return;
            }
        }
    }
    // Other keys, including Esc (which calls reject), get the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

int ShowMessageDialog(QWidget* parent, const QString& text, MsgType type, int buttons,
                      int defaultButton, int helpContext, Help* help)
{
    // Without a parent, the dialog is centred on and modal to the active window, if there is one.
    if (!parent)
        parent = QApplication::activeWindow();
    // The QPointer becomes null if the parent deletes the dialog during exec().
    QPointer<MessageDialogWindow> dialog =
        new MessageDialogWindow(parent, text, type, buttons, defaultButton, helpContext, help);
    int result = dialog->exec();
    // The owner may have gone away while the dialog was up, taking it along.
    if (dialog)
        delete dialog.data();
    return result;
}

} // namespace orza
