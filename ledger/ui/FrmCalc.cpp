/*
 * Implements the floating calculator window over a CalculatorEngine. The engine keeps the number,
 * the memory and the display state. The window only turns clicks and typed keys into CalcKey
 * presses and redraws afterwards. An event filter on the window and on every child sends all key
 * presses to HandleKey and lets the display panel drag the window. Refresh follows every engine
 * change so the display, both marks and Enter's target match the engine.
 */
#include "ledger/ui/FrmCalc.h"

#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orza {

namespace {

// The help topic that F1 opens, when a Help was given.
constexpr int kHelpContext = 62;
constexpr const char* kTooLarge = "金額が大きすぎます。";

// The window's size at the font it was drawn for; larger fonts scale it.
constexpr int kBaseWidth = 179;
constexpr int kBaseHeight = 230;
constexpr double kBaseFontHeight = 12.0;

// Button places on a grid of 12 columns: four keys to a row, three tax keys,
// two rounding keys.
struct Place {
    CalcKey key;
    int row, column, span;
};

// Row 0 is left free for the display panel, which the constructor spans across all 12 columns.
constexpr Place kPlaces[] = {
    {CalcKey::MemClear, 1, 0, 3},    {CalcKey::MemRecall, 1, 3, 3},
    {CalcKey::MemPlus, 1, 6, 3},     {CalcKey::MemMinus, 1, 9, 3},
    {CalcKey::Round, 2, 0, 6},       {CalcKey::Cut, 2, 6, 6},
    {CalcKey::AddTax, 3, 0, 4},      {CalcKey::ExcludeTax, 3, 4, 4},
    {CalcKey::GetTax, 3, 8, 4},      {CalcKey::Clear, 4, 0, 3},
    {CalcKey::ClearEntry, 4, 3, 3},  {CalcKey::Back, 4, 6, 3},
    {CalcKey::Div, 4, 9, 3},         {CalcKey::Digit7, 5, 0, 3},
    {CalcKey::Digit8, 5, 3, 3},      {CalcKey::Digit9, 5, 6, 3},
    {CalcKey::Mult, 5, 9, 3},        {CalcKey::Digit4, 6, 0, 3},
    {CalcKey::Digit5, 6, 3, 3},      {CalcKey::Digit6, 6, 6, 3},
    {CalcKey::Minus, 6, 9, 3},       {CalcKey::Digit1, 7, 0, 3},
    {CalcKey::Digit2, 7, 3, 3},      {CalcKey::Digit3, 7, 6, 3},
    {CalcKey::Plus, 7, 9, 3},        {CalcKey::Digit0, 8, 0, 3},
    {CalcKey::Sign, 8, 3, 3},        {CalcKey::Point, 8, 6, 3},
    {CalcKey::Equal, 8, 9, 3},       {CalcKey::Ok, 9, 0, 12},
};

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Hidden marks keep their place, so the display does not jump.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

TfrmCalc::TfrmCalc(QWidget* parent, Prompts* prompts, Help* help)
    : QDialog(parent), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("frmCalc"));
    setWindowTitle(QStringLiteral("[ESC]キーでキャンセル"));
    // 208 of 255 leaves the window about 82% opaque.
    setWindowOpacity(208.0 / 255.0);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("pnlDisp"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_operatorMark = MakeLabel(m_panel, "stC");
    m_memoryMark = MakeLabel(m_panel, "stM");
    m_memoryMark->setText(QStringLiteral("M"));
    m_display = MakeLabel(m_panel, "stDisp");
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_display->font();
    bold.setBold(true);
    m_display->setFont(bold);
    // Navy on a light window, a lighter blue on a dark one.
    SetTextColour(*m_display, QColor(0, 0, 128));
    auto* panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(m_memoryMark);
    panelLayout->addWidget(m_operatorMark);
    panelLayout->addWidget(m_display, 1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    grid->addWidget(m_panel, 0, 0, 1, 12);
    BuildButtons();
    // BuildButtons has to run first: Button() reads m_buttons, which holds nulls until then.
    for (const Place& place : kPlaces)
        grid->addWidget(Button(place.key), place.row, place.column, 1, place.span);

    // Every key goes through the window, whichever child holds the focus.
    installEventFilter(this);
    // The filter goes on the children only after the buttons exist. A widget added later would not
    // be filtered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Example: at a font height of 18 the scale is 1.5, giving 269 × 345. Fonts under 12 keep the
    // base size because the scale is at least 1, and the grid's minimum size wins when it is
    // larger.
    const double scale = std::max(1.0, fontMetrics().height() / kBaseFontHeight);
    const QSize least = grid->minimumSize();
    setFixedSize(std::max(static_cast<int>(std::lround(kBaseWidth * scale)), least.width()),
                 std::max(static_cast<int>(std::lround(kBaseHeight * scale)), least.height()));

    m_calc.SetValue(0);
    Refresh();
}

void TfrmCalc::BuildButtons()
{
    // Each button is stored at its key's index, which Button() reads back.
    for (const CalcButton& info : CalcButtons()) {
        auto* button = new QPushButton(QString::fromUtf8(info.caption), this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromUtf8(info.hint));
        button->setAutoDefault(false);
        // Only the two buttons that Enter can press ever hold the focus,
        // and Tab reaches none.
        const bool enterTarget = info.key == CalcKey::Equal || info.key == CalcKey::Ok;
        button->setFocusPolicy(enterTarget ? Qt::ClickFocus : Qt::NoFocus);
        // The style's roomy button size would make the window twice as wide
        // as a calculator should be; the caption and a little air suffice.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        const QFontMetrics metrics = button->fontMetrics();
        // Example: a caption 20 px wide at font height 14 gets a minimum of 26 × 18.
        button->setMinimumSize(metrics.horizontalAdvance(button->text()) + 6,
                               metrics.height() + 4);
        const CalcKey key = info.key;
        connect(button, &QPushButton::clicked, this, [this, key] { Press(key); });
        m_buttons[static_cast<int>(key)] = button;
    }
    Button(CalcKey::Ok)->setDefault(true);
}

QPushButton* TfrmCalc::Button(CalcKey key) const
{
    return m_buttons[static_cast<int>(key)];
}

void TfrmCalc::SetValue(double value)
{
    m_calc.SetValue(value);
    Refresh();
}

void TfrmCalc::SetTaxRate(double fraction)
{
    m_calc.SetTaxRate(fraction);
}

void TfrmCalc::Press(CalcKey key)
{
    // Ok never reaches the engine. It only decides whether the dialog may close.
    if (key == CalcKey::Ok) {
        TakeResult();
        return;
    }
    m_calc.Press(key);
    Refresh();
}

void TfrmCalc::TakeResult()
{
    // In the engine's error state Ok does nothing and shows no message.
    if (m_calc.InError())
        return;
    // A value too large for an Amount is reported when prompts exist, and the dialog stays open.
    if (!m_calc.AmountResult()) {
        if (m_prompts)
            m_prompts->MessageDialog(kTooLarge, MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    accept();
}

void TfrmCalc::Refresh()
{
    m_display->setText(QString::fromStdString(m_calc.DisplayText()));
    m_memoryMark->setVisible(m_calc.MemoryVisible());
    m_operatorMark->setText(QString::fromStdString(m_calc.OperatorMark()));
    m_operatorMark->setVisible(m_calc.OperatorMarkVisible());
    // Focus goes to whichever of "決定" and "＝" the engine chose, and HandleKey reads that focus to
    // decide what Enter presses.
    Button(m_calc.Focus() == CalcFocus::Ok ? CalcKey::Ok : CalcKey::Equal)->setFocus();
}

void TfrmCalc::HandleKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The focused button, which the last key chose unless a click moved it.
        const QWidget* focused = focusWidget();
        // When neither button holds the focus, Enter follows the engine's choice.
        if (focused != Button(CalcKey::Ok) && focused != Button(CalcKey::Equal))
            focused = Button(m_calc.Focus() == CalcFocus::Ok ? CalcKey::Ok : CalcKey::Equal);
        Press(focused == Button(CalcKey::Ok) ? CalcKey::Ok : CalcKey::Equal);
        return;
    }
    case Qt::Key_Backspace:
        Press(CalcKey::Back);
        return;
    case Qt::Key_F1:
        if (m_help)
            m_help->Open(kHelpContext);
        return;
    default:
        break;
    }
    // Ctrl, Alt or Meta combinations press no calculator key.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    const QString text = event.text();
    if (text.size() == 1) {
        // CalcKeyOfChar decides which single characters count as keys; any other character is
        // ignored.
        if (const auto key = CalcKeyOfChar(text.front().unicode()))
            Press(*key);
    }
}

