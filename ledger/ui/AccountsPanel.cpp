/*
 * Builds the accounts tab. On the left is the list of the book's accounts with commands to add,
 * delete, rename, move and enable or disable them; on the right is a balance grid for the
 * displayed period, with currency, month and calculation options. Nothing acts until SetBook
 * supplies the book. After that, each account command goes through AccountCommands, and when it
 * succeeds the panel refills the list, rebuilds the grid rows from BuildBalanceGrid and calls
 * OnAccountsChanged. m_filling is raised while the panel sets its own widgets, so their signals do
 * not write back into the book or reselect.
 */
#include "ledger/ui/AccountsPanel.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/text/Sjis.h"
#include "ledger/AccountsPage.h"
#include "ledger/MonthView.h"
#include "platform/Help.h"
#include "platform/qt/GridCopy.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace orza {

namespace {

QString Q(std::string_view text)
{
    // The length is passed explicitly, so the view needs no terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// The source is created before any widget, so the grid can be handed it in SetSource below.
AccountsPanel::AccountsPanel(QWidget* parent) : QWidget(parent), m_source(std::make_unique<BalanceGridSource>())
{
    setObjectName(QStringLiteral("tabBank"));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    // Left: the account list and its commands.
    auto* manage = new QGroupBox(splitter);
    manage->setObjectName(QStringLiteral("apnlBankManage"));
    auto* manageLayout = new QVBoxLayout(manage);
    auto* manageCaption = new QLabel(QStringLiteral("<b>口座の管理</b>"), manage);
    manageLayout->addWidget(manageCaption);
    m_list = new QListWidget(manage);
    m_list->setObjectName(QStringLiteral("lbBank"));
    m_list->setToolTip(QStringLiteral("現在登録されている口座のリストです"));
    manageLayout->addWidget(m_list, 1);
    m_name = new QLineEdit(QStringLiteral("新規口座名"), manage);
    m_name->setObjectName(QStringLiteral("edNewBank"));
    manageLayout->addWidget(m_name);
    m_add = Button(QStringLiteral("口座を新規登録"), "btnBankEntry", manage);
    manageLayout->addWidget(m_add);
    auto* row1 = new QHBoxLayout;
    m_delete = Button(QStringLiteral("削除"), "btnBankDelete", manage);
    m_rename = Button(QStringLiteral("名称変更"), "btnBankChangeName", manage);
    row1->addWidget(m_delete);
    row1->addWidget(m_rename);
    manageLayout->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    m_up = Button(QStringLiteral("上に移動"), "btnBUP", manage);
    m_down = Button(QStringLiteral("下に移動"), "btnBDown", manage);
    row2->addWidget(m_up);
    row2->addWidget(m_down);
    manageLayout->addLayout(row2);
    auto* row3 = new QHBoxLayout;
    m_toggle = Button(QStringLiteral("無効化"), "btnBankHide", manage);
    auto* help = Button(QStringLiteral("ヘルプ"), "btnBankHelp", manage);
    row3->addWidget(m_toggle);
    row3->addWidget(help);
    manageLayout->addLayout(row3);

    // Right: the balances of the displayed period.
    auto* balances = new QWidget(splitter);
    balances->setObjectName(QStringLiteral("apnlBankBallance"));
    auto* balanceLayout = new QVBoxLayout(balances);
    m_caption = new QLabel(balances);
    m_caption->setObjectName(QStringLiteral("lblBalanceCaption"));
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setAutoFillBackground(true);
    // The caption has fixed colours and fills its own background, so it does not follow the
    // palette.
    SetFixedColours(*m_caption, QColor(0x33, 0x55, 0x99), Qt::white);
    balanceLayout->addWidget(m_caption);

    auto* strip = new QWidget(balances);
    strip->setObjectName(QStringLiteral("Panel1"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->addWidget(new QLabel(QStringLiteral("通常使用する通貨:"), strip));
    m_currency = new QLabel(strip);
    m_currency->setObjectName(QStringLiteral("lblDefaultCurrency"));
    stripLayout->addWidget(m_currency);
    // Activating the link calls OnOpenOptions whatever its href says.
    auto* change = new QLabel(QStringLiteral("<a href=\"options\">変更</a>"), strip);
    change->setObjectName(QStringLiteral("lblChangeCurrency"));
    stripLayout->addWidget(change);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(new QLabel(QStringLiteral("表示月の変更:"), strip));
    auto* previous = Button(QStringLiteral("◀"), "btnBalancePreviousMonth", strip);
    auto* next = Button(QStringLiteral("▶"), "btnBalanceNextMonth", strip);
    stripLayout->addWidget(previous);
    stripLayout->addWidget(next);
    m_includeFuture = new QCheckBox(QStringLiteral("将来の日付の記入も残高の計算に含める"), strip);
    m_includeFuture->setObjectName(QStringLiteral("chkIncludeFutureItemsInBalanceCalc"));
    stripLayout->addWidget(m_includeFuture);
    stripLayout->addStretch();
    balanceLayout->addWidget(strip);

    auto* options = new QGroupBox(QStringLiteral("残高の表示設定"), balances);
    options->setObjectName(QStringLiteral("rgCalcBalanceOption"));
    auto* optionsLayout = new QHBoxLayout(options);
    m_absMonth = new QRadioButton(QStringLiteral("毎月１日～月末までの残高を表示"), options);
    m_closingMonth = new QRadioButton(QStringLiteral("起算日から翌月の起算日の前日までの残高を表示"), options);
    optionsLayout->addWidget(m_absMonth);
    optionsLayout->addWidget(m_closingMonth);
    balanceLayout->addWidget(options);

    m_grid = new HtmlGrid(balances);
    m_grid->setObjectName(QStringLiteral("asgrdBankBallance"));
    m_grid->SetSource(m_source.get());
    m_grid->ApplyColumnWidths();
    balanceLayout->addWidget(m_grid, 1);
    // The left side keeps its size, and the balances take all extra width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // Row changes made by FillList, RefreshBalances and SelectAccount arrive while m_filling is
    // set and are ignored, which keeps SelectAccount from re-entering itself.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            SelectAccount(row);
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Return in the name field adds only when the add button is enabled, that is, when there is a
    // book and the trimmed name is not blank.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_add->isEnabled())
            AddAccount();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { AddAccount(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteAccount(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { RenameAccount(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveAccount(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveAccount(false); });
    connect(m_toggle, &QPushButton::clicked, this, [this] { ToggleAccount(); });
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kAccountsHelpContext);
    });
    connect(change, &QLabel::linkActivated, this, [this] {
        if (OnOpenOptions)
            OnOpenOptions();
    });
    connect(previous, &QPushButton::clicked, this, [this] { StepMonth(-1); });
    connect(next, &QPushButton::clicked, this, [this] { StepMonth(1); });
    // This is ignored while RefreshBalances sets the box itself; otherwise the option would be
    // written back and the grid refreshed a second time.
    connect(m_includeFuture, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling || !m_book)
            return;
        SetBalanceIncludeFuture(*m_book, on);
        RefreshBalances();
    });
    // Only the month radio button is connected. Choosing the other button unchecks this one, which
    // arrives here with on false.
    connect(m_absMonth, &QRadioButton::toggled, this, [this](bool on) {
        if (m_filling || !m_book)
            return;
        SetBalanceAbsMonth(*m_book, on);
        RefreshBalances();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenCellList(index.row(), index.column()); });
    // Return, Enter and F2 open the current cell's list. While the drop-down is showing, the key
    // goes on to it. The hook claims the key only for cells that take a list, so other cells keep
    // the grid's own handling.
    m_grid->SetKeyHook([this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_F2)
            return false;
        if (m_grid->IsDropDownVisible())
            return false;
        OpenCellList(m_grid->CurrentRow(), m_grid->CurrentColumn());
        return m_source->ChosenFromList(m_grid->CurrentRow(), m_grid->CurrentColumn());
    });
    // item indexes the drop-down; a missing list or row is ignored. The item's text, not its
    // index, is passed on.
    connect(m_grid, &HtmlGrid::dropDownChosen, this, [this](int row, int column, int item) {
        if (!m_grid->DropDown() || !m_grid->DropDown()->item(item))
            return;
        ChooseInCell(row, column, m_grid->DropDown()->item(item)->text());
    });
    // There is no book yet, so the add button starts disabled.
    UpdateButtons();
}

AccountsPanel::~AccountsPanel()
{
    // The grid must not reach the source once it is gone.
    m_grid->SetSource(nullptr);
}

void AccountsPanel::SetBook(TORZA_Book* book, Prompts* prompts, Help* help)
{
    m_book = book;
    m_prompts = prompts;
    m_help = help;
    // The balance grid copies itself as text once there is someone to tell.
    if (prompts && !m_grid->findChild<QAction*>(QStringLiteral("pmnGridCopy")))
        OfferGridCopy(*m_grid, *prompts, true);
    // A new book starts with its first account selected.
    FillList(0);
    RefreshBalances();
}

int AccountsPanel::SelectedAccount() const
{
    // FillList adds the accounts in book order, so the list row is the account index.
    return m_list->currentRow();
}

void AccountsPanel::Refresh()
{
    FillList(SelectedAccount());
    RefreshBalances();
}

void AccountsPanel::FillList(int select)
{
    m_filling = true;
    m_list->clear();
    if (m_book) {
        for (int i = 0; i < m_book->Accounts().Count(); ++i)
            m_list->addItem(Q(m_book->Accounts()[i].Name()));
    }
    // The requested row is clamped to the last one. Example: 3 accounts with select 5 gives 2. An
    // empty list gives -1, which leaves no row current.
    if (select >= m_list->count())
        select = m_list->count() - 1;
    m_list->setCurrentRow(select);
    m_filling = false;
    // The row change was muted, so the buttons are updated here instead.
    UpdateButtons();
}

void AccountsPanel::RefreshBalances()
{
    if (!m_book)
        return;
    // The grid row is read before the rows are replaced, so it can be kept when no account is
    // selected.
    const int row = m_grid->CurrentRow();
    m_source->SetRows(BuildBalanceGrid(*m_book));
    m_caption->setText(Q(BalanceCaption(*m_book)));
    m_filling = true;
    m_includeFuture->setChecked(m_book->Options().BalanceIncludeFuture);
    (m_book->Options().BalanceAbsMonth ? m_absMonth : m_closingMonth)->setChecked(true);
    m_filling = false;
    const TORZA_Currency* currency = m_book->DefaultCurrency();
    m_currency->setText(currency ? Q(currency->Code()) : QString());
    const int selected = SelectedAccount();
    // With an account selected, the grid goes to the row of the same index; otherwise it stays on
    // the previous row, clamped at 0. The column is never set below 1.
    m_grid->SetCurrentCell(selected >= 0 ? selected : std::max(row, 0), std::max(m_grid->CurrentColumn(), 1));
    // A long name or a large balance widens its column rather than show cut.
    GrowColumnsToContents(*m_grid);
}

void AccountsPanel::SelectAccount(int position)
{
    if (m_list->currentRow() != position) {
        m_filling = true;
        m_list->setCurrentRow(position);
        m_filling = false;
    }
    UpdateButtons();
    // -1 means no account, so the focus goes to the name field, ready for a new name.
    if (position < 0)
        m_name->setFocus();
    else
        m_grid->SetCurrentCell(position, std::max(m_grid->CurrentColumn(), 1));
}

void AccountsPanel::UpdateButtons()
{
    // Without a book, the default-constructed AccountButtons state is used.
    const AccountButtons state =
        m_book ? AccountButtonState(*m_book, SelectedAccount()) : AccountButtons{};
    m_rename->setEnabled(state.rename);
    m_delete->setEnabled(state.remove);
    m_up->setEnabled(state.up);
    m_down->setEnabled(state.down);
    m_toggle->setEnabled(state.toggle);
    m_toggle->setText(Q(state.toggleCaption));
    // Adding needs a book and a name that is not blank once trimmed, and then it also becomes the
    // default button.
    const bool named = m_book && !m_name->text().trimmed().isEmpty();
    m_add->setEnabled(named);
    m_add->setDefault(named);
}

void AccountsPanel::Changed()
{
    if (OnAccountsChanged)
        OnAccountsChanged();
}

void AccountsPanel::AddAccount()
{
    if (!m_book)
        return;
    AccountCommands commands(*m_book, m_prompts);
    // The typed name passes through FitToCp932 before the command sees it. A refusal leaves the
    // field and the list untouched.
    if (!commands.Add(FitToCp932(m_name->text().toStdString())))
        return;
    m_name->clear();
    // The last row is selected after adding.
    FillList(m_book->Accounts().Count() - 1);
    RefreshBalances();
    Changed();
}

void AccountsPanel::DeleteAccount()
{
    if (!m_book)
        return;
    AccountCommands commands(*m_book, m_prompts);
    if (!commands.Remove(SelectedAccount()))
        return;
    // The selection goes back to the first account.
    FillList(0);
    RefreshBalances();
    // This comes after FillList, which had set the button from the new selection.
    m_delete->setEnabled(false);
    Changed();
}

void AccountsPanel::RenameAccount()
{
    if (!m_book)
        return;
    AccountCommands commands(*m_book, m_prompts);
    if (!commands.Rename(SelectedAccount()))
        return;
    Refresh();
    Changed();
}

void AccountsPanel::MoveAccount(bool up)
{
    if (!m_book)
        return;
    // The position is read before the command, because the command reorders the list.
    const int position = SelectedAccount();
    AccountCommands commands(*m_book, m_prompts);
    if (!commands.Move(position, up))
        return;
    // The selection follows the moved account: one row up or one row down.
    FillList(up ? position - 1 : position + 1);
    RefreshBalances();
    Changed();
}

void AccountsPanel::ToggleAccount()
{
    if (!m_book)
        return;
    AccountCommands commands(*m_book, m_prompts);
    if (!commands.ToggleEnabled(SelectedAccount()))
        return;
    Refresh();
    Changed();
}

void AccountsPanel::OpenCellList(int row, int column)
{
    // Only cells the source reports as chosen from a list open one; AccountAt maps the grid row to
    // the account's index.
    if (!m_book || !m_source->ChosenFromList(row, column))
        return;
    const TORZA_Account& account = m_book->Accounts()[m_source->AccountAt(row)];
    std::vector<std::string> items;
    int current = 0;
    // Column 4 lists currencies with the account's own currency preselected; when IndexOf finds
    // nothing, the result below 0 is clamped to the first item. Other list cells offer the two
    // statement-check texts, with the first one meaning the check is on.
    if (column == 4) {
        items = m_book->Currencies().DisplayList(true, true);
        current = std::max(m_book->Currencies().IndexOf(account.AccountCurrency()), 0);
        m_grid->ShowDropDown(row, column, items, 300);
    } else {
        items = {kStatementCheckOn, kStatementCheckOff};
        current = account.ShowUnmatchWarning() ? 0 : 1;
        m_grid->ShowDropDown(row, column, items);
    }
    // The current item is both selected and scrolled to the top.
    m_grid->SetDropDownCurrent(current);
    m_grid->SetDropDownTopItem(current);
}

void AccountsPanel::ChooseInCell(int row, int column, const QString& item)
{
    if (!m_book || !m_source->ChosenFromList(row, column))
        return;
    AccountCommands commands(*m_book, m_prompts);
    const int position = m_source->AccountAt(row);
    const std::string text = item.toStdString();
    // The command gets the chosen text and answers whether anything changed. Column 4 sets the
    // currency; any other list cell sets the statement check.
    const bool changed = column == 4 ? commands.SetCurrency(position, text)
                                     : commands.SetStatementCheck(position, text);
    if (!changed)
        return;
    Refresh();
    Changed();
}

void AccountsPanel::StepMonth(int months)
{
    // months is -1 or 1 from the arrow buttons.
    if (!m_book)
        return;
    const TYearMonth target = m_book->CurrentMonth().Plus(months);
    // The owner is asked to show the month only when the page can show it.
    if (!AccountsPageCanShow(*m_book, target))
        return;
    if (OnShowMonth)
        OnShowMonth(target);
    // The balances are refreshed even when no OnShowMonth callback is set.
    RefreshBalances();
}

} // namespace orza
