#include "ledger/ui/BalloonHint.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/BalloonHints.h"
#include "platform/Help.h"
#include "platform/qt/ReadableColours.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace orza {

namespace {

constexpr int kTailLength = 18;
constexpr int kTailWidth = 16;
constexpr int kTailInset = 24; // from the balloon's corner to the tail
constexpr qreal kCornerRadius = 8.0;
constexpr int kDragHintDelayMs = 100;
constexpr int kDragHintShowMs = 60000;

QString PanelHtml(const std::string& panelText)
{
    QString html = QString::fromStdString(panelText);
    html.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    return html;
}

} // namespace

TFrmBalloon::TFrmBalloon(TORZA_Book& book, QWidget* owner, std::string id, Help* help)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_book(book),
      m_id(std::move(id)),
      m_help(help)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // A hint appears while the user types or opens a window: the keyboard
    // stays where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FrmBalloon"));

    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("AdvPanel1"));
    m_panel->setTextFormat(Qt::RichText);
    m_panel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_panel->setOpenExternalLinks(false);
    // The balloon never takes the keyboard: its links are for the mouse.
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->setAutoFillBackground(true);
    // The balloon is yellow on any desktop: its text and links are fixed
    // with it, never the palette's (light on a dark desktop).
    SetFixedColours(*m_panel, PanelColor(), Qt::black);
    m_panel->setMouseTracking(true);
    m_panel->installEventFilter(this);
    connect(m_panel, &QLabel::linkActivated, this, &TFrmBalloon::OnPanelLink);

    m_closeLink = new QLabel(QStringLiteral("<a href=\"close\">閉じる</a>"), this);
    m_closeLink->setObjectName(QStringLiteral("HTMLabel1"));
    m_closeLink->setTextFormat(Qt::RichText);
    m_closeLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_closeLink->setOpenExternalLinks(false);
    m_closeLink->setFocusPolicy(Qt::NoFocus);
    m_closeLink->setAutoFillBackground(true);
    m_closeLink->setPalette(m_panel->palette());
    connect(m_closeLink, &QLabel::linkActivated, this, [this] { close(); });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(m_closeLink);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_panel);
    SetBalloonPosition(m_position);

    m_dragHintTimer.setSingleShot(true);
    m_dragHintTimer.setInterval(kDragHintDelayMs);
    connect(&m_dragHintTimer, &QTimer::timeout, this, &TFrmBalloon::ShowDragHint);
}

TFrmBalloon::~TFrmBalloon()
{
    // Only the address of the book is used: the book may be gone already
    // when the owner window releases its balloons late.
    UnregisterShownHint(m_book, m_id, this);
}

void TFrmBalloon::SetPanelText(const std::string& panelText)
{
    m_panel->setText(PanelHtml(panelText));
    adjustSize();
}

QMargins TFrmBalloon::TailMargins() const
{
    switch (m_position) {
    case BalloonPlacement::TopLeft:
    case BalloonPlacement::TopRight:
        return {0, kTailLength, 0, 0};
    case BalloonPlacement::BottomLeft:
    case BalloonPlacement::BottomRight:
        return {0, 0, 0, kTailLength};
    case BalloonPlacement::Left:
        return {kTailLength, 0, 0, 0};
    case BalloonPlacement::Right:
        return {0, 0, kTailLength, 0};
    }
    return {};
}

void TFrmBalloon::SetBalloonPosition(BalloonPlacement position)
{
    m_position = position;
    const int pad = static_cast<int>(kCornerRadius) / 2 + 2;
    layout()->setContentsMargins(QMargins(pad, pad, pad, pad) + TailMargins());
    adjustSize();
    update();
}

