/*
 * Builds the revolving settings dialog from a copy of the given terms. Seven amount fields are
 * created from a table of names and member pointers, then placed in the plan grid by looking them
 * up again by object name. Radio buttons and combo boxes are preset from the terms, and the
 * monthly rate label follows the yearly rate spin box. On OK, Accept reads every amount field,
 * stops at the first that fails, and only then writes all settings back into the stored terms and
 * closes.
 */
#include "credit/ui/FrmRevoParam.h"

#include "credit/ui/AmountField.h"
#include "platform/qt/DialogButtons.h"
#include "platform/qt/WindowFit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orza {

namespace {

// Pairs an amount field's object name with the TORZA_RevoInfo member it edits, so construction and
// Accept walk the same list.
struct AmountSlot {
    const char* name;
    Amount TORZA_RevoInfo::*field;
};

// Accept reads the fields in this order and stops at the first bad one, so an error in an earlier
// field is met before a later one.
constexpr AmountSlot kAmountSlots[] = {
    {"seAmFix", &TORZA_RevoInfo::payfix}, {"seThUpto1", &TORZA_RevoInfo::th1}, {"seAmUpto1", &TORZA_RevoInfo::pa1},
    {"seThUpto2", &TORZA_RevoInfo::th2},  {"seAmUpto2", &TORZA_RevoInfo::pa2}, {"seThStep", &TORZA_RevoInfo::ths},
    {"seAmStep", &TORZA_RevoInfo::pas},
};

} // namespace

TFrmRevoParam::TFrmRevoParam(QWidget* parent, const TORZA_RevoInfo& terms, const QString& mark, Prompts* prompts)
    : QDialog(parent), m_terms(terms), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FrmRevoParam"));
    setWindowTitle(QStringLiteral("リボ設定"));

    // Creates an unplaced line edit owned by the dialog. It is found again later only by its
    // object name through AmountField, so each name must be unique among the dialog's QLineEdit
    // children.
    auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight);
        // Amounts are typed as digits.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        return edit;
    };
    // The fields must exist before the plan grid below looks them up by name; AmountField would
    // otherwise return null.
    for (const AmountSlot& slot : kAmountSlots)
        field(slot.name)->setText(AmountFieldText(m_terms.*slot.field));

    auto* plan = new QGroupBox(QStringLiteral("リボ支払いプラン"), this);
    m_rbFix = new QRadioButton(QStringLiteral("定額"), plan);
    m_rbFix->setObjectName(QStringLiteral("rbFix"));
    m_rbSlide = new QRadioButton(QStringLiteral("残高スライド"), plan);
    m_rbSlide->setObjectName(QStringLiteral("rbSlide"));
    (m_terms.slide ? m_rbSlide : m_rbFix)->setChecked(true);
    auto* planGrid = new QGridLayout(plan);
    planGrid->addWidget(m_rbFix, 0, 0);
    planGrid->addWidget(AmountField("seAmFix"), 0, 1);
    planGrid->addWidget(new QLabel(mark + QStringLiteral("/月"), plan), 0, 2);
    planGrid->addWidget(m_rbSlide, 1, 0);
    // Each row pairs a threshold with the monthly payment for it; the first two rows read "まで" and
    // the third "ごとに", whose payment label adds "以降". Rows start at grid row 2, below the slide
    // button on row 1.
    const char* rows[3][2] = {{"seThUpto1", "seAmUpto1"}, {"seThUpto2", "seAmUpto2"}, {"seThStep", "seAmStep"}};
    for (int i = 0; i < 3; ++i) {
        planGrid->addWidget(AmountField(rows[i][0]), 2 + i, 1);
        planGrid->addWidget(new QLabel(mark + (i < 2 ? QStringLiteral("まで") : QStringLiteral("ごとに")), plan), 2 + i,
                            2);
        planGrid->addWidget(AmountField(rows[i][1]), 2 + i, 3);
        planGrid->addWidget(new QLabel(mark + QStringLiteral("/月") + (i == 2 ? QStringLiteral("以降") : QString()),
                                       plan),
                            2 + i, 4);
    }

    auto* method = new QGroupBox(QStringLiteral("リボ方式"), this);
    m_rbGankinTeigaku = new QRadioButton(QStringLiteral("元金定額リボルビング方式"), method);
    m_rbGankinTeigaku->setObjectName(QStringLiteral("rbGankinTeigaku"));
    m_rbGanriTeigaku = new QRadioButton(QStringLiteral("元利定額リボルビング方式"), method);
    m_rbGanriTeigaku->setObjectName(QStringLiteral("rbGanriTeigaku"));
    (m_terms.RvT == 1 ? m_rbGanriTeigaku : m_rbGankinTeigaku)->setChecked(true);
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(m_rbGankinTeigaku);
    methodLayout->addWidget(new QLabel(QStringLiteral("上記の毎月の支払い金額にリボ手数料が加算されて請求される方式"), method));
    methodLayout->addWidget(m_rbGanriTeigaku);
    methodLayout->addWidget(new QLabel(QStringLiteral("上記の毎月の支払い金額の中にリボ手数料が含まれる方式"), method));

    auto* fees = new QGroupBox(QStringLiteral("手数料の設定"), this);
    m_cmbNoHandlingFeeTerm = new QComboBox(fees);
    m_cmbNoHandlingFeeTerm->setObjectName(QStringLiteral("cmbNoHandlingFeeTerm"));
    m_cmbNoHandlingFeeTerm->addItems({QStringLiteral("なし（利用日から手数料が発生）"),
                                      QStringLiteral("初回引き落とし日まで手数料無料"),
                                      QStringLiteral("初回締め日まで手数料無料")});
    // An RvN outside 0..2 shows the second choice, so accepting the dialog stores 1 in its place.
    m_cmbNoHandlingFeeTerm->setCurrentIndex(m_terms.RvN >= 0 && m_terms.RvN <= 2 ? m_terms.RvN : 1);
    m_cmbDailyMonthly = new QComboBox(fees);
    m_cmbDailyMonthly->setObjectName(QStringLiteral("cmbDailyMonthly"));
    m_cmbDailyMonthly->addItems({QStringLiteral("日利方式（対象期間中の各日のリボ元金に日利を掛けて積算）"),
                                 QStringLiteral("月利方式（対象期間の最終リボ元金に月利を掛けて算出）")});
    // RvH 0 is the daily method; any other value shows, and is saved as, the monthly method (1).
    m_cmbDailyMonthly->setCurrentIndex(m_terms.RvH == 0 ? 0 : 1);
    KeepChoicesWhole(*m_cmbDailyMonthly);
    m_seYearlyRate = new QDoubleSpinBox(fees);
    m_seYearlyRate->setObjectName(QStringLiteral("seYearlyRate"));
    // The spin box holds the yearly rate to 0..100 with two decimals and clamps the stored rate
    // into that range when it is set.
    m_seYearlyRate->setRange(0, 100);
    m_seYearlyRate->setDecimals(2);
    m_seYearlyRate->setValue(m_terms.rate);
    m_lblMonthlyRate = new QLabel(fees);
    m_lblMonthlyRate->setObjectName(QStringLiteral("lblMonthlyRate"));
    auto* feeGrid = new QGridLayout(fees);
    feeGrid->addWidget(new QLabel(QStringLiteral("手数料無料期間："), fees), 0, 0);
    feeGrid->addWidget(m_cmbNoHandlingFeeTerm, 0, 1, 1, 3);
    feeGrid->addWidget(new QLabel(QStringLiteral("２回目請求以降の手数料計算："), fees), 1, 0);
    feeGrid->addWidget(m_cmbDailyMonthly, 1, 1, 1, 3);
    feeGrid->addWidget(new QLabel(QStringLiteral("手数料：　残高の"), fees), 2, 0);
    feeGrid->addWidget(m_seYearlyRate, 2, 1);
    feeGrid->addWidget(new QLabel(QStringLiteral("％（実質年率）　月利："), fees), 2, 2);
    feeGrid->addWidget(m_lblMonthlyRate, 2, 3);

    auto* period = new QHBoxLayout;
    m_rbEntire = new QRadioButton(QStringLiteral("全期間"), this);
    m_rbEntire->setObjectName(QStringLiteral("rbEntire"));
    // The period choice always starts at the entire period; the date editor keeps QDateEdit's
    // default date.
    m_rbEntire->setChecked(true);
    m_rbApplyFrom = new QRadioButton(this);
    m_rbApplyFrom->setObjectName(QStringLiteral("rbApplyFrom"));
    m_dtpApplyFrom = new QDateEdit(this);
    m_dtpApplyFrom->setObjectName(QStringLiteral("dtpApplyFrom"));
    m_dtpApplyFrom->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    period->addWidget(new QLabel(QStringLiteral("適用期間："), this));
    period->addWidget(m_rbEntire);
    period->addWidget(m_rbApplyFrom);
    period->addWidget(m_dtpApplyFrom);
    period->addWidget(new QLabel(QStringLiteral("以降のデータ"), this));

    DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("OK"));
    m_ok = buttons.ok;
    // Detaches the shared row's OK button from every slot of this dialog, so only Accept handles
    // the click and can keep the dialog open.
    disconnect(m_ok, nullptr, this, nullptr);
    connect(m_ok, &QPushButton::clicked, this, &TFrmRevoParam::Accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plan);
    layout->addWidget(method);
    layout->addWidget(fees);
    layout->addLayout(period);
    layout->addLayout(buttons.row);

    // Called once directly so the label shows the monthly rate for the initial value before any
    // change.
    connect(m_seYearlyRate, &QDoubleSpinBox::valueChanged, this, &TFrmRevoParam::UpdateMonthlyRate);
    UpdateMonthlyRate();
}

