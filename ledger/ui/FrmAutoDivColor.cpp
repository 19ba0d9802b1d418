/*
 * Builds the dialog that asks how strong the new random colours for every classification should
 * be. The constructor lays out two explanatory labels, a slider between "うすい" and "濃い", and
 * OK/Cancel. After the caller runs it, Strength() reads the slider's position back.
 */
#include "ledger/ui/FrmAutoDivColor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace orza {

TfrmAutoDivColor::TfrmAutoDivColor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoDivColor"));
    setWindowTitle(QStringLiteral("費目の自動配色"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("全ての費目の色をランダムに変更します。"), this));
    layout->addWidget(new QLabel(QStringLiteral("全体的な色の濃さを指定してください"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("うすい"), this));
    m_strength = new QSlider(Qt::Horizontal, this);
    m_strength->setObjectName(QStringLiteral("tbStrength"));
    // The slider runs from 2 to 16 and starts at 12. A tick interval and page step of 1 make each
    // tick, click on the groove or PageUp/PageDown move it by exactly one step.
    m_strength->setRange(kMinStrength, kMaxStrength);
    m_strength->setValue(kInitialStrength);
    m_strength->setTickPosition(QSlider::TicksBelow);
    m_strength->setTickInterval(1);
    m_strength->setPageStep(1);
    row->addWidget(m_strength, 1);
    row->addWidget(new QLabel(QStringLiteral("濃い"), this));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns the slider's current position, which always lies between kMinStrength and kMaxStrength;
// it still gives a value after Cancel.
int TfrmAutoDivColor::Strength() const
{
    return m_strength->value();
}

} // namespace orza
