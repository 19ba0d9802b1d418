/*
 * Reconciles an account's book balance with its real balance. TFrmAdjustBalance shows the chosen
 * account's book balance at the chosen date, the entered actual balance and the shortfall between
 * them. A table of counts per denomination can fill in the actual balance. The constructor fills
 * the widgets before connecting their signals, and m_filling keeps the table's own writes from
 * re-entering BreakdownChanged. On OK, the entries go to WriteAdjustment as an AdjustmentRequest;
 * an error keeps the dialog open, otherwise the written entry is kept. TFrmEditMoneyList edits the
 * denominations one per line, unless the EditDenominations hook replaces it; ChooseClassification
 * supplies the classification chooser.
 */
#include "ledger/ui/FrmAdjustBalance.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/text/Sjis.h"
#include "ledger/BalanceAdjustment.h"
#include "ledger/LedgerCells.h"
#include "ledger/ui/DayCountDate.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orza {

namespace {

QString Q(std::string_view text)
{
    // The length is passed explicitly, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* ReadOnlyItem(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    // Cells built here cannot be edited; by default they are right-aligned and vertically centred.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

// ---- denominations ----------------------------------------------------------

TFrmEditMoneyList::TFrmEditMoneyList(const std::vector<Amount>& denominations, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditMoneyList"));
    setWindowTitle(QStringLiteral("貨幣の種類の編集"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("一行に１つずつ金額を書いて下さい"), this));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // Carriage returns in the list text become line feeds in the memo.
    m_memo->setPlainText(Q(MoneyListText(denominations)).replace(u'\r', u'\n'));
    m_memo->installEventFilter(this);
    layout->addWidget(m_memo);
    const DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("OK"));
    // Enter breaks lines in the memo.
    buttons.ok->setDefault(false);
    buttons.ok->setAutoDefault(false);
    layout->addLayout(buttons.row);
}

std::vector<Amount> TFrmEditMoneyList::Denominations() const
{
    // The whole memo text is handed to ParseMoneyList as UTF-8.
    return ParseMoneyList(m_memo->toPlainText().toStdString());
}

bool TFrmEditMoneyList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_memo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // QChar::isDigit also accepts digits of other scripts, such as full-width ones. Returning
        // true drops the key, so every other typed character and key combination, and navigation
        // keys not listed, never reach the memo.
        const bool digit = text.size() == 1 && (text[0].isDigit() || text[0] == u'.');
        const bool allowed = digit || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                             key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                             key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                             key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape;
        if (!allowed)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the adjustment -----------------------------------------------------------

TFrmAdjustBalance::TFrmAdjustBalance(TORZA_Book& book, double cursorDate, Prompts* prompts, Help* help,
                                     QWidget* parent)
    : QDialog(parent), m_book(book), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("FrmAdjustBalance"));
    setWindowTitle(Q(kAdjustBalanceCaption));
    // The saved options supply the initial comment, the date flag, the classification and the
    // denominations.
    const BalanceAdjOptions& options = book.Options().BalanceAdj;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    layout->addLayout(form);
    int line = 0;
    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("cmbTargetAccount"));
    // Combo indexes match account indexes, which Account relies on.
    for (int i = 0; i < book.Accounts().Count(); ++i)
        m_account->addItem(Q(book.Accounts()[i].Name()));
    form->addWidget(new QLabel(QStringLiteral("対象口座："), this), line, 0);
    form->addWidget(m_account, line++, 1);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dtpTargetDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // AdjustmentStartDate picks the day from the cursor's date; DateOfDayCount floors any
    // fractional day.
    m_date->setDate(DateOfDayCount(AdjustmentStartDate(book, cursorDate)));
    form->addWidget(new QLabel(QStringLiteral("日付："), this), line, 0);
    form->addWidget(m_date, line++, 1);

    m_bookBalance = new QLabel(this);
    m_bookBalance->setObjectName(QStringLiteral("lblBookBalance"));
    m_bookBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(new QLabel(QStringLiteral("家計簿上での残高："), this), line, 0);
    form->addWidget(m_bookBalance, line++, 1);

    m_actual = new QLineEdit(QStringLiteral("0.00"), this);
    m_actual->setObjectName(QStringLiteral("edActualBalance"));
    m_actual->setAlignment(Qt::AlignRight);
    // The input method is turned off so typed digits go straight into the amount.
    m_actual->setAttribute(Qt::WA_InputMethodEnabled, false);
    form->addWidget(new QLabel(QStringLiteral("実際の残高："), this), line, 0);
    form->addWidget(m_actual, line++, 1);

    m_difference = new QLabel(this);
    m_difference->setObjectName(QStringLiteral("lblDifference"));
    m_difference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The difference sits under the actual balance with no label of its own.
    form->addWidget(m_difference, line++, 1);

    m_breakdown = new QTableWidget(0, 3, this);
    m_breakdown->setObjectName(QStringLiteral("GridBreakDown"));
    m_breakdown->setHorizontalHeaderLabels({QStringLiteral("金額"), QStringLiteral("個数（枚数）"),
                                            QStringLiteral("小計")});
    m_breakdown->verticalHeader()->hide();
    auto* editList = new QPushButton(QStringLiteral("貨幣の種類を編集⇒"), this);
    editList->setObjectName(QStringLiteral("btnEditMoneyList"));
    layout->addWidget(m_breakdown, 1);
    layout->addWidget(editList, 0, Qt::AlignRight);

    auto* commentRow = new QHBoxLayout;
    m_comment = new QLineEdit(Q(options.Comment), this);
    m_comment->setObjectName(QStringLiteral("EdComment"));
    commentRow->addWidget(new QLabel(QStringLiteral("コメント："), this));
    commentRow->addWidget(m_comment, 1);
    layout->addLayout(commentRow);
    m_addDate = new QCheckBox(QStringLiteral("帳尻合わせを行った日付をコメントに付加"), this);
    m_addDate->setObjectName(QStringLiteral("ChkAddProcessDate"));
    m_addDate->setChecked(options.PutDate);
    layout->addWidget(m_addDate);

    auto* classificationRow = new QHBoxLayout;
    classificationRow->addWidget(new QLabel(QStringLiteral("費目："), this));
    m_classificationLabel = new QLabel(this);
    m_classificationLabel->setObjectName(QStringLiteral("lblClassification"));
    classificationRow->addWidget(m_classificationLabel, 1);
    m_classificationButton = new QPushButton(QStringLiteral("費目変更"), this);
    m_classificationButton->setObjectName(QStringLiteral("btnChangeClassification"));
    classificationRow->addWidget(m_classificationButton);
    layout->addLayout(classificationRow);
    m_classificationNotice = new QLabel(Q(kNoClassificationNotice), this);
    m_classificationNotice->setObjectName(QStringLiteral("lblClassificationNotice"));
    layout->addWidget(m_classificationNotice);

    const DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("OK"));
    m_ok = buttons.ok;
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    buttons.row->addWidget(helpButton);
    layout->addLayout(buttons.row);

    // These calls run before the connections below are made, so filling the widgets starts no
    // handler; UpdateBookBalance also fills in the difference.
    SetClassification(options.ClassificationID);
    SetDenominations(ParseMoneyList(options.MoneyList));
    UpdateBookBalance();

    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { UpdateBookBalance(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { UpdateBookBalance(); });
    connect(m_actual, &QLineEdit::textChanged, this, [this] { UpdateDifference(); });
    connect(m_breakdown, &QTableWidget::itemChanged, this, [this] { BreakdownChanged(); });
    connect(m_classificationButton, &QPushButton::clicked, this, [this] { PickClassification(); });
    connect(editList, &QPushButton::clicked, this, [this] { EditMoneyList(); });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kAdjustBalanceHelpContext);
    });
    // The actual balance gets focus with its text selected, so typing replaces "0.00".
    m_actual->setFocus();
    m_actual->selectAll();
}

