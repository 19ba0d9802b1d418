/*
 * Shows the book's credit cards for one month in a read-only grid and runs the card commands from
 * the buttons above it. Refill rebuilds the grid from CardPageRows and stores each row's card id
 * in every cell. SelectedCard maps the selection back through that id, so a selection survives
 * each rebuild. Every command that changes the book calls Changed, which refills and then calls
 * the hook set by the main window; the command then reselects its card. The card dialog is a
 * replaceable function, so NewCard and EditCard can run without a real dialog.
 */
#include "credit/ui/CreditCardPage.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCreditCard.h"
#include "credit/CardPage.h"
#include "credit/Revolving.h"
#include "credit/ui/FrmCreditCardEdit.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/GridCopy.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>

namespace orza {

namespace {

// Help topic shared by the help button and the page's warnings and confirmations.
constexpr int kHelpCards = 46;
// Background of grid rows that belong to no card.
const QColor kTotalsBackground(0xff, 0xff, 0xe0);

// Card page cells arrive as HTML. The grid shows plain text, so each cell passes through a
// QTextDocument to lose its markup and entities.
QString PlainOf(const std::string& html)
{
    QTextDocument document;
    document.setHtml(QString::fromStdString(html));
    return document.toPlainText();
}

} // namespace

CreditCardPage::CreditCardPage(QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help)
    : QWidget(parent), m_book(book), m_prompts(prompts), m_help(help), m_month(book.CurrentMonth())
{
    setObjectName(QStringLiteral("CreditCardPage"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblYMCredit"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("gridCreditCard"));
    m_grid->setColumnCount(kCardPageColumns);
    QStringList headers;
    for (const char* header : kCardPageHeaders)
        headers << QString::fromUtf8(header).replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Without prompts the grid gets no copy offer.
    if (m_prompts)
        OfferGridCopy(*m_grid, *m_prompts);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_new = button("btnNewCard", QStringLiteral("クレジットカードの新規作成 ..."));
    m_edit = button("btnEditCard", QStringLiteral("下で選択したカードの内容編集 ..."));
    m_delete = button("btnDeleteCard", QStringLiteral("下で選択したカードを削除"));
    m_up = button("btnCardUp", QStringLiteral("↑"));
    m_down = button("btnCardDown", QStringLiteral("↓"));
    m_recalc = button("btnRecalcRevo", QStringLiteral("リボ払いの再計算"));
    QPushButton* helpButton = button("btnCardHelp", QStringLiteral("ヘルプ"));
    // Two rows of buttons, so the page never makes the main window wider
    // than a small screen.
    auto* cardButtons = new QHBoxLayout;
    for (QPushButton* b : {m_new, m_edit, m_delete})
        cardButtons->addWidget(b);
    cardButtons->addStretch();
    auto* orderButtons = new QHBoxLayout;
    for (QPushButton* b : {m_up, m_down, m_recalc, helpButton})
        orderButtons->addWidget(b);
    orderButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cardButtons);
    layout->addLayout(orderButtons);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid, 1);

    // Writes the dialog's settings back only when it was accepted, so a cancel leaves the caller's
    // settings as they were.
    m_cardDialog = [this](CardSettings& settings, const QString& title) {
        TfrmCreditCardEdit dialog(this, m_book, settings, title, m_prompts, m_help);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        settings = dialog.Settings();
        return true;
    };
    connect(m_new, &QPushButton::clicked, this, &CreditCardPage::NewCard);
    connect(m_edit, &QPushButton::clicked, this, &CreditCardPage::EditCard);
    connect(m_delete, &QPushButton::clicked, this, &CreditCardPage::DeleteCard);
    connect(m_up, &QPushButton::clicked, this, &CreditCardPage::MoveUp);
    connect(m_down, &QPushButton::clicked, this, &CreditCardPage::MoveDown);
    connect(m_recalc, &QPushButton::clicked, this, &CreditCardPage::RecalcRevolving);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpCards);
    });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &CreditCardPage::UpdateButtons);
    // SelectedCard is null on a row without a card, so a double-click there edits nothing.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (SelectedCard())
            EditCard();
    });
    Refill();
}

