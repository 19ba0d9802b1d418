/*
 * Dialog that enters a transfer between two accounts, or an optional repayment of a revolving or
 * plain credit card, into the ledger. The widgets show a TransferValues: ShowValues puts one into
 * them and Values reads one back, while the classification ids are kept in fields beside their
 * labels. m_logic supplies the initial values, the account choices for each mode, the saved
 * transfers and the check and write; a mode switch refits the current values through FitToMode,
 * and choosing a saved transfer loads it through ValuesOf. m_filling stops the handlers from
 * reacting while code fills the widgets.
 */
#include "ledger/ui/FrmMoveMoney.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/DayCountDate.h"
#include "platform/Help.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orza {

namespace {

// The explicit length lets views that are not null-terminated convert correctly.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* PlainButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Enter is OK only in the amount field; no button takes it over.
    button->setAutoDefault(false);
    // Without default or autoDefault, Enter reaches only the amount field's returnPressed.
    button->setDefault(false);
    return button;
}

} // namespace

TfrmMoveMoney::TfrmMoveMoney(TORZA_Book& book, LedgerRows& rows, int cursorRow, Prompts* prompts, Help* help,
                             QWidget* parent)
    : QDialog(parent), m_logic(book, rows, cursorRow, prompts), m_help(help)
{
    setObjectName(QStringLiteral("frmMoveMoney"));
    setWindowTitle(Q(kMoveMoneyCaption));

    auto* modes = new QGroupBox(this);
    m_modeNormal = new QRadioButton(QStringLiteral("２つの口座間での口座移動の記入"), modes);
    m_modeNormal->setObjectName(QStringLiteral("rbMode_Normal"));
    m_modeRevolving = new QRadioButton(QStringLiteral("クレジットカードのリボ払いの任意返済の記入"), modes);
    m_modeRevolving->setObjectName(QStringLiteral("rbMode_Revo"));
    m_modeCard = new QRadioButton(QStringLiteral("クレジットカードの任意返済の記入"), modes);
    m_modeCard->setObjectName(QStringLiteral("rbMode_Credit"));
    // Both repayment modes are enabled or disabled together, by what m_logic reports.
    const bool repayments = m_logic.RepaymentModesEnabled();
    m_modeRevolving->setEnabled(repayments);
    m_modeCard->setEnabled(repayments);
    auto* modeLayout = new QVBoxLayout(modes);
    modeLayout->addWidget(m_modeNormal);
    modeLayout->addWidget(m_modeRevolving);
    modeLayout->addWidget(m_modeCard);

    m_history = new QComboBox(this);
    m_history->setObjectName(QStringLiteral("cmbMoneyTransferList"));
    m_history->setMinimumContentsLength(30);
    m_remove = PlainButton(QStringLiteral("削除"), "btnDeleteMoneyTransfer", this);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));

    m_sourceLabel = new QLabel(this);
    m_destinationLabel = new QLabel(this);
    m_amountLabel = new QLabel(this);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("cmbSource"));
    m_destination = new QComboBox(this);
    m_destination->setObjectName(QStringLiteral("cmbDestination"));

    m_sourceClassification = new QLabel(this);
    m_sourceClassification->setObjectName(QStringLiteral("lblSourceClassification"));
    m_sourceClassificationButton = PlainButton(QStringLiteral("費目の変更"), "btnSourceClassification", this);
    m_sourceContent = new QLineEdit(this);
    m_sourceContent->setObjectName(QStringLiteral("edtSourceContent"));

    m_destinationDetails = new QWidget(this);
    m_destinationClassification = new QLabel(m_destinationDetails);
    m_destinationClassification->setObjectName(QStringLiteral("lblDestinationClassification"));
    m_destinationClassificationButton =
        PlainButton(QStringLiteral("費目の変更"), "btnDestinationClassification", m_destinationDetails);
    m_destinationContent = new QLineEdit(m_destinationDetails);
    m_destinationContent->setObjectName(QStringLiteral("edtDestinationContent"));

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("edtAmount"));
    // The filter selects the amount on focus; see eventFilter.
    m_amount->installEventFilter(this);

    m_ok = PlainButton(QStringLiteral("OK"), "btnOK", this);
    m_cancel = PlainButton(QStringLiteral("キャンセル"), "btnCancel", this);
    m_helpButton = PlainButton(QStringLiteral("ヘルプ"), "btnHelp", this);

    // ---- layout ----
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(m_history, 1);
    historyRow->addWidget(m_remove);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("以前記入した口座移動から選ぶ："), this), row, 0);
    grid->addLayout(historyRow, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("記入日："), this), row, 0);
    grid->addWidget(m_date, row++, 1);
    grid->addWidget(m_sourceLabel, row, 0);
    grid->addWidget(m_source, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("費目："), this), row, 0);
    grid->addWidget(m_sourceClassification, row, 1);
    grid->addWidget(m_sourceClassificationButton, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("内容："), this), row, 0);
    grid->addWidget(m_sourceContent, row++, 1, 1, 2);
    grid->addWidget(m_destinationLabel, row, 0);
    grid->addWidget(m_destination, row++, 1, 1, 2);

    auto* details = new QGridLayout(m_destinationDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(new QLabel(QStringLiteral("費目："), m_destinationDetails), 0, 0);
    details->addWidget(m_destinationClassification, 0, 1);
    details->addWidget(m_destinationClassificationButton, 0, 2);
    details->addWidget(new QLabel(QStringLiteral("内容："), m_destinationDetails), 1, 0);
    details->addWidget(m_destinationContent, 1, 1, 1, 2);
    grid->addWidget(m_destinationDetails, row++, 0, 1, 3);

    grid->addWidget(m_amountLabel, row, 0);
    grid->addWidget(m_amount, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // ---- behaviour ----
    connect(m_modeNormal, &QRadioButton::toggled, this, [this](bool on) { if (on) ModeChanged(); });
    connect(m_modeRevolving, &QRadioButton::toggled, this, [this](bool on) { if (on) ModeChanged(); });
    connect(m_modeCard, &QRadioButton::toggled, this, [this](bool on) { if (on) ModeChanged(); });
    // activated comes only from the user's choice, so filling the list in code does not load a
    // saved transfer.
    connect(m_history, &QComboBox::activated, this, &TfrmMoveMoney::HistoryChosen);
    connect(m_remove, &QPushButton::clicked, this, &TfrmMoveMoney::RemoveTemplate);
    connect(m_sourceClassificationButton, &QPushButton::clicked, this, [this] { ChangeClassification(true); });
    connect(m_destinationClassificationButton, &QPushButton::clicked, this,
            [this] { ChangeClassification(false); });
    // Enter in the amount field confirms like OK does.
    connect(m_amount, &QLineEdit::returnPressed, this, &TfrmMoveMoney::Confirm);
    connect(m_ok, &QPushButton::clicked, this, &TfrmMoveMoney::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpMoveMoney);
    });

    // The history is filled before the initial values are shown, so the last used transfer can be
    // preselected.
    FillHistory();
    ShowValues(m_logic.InitialValues());
    m_amount->setFocus();
}