QPainterPath TFrmBalloon::Outline() const
{
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(TailMargins())).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);

    QPolygonF tail;
    const qreal half = kTailWidth / 2.0;
    switch (m_position) {
    case BalloonPlacement::TopLeft: {
        const qreal x = body.left() + kTailInset;
        tail << QPointF(x - half, body.top() + 1) << QPointF(x - half, 0.5) << QPointF(x + half, body.top() + 1);
        break;
    }
    case BalloonPlacement::TopRight: {
        const qreal x = body.right() - kTailInset;
        tail << QPointF(x - half, body.top() + 1) << QPointF(x + half, 0.5) << QPointF(x + half, body.top() + 1);
        break;
    }
    case BalloonPlacement::BottomLeft: {
        const qreal x = body.left() + kTailInset;
        tail << QPointF(x - half, body.bottom() - 1) << QPointF(x - half, height() - 0.5)
             << QPointF(x + half, body.bottom() - 1);
        break;
    }
    case BalloonPlacement::BottomRight: {
        const qreal x = body.right() - kTailInset;
        tail << QPointF(x - half, body.bottom() - 1) << QPointF(x + half, height() - 0.5)
             << QPointF(x + half, body.bottom() - 1);
        break;
    }
    case BalloonPlacement::Left: {
        const qreal y = body.top() + kTailInset;
        tail << QPointF(body.left() + 1, y - half) << QPointF(0.5, y - half) << QPointF(body.left() + 1, y + half);
        break;
    }
    case BalloonPlacement::Right: {
        const qreal y = body.top() + kTailInset;
        tail << QPointF(body.right() - 1, y - half) << QPointF(width() - 0.5, y - half)
             << QPointF(body.right() - 1, y + half);
        break;
    }
    }
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    tailPath.closeSubpath();
    return path.united(tailPath);
}

void TFrmBalloon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clicks beside the outline go to what lies below. The mask is the
    // outline drawn with its pen, so it keeps the tip of the tail and the
    // edge pixels that rounding the outline to whole pixels would lose.
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1, 1.0));
    painter.setBrush(Qt::color1);
    painter.drawPath(Outline());
    painter.end();
    setMask(shape);
}

void TFrmBalloon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Every pixel the mask lets through is painted opaque before the smooth
    // outline goes on top. The window has an alpha channel for desktops that
    // blend it, but without a compositing manager (plain X servers, Xvfb)
    // the alpha is dropped and a transparent or half-transparent pixel shows
    // its premultiplied colour: black corners and a dark fringe.
    for (const QRect& part : mask())
        painter.fillRect(part, PanelColor());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    painter.setBrush(PanelColor());
    painter.drawPath(Outline());
}

void TFrmBalloon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_returnActivation = true;
}

void TFrmBalloon::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow()) {
        // Activated by being shown rather than by a click: the keyboard
        // goes back to the window the user was typing in.
        const bool shownActive = m_returnActivation && QGuiApplication::mouseButtons() == Qt::NoButton;
        m_returnActivation = false;
        if (shownActive && parentWidget()) {
            m_handingBack = true;
            parentWidget()->activateWindow();
        }
        return;
    }
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
        if (std::exchange(m_handingBack, false))
            return;
        // The first time another window takes the focus (usually the one that
        // asked for the balloon) it would hide the balloon at once.
        if (m_deactivations++ == 0)
            raise();
    }
}

void TFrmBalloon::OnPanelLink(const QString& target)
{
    const BalloonLink link = ClassifyBalloonLink(target.toStdString());
    if (link.action == BalloonLink::Action::OpenHelp) {
        if (m_help)
            m_help->Open(link.helpContext);
        return;
    }
    DisableHint(m_book, m_id);
    close();
}

void TFrmBalloon::ShowDragHint()
{
    QToolTip::showText(QCursor::pos(), QString::fromUtf8(kBalloonDragHint), m_panel, QRect(),
                       kDragHintShowMs);
}

bool TFrmBalloon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_panel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_dragHintTimer.start();
        break;
    case QEvent::Leave:
        m_dragHintTimer.stop();
        QToolTip::hideText();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_pressOffset = mouse->globalPosition().toPoint() - pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint global = mouse->globalPosition().toPoint();
        if (!m_dragging) {
            // A press that does not move stays a click on a link.
            if ((global - pos() - m_pressOffset).manhattanLength() < QApplication::startDragDistance())
                break;
            m_dragging = true;
            if (windowHandle() && windowHandle()->startSystemMove()) {
                m_pressed = false;
                return true;
            }
        }
        move(global - m_pressOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

TFrmBalloon* ShowBalloonHint(TORZA_Book& book, QWidget* owner, std::string_view text,
                             int helpContext, std::string_view id, BalloonPlacement position,
                             int top, int left, Help* help)
{
    if (!MayShowHint(book, id))
        return nullptr;
    auto* balloon = new TFrmBalloon(book, owner, std::string(id), help);
    balloon->SetPanelText(BalloonPanelText(text, helpContext, id));
    balloon->move(left, top);
    RegisterShownHint(book, id, balloon);
    balloon->SetBalloonPosition(position);
    balloon->show();
    return balloon;
}

} // namespace orza