void CreditCardPage::ShowMonth(TYearMonth month)
{
    m_month = month;
    Refill();
}

void CreditCardPage::Refill()
{
    // Taken before the grid is cleared, because clearing loses the selection. It is restored by id
    // at the end, or dropped if the card no longer has a row.
    const TORZA_CreditCard* selected = SelectedCard();
    // Falls back first to the book's current month, then to the month of today. If both are unset,
    // the caption and the grid stay empty.
    if (!m_month.IsSet())
        m_month = m_book.CurrentMonth();
    // A book not yet shown in the ledger lists its cards as of today.
    if (!m_month.IsSet())
        m_month = YearMonthOfDay(m_book.Today());
    m_caption->setText(m_month.IsSet() ? QString::fromStdString(CardPageCaption(m_month)) : QString());
    const std::vector<CardPageRow> rows = m_month.IsSet() ? CardPageRows(m_book, m_month) : std::vector<CardPageRow>{};
    // Blocking signals keeps itemSelectionChanged from running UpdateButtons on a half-built grid.
    // The SelectCard and UpdateButtons calls at the end catch up.
    const QSignalBlocker blocker(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CardPageRow& row = rows[static_cast<std::size_t>(r)];
        // A row with fewer cells than columns leaves the remaining cells empty; cells beyond the
        // column count are dropped.
        for (int c = 0; c < kCardPageColumns && c < static_cast<int>(row.cells.size()); ++c) {
            auto* item = new QTableWidgetItem(PlainOf(row.cells[static_cast<std::size_t>(c)]));
            if (c >= 5 && c <= 10)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A row without a card gets the totals colours in every cell.
            if (!row.card) {
                item->setBackground(kTotalsBackground);
                item->setForeground(QColor(0, 0x80, 0));
            }
            // Holds the card id, or 0 on a row without a card. SelectedCard treats any id not
            // above 0 as no card.
            item->setData(Qt::UserRole, row.card ? row.card->CardId() : 0);
            m_grid->setItem(r, c, item);
        }
    }
    SelectCard(selected);
    UpdateButtons();
}

TORZA_CreditCard* CreditCardPage::SelectedCard() const
{
    const QList<QTableWidgetItem*> items = m_grid->selectedItems();
    if (items.isEmpty())
        return nullptr;
    // With whole-row selection every cell of the row carries the same id, so the first selected
    // item is enough.
    const int id = items.front()->data(Qt::UserRole).toInt();
    return id > 0 ? m_book.CreditCards().FindById(id) : nullptr;
}