QLineEdit* TFrmRevoParam::AmountField(const char* name) const
{
    // Searches all descendants for that exact object name; null for a name not in the table.
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

void TFrmRevoParam::UpdateMonthlyRate()
{
    // The monthly rate is the yearly rate divided by 12, shown with two decimals: 15.00 gives
    // "1.25％".
    m_lblMonthlyRate->setText(QString::asprintf("%.2f", m_seYearlyRate->value() / 12.0) + QStringLiteral("％"));
}

void TFrmRevoParam::Accept()
{
    // Works on a copy, so a failed amount leaves m_terms unchanged.
    TORZA_RevoInfo terms = m_terms;
    for (const AmountSlot& slot : kAmountSlots) {
        const std::optional<Amount> amount = ReadAmountField(AmountField(slot.name), m_prompts);
        // A field that does not read as an amount keeps the dialog open, and the later fields are
        // not read.
        if (!amount)
            return;
        terms.*slot.field = *amount;
    }
    terms.slide = m_rbSlide->isChecked();
    terms.RvT = m_rbGanriTeigaku->isChecked() ? 1 : 0;
    terms.RvN = m_cmbNoHandlingFeeTerm->currentIndex();
    terms.RvH = m_cmbDailyMonthly->currentIndex() == 0 ? 0 : 1;
    terms.rate = m_seYearlyRate->value();
    // Written back only after every field has been read; accept() then closes with the Accepted
    // result, after which Terms() holds the edits.
    m_terms = terms;
    accept();
}

} // namespace orza