TORZA_Account* TFrmAdjustBalance::Account() const
{
    const int index = m_account->currentIndex();
    // Returns null when the combo is empty (index -1) or out of range.
    if (index < 0 || index >= m_book.Accounts().Count())
        return nullptr;
    return &m_book.Accounts()[index];
}

void TFrmAdjustBalance::SetClassification(int classificationId)
{
    // A negative or unknown ID becomes -1. For example, a saved ID whose classification no longer
    // exists shows kNoClassificationText and the notice.
    const TORZA_Classification* classification =
        classificationId >= 0 ? m_book.Classifications().FindById(classificationId) : nullptr;
    m_classificationId = classification ? classificationId : -1;
    m_classificationLabel->setText(classification ? Q(classification->Path()) : Q(kNoClassificationText));
    m_classificationNotice->setVisible(!classification);
}

void TFrmAdjustBalance::SetDenominations(const std::vector<Amount>& denominations)
{
    m_denominations = denominations;
    m_filling = true;
    // There is one row per denomination plus a total row; three denominations give four rows, with
    // the total in row 3. Every count restarts at 0, and m_filling keeps setItem from running
    // BreakdownChanged.
    m_breakdown->setRowCount(static_cast<int>(denominations.size()) + 1);
    int row = 0;
    for (Amount value : denominations) {
        m_breakdown->setItem(row, 0, ReadOnlyItem(Q(DenominationText(value))));
        auto* count = new QTableWidgetItem(QStringLiteral("0"));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_breakdown->setItem(row, 1, count);
        m_breakdown->setItem(row, 2, ReadOnlyItem(Q(DenominationText(0))));
        ++row;
    }
    m_breakdown->setItem(row, 0, ReadOnlyItem(QString()));
    m_breakdown->setItem(row, 1, ReadOnlyItem(QStringLiteral("合計：")));
    m_breakdown->setItem(row, 2, ReadOnlyItem(QStringLiteral("0")));
    m_filling = false;
}