void CreditCardPage::SelectCard(const TORZA_CreditCard* card)
{
    // Clearing first means a null card, or one with no row, ends with nothing selected.
    m_grid->clearSelection();
    for (int r = 0; card && r < m_grid->rowCount(); ++r) {
        if (m_grid->item(r, 0) && m_grid->item(r, 0)->data(Qt::UserRole).toInt() == card->CardId()) {
            // Makes that row current and selects the whole row in one step, replacing any earlier
            // selection.
            m_grid->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
    UpdateButtons();
}

void CreditCardPage::UpdateButtons()
{
    const TORZA_CreditCard* card = SelectedCard();
    // The index is the card's place in the book's order, or -1 without a card. With three cards,
    // index 2 enables Up but not Down, since 2 + 1 < 3 is false.
    const int index = card ? m_book.CreditCards().IndexOf(card) : -1;
    m_edit->setEnabled(card != nullptr);
    m_delete->setEnabled(card != nullptr);
    m_recalc->setEnabled(card != nullptr);
    m_up->setEnabled(card && index > 0);
    m_down->setEnabled(card && index + 1 < m_book.CreditCards().Count());
}

// Refills before calling the hook, so the page already shows the new state when the main window
// reacts.
void CreditCardPage::Changed()
{
    Refill();
    if (m_changed)
        m_changed();
}

void CreditCardPage::NewCard()
{
    CardSettings settings = NewCardSettings(m_book);
    const QString title = QStringLiteral("クレジットカードの") + QStringLiteral("新規作成");
    // After a duplicate name the warning is shown and the user is still asked to confirm. A Yes
    // then reopens the dialog with the typed settings instead of adding the card. No, or
    // cancelling the dialog, ends without any change. Without prompts the answer counts as Yes.
    for (;;) {
        if (!m_cardDialog || !m_cardDialog(settings, title))
            return;
        const bool duplicate = CardNameTaken(m_book, settings.name, nullptr);
        if (duplicate && m_prompts)
            m_prompts->MessageDialog(kDuplicateCardName, MsgType::Warning, Btn::OK, 0, kHelpCards);
        const int answer = m_prompts ? m_prompts->MessageDialog("クレジットカード「" + settings.name + "」を追加しますか？",
                                                                MsgType::Confirmation, Btn::YesNo + Btn::Help, 0,
                                                                kHelpCards)
                                     : Mr::Yes;
        if (answer != Mr::Yes)
            return;
        if (duplicate)
            continue;
        // Adds the card, refills, then selects the new card so that its row is highlighted.
        TORZA_CreditCard& card = AddCard(m_book, settings);
        Changed();
        SelectCard(&card);
        return;
    }
}

void CreditCardPage::EditCard()
{
    TORZA_CreditCard* card = SelectedCard();
    if (!card)
        return;
    CardSettings settings = SettingsOf(*card);
    const QString title = QStringLiteral("クレジットカードの") + QStringLiteral("内容編集");
    // Only a name the check accepts leaves the loop. Otherwise the warning is shown and the dialog
    // reopens with the settings as edited.
    for (;;) {
        if (!m_cardDialog || !m_cardDialog(settings, title))
            return;
        if (!CardNameTaken(m_book, settings.name, card))
            break;
        if (m_prompts)
            m_prompts->MessageDialog(kDuplicateCardName, MsgType::Warning, Btn::OK, 0, kHelpCards);
    }
    // Stored only after a name passed the check; a cancel in the loop returns without storing
    // anything.
    StoreCardSettings(m_book, *card, settings);
    Changed();
    SelectCard(card);
}

void CreditCardPage::DeleteCard()
{
    TORZA_CreditCard* card = SelectedCard();
    if (!card)
        return;
    // A non-empty reason means the card may not be deleted. The reason is shown and nothing is
    // deleted.
    const std::string reason = m_book.UsageOf(card);
    if (!reason.empty()) {
        if (m_prompts)
            m_prompts->MessageDialog(reason, MsgType::Warning, Btn::OK, 0, kHelpCards);
        return;
    }
    // Without prompts the card is deleted without asking.
    if (m_prompts
        && m_prompts->MessageDialog("クレジットカード「" + card->Name() + "」を削除してもよろしいですか？",
                                    MsgType::Confirmation, Btn::YesNo, 0, 0)
               != Mr::Yes)
        return;
    // The qualified name is needed because the member DeleteCard hides the free function of the
    // same name.
    orza::DeleteCard(m_book, *card);
    Changed();
}

void CreditCardPage::Move(int delta)
{
    TORZA_CreditCard* card = SelectedCard();
    // If MoveCard answers false, the page is left as it is.
    if (!card || !MoveCard(m_book, *card, delta))
        return;
    Changed();
    SelectCard(card);
}

void CreditCardPage::RecalcRevolving()
{
    TORZA_CreditCard* card = SelectedCard();
    if (!card)
        return;
    // Refills only when the recalculation ran; the card is reselected either way.
    if (RecalcRevolvingFromFirstMonth(m_book, *card))
        Changed();
    SelectCard(card);
}

} // namespace orza
