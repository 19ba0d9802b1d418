/*
 * Dialog for reviewing one import document's records before they go into the book. The document is
 * created on the first load. Each load path runs its parser and then AfterLoad, which shows notes
 * and applies the card-income rule, and FillGrid builds one grid row per record with one cell per
 * review column. Cell edits, the account menu and the classification tree write into the record
 * and redraw its row, while m_filling keeps text set by code from being taken as an edit. The
 * option boxes rewrite or redraw records, and Execute checks the ticked records and accepts the
 * dialog after the user confirms.
 */
#include "import/ui/FrmImport.h"

#include "core/OrzaBook/OrzaBook.h"
#include "import/CardReader.h"
#include "ledger/ui/FrmClassificationTree.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QColor Colour(int rgb)
{
    // Splits a 0xRRGGBB integer into its three channels: 0xFFEECC gives red 255, green 238 and
    // blue 204. Bits above 24 are ignored.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QCheckBox* AddBox(QVBoxLayout* layout, QWidget* parent, const char* name, const char* caption,
                  bool checked)
{
    // The parent owns the box. Its object name is set from name, and the box is added to the
    // layout.
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

} // namespace

TfrmImport::TfrmImport(QWidget* parent, TORZA_Book& book, Prompts& prompts)
    : QDialog(parent), m_book(book), m_prompts(prompts)
{
    setWindowTitle(QStringLiteral("家計簿のインポート"));
    setObjectName(QStringLiteral("frmImport"));
    auto* layout = new QVBoxLayout(this);

    m_checkLine = new QLabel(this);
    m_checkLine->setObjectName(QStringLiteral("lblCheck"));
    m_checkLine->setText(QStringLiteral(
        "選択： <a href=\"selectall\">全て選択</a>,  <a href=\"deselectall\">選択を解除</a>    "
        "(↓お店、内容、費目、口座は直接ここで編集できます。)"));
    // The two links tick or untick every record through SelectAll.
    connect(m_checkLine, &QLabel::linkActivated, this,
            [this](const QString& link) { SelectAll(link == QStringLiteral("selectall")); });
    layout->addWidget(m_checkLine);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("iGrid"));
    m_grid->setColumnCount(kReviewColumnCount);
    QStringList headings;
    for (int c = 0; c < kReviewColumnCount; ++c)
        headings << QString::fromUtf8(ReviewHeading(static_cast<ReviewColumn>(c)));
    m_grid->setHorizontalHeaderLabels(headings);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setColumnWidth(0, 30);
    m_grid->setColumnWidth(1, 110);
    for (int c = 2; c < kReviewColumnCount; ++c)
        m_grid->setColumnWidth(c, 64);
    for (int c = kReviewVisibleColumns; c < kReviewColumnCount; ++c)
        m_grid->setColumnHidden(c, true);
    // Editing starts only on double-click or the edit key; which cells accept it is set per item
    // in FillGrid.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The filter sends typing on the account and classification columns to their choosers.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires for text set by code, and m_filling tells those changes apart
        // from user edits.
        if (!m_filling)
            CellEdited(item->row(), item->column());
    });
    // A double-click on the account or classification column opens its chooser; other columns use
    // the cell editor where allowed.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (row < 0 || !m_doc)
            return;
        if (column == static_cast<int>(ReviewColumn::Account))
            OpenAccountList(row);
        else if (column == static_cast<int>(ReviewColumn::Classification))
            OpenClassificationChooser(row);
    });
    layout->addWidget(m_grid, 1);

    auto* group = new QGroupBox(QStringLiteral("読み込み設定"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_useBalance = AddBox(groupLayout, group, "chkUseBalanceInfoOfImportFile",
                          "インポートファイルの残高情報を使用する", false);
    // The balance option is shown but starts unticked and disabled.
    m_useBalance->setEnabled(false);
    groupLayout->addWidget(new QLabel(
        QStringLiteral("（家計簿と残高が一致しない場合、差額を「不明金」として記入します）"), group));
    groupLayout->addWidget(
        new QLabel(QStringLiteral("↓以下、未サポート機能です。将来のバージョンでサポート予定"), group));
    m_cashTransfer = AddBox(groupLayout, group, "chkAddCashTransferForATM",
                            "ATM引き出しの場合、口座移動として記入", true);
    // Hidden and disabled, and Options() does not read it.
    m_cashTransfer->setEnabled(false);
    m_cashTransfer->setVisible(false);
    m_ignoreCardIncome = AddBox(groupLayout, group, "chkIgnoreIncomeOfCreditCard",
                                "クレジットカードの場合、収入は読み込まない ", true);
    m_addCheckNumber = AddBox(groupLayout, group, "chkAddCheckNumber",
                              "小切手の場合は、小切手番号（Check#）を内容欄に記載する", true);
    m_showType = AddBox(groupLayout, group, "chkDispTransactionType",
                        "「内容」欄の最後に取引種別を記入する", false);
    m_swap = AddBox(groupLayout, group, "chkSwapShopComment", "「お店」欄と「内容」欄を入れ替える", false);
    m_removeHeadNumbers = AddBox(groupLayout, group, "chkRemoveHeadNumbers",
                                 "「内容」欄の先頭の数字を削除して読み込む", false);
    layout->addWidget(group);
    // Reapplies the card-income rule to every record, overwriting ticks set by hand on income-only
    // card records, then rebuilds the grid.
    connect(m_ignoreCardIncome, &QCheckBox::clicked, this, [this] {
        if (m_doc)
            m_doc->ApplyCardIncomeRule(m_ignoreCardIncome->isChecked());
        FillGrid();
    });
    // These three options change only how cells are rendered, so redrawing every row is enough.
    for (QCheckBox* box : {m_addCheckNumber, m_showType, m_removeHeadNumbers})
        connect(box, &QCheckBox::clicked, this, [this] { RefreshAll(); });
    // Swapping rewrites the records themselves, so a second click swaps them back.
    connect(m_swap, &QCheckBox::clicked, this, [this] {
        if (m_doc)
            m_doc->SwapShopAndContent();
        RefreshAll();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_execute = new QPushButton(QStringLiteral("インポート実行"), this);
    m_execute->setObjectName(QStringLiteral("btnExecuteImport"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_execute);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_execute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

TfrmImport::~TfrmImport() = default;

TORZA_ImportDoc& TfrmImport::EnsureDoc()
{
    // Later loads reuse the same document, so their records are appended to the earlier ones and
    // PostProcess runs again over all of them.
    if (!m_doc)
        m_doc = std::make_unique<TORZA_ImportDoc>(m_book);
    return *m_doc;
}

bool TfrmImport::AfterLoad(bool loaded, const std::string& failure)
{
    // On failure shows the given message and returns false.
    if (!loaded) {
        m_prompts.MessageDialog(failure, MsgType::Information, Btn::OK, 0, 0);
        return false;
    }
    // Notes are shown one per line as a warning. They accumulate across loads into the same
    // document, so earlier notes appear again.
    if (!m_doc->Notes().empty()) {
        std::string text;
        for (const std::string& note : m_doc->Notes())
            text += note + "\r";
        m_prompts.MessageDialog(text, MsgType::Warning, Btn::OK, 0, 0);
    }
    // Runs after every successful load, so new income-only card records get their ticks set before
    // review.
    m_doc->ApplyCardIncomeRule(m_ignoreCardIncome->isChecked());
    return true;
}

bool TfrmImport::LoadStatementFile(const std::string& path)
{
    TORZA_ImportDoc& doc = EnsureDoc();
    const bool loaded = doc.LoadFile(path);
    // The failure message is built even when loading succeeded; AfterLoad shows it only on
    // failure.
    return AfterLoad(loaded, doc.FailureMessage(path));
}

bool TfrmImport::LoadFromSuica(const std::vector<std::string>& lines)
{
    const bool loaded = EnsureDoc().LoadSuicaHistory(lines);
    return AfterLoad(loaded, CardLoadFailureMessage(CardKind::SfCard, lines));
}

bool TfrmImport::LoadFromEdy(const std::vector<std::string>& lines)
{
    const bool loaded = EnsureDoc().LoadEdyHistory(lines);
    return AfterLoad(loaded, CardLoadFailureMessage(CardKind::Edy, lines));
}

void TfrmImport::PreClassify()
{
    if (m_doc)
        m_doc->PreClassify();
}

ReviewOptions TfrmImport::Options() const
{
    // The braces fill ReviewOptions in its member order: card income, check number, type, then
    // leading digits.
    return {m_ignoreCardIncome->isChecked(), m_addCheckNumber->isChecked(), m_showType->isChecked(),
            m_removeHeadNumbers->isChecked()};
}

void TfrmImport::FillGrid()
{
    // m_filling is set while items are created, so setItem and the flag changes are not taken as
    // edits.
    m_filling = true;
    const int count = m_doc ? static_cast<int>(m_doc->Records().size()) : 0;
    m_grid->clearContents();
    m_grid->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < kReviewColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            const auto column = static_cast<ReviewColumn>(c);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only the date cell carries the tick, and only shop and description can be typed
            // into.
            if (column == ReviewColumn::Date)
                flags |= Qt::ItemIsUserCheckable;
            if (column == ReviewColumn::Shop || column == ReviewColumn::Content)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (column == ReviewColumn::Income || column == ReviewColumn::Expense
                || column == ReviewColumn::Balance)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_filling = false;
    // Text, colours and ticks are written by RefreshAll after the flag is cleared, and column
    // widths then grow to fit.
    RefreshAll();
    GrowColumnsToContents(*m_grid);
}

void TfrmImport::RefreshRow(int recordIndex)
{
    if (!m_doc || recordIndex < 0 || recordIndex >= m_grid->rowCount())
        return;
    // Saves and restores m_filling instead of clearing it, so a nested call leaves the caller's
    // setting intact.
    const bool wasFilling = m_filling;
    m_filling = true;
    const ImportRecord& record = m_doc->Records()[static_cast<std::size_t>(recordIndex)];
    const ReviewOptions options = Options();
    for (int c = 0; c < kReviewColumnCount; ++c) {
        QTableWidgetItem* item = m_grid->item(recordIndex, c);
        if (!item)
            continue;
        const auto column = static_cast<ReviewColumn>(c);
        // The number column shows the 1-based row position rather than record data.
        item->setText(column == ReviewColumn::Number ? QString::number(recordIndex + 1)
                                                     : Q(ReviewCellText(m_book, record, column, options)));
        const QColor background = Colour(ReviewCellColour(record, column));
        const QColor text = column == ReviewColumn::Income ? QColor(Qt::blue)
            : column == ReviewColumn::Expense              ? QColor(Qt::red)
                                                           : QColor();
        // The review colours are light on any desktop; the texts are fixed with them.
        item->setBackground(background);
        // ReadableOn receives the background and the preferred text colour: blue for income, red
        // for expense, the default otherwise.
        item->setForeground(ReadableOn(background, text));
        // The date cell's tick mirrors the record's ImportNew flag.
        if (column == ReviewColumn::Date)
            item->setCheckState(record.item->ImportNew() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = wasFilling;
}

void TfrmImport::RefreshAll()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        RefreshRow(r);
}

void TfrmImport::SetChecked(int recordIndex, bool checked)
{
    // Out-of-range indexes are ignored.
    if (!m_doc || recordIndex < 0 || recordIndex >= static_cast<int>(m_doc->Records().size()))
        return;
    m_doc->Records()[static_cast<std::size_t>(recordIndex)].item->SetImportNew(checked);
    RefreshRow(recordIndex);
}

void TfrmImport::SelectAll(bool checked)
{
    if (!m_doc)
        return;
    for (ImportRecord& record : m_doc->Records())
        record.item->SetImportNew(checked);
    RefreshAll();
}

void TfrmImport::ChooseAccount(int recordIndex, TORZA_Account* account, TORZA_CreditCard* card)
{
    if (!m_doc)
        return;
    // After the assignment the card-income rule runs over all records and every row is redrawn,
    // not only this one.
    AssignSourceAccount(*m_doc, static_cast<std::size_t>(recordIndex), account, card);
    m_doc->ApplyCardIncomeRule(m_ignoreCardIncome->isChecked());
    RefreshAll();
}

void TfrmImport::ChooseClassification(int recordIndex, int classificationId)
{
    if (!m_doc || recordIndex < 0 || recordIndex >= static_cast<int>(m_doc->Records().size()))
        return;
    ImportRecord& record = m_doc->Records()[static_cast<std::size_t>(recordIndex)];
    record.item->SetClassificationId(classificationId);
    // The description and the chosen id are also passed to LearnDescription before the row is
    // redrawn.
    LearnDescription(m_book, record.item->Content(), classificationId);
    RefreshRow(recordIndex);
}

void TfrmImport::OpenAccountList(int recordIndex)
{
    // Lists enabled accounts first, then enabled cards, each card with a leading star. The menu
    // opens under the record's account cell, and each action calls ChooseAccount.
    QMenu menu(this);
    for (int i = 0; i < m_book.Accounts().Count(); ++i) {
        TORZA_Account* account = &m_book.Accounts()[i];
        if (!account->Enabled())
            continue;
        menu.addAction(Q(account->Name()), this,
                       [this, recordIndex, account] { ChooseAccount(recordIndex, account, nullptr); });
    }
    for (int i = 0; i < m_book.CreditCards().Count(); ++i) {
        TORZA_CreditCard* card = &m_book.CreditCards()[i];
        if (!card->Enabled())
            continue;
        menu.addAction(Q("★" + card->Name()), this,
                       [this, recordIndex, card] { ChooseAccount(recordIndex, nullptr, card); });
    }
    const QRect cell = m_grid->visualRect(m_grid->model()->index(recordIndex, static_cast<int>(ReviewColumn::Account)));
    menu.exec(m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
}

void TfrmImport::OpenClassificationChooser(int recordIndex)
{
    if (!m_doc)
        return;
    // The tree is preset to the record's current id and placed just below and right of the cell's
    // top-left corner. Only an accepted choice with an id of 0 or more is applied.
    TFrmClassificationTree chooser(this, m_book);
    chooser.setWindowTitle(QStringLiteral("費目ツリー"));
    chooser.Preset(m_doc->Records()[static_cast<std::size_t>(recordIndex)].item->ClassificationId());
    const QRect cell = m_grid->visualRect(
        m_grid->model()->index(recordIndex, static_cast<int>(ReviewColumn::Classification)));
    chooser.move(m_grid->viewport()->mapToGlobal(cell.topLeft() + QPoint(10, 10)));
    if (chooser.exec() == QDialog::Accepted && chooser.ChosenId() >= 0)
        ChooseClassification(recordIndex, chooser.ChosenId());
}

void TfrmImport::CellEdited(int row, int column)
{
    // Only the date tick, the shop and the description are read back from the grid; any other
    // column returns without a redraw. The description goes through EditContent rather than a
    // plain setter.
    if (!m_doc || row < 0 || row >= static_cast<int>(m_doc->Records().size()))
        return;
    ImportRecord& record = m_doc->Records()[static_cast<std::size_t>(row)];
    QTableWidgetItem* item = m_grid->item(row, column);
    const auto which = static_cast<ReviewColumn>(column);
    if (which == ReviewColumn::Date) {
        record.item->SetImportNew(item->checkState() == Qt::Checked);
    } else if (which == ReviewColumn::Shop) {
        record.item->SetShop(item->text().toStdString());
    } else if (which == ReviewColumn::Content) {
        EditContent(m_book, record, item->text().toStdString());
    } else {
        return;
    }
    RefreshRow(row);
}

bool TfrmImport::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the grid itself only while no cell editor is open.
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_doc) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_grid->currentRow();
        const auto column = static_cast<ReviewColumn>(m_grid->currentColumn());
        // Any key that produces text on the classification column opens the tree. On the account
        // column, Return, Enter or text opens the menu, and the key is consumed in both cases.
        if (row >= 0 && column == ReviewColumn::Classification && !key->text().isEmpty()) {
            OpenClassificationChooser(row);
            return true;
        }
        if (row >= 0 && column == ReviewColumn::Account
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || !key->text().isEmpty())) {
            OpenAccountList(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmImport::Execute()
{
    if (!m_doc)
        return;
    // With nothing ticked or an account missing, an error is shown and the dialog stays open. Any
    // other verdict is shown as a Yes/No question, and accept() runs only on Yes.
    const ReviewCheck check = CheckBeforeImport(m_doc->Records());
    const std::string text = ReviewCheckText(check);
    if (check.verdict == ReviewVerdict::NothingChecked || check.verdict == ReviewVerdict::AccountMissing) {
        m_prompts.MessageDialog(text, MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    if (m_prompts.MessageDialog(text, MsgType::Confirmation, Btn::YesNo, 1, 0) == Mr::Yes)
        accept();
}

} // namespace orza
