/*
 * Enters or updates a revolving repayment on a card: the date, the card, the paying account,
 * principal and fee, with the total and the revolving principal left afterwards. The dialog works
 * on its own RepaymentForm, m_form; Update copies the controls into it on every change and
 * recomputes the labels and the balance-due field from it. Accept reads the three amount fields,
 * stopping at the first that fails, and stores WriteRepayment's result in m_written. For an
 * existing entry the date and card are locked, and the balance-due row is shown only for an
 * automatic revolving payment.
 */
#include "credit/ui/FrmCreditReimburse.h"

#include "core/OrzaAccount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaItem.h"
#include "core/OrzaMoney.h"
#include "core/UOrzaMonth.h"
#include "credit/CardMoney.h"
#include "credit/ui/AmountField.h"
#include "platform/Help.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace orza {

namespace {

constexpr int kHelpLedger = 38;

// The fraction of the day count is dropped, so the time of day is lost; FromQDate turns the date
// back into a whole day count.
QDate ToQDate(double day)
{
    const DateTimeParts parts = SplitDayCount(std::floor(day));
    return QDate(parts.year, parts.month, parts.day);
}

double FromQDate(const QDate& date)
{
    return MonthDayCount(date.year(), date.month(), date.day());
}

// Uses the chosen account's currency, or the book's default when there is no account or it has
// none.
const TORZA_Currency* CurrencyOf(const TORZA_Book& book, const RepaymentForm& form)
{
    if (form.account && form.account->AccountCurrency())
        return form.account->AccountCurrency();
    return book.DefaultCurrency();
}

} // namespace

TFrmCreditReimburse::TFrmCreditReimburse(QWidget* parent, TORZA_Book& book, const RepaymentForm& form, double now,
                                         Prompts* prompts, Help* help)
    : QDialog(parent), m_book(book), m_form(form), m_now(now), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("FrmCreditReimburse"));
    setWindowTitle(QStringLiteral("リボ払いの返済記入"));
    const bool update = form.existing != nullptr;
    // Only an existing entry can be automatic, and only when its credit role is an automatic
    // revolving payment.
    const bool automatic = update && form.existing->CreditRole() == CreditKind::RevolvingAutoPayment;

    auto* layout = new QFormLayout;
    m_dtpDate = new QDateEdit(ToQDate(form.date), this);
    m_dtpDate->setObjectName(QStringLiteral("dtpDate"));
    m_dtpDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_dtpDate->setEnabled(!update);
    layout->addRow(QStringLiteral("返済日："), m_dtpDate);
    m_cmbTargetCard = new QComboBox(this);
    m_cmbTargetCard->setObjectName(QStringLiteral("cmbTargetCard"));
    // Combo indices follow the book's card order, which ReadFields and the card handler rely on.
    // If form.card is not found, the combo stays on the first card.
    for (int i = 0; i < book.CreditCards().Count(); ++i) {
        m_cmbTargetCard->addItem(QStringLiteral("★") + QString::fromStdString(book.CreditCards()[i].Name()));
        if (&book.CreditCards()[i] == form.card)
            m_cmbTargetCard->setCurrentIndex(i);
    }
    m_cmbTargetCard->setEnabled(!update);
    layout->addRow(QStringLiteral("返済対象カード："), m_cmbTargetCard);
    m_cmbAccountFrom = new QComboBox(this);
    m_cmbAccountFrom->setObjectName(QStringLiteral("cmbAccountFrom"));
    // Same for accounts: index i is book account i, and an unmatched form.account leaves the first
    // account selected.
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        m_cmbAccountFrom->addItem(QString::fromStdString(book.Accounts()[i].Name()));
        if (&book.Accounts()[i] == form.account)
            m_cmbAccountFrom->setCurrentIndex(i);
    }
    layout->addRow(QStringLiteral("支払い元口座："), m_cmbAccountFrom);
    // Builds a right-aligned amount field with input methods off, filled with the formatted value.
    auto amountField = [this](const char* name, Amount value) {
        auto* edit = new QLineEdit(AmountFieldText(value), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        return edit;
    };
    m_sedAmount = amountField("sedAmount", form.principal);
    layout->addRow(QStringLiteral("返済額(元金分)："), m_sedAmount);
    m_sedHandlingFee = amountField("sedHandlingFee", form.fee);
    layout->addRow(QStringLiteral("手数料："), m_sedHandlingFee);
    m_lblTotal = new QLabel(this);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblTotal->setAlignment(Qt::AlignRight);
    layout->addRow(QStringLiteral("返済総額："), m_lblTotal);
    m_lblRevoBalance = new QLabel(this);
    m_lblRevoBalance->setObjectName(QStringLiteral("lblRevoBalance"));
    layout->addRow(QStringLiteral("返済後リボ元金："), m_lblRevoBalance);
    // This field is always created and kept current by Update, but shown only for an automatic
    // payment; Update overwrites its text on every change, so a typed value lasts only until the
    // next one.
    m_seRevoBalanceDue = amountField("seRevoBalanceDue", form.balanceDue);
    auto* dueRow = new QWidget(this);
    dueRow->setObjectName(QStringLiteral("pnlRevoBalanceDue"));
    auto* dueLayout = new QHBoxLayout(dueRow);
    dueLayout->setContentsMargins(0, 0, 0, 0);
    dueLayout->addWidget(new QLabel(QStringLiteral("返済後リボ元金："), dueRow));
    dueLayout->addWidget(m_seRevoBalanceDue);
    dueLayout->addWidget(new QLabel(QStringLiteral("（手数料対象分）"), dueRow));
    dueLayout->addWidget(new QLabel(QStringLiteral("(必要時以外は変更しないでください)"), dueRow));
    layout->addRow(dueRow);
    dueRow->setVisible(automatic);

    m_ok = new QPushButton(update ? QStringLiteral("更新") : QStringLiteral("新規追加"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(layout);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TFrmCreditReimburse::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpLedger);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    // A card's settlement account is selected only if it is in the account list; changing the
    // account also fires that combo's handler, so Update can run twice.
    connect(m_cmbTargetCard, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= m_book.CreditCards().Count())
            return;
        // Choosing a card chooses the account it pays from.
        const int account = m_book.Accounts().IndexOf(m_book.CreditCards()[index].SettlementAccount());
        if (account >= 0)
            m_cmbAccountFrom->setCurrentIndex(account);
        Update();
    });
    connect(m_cmbAccountFrom, &QComboBox::currentIndexChanged, this, &TFrmCreditReimburse::Update);
    connect(m_dtpDate, &QDateEdit::dateChanged, this, &TFrmCreditReimburse::Update);
    // textChanged also fires for setText, so the labels follow any change of these fields.
    connect(m_sedAmount, &QLineEdit::textChanged, this, &TFrmCreditReimburse::Update);
    connect(m_sedHandlingFee, &QLineEdit::textChanged, this, &TFrmCreditReimburse::Update);
    // Fills the total, the balance due and the revolving principal before the dialog is shown.
    Update();
}

