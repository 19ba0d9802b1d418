/*
 * Dialog that edits a copy of a card's settings on a basic and a detail tab. The constructor loads
 * every widget from the settings. UpdateDone enables the done button only when the name, the
 * closing day, the payment month and day, the account and a limit are given. Done reads the
 * widgets back into the copy and accepts. The revolving terms are edited in a separate dialog,
 * held as a replaceable function, and go into the copy as soon as that dialog is accepted.
 */
#include "credit/ui/FrmCreditCardEdit.h"

#include "core/OrzaAccount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"
#include "credit/CardMoney.h"
#include "credit/ui/AmountField.h"
#include "credit/ui/FrmRevoParam.h"
#include "platform/Help.h"
#include "platform/Prompts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

namespace orza {

namespace {

// Help topic opened by the help button and F1, and passed with the card-name warnings.
constexpr int kHelpCards = 46;

// Index 0 is the month end and index n is day n. A combo index can therefore be stored directly as
// the day: 0 for month end, 1 to 31 for that day.
QStringList DayItems()
{
    QStringList items{QStringLiteral("月末")};
    for (int day = 1; day <= 31; ++day)
        items << QString::number(day) + QStringLiteral("日");
    return items;
}

} // namespace

TfrmCreditCardEdit::TfrmCreditCardEdit(QWidget* parent, TORZA_Book& book, const CardSettings& settings,
                                       const QString& title, Prompts* prompts, Help* help)
    : QDialog(parent), m_book(book), m_settings(settings), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("frmCreditCardEdit"));
    setWindowTitle(title);

    auto* tabs = new QTabWidget(this);
    auto* basic = new QWidget(tabs);
    auto* form = new QFormLayout(basic);
    m_edCardName = new QLineEdit(QString::fromStdString(settings.name), basic);
    m_edCardName->setObjectName(QStringLiteral("edCardName"));
    form->addRow(QStringLiteral("カード名："), m_edCardName);
    m_cmbCardLastDay = new QComboBox(basic);
    m_cmbCardLastDay->setObjectName(QStringLiteral("cmbCardLastDay"));
    m_cmbCardLastDay->addItems(DayItems());
    // A stored day outside 0 to 31 leaves the box without a selection (index -1). That keeps the
    // done button disabled until a day is chosen.
    m_cmbCardLastDay->setCurrentIndex(settings.closeDay >= 0 && settings.closeDay <= 31 ? settings.closeDay : -1);
    form->addRow(QStringLiteral("締め日："), m_cmbCardLastDay);
    m_cmbCardDownMonth = new QComboBox(basic);
    m_cmbCardDownMonth->setObjectName(QStringLiteral("cmbCardDownMonth"));
    m_cmbCardDownMonth->addItems({QStringLiteral("当月"), QStringLiteral("翌月"), QStringLiteral("翌々月")});
    // The index is the stored payment-month offset 0 to 2; any other value leaves the box empty.
    m_cmbCardDownMonth->setCurrentIndex(settings.paymentMonth >= 0 && settings.paymentMonth <= 2 ? settings.paymentMonth
                                                                                                 : -1);
    m_cmbCardDownDay = new QComboBox(basic);
    m_cmbCardDownDay->setObjectName(QStringLiteral("cmbCardDownDay"));
    m_cmbCardDownDay->addItems(DayItems());
    m_cmbCardDownDay->setCurrentIndex(settings.paymentDay >= 0 && settings.paymentDay <= 31 ? settings.paymentDay : -1);
    auto* payRow = new QHBoxLayout;
    payRow->addWidget(m_cmbCardDownMonth);
    payRow->addWidget(m_cmbCardDownDay);
    form->addRow(QStringLiteral("引き落とし日："), payRow);
    m_cbCAvoidHoliday = new QCheckBox(QStringLiteral("土・日・祝日の場合は前後にずらす"), basic);
    m_cbCAvoidHoliday->setObjectName(QStringLiteral("cbCAvoidHoliday"));
    m_rbCBefore = new QRadioButton(QStringLiteral("前の日以前の平日にずらす"), basic);
    m_rbCBefore->setObjectName(QStringLiteral("rbCBefore"));
    m_rbCAfter = new QRadioButton(QStringLiteral("次の日以降の平日にずらす"), basic);
    m_rbCAfter->setObjectName(QStringLiteral("rbCAfter"));
    m_cbCAvoidHoliday->setChecked(settings.shiftDirection != 0);
    (settings.shiftDirection == 1 || settings.shiftDirection == 0 ? m_rbCAfter : m_rbCBefore)->setChecked(true);
    form->addRow(m_cbCAvoidHoliday);
    form->addRow(m_rbCBefore);
    form->addRow(m_rbCAfter);
    m_cmbCardBank = new QComboBox(basic);
    m_cmbCardBank->setObjectName(QStringLiteral("cmbCardBank"));
    // Accounts are listed in book order, each with its id as item data. The entry that is the very
    // object settings.account points to is selected.
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        const TORZA_Account& account = book.Accounts()[i];
        m_cmbCardBank->addItem(QString::fromStdString(account.Name()), account.AccountId());
        if (&account == settings.account)
            m_cmbCardBank->setCurrentIndex(i);
    }
    // A combo box selects its first item once items are added. Without an account the selection is
    // therefore cleared, which keeps done disabled.
    if (!settings.account)
        m_cmbCardBank->setCurrentIndex(-1);
    form->addRow(QStringLiteral("引き落とし口座："), m_cmbCardBank);
    m_edCardLimit = new QLineEdit(AmountFieldText(settings.limit), basic);
    m_edCardLimit->setObjectName(QStringLiteral("edCardLimit"));
    // Input-method composition is off for the limit field, so typed characters go straight into
    // it.
    m_edCardLimit->setAttribute(Qt::WA_InputMethodEnabled, false);
    form->addRow(QStringLiteral("限度額："), m_edCardLimit);
    tabs->addTab(basic, QStringLiteral("基本設定"));

    auto* detail = new QWidget(tabs);
    auto* detailLayout = new QVBoxLayout(detail);
    m_sedInstallmentHandlingFeeRate = new QDoubleSpinBox(detail);
    m_sedInstallmentHandlingFeeRate->setObjectName(QStringLiteral("sedInstallmentHandlingFeeRate"));
    // setValue clamps a stored rate outside 0 to 100 into that range.
    m_sedInstallmentHandlingFeeRate->setRange(0, 100);
    m_sedInstallmentHandlingFeeRate->setDecimals(2);
    m_sedInstallmentHandlingFeeRate->setValue(settings.instalmentRate);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("分割払い手数料："), detail));
    rateRow->addWidget(m_sedInstallmentHandlingFeeRate);
    rateRow->addWidget(new QLabel(QStringLiteral("% （実質年率）"), detail));
    detailLayout->addLayout(rateRow);
    m_chkRevoByDefault = new QCheckBox(QStringLiteral("リボ払いを標準の支払い方法にする"), detail);
    m_chkRevoByDefault->setObjectName(QStringLiteral("chkRevoByDefault"));
    m_chkRevoByDefault->setChecked(settings.revolvingByDefault);
    m_chkDisableCreditCard = new QCheckBox(QStringLiteral("このクレジットカードを無効化する"), detail);
    m_chkDisableCreditCard->setObjectName(QStringLiteral("chkDisableCreditCard"));
    m_chkDisableCreditCard->setChecked(!settings.enabled);
    m_chkAutoRevoPayment = new QCheckBox(QStringLiteral("リボ払いの返済を自動的に記入する"), detail);
    m_chkAutoRevoPayment->setObjectName(QStringLiteral("chkAutoRevoPayment"));
    // Loaded from terms.AtP; Done writes the check box back there.
    m_chkAutoRevoPayment->setChecked(settings.terms.AtP);
    m_revoLink = new QPushButton(QStringLiteral("※ここをクリックしてリボ払いの返済設定を行う"), detail);
    m_revoLink->setObjectName(QStringLiteral("lnkRevoParam"));
    // The flat button is not an auto default, so Enter triggers the done button rather than
    // opening the terms dialog.
    m_revoLink->setFlat(true);
    m_revoLink->setAutoDefault(false);
    detailLayout->addWidget(m_chkRevoByDefault);
    detailLayout->addWidget(m_chkDisableCreditCard);
    detailLayout->addWidget(m_chkAutoRevoPayment);
    detailLayout->addWidget(m_revoLink);
    detailLayout->addStretch();
    tabs->addTab(detail, QStringLiteral("詳細設定"));

    m_done = new QPushButton(QStringLiteral("完了"), this);
    m_done->setObjectName(QStringLiteral("btnOK"));
    m_done->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_done);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Replaces the terms only when accepted. The mark is the currency mark shown in the terms
    // dialog.
    m_revoDialog = [this](TORZA_RevoInfo& terms, const QString& mark) {
        TFrmRevoParam dialog(this, terms, mark, m_prompts);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        terms = dialog.Terms();
        return true;
    };
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpCards);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    // The help-contents key (F1 on common platforms) opens the same help as the button.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_done, &QPushButton::clicked, this, &TfrmCreditCardEdit::Done);
    connect(m_revoLink, &QPushButton::clicked, this, &TfrmCreditCardEdit::OpenRevolving);
    // Every change to a required field, and toggling shifting, rechecks the done button.
    for (QComboBox* box : {m_cmbCardLastDay, m_cmbCardDownMonth, m_cmbCardDownDay, m_cmbCardBank})
        connect(box, &QComboBox::currentIndexChanged, this, &TfrmCreditCardEdit::UpdateDone);
    for (QLineEdit* edit : {m_edCardName, m_edCardLimit})
        connect(edit, &QLineEdit::textChanged, this, &TfrmCreditCardEdit::UpdateDone);
    connect(m_cbCAvoidHoliday, &QCheckBox::toggled, this, &TfrmCreditCardEdit::UpdateDone);
    // Run once so the radio buttons get their enabled state from the check box.
    UpdateDone();
    // A freshly loaded card has nothing to store yet.
    m_done->setEnabled(false);
}