void TFrmAdjustBalance::BreakdownChanged()
{
    if (m_filling)
        return;
    // m_filling is also set here because writing subtotals emits itemChanged again.
    m_filling = true;
    Amount total = 0;
    for (std::size_t i = 0; i < m_denominations.size(); ++i) {
        const int row = static_cast<int>(i);
        const QTableWidgetItem* count = m_breakdown->item(row, 1);
        const Amount subtotal =
            BreakdownSubtotal(m_denominations[i], ParseCount(count ? count->text().toStdString() : ""));
        total = SaturatingAdd(total, subtotal);
        m_breakdown->item(row, 2)->setText(Q(DenominationText(subtotal)));
    }
    const int last = static_cast<int>(m_denominations.size());
    m_breakdown->item(last, 2)->setText(Q(DenominationText(total)));
    // Writing the actual balance emits textChanged, which updates the difference.
    m_actual->setText(Q(FormatAmount(total)));
    m_filling = false;
    // Leaving a count moves on to the next one, and after the last to what
    // is still missing.
    const int row = m_breakdown->currentRow();
    if (row + 1 < last)
        m_breakdown->setCurrentCell(row + 1, 1);
    else if (m_classificationId < 0)
        m_classificationButton->setFocus();
    else
        m_ok->setFocus();
}

void TFrmAdjustBalance::UpdateBookBalance()
{
    TORZA_Account* account = Account();
    // Without an account, the book amount is 0 and its label is empty.
    m_bookAmount = account ? BookBalanceAt(m_book, *account, DayCountOfDate(m_date->date())) : 0;
    m_bookBalance->setText(account ? Q(FormatLedgerMoney(m_bookAmount, account->AccountCurrency(),
                                                         m_book.DefaultCurrency()))
                                   : QString());
    UpdateDifference();
}

void TFrmAdjustBalance::UpdateDifference()
{
    TORZA_Account* account = Account();
    const std::optional<Amount> actual =
        account ? EvaluateActualBalance(m_actual->text().toStdString(), account->AccountCurrency()) : std::nullopt;
    if (!actual) {
        m_difference->clear();
        return;
    }
    m_difference->setText(Q(ShortfallText(m_book, *account, SaturatingSub(m_bookAmount, *actual))));
}

void TFrmAdjustBalance::PickClassification()
{
    if (!ChooseClassification)
        return;
    // Without the hook, the button does nothing. The hook gets the label and the current ID;
    // nullopt leaves the classification unchanged, and SetClassification still checks a chosen ID.
    if (const std::optional<int> chosen = ChooseClassification(m_classificationLabel, m_classificationId))
        SetClassification(*chosen);
}

void TFrmAdjustBalance::EditMoneyList()
{
    std::optional<std::vector<Amount>> edited;
    // The hook, when set, replaces the built-in editor. A changed list rebuilds the table, so
    // every count goes back to zero.
    if (EditDenominations) {
        edited = EditDenominations(m_denominations);
    } else {
        TFrmEditMoneyList editor(m_denominations, this);
        if (editor.exec() == QDialog::Accepted)
            edited = editor.Denominations();
    }
    if (edited)
        SetDenominations(*edited);
}

void TFrmAdjustBalance::accept()
{
    AdjustmentRequest request;
    request.account = Account();
    request.date = DayCountOfDate(m_date->date());
    // The comment is passed through FitToCp932 before it is stored.
    request.comment = FitToCp932(m_comment->text().toStdString());
    request.putDate = m_addDate->isChecked();
    request.classificationId = m_classificationId;
    // The actual balance goes as raw text for WriteAdjustment to evaluate, along with the
    // denominations but not their counts.
    request.actualText = m_actual->text().toStdString();
    request.denominations = m_denominations;
    const AdjustmentResult result = WriteAdjustment(m_book, request);
    // A non-empty error keeps the dialog open; without prompts, the user is not shown the error.
    if (!result.error.empty()) {
        if (m_prompts)
            m_prompts->MessageDialog(result.error, MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    // The written entry is kept only when there was no error.
    m_written = result.entry;
    QDialog::accept();
}

} // namespace orza
