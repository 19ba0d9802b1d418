/*
 * Shows a ledger entry whose balance disagrees with the balance recorded by an imported statement,
 * and applies the user's choice to silence that warning for the account. BuildMismatchTexts
 * supplies every shown value as ready text, and the constructor only places it in a labelled grid.
 * ShowBalanceUnmatch runs the dialog modally, then hands the checkbox state to ApplyMismatchChoice
 * and returns its result.
 */
#include "ledger/ui/FrmBalanceUnmatch.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/BalanceAdjustment.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

namespace {

// Converts the UTF-8 text by its explicit size, so a string_view that is not null-terminated is
// read only up to its length.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each value label gets an object name, by which findChild can reach it, and right alignment so
// the values line up in the grid's second column.
QLabel* RightLabel(const std::string& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(Q(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmBalanceUnmatch::TfrmBalanceUnmatch(const TORZA_Book& book, const TORZA_Item& entry, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBalanceUnmatch"));
    setWindowTitle(QStringLiteral("口座残高の不一致"));
    // All five texts are built once, before any widget exists; the dialog never updates them while
    // it is open.
    const MismatchTexts texts = BuildMismatchTexts(book, entry);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("この行の残高は、インポート元のデータの記録と一致していません。"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("日付："), this), 0, 0);
    grid->addWidget(RightLabel(texts.date, "lblDate", this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("口座："), this), 1, 0);
    grid->addWidget(RightLabel(texts.account, "lblAccount", this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("インポートデータに記録されている残高："), this), 2, 0);
    m_statement = RightLabel(texts.statement, "lblStatementBalance", this);
    grid->addWidget(m_statement, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("この家計簿上での残高："), this), 3, 0);
    m_book = RightLabel(texts.book, "lblBookBalance", this);
    grid->addWidget(m_book, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("過不足："), this), 4, 0);
    m_difference = RightLabel(texts.difference, "lblDifference", this);
    grid->addWidget(m_difference, 4, 1);
    layout->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("※同じ日にこの口座の記入が複数行ある場合、行の順番のせいで残高が不一致になってしまっている場合もあります。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_dontShow = new QCheckBox(QStringLiteral("この口座は残高が不一致でも警告表示しない"), this);
    m_dontShow->setObjectName(QStringLiteral("chkDontShowWarning"));
    layout->addWidget(m_dontShow);
    layout->addWidget(new QLabel(QStringLiteral("（※口座設定画面からいつでもOn/Off変更できます）"), this));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

bool ShowBalanceUnmatch(TORZA_Book& book, const TORZA_Item& entry, QWidget* parent)
{
    // The dialog lives on the stack, and exec blocks until it closes.
    TfrmBalanceUnmatch dialog(book, entry, parent);
    dialog.exec();
    // The checkbox is applied however the dialog was closed, by the button or by the window's
    // close control, because the result of exec is not checked.
    return ApplyMismatchChoice(book, entry, dialog.DontShowWarning()->isChecked());
}

} // namespace orza