QString TfrmCreditCardEdit::AccountMark() const
{
    // The selected item's id finds the account. With no selection, or no account found, the book's
    // default currency supplies the mark instead.
    const TORZA_Account* account = m_book.FindAccount(m_cmbCardBank->currentData().toInt());
    const TORZA_Currency* currency = account && m_cmbCardBank->currentIndex() >= 0 ? account->AccountCurrency()
                                                                                   : m_book.DefaultCurrency();
    return QString::fromStdString(CurrencyMark(currency));
}

void TfrmCreditCardEdit::UpdateDone()
{
    // The direction buttons only matter while shifting is on.
    m_rbCBefore->setEnabled(m_cbCAvoidHoliday->isChecked());
    m_rbCAfter->setEnabled(m_cbCAvoidHoliday->isChecked());
    // A limit too large for an amount keeps the button enabled so that the
    // refusal says why.
    const std::optional<Amount> limit =
        ParseAmount(StripThousandsSeparators(m_edCardLimit->text().trimmed().toStdString()));
    // The limit counts as typed when it is non-empty and either does not parse or is above zero.
    // So "0" disables the button, while "abc" keeps it enabled for Done's refusal message.
    const bool limitTyped = !m_edCardLimit->text().trimmed().isEmpty() && (!limit || *limit > 0);
    m_done->setEnabled(!m_edCardName->text().trimmed().isEmpty() && m_cmbCardLastDay->currentIndex() >= 0
                       && m_cmbCardDownMonth->currentIndex() >= 0 && m_cmbCardDownDay->currentIndex() >= 0
                       && m_cmbCardBank->currentIndex() >= 0 && limitTyped);
}

