/*
 * Lets the user pick how one card purchase is paid: in one sum, by revolving, or in instalments
 * with a schedule that can be recomputed and then edited cell by cell. The constructor takes the
 * principal m_amount from the purchase, seeds every control and, for a purchase already in
 * instalments, loads the book's plan lines into m_plan and the grid. Any change of method, fee
 * option, count, rate or fee goes through Invalidate, which clears m_valid; for instalments OK
 * stays disabled until Recalc or a cell edit yields a plan whose principals add up to m_amount.
 * FillGrid and Totals rewrite cells with m_filling set so CellEdited ignores those writes, and
 * ChangeCardMethod runs the dialog and passes its result to ChangePaymentMethod.
 */
#include "credit/ui/FrmCreditMethod.h"

#include "base/DayCount.h"
#include "core/OrzaAccount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaItem.h"
#include "core/OrzaMoney.h"
#include "credit/CardDates.h"
#include "credit/CardMoney.h"
#include "credit/ui/AmountField.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>

namespace orza {

namespace {

constexpr int kHelpLedger = 38;
enum Column { ColNumber, ColDate, ColPrincipal, ColFee, ColPayment, ColRemaining, ColumnCount };

QString Number(Amount amount)
{
    // Thousands separators and no decimals.
    return QString::fromStdString(CardMoneyText(amount, nullptr));
}

// Answers nullopt for a missing item or text that does not parse; separators are stripped first so
// the text Number wrote into a cell can be read back.
std::optional<Amount> CellAmount(const QTableWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    return ParseAmount(StripThousandsSeparators(item->text().trimmed().toStdString()));
}

} // namespace

TFrmCreditMethod::TFrmCreditMethod(QWidget* parent, TORZA_Book& book, const TORZA_Item& purchase, Prompts* prompts,
                                   Help* help)
    : QDialog(parent),
      m_book(book),
      m_purchase(purchase),
      m_card(purchase.Card()),
      m_prompts(prompts),
      m_help(help)
{
    setObjectName(QStringLiteral("FrmCreditMethod"));
    setWindowTitle(QStringLiteral("支払い方式の選択"));
    const bool instalments = purchase.InstallmentCount() > 0;
    // Saturating arithmetic clamps instead of overflowing. For an instalment purchase the fee is
    // taken off as well, so m_amount is the principal that Totals requires the schedule's
    // principals to add up to.
    m_amount = SaturatingSub(purchase.ExpenseAmount(), purchase.IncomeAmount());
    if (instalments)
        m_amount = SaturatingSub(m_amount, purchase.HandlingFee());
    // Shifts every payment date FillGrid shows; StartLink moves it and ChangeCardMethod passes it
    // on.
    m_startShift = purchase.ShiftMonths();

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("pnlCaption"));
    m_caption->setText(QString::fromStdString(JapaneseDate(purchase.Date(), true, true) + " " + purchase.Shop() + "-"
                                              + purchase.Content() + " "
                                              + CardMoneyTextWithMark(m_amount, purchase.Currency())));

    m_rbOneTime = new QRadioButton(QStringLiteral("一括払い"), this);
    m_rbOneTime->setObjectName(QStringLiteral("rbOneTime"));
    m_rbInstallment = new QRadioButton(QStringLiteral("分割払い"), this);
    m_rbInstallment->setObjectName(QStringLiteral("rbInstallment"));
    m_rbRivo = new QRadioButton(QStringLiteral("リボ払い"), this);
    m_rbRivo->setObjectName(QStringLiteral("rbRivo"));
    auto* methods = new QButtonGroup(this);
    for (QRadioButton* b : {m_rbOneTime, m_rbInstallment, m_rbRivo})
        methods->addButton(b);
    m_sedNum = new QSpinBox(this);
    m_sedNum->setObjectName(QStringLiteral("sedNum"));
    // Two is the lowest count; a purchase not yet in instalments starts at three.
    m_sedNum->setRange(2, 1000);
    m_sedNum->setValue(instalments ? purchase.InstallmentCount() : 3);
    auto* countLabel = new QLabel(QStringLiteral("回払い"), this);

