/*
 * Builds and drives a frameless progress window holding a caption label, a bar from 0 to 100 and a
 * status line. SetCount stores a count and, once a maximum is set, turns it into a fraction of
 * that maximum for ShowFraction. ShowFraction repaints only when the bar value or status text
 * changes, then processes pending events so the window stays responsive between steps.
 */
#include "ledger/ui/FrmProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orza {

TfrmProgress::TfrmProgress()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    auto* layout = new QVBoxLayout(this);
    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("pnlCaption"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(m_panel);
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    resize(360, 110);
    // Centres the window on the primary screen's free area; with no primary screen it stays where
    // Qt placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmProgress::SetText(const QString& text)
{
    setWindowTitle(text);
    m_panel->setText(text);
}

void TfrmProgress::SetCount(int count)
{
    m_count = count;
    if (m_max != 0)
        ShowFraction(static_cast<double>(m_count) / m_max);
}

void TfrmProgress::ShowFraction(double fraction)
{
    const double percent = fraction * 100;
    // A fraction of 0.456 gives 45.6: the bar shows 46 and the status reads "46%". A fraction
    // outside 0 to 1 is clamped for the bar only, so the status text still shows the unclamped
    // percentage.
    const int value = std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
    const QString status =
        QString::asprintf("%.0f%%", percent) + QStringLiteral("完了。少々おまちください。");
    // Most steps of a long book move less than a percent: painting at once
    // is only worth it when something shown changed.
    if (value != m_bar->value() || status != m_status->text()) {
        m_bar->setValue(value);
        m_status->setText(status);
        m_bar->repaint();
        m_status->repaint();
    }
    QApplication::processEvents();
}

} // namespace orza