void TfrmCreditCardEdit::OpenRevolving()
{
    TORZA_RevoInfo terms = m_settings.terms;
    // The terms dialog works on a copy, which replaces the stored terms only on acceptance.
    // UpdateDone then decides the button from the fields as usual.
    if (m_revoDialog && m_revoDialog(terms, AccountMark())) {
        m_settings.terms = terms;
        m_done->setEnabled(true);
        UpdateDone();
    }
}

void TfrmCreditCardEdit::Done()
{
    // A refused limit shows its message and focuses the field, and the dialog stays open.
    const std::optional<Amount> limit = ReadAmountField(m_edCardLimit, m_prompts);
    if (!limit)
        return;
    // When the list's first account is still chosen, asks whether it is meant; No keeps the dialog
    // open. Without prompts nothing is asked.
    if (m_cmbCardBank->currentIndex() == 0 && m_prompts) {
        const std::string question = "引き落とし口座が「" + m_cmbCardBank->currentText().toStdString()
                                   + "」のままですが、これで宜しいですか？";
        if (m_prompts->MessageDialog(question, MsgType::Confirmation, Btn::YesNo, 0, 0) != Mr::Yes)
            return;
    }
    m_settings.name = m_edCardName->text().toStdString();
    // The combo indices are stored as they are, following the index meanings set when the boxes
    // were filled.
    m_settings.closeDay = m_cmbCardLastDay->currentIndex();
    m_settings.paymentMonth = m_cmbCardDownMonth->currentIndex();
    m_settings.paymentDay = m_cmbCardDownDay->currentIndex();
    // Looks the account up again from the selected item's id.
    m_settings.account = m_book.FindAccount(m_cmbCardBank->currentData().toInt());
    m_settings.limit = *limit;
    // Stores 0 when shifting is off, -1 to shift to an earlier weekday, and 1 to shift to a later
    // one.
    m_settings.shiftDirection = !m_cbCAvoidHoliday->isChecked() ? 0 : m_rbCBefore->isChecked() ? -1 : 1;
    m_settings.instalmentRate = m_sedInstallmentHandlingFeeRate->value();
    m_settings.enabled = !m_chkDisableCreditCard->isChecked();
    m_settings.revolvingByDefault = m_chkRevoByDefault->isChecked();
    // Terms replaced through the terms dialog stay as they are; only the automatic-payment check
    // box is taken over here.
    m_settings.terms.AtP = m_chkAutoRevoPayment->isChecked();
    accept();
}

} // namespace orza