TfrmMoveMoney::~TfrmMoveMoney() = default;

TransferMode TfrmMoveMoney::Mode() const
{
    // Neither repayment button checked, or none checked at all, counts as Normal.
    if (m_modeRevolving->isChecked())
        return TransferMode::Revolving;
    if (m_modeCard->isChecked())
        return TransferMode::Card;
    return TransferMode::Normal;
}

TransferValues TfrmMoveMoney::Values() const
{
    TransferValues values;
    values.mode = Mode();
    // A choice's key is read from the vector parallel to the combo box; no selection or an index
    // outside it gives 0.
    auto key = [](const std::vector<TransferChoice>& choices, const QComboBox* box) {
        const int index = box->currentIndex();
        return index >= 0 && index < static_cast<int>(choices.size())
                 ? choices[static_cast<std::size_t>(index)].Key()
                 : 0;
    };
    values.source = key(m_sourceChoices, m_source);
    values.destination = key(m_destinationChoices, m_destination);
    values.sourceClassificationId = m_sourceClassificationId;
    values.destinationClassificationId = m_destinationClassificationId;
    values.sourceContent = m_sourceContent->text().toStdString();
    values.destinationContent = m_destinationContent->text().toStdString();
    values.amountText = m_amount->text().toStdString();
    // The date travels as a day count, the same form ShowValues reads back.
    values.date = DayCountOfDate(m_date->date());
    return values;
}

void TfrmMoveMoney::FillHistory()
{
    m_filling = true;
    m_history->clear();
    m_historyItems = m_logic.History();
    const TORZA_MoneyTransfer* last = m_logic.Templates().LastUsed();
    // When the last used transfer is not listed, index -1 leaves the box empty.
    int selected = -1;
    for (const TORZA_MoneyTransfer* transfer : m_historyItems) {
        if (transfer == last)
            selected = m_history->count();
        m_history->addItem(Q(transfer->Name));
    }
    m_history->setCurrentIndex(selected);
    // Delete is enabled only while the list has saved transfers.
    m_remove->setEnabled(!m_historyItems.empty());
    m_filling = false;
}

void TfrmMoveMoney::FillPaymentLists(const TransferValues& values)
{
    // The choice vector is replaced together with the combo items, so item i always matches
    // choices[i] for Values and later fills.
    auto fill = [](QComboBox* box, std::vector<TransferChoice>& choices, std::vector<TransferChoice> fresh,
                   int key) {
        choices = std::move(fresh);
        box->clear();
        for (const TransferChoice& choice : choices)
            box->addItem(Q(choice.text));
        // Selects the entry whose key matches; an empty list gets index -1.
        box->setCurrentIndex(choices.empty() ? -1 : MoneyTransferEntry::IndexOfKey(choices, key));
    };
    fill(m_source, m_sourceChoices, m_logic.SourceChoices(values.mode), values.source);
    fill(m_destination, m_destinationChoices, m_logic.DestinationChoices(values.mode), values.destination);

    const TransferLabels labels = MoneyTransferEntry::Labels(values.mode);
    m_sourceLabel->setText(Q(labels.source));
    m_destinationLabel->setText(Q(labels.destination));
    m_amountLabel->setText(Q(labels.amount));
    // The destination's classification and content rows show only in modes whose labels ask for
    // them.
    m_destinationDetails->setVisible(labels.destinationDetails);
}