    // Without a card the rate shown and used is 0.
    const double cardRate = m_card ? m_card->InstallmentFeeRate() : 0;
    m_rbHandlingFeeAutoCalc = new QRadioButton(QString::asprintf("%.2f", cardRate) + QStringLiteral("％（カード情報の実質年率を使用）"), this);
    m_rbHandlingFeeAutoCalc->setObjectName(QStringLiteral("rbHandlingFeeAutoCalc"));
    m_rbHandlingFeeSetFactor = new QRadioButton(QStringLiteral("実質年率％を直接指定："), this);
    m_rbHandlingFeeSetFactor->setObjectName(QStringLiteral("rbHandlingFeeSetFactor"));
    m_rbHandlingFeeSetFee = new QRadioButton(QStringLiteral("手数料を直接指定："), this);
    m_rbHandlingFeeSetFee->setObjectName(QStringLiteral("rbHandlingFeeSetFee"));
    auto* fees = new QButtonGroup(this);
    for (QRadioButton* b : {m_rbHandlingFeeAutoCalc, m_rbHandlingFeeSetFactor, m_rbHandlingFeeSetFee})
        fees->addButton(b);
    m_rbHandlingFeeAutoCalc->setChecked(true);
    m_sedFactor = new QDoubleSpinBox(this);
    m_sedFactor->setObjectName(QStringLiteral("sedFactor"));
    m_sedFactor->setRange(0, 100);
    m_sedFactor->setDecimals(2);
    // An existing instalment purchase shows its own stored rate; otherwise the card's rate.
    m_sedFactor->setValue(instalments ? purchase.ValueCF() : cardRate);
    m_sedHandlingFee = new QLineEdit(AmountFieldText(instalments ? purchase.HandlingFee() : 0), this);
    m_sedHandlingFee->setObjectName(QStringLiteral("sedHandlingFee"));
    // Input methods are off so the amount is typed as plain digits.
    m_sedHandlingFee->setAttribute(Qt::WA_InputMethodEnabled, false);

    m_btnRecalc = new QPushButton(QStringLiteral("↓クリックで再計算"), this);
    m_btnRecalc->setObjectName(QStringLiteral("btnRecalc"));
    // Not auto-default, so Enter still goes to OK, the default button, while this button has
    // focus.
    m_btnRecalc->setAutoDefault(false);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("gridSchedule"));
    m_grid->setColumnCount(ColumnCount);
    // Both headers are hidden because FillGrid writes the column titles into row 0 and Totals
    // writes a footer row.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_note = new QLabel(QString::fromUtf8(kScheduleNote), this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_startLinks = new QLabel(QStringLiteral("引き落し開始月を：<a href=\"prev\">&lt;&lt;戻す</a>　<a href=\"next\">先送り&gt;&gt;</a>"), this);
    m_startLinks->setObjectName(QStringLiteral("lblStartMonth"));
    m_startLinks->setTextFormat(Qt::RichText);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));

    // Revolving sits above instalments, since the instalment row carries the count and the fee
    // options beneath it.
    auto* grid = new QGridLayout;
    grid->addWidget(m_rbOneTime, 0, 0);
    grid->addWidget(m_rbRivo, 1, 0);
    grid->addWidget(m_rbInstallment, 2, 0);
    grid->addWidget(m_sedNum, 2, 1);
    grid->addWidget(countLabel, 2, 2);
    grid->addWidget(m_rbHandlingFeeAutoCalc, 3, 1, 1, 2);
    grid->addWidget(m_rbHandlingFeeSetFactor, 4, 1);
    grid->addWidget(m_sedFactor, 4, 2);
    grid->addWidget(m_rbHandlingFeeSetFee, 5, 1);
    grid->addWidget(m_sedHandlingFee, 5, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(grid);
    layout->addWidget(m_btnRecalc);
    layout->addWidget(m_grid);
    layout->addWidget(m_note);
    layout->addWidget(m_startLinks);
    layout->addLayout(buttons);

    // Revolving wins over an instalment count. These buttons are checked before the toggle
    // handlers are connected, so no Invalidate runs here.
    if (purchase.Revolving())
        m_rbRivo->setChecked(true);
    else if (instalments)
        m_rbInstallment->setChecked(true);
    else
        m_rbOneTime->setChecked(true);

    // Each stored line gives a payment and fee, and its principal is their difference: a line
    // paying 3,400 with fee 400 has principal 3,000. The loaded plan counts as valid only if it
    // has at least one line.
    if (instalments) {
        // The plan the purchase has, as its lines stand.
        m_plan.total = SaturatingAdd(m_amount, purchase.HandlingFee());
        m_plan.totalFee = purchase.HandlingFee();
        for (const TORZA_Item* line : book.PlanLines(purchase.InstallmentId())) {
            InstalmentLine planned;
            planned.payment = line->ExpenseAmount();
            planned.fee = line->HandlingFee();
            planned.principal = SaturatingSub(planned.payment, planned.fee);
            m_plan.lines.push_back(planned);
        }
        m_valid = !m_plan.lines.empty();
        FillGrid();
    }

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpLedger);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    // A toggle also fires for the button turning off, so only the one turning on invalidates; this
    // keeps the recalculate button's state as it is.
    connect(methods, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            Invalidate(false);
    });
    connect(fees, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            Invalidate(false);
    });
    // Changing an input of the schedule invalidates it and enables recalculation.
    connect(m_sedNum, &QSpinBox::valueChanged, this, [this] { Invalidate(true); });
    connect(m_sedFactor, &QDoubleSpinBox::valueChanged, this, [this] { Invalidate(true); });
    // textEdited fires only for typing, so the setText calls in Recalc and Totals leave the plan
    // valid.
    connect(m_sedHandlingFee, &QLineEdit::textEdited, this, [this] { Invalidate(true); });
    connect(m_btnRecalc, &QPushButton::clicked, this, &TFrmCreditMethod::Recalc);
    connect(m_startLinks, &QLabel::linkActivated, this, &TFrmCreditMethod::StartLink);
    connect(m_grid, &QTableWidget::cellChanged, this, &TFrmCreditMethod::CellEdited);
    // Sets visibility and enabled states from the initial choice; the OK state it picks is
    // overridden below.
    UpdateControls();
    // Nothing is chosen until the user changes something.
    m_ok->setEnabled(false);
}