bool TfrmCalc::HandleDrag(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        // The offset from the frame's corner to the press point is kept so the window follows the
        // pointer without jumping. A press at (510, 320) on a frame at (500, 300) keeps (10, 20);
        // the pointer at (610, 420) then moves the frame to (600, 400).
        m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The window moves only while a drag began on a drag surface and the left button is still
        // held.
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        move(mouse->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

bool TfrmCalc::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses are handled here once, whichever child receives them first. Buttons therefore
    // never react to Space themselves.
    if (event->type() == QEvent::KeyPress) {
        HandleKey(*static_cast<QKeyEvent*>(event));
        return true; // every other key is swallowed
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys are the calculator's, not the shortcuts of the windows behind.
        event->accept();
        return true;
    }
    // Only the display panel and its labels drag the window; presses on buttons fall through, so
    // the buttons are still clicked.
    const bool dragSurface = watched == m_panel || watched == m_display
                             || watched == m_memoryMark || watched == m_operatorMark;
    if (dragSurface && HandleDrag(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmCalc::keyPressEvent(QKeyEvent* event)
{
    HandleKey(*event);
}

void TfrmCalc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the screen of the parent's top-level window, or on its own screen
    // when it has no parent. When no screen is found, the position stays unchanged.
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* where = anchor ? anchor->screen() : screen())
        move(where->availableGeometry().center() - rect().center());
    // Refreshing again once the window is visible gives the Enter target the focus in the shown
    // window.
    Refresh();
}

} // namespace orza