void TfrmMoveMoney::ShowValues(const TransferValues& values)
{
    m_filling = true;
    // Checking a mode button fires toggled; m_filling stops ModeChanged, and the lists are filled
    // here from these values' own keys.
    QRadioButton* mode = values.mode == TransferMode::Revolving ? m_modeRevolving
                       : values.mode == TransferMode::Card      ? m_modeCard
                                                                 : m_modeNormal;
    mode->setChecked(true);
    FillPaymentLists(values);
    ShowClassification(true, values.sourceClassificationId);
    ShowClassification(false, values.destinationClassificationId);
    m_sourceContent->setText(Q(values.sourceContent));
    m_destinationContent->setText(Q(values.destinationContent));
    m_amount->setText(Q(values.amountText));
    // A date of 0 or below leaves the date shown before.
    if (values.date > 0)
        m_date->setDate(DateOfDayCount(values.date));
    m_filling = false;
}

void TfrmMoveMoney::ShowClassification(bool source, int classificationId)
{
    (source ? m_sourceClassificationId : m_destinationClassificationId) = classificationId;
    (source ? m_sourceClassification : m_destinationClassification)
        ->setText(Q(m_logic.ClassificationName(classificationId)));
}

void TfrmMoveMoney::ModeChanged()
{
    if (m_filling)
        return;
    m_filling = true;
    // Only the account lists and labels are refilled for the new mode; classifications, contents
    // and amount stay as entered.
    FillPaymentLists(m_logic.FitToMode(Values()));
    m_filling = false;
}

void TfrmMoveMoney::HistoryChosen(int index)
{
    if (m_filling || index < 0 || index >= static_cast<int>(m_historyItems.size()))
        return;
    // The saved transfer is merged with the values now on screen by ValuesOf before being shown.
    ShowValues(m_logic.ValuesOf(*m_historyItems[static_cast<std::size_t>(index)], Values()));
}

void TfrmMoveMoney::RemoveTemplate()
{
    const int index = m_history->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_historyItems.size()))
        return;
    // When m_logic refuses the removal, the list stays as it is.
    if (!m_logic.RemoveTemplate(m_historyItems[static_cast<std::size_t>(index)]))
        return;
    FillHistory();
    // After removal no saved transfer is selected, even if the last used one is still listed.
    m_history->setCurrentIndex(-1);
}

void TfrmMoveMoney::ChangeClassification(bool source)
{
    QWidget* anchor = source ? m_sourceClassification : m_destinationClassification;
    const int current = source ? m_sourceClassificationId : m_destinationClassificationId;
    // A set ChooseClassification hook replaces the built-in list chooser.
    const std::optional<int> chosen =
        ChooseClassification ? ChooseClassification(anchor, current) : ChooseFromList(anchor, current);
    // A cancelled choice, or one m_logic rejects for the current mode, keeps the old
    // classification.
    if (!chosen || !m_logic.AcceptClassification(Mode(), *chosen))
        return;
    ShowClassification(source, *chosen);
}

std::optional<int> TfrmMoveMoney::ChooseFromList(QWidget* anchor, int currentId)
{
    QDialog chooser(this);
    chooser.setObjectName(QStringLiteral("frmTransferClassification"));
    chooser.setWindowTitle(QStringLiteral("費目の変更"));
    auto* list = new QListWidget(&chooser);
    const TORZA_Classifications& classifications = m_logic.Book().Classifications();
    for (int i = 0; i < classifications.Count(); ++i) {
        const TORZA_Classification& item = classifications.At(i);
        if (!item.EffectivelyEnabled() || item.IsPlaceholder())
            continue;
        // Disabled and placeholder classifications are left out; names are indented two spaces per
        // depth, and the id travels in UserRole.
        auto* row = new QListWidgetItem(QString(item.Depth() * 2, QLatin1Char(' ')) + Q(item.Name()), list);
        row->setData(Qt::UserRole, item.Id());
        if (item.Id() == currentId)
            list->setCurrentItem(row);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &chooser, &QDialog::accept);
    auto* layout = new QVBoxLayout(&chooser);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // The chooser opens just below the label of the classification being changed.
    chooser.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    // Cancel, or OK with no row selected, gives no choice.
    if (chooser.exec() != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

void TfrmMoveMoney::Confirm()
{
    const TransferValues values = Values();
    // Values that fail the check keep the dialog open; nothing is written.
    if (!m_logic.Check(values).empty())
        return;
    m_written = m_logic.Write(values);
    // Nothing written was told; the dialog stays for another try.
    if (m_written)
        accept();
}

bool TfrmMoveMoney::eventFilter(QObject* watched, QEvent* event)
{
    // Selected on entry, so that a new amount simply replaces the old one;
    // later, because the click that gave the focus places the caret.
    if (watched == m_amount && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_amount, [this] { m_amount->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

} // namespace orza