// Instalments is tested first; with neither instalments nor revolving checked the answer is a lump
// sum.
PaymentMethod TFrmCreditMethod::Method() const
{
    if (m_rbInstallment->isChecked())
        return PaymentMethod::Instalments;
    return m_rbRivo->isChecked() ? PaymentMethod::Revolving : PaymentMethod::LumpSum;
}

// A typed rate counts only under the rate option; the automatic and given-fee options both answer
// the card's rate, or 0 without a card.
double TFrmCreditMethod::Rate() const
{
    if (m_rbHandlingFeeSetFactor->isChecked())
        return m_sedFactor->value();
    return m_card ? m_card->InstallmentFeeRate() : 0;
}

void TFrmCreditMethod::Invalidate(bool enableRecalc)
{
    m_valid = false;
    if (enableRecalc)
        m_btnRecalc->setEnabled(true);
    UpdateControls();
}

// Every filled grid has at least two rows (header and footer), so the start links show once a
// schedule is shown; before any fill the grid has no rows. OK is always enabled outside
// instalments.
void TFrmCreditMethod::UpdateControls()
{
    const bool instalments = m_rbInstallment->isChecked();
    m_sedNum->setEnabled(instalments);
    for (QRadioButton* b : {m_rbHandlingFeeAutoCalc, m_rbHandlingFeeSetFactor, m_rbHandlingFeeSetFee})
        b->setEnabled(instalments);
    m_sedFactor->setEnabled(instalments && m_rbHandlingFeeSetFactor->isChecked());
    m_sedHandlingFee->setEnabled(instalments && m_rbHandlingFeeSetFee->isChecked());
    m_btnRecalc->setVisible(instalments);
    m_grid->setVisible(instalments);
    m_note->setVisible(instalments);
    m_startLinks->setVisible(instalments && m_grid->rowCount() >= 2);
    m_ok->setEnabled(!instalments || m_valid);
}

