/*
 * Builds a frameless, always-on-top alert window and reuses it for each message. ShowMessage
 * replaces the label's text, places the window 8 pixels in from the bottom right of the primary
 * screen's work area, shows it without taking focus and restarts the single-shot timer that hides
 * it. A click on a link hides the alert before passing the link on through linkActivated.
 */
#include "online/ui/NoticeAlert.h"

#include "platform/qt/ReadableColours.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace orza {

NoticeAlert::NoticeAlert(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // NoticeAlertOf finds the alert by this name, and the style sheet selects it by this name too.
    setObjectName(QStringLiteral("AdvAlertWindow1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kNoticeAlertWidth, kNoticeAlertHeight);
    setStyleSheet(QStringLiteral("#AdvAlertWindow1 { background: #fffbe6; border: 1px solid #c8a000; }"));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblAlert"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    // The window is light on any desktop: its text and links are fixed with it.
    SetFixedColours(*m_text, QColor(0xff, 0xfb, 0xe6));
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_text, &QLabel::linkActivated, this, [this](const QString& link) {
        hide();
        emit linkActivated(link);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kNoticeAlertShownMs);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeAlert::ShowMessage(const QString& html)
{
    m_text->setText(html);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With a work area whose right edge is 1919 and a width of 300, x is 1611. Without a
        // primary screen the window keeps its last position.
        move(area.right() - width() - 8, area.bottom() - height() - 8);
    }
    show();
    raise();
    // start() restarts a running timer, so a new message gets the full showing time.
    m_hideTimer->start();
}

QString NoticeAlert::Message() const
{
    return m_text->text();
}

} // namespace orza