// An index out of range, such as -1 on an empty combo, leaves that field of m_form as it was.
void TFrmCreditReimburse::ReadFields()
{
    m_form.date = FromQDate(m_dtpDate->date());
    const int card = m_cmbTargetCard->currentIndex();
    if (card >= 0 && card < m_book.CreditCards().Count())
        m_form.card = &m_book.CreditCards()[card];
    const int account = m_cmbAccountFrom->currentIndex();
    if (account >= 0 && account < m_book.Accounts().Count())
        m_form.account = &m_book.Accounts()[account];
}

void TFrmCreditReimburse::Update()
{
    ReadFields();
    const auto principal = ParseAmount(StripThousandsSeparators(m_sedAmount->text().trimmed().toStdString()));
    const auto fee = ParseAmount(StripThousandsSeparators(m_sedHandlingFee->text().trimmed().toStdString()));
    // For display, text that does not parse counts as 0 and prompts nothing; Accept checks the
    // fields properly.
    m_form.principal = principal.value_or(0);
    m_form.fee = fee.value_or(0);
    const TORZA_Currency* currency = CurrencyOf(m_book, m_form);
    m_lblTotal->setText(QString::fromStdString(CardMoneyText(SaturatingAdd(m_form.principal, m_form.fee), currency)));
    // The balance due is derived from the form and replaces the field's text each time.
    const Amount due = RepaymentBalanceDue(m_book, m_form);
    m_seRevoBalanceDue->setText(AmountFieldText(due));
    m_lblRevoBalance->setText(QString::fromStdString(CardMoneyTextWithMark(RevolvingDebtAfter(m_book, m_form), currency)));
}

// Each field is read in turn; the first that fails returns with the dialog still open and m_form
// unchanged.
void TFrmCreditReimburse::Accept()
{
    const std::optional<Amount> principal = ReadAmountField(m_sedAmount, m_prompts);
    if (!principal)
        return;
    const std::optional<Amount> fee = ReadAmountField(m_sedHandlingFee, m_prompts);
    if (!fee)
        return;
    const std::optional<Amount> due = ReadAmountField(m_seRevoBalanceDue, m_prompts);
    if (!due)
        return;
    ReadFields();
    m_form.principal = *principal;
    m_form.fee = *fee;
    m_form.balanceDue = *due;
    // The repayment is written with the time given to the constructor, and the dialog closes as
    // accepted.
    m_written = WriteRepayment(m_book, m_form, m_now);
    accept();
}

} // namespace orza