// With a given fee the schedule is built from that fee; otherwise from the count and Rate(). An
// unreadable fee field or a refused schedule returns with the old plan and m_valid unchanged.
void TFrmCreditMethod::Recalc()
{
    if (m_sedNum->value() < 1)
        m_sedNum->setValue(1);
    std::optional<InstalmentPlan> plan;
    if (m_rbHandlingFeeSetFee->isChecked()) {
        const std::optional<Amount> fee = ReadAmountField(m_sedHandlingFee, m_prompts);
        if (!fee)
            return;
        plan = InstalmentScheduleWithFee(m_amount, m_sedNum->value(), *fee);
    } else {
        plan = InstalmentSchedule(m_amount, m_sedNum->value(), Rate());
    }
    if (!plan) {
        if (m_prompts)
            m_prompts->MessageDialog(kAmountRefused + m_sedHandlingFee->text().toStdString(), MsgType::Warning,
                                     Btn::OK, 0, 0);
        return;
    }
    // The FillGrid call ends in Totals while m_valid may still be false, so m_valid is set
    // afterwards and Totals runs again to enable OK, unless the principals mismatch.
    m_plan = *plan;
    m_sedHandlingFee->setText(AmountFieldText(m_plan.totalFee));
    FillGrid();
    m_valid = true;
    Totals();
}

// Row 0 holds the titles, rows 1 to count the lines, and row count+1 the footer that Totals fills.
// m_filling is set because each setItem emits cellChanged.
void TFrmCreditMethod::FillGrid()
{
    m_filling = true;
    const int count = static_cast<int>(m_plan.lines.size());
    m_grid->clearContents();
    m_grid->setRowCount(count + 2);
    const char* headers[ColumnCount] = {"回数", "引き落とし日", "基本額", "手数料", "合計", "残金"};
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(headers[c]));
        item->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(0, c, item);
    }
    for (int i = 0; i < count; ++i) {
        const InstalmentLine& line = m_plan.lines[static_cast<std::size_t>(i)];
        // Line i is paid i months past the start shift: with shift 1 the third line uses shift 3.
        // Without a card the day is 0.
        const double day = m_card ? CardPaymentDay(m_book, *m_card, m_purchase.Date(), m_startShift + i) : 0;
        const QString cells[ColumnCount] = {QString::number(i + 1), QString::fromStdString(FormatDate(day)),
                                            Number(line.principal), Number(line.fee), Number(line.payment), QString()};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only principal, fee and payment can be edited; the first two are tinted with a text
            // colour kept readable on the tint.
            const bool editable = c == ColPrincipal || c == ColFee || c == ColPayment;
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
            if (c == ColPrincipal || c == ColFee) {
                item->setBackground(QColor(0xff, 0xff, 0xe0));
                item->setForeground(ReadableOn(QColor(0xff, 0xff, 0xe0)));
            }
            // Every column from the principal on is numeric and right-aligned.
            if (c >= ColPrincipal)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i + 1, c, item);
        }
    }
    m_filling = false;
    Totals();
}

void TFrmCreditMethod::CellEdited(int row, int column)
{
    // Writes made by the code itself and the title and footer rows are ignored; row r edits plan
    // line r-1.
    if (m_filling || row < 1 || row > static_cast<int>(m_plan.lines.size()))
        return;
    InstalmentLine& line = m_plan.lines[static_cast<std::size_t>(row - 1)];
    const std::optional<Amount> value = CellAmount(m_grid->item(row, column));
    // An unreadable value leaves the line unchanged, and the rewrite below puts its stored figures
    // back into the cell.
    if (!value) {
        if (m_prompts)
            m_prompts->MessageDialog(kAmountRefused + m_grid->item(row, column)->text().toStdString(),
                                     MsgType::Warning, Btn::OK, 0, 0);
    } else if (column == ColPrincipal) {
        line.principal = *value;
    } else if (column == ColFee) {
        line.fee = *value;
    } else if (column == ColPayment) {
        // A total typed in keeps the principal and takes the rest as fee.
        line.fee = SaturatingSub(*value, line.principal);
    }
    // The payment always equals principal plus fee: raising a principal from 3,000 to 3,100 with
    // fee 400 gives a payment of 3,500. Typing a total of 3,500 over principal 3,000 instead gives
    // fee 500.
    line.payment = SaturatingAdd(line.principal, line.fee);
    m_filling = true;
    m_grid->item(row, ColPrincipal)->setText(Number(line.principal));
    m_grid->item(row, ColFee)->setText(Number(line.fee));
    m_grid->item(row, ColPayment)->setText(Number(line.payment));
    m_filling = false;
    // An edit makes the plan acceptable, but Totals clears that again if the principals no longer
    // add up to m_amount.
    m_valid = true;
    Totals();
}

// Sums the lines into the footer, the plan's totals and the fee field, and writes each line's
// remaining balance. With three payments of 1,000 the remaining column reads 2,000, 1,000 and 0.
void TFrmCreditMethod::Totals()
{
    m_filling = true;
    Amount principal = 0;
    Amount fee = 0;
    Amount total = 0;
    for (const InstalmentLine& line : m_plan.lines) {
        principal = SaturatingAdd(principal, line.principal);
        fee = SaturatingAdd(fee, line.fee);
        total = SaturatingAdd(total, line.payment);
    }
    Amount paid = 0;
    for (std::size_t i = 0; i < m_plan.lines.size(); ++i) {
        paid = SaturatingAdd(paid, m_plan.lines[i].payment);
        if (QTableWidgetItem* item = m_grid->item(static_cast<int>(i) + 1, ColRemaining))
            item->setText(Number(SaturatingSub(total, paid)));
    }
    const int footer = static_cast<int>(m_plan.lines.size()) + 1;
    // The footer row exists only after FillGrid has run.
    if (m_grid->rowCount() > footer) {
        const QString cells[ColumnCount] = {QString(), QStringLiteral("合計："), Number(principal), Number(fee),
                                            Number(total), QString()};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled);
            if (c == ColPayment) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                // The footer's total is bold, in a blue adjusted to stay readable on the grid's
                // base colour.
                item->setForeground(ReadableOn(m_grid->palette().color(QPalette::Base), QColor(0, 0, 0xff)));
            }
            m_grid->setItem(footer, c, item);
        }
    }
    m_plan.total = total;
    m_plan.totalFee = fee;
    m_sedHandlingFee->setText(AmountFieldText(fee));
    // With m_amount 10,000 and principals 3,333, 3,333 and 3,333, the sum 9,999 shows the error
    // note and the plan is invalid.
    const bool mismatch = m_rbInstallment->isChecked() && principal != m_amount;
    m_note->setText(QString::fromUtf8(mismatch ? kScheduleMismatch : kScheduleNote));
    if (mismatch)
        m_valid = false;
    m_filling = false;
    UpdateControls();
}

// The shift cannot go below 0; trying to beeps. Any anchor other than "prev" and "next" is
// ignored.
void TFrmCreditMethod::StartLink(const QString& anchor)
{
    if (anchor == QStringLiteral("prev")) {
        if (m_startShift <= 0) {
            if (m_prompts)
                m_prompts->Beep();
            return;
        }
        --m_startShift;
    } else if (anchor == QStringLiteral("next")) {
        ++m_startShift;
    } else {
        return;
    }
    // Moving the dates does not change the amounts, so the validity held before is restored after
    // FillGrid, and Totals then checks the principals again.
    const bool valid = m_valid;
    FillGrid();
    m_valid = valid;
    Totals();
}

bool ChangeCardMethod(QWidget* parent, TORZA_Book& book, TORZA_Item& purchase, Prompts* prompts, Help* help)
{
    // Without a card only a receipt's group header can be changed.
    if (!purchase.Card() && !purchase.IsGroupHeader())
        return false;
    bool wholeReceipt = purchase.IsGroupHeader();
    // A receipt member asks whether to change the whole receipt; without prompts it is changed
    // alone.
    if (purchase.IsGroupMember() && prompts)
        wholeReceipt = prompts->MessageDialog(kApplyToWholeReceipt, MsgType::Confirmation, Btn::YesNo, 0, 0) == Mr::Yes;
    TORZA_Item* shown = &purchase;
    if (wholeReceipt && purchase.IsGroupMember()) {
        if (TORZA_Item* header = book.GroupHeaderOf(&purchase))
            shown = header;
    }
    // The dialog shows the header for a whole-receipt change, but ChangePaymentMethod still
    // receives the purchase itself together with the wholeReceipt flag.
    TFrmCreditMethod dialog(parent, book, *shown, prompts, help);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An undo scope on the book is held while the change is made. The plan is passed only for
    // instalments, and the answer is true when ChangePaymentMethod returns non-null.
    UndoScope undo(book);
    const InstalmentPlan plan = dialog.Plan();
    return ChangePaymentMethod(book, purchase, wholeReceipt, dialog.Method(),
                               dialog.Method() == PaymentMethod::Instalments ? &plan : nullptr, dialog.StartShift(),
                               dialog.Rate())
        != nullptr;
}

} // namespace orza
