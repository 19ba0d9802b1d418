/*
 * Edits one automatic-entry template in a modal dialog and shows, beside the fields, a preview of
 * the dates it would write. Load fills the widgets from an AutoFillEditorValues while m_loading
 * holds back the change handlers, and Values reads them back into the same structure. Every field
 * change runs Refresh, which enables controls, sets the currency marks, the example text and the
 * preview; the preview comes from PreviewScheduleLines, whose lines carry "<IND x=…>" markers that
 * PreviewSchedule splits into columns. The rule, classification and tag choices go through
 * replaceable callbacks that open the matching choosers. Complete checks the amount and asks about
 * a kept default account or a missing classification before accepting.
 */
#include "schedule/ui/FrmAutoFillEdit.h"

#include "core/OrzaAutoFill.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/FrmClassificationTree.h"
#include "ledger/ui/FrmEditLabel.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"
#include "schedule/AutoFillEngine.h"
#include "schedule/DateCalc.h"
#include "schedule/Recurrence.h"
#include "schedule/ui/FrmSelectEventType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orza {

namespace {

// The help topic opened by the help button and attached to this dialog's messages.
constexpr int kHelpContext = 48;
// The preview lists at least this many entries when the template has no end.
constexpr int kPreviewEntries = 20;
// A rule that writes nothing for so many windows is not followed further.
constexpr int kPreviewWindows = 10000;
// The date edits' minimum date; with the blank special value text it shows as an empty field, and
// DateOf reads it as 0.
const QDate kNoDate(1900, 1, 1);

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

int Ask(Prompts* prompts, const std::string& text)
{
    // Without prompts every question answers Yes, so Complete goes on to accept.
    if (!prompts)
        return Mr::Yes;
    return prompts->MessageDialog(text, MsgType::Confirmation, Btn::YesNo, 0, kHelpContext);
}

// A template that holds the editor's values for the preview and the
// example, without references to its account or card.
TORZA_AutoFill ScratchTemplate(const TORZA_Book& book, const AutoFillEditorValues& values)
{
    // The scratch template receives no account, card or amounts, only what the rule, dates and
    // comment texts need.
    TORZA_AutoFill scratch(0);
    if (values.rule)
        scratch.Rule() = *values.rule;
    scratch.SetComment(values.comment);
    // Without a specified positive from date the template starts today, with any fraction of the
    // day dropped by floor.
    scratch.SetFromDate(
        values.specifyFromDate && values.fromDate > 0 ? values.fromDate : std::floor(book.Today()));
    // A to date of 0 means no end.
    scratch.SetToDate(values.specifyToDate && values.toDate > 0 ? values.toDate : 0);
    scratch.SetCommentAs(values.commentAs);
    scratch.SetDispYYYYMMDD(values.dispYYYYMMDD);
    return scratch;
}

} // namespace

std::vector<std::string> PreviewScheduleLines(const TORZA_Book& book, const AutoFillEditorValues& values)
{
    // The first line is the header; its markers are split out into column titles like those of the
    // entry lines.
    std::vector<std::string> lines {"回<IND X=\"25\">実際の記入日<IND X=\"142\">振替前予定日"};
    if (!values.rule)
        return lines;
    const TORZA_AutoFill scratch = ScratchTemplate(book, values);
    // A done date of 0 leaves every enumerated occurrence in.
    const OccurrenceSpan span {scratch.FromDate(), scratch.ToDate(), 0};
    const DayOffTest isDayOff = DayOffTestOf(book);
    const bool hasEnd = scratch.ToDate() != 0;
    double lo = scratch.FromDate();
    // With an end the single window is [from, to]; without one the first window runs from the from
    // date to 30 days after today.
    double hi = hasEnd ? scratch.ToDate() : std::floor(book.Today()) + 30;
    int count = 0;
    double lastWritten = -1;
    for (int window = 0; window < kPreviewWindows; ++window) {
        for (const Occurrence& occurrence : EnumerateOccurrences(scratch.Rule(), span, lo, hi, isDayOff)) {
            // Two days moved onto one give one entry, as when they are written.
            if (occurrence.adjusted == lastWritten)
                continue;
            lastWritten = occurrence.adjusted;
            std::string line =
                std::to_string(++count) + "<IND x=\"25\">" + FormatDateJP(occurrence.adjusted, false, true);
            // A third column, with the date before the day-off move, appears only when the rule
            // moved the date.
            if (occurrence.raw != occurrence.adjusted)
                line += "<IND x=\"130\">←" + FormatDateJP(occurrence.raw, true, true);
            lines.push_back(std::move(line));
        }
        // A template with an end is listed in full in one window. Without an end, windows of 31
        // days follow one another, e.g. [T+31, T+61] after [from, T+30], until at least 20 entries
        // are listed or 10000 windows produced too few.
        if (hasEnd || count >= kPreviewEntries)
            break;
        lo = hi + 1;
        hi = lo + 30;
    }
    // The trailing line is added for every template without an end, even when the window limit
    // stopped the listing.
    if (!hasEnd)
        lines.emplace_back("以下続く...");
    return lines;
}

TfrmAutoFillEdit::TfrmAutoFillEdit(
    QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help, const QString& caption)
    : QDialog(parent), m_book(book), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("frmAutoFillEdit"));
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 3);

    // 基本設定
    auto* basic = new QGroupBox(QStringLiteral("基本設定"), this);
    auto* grid = new QGridLayout(basic);
    int row = 0;
    m_shop = new QLineEdit(basic);
    m_shop->setObjectName(QStringLiteral("edShop"));
    grid->addWidget(new QLabel(QStringLiteral("お店："), basic), row, 0);
    grid->addWidget(m_shop, row++, 1, 1, 3);
    m_comment = new QLineEdit(basic);
    m_comment->setObjectName(QStringLiteral("edAutoFillComment"));
    grid->addWidget(new QLabel(QStringLiteral("内容："), basic), row, 0);
    grid->addWidget(m_comment, row++, 1, 1, 3);
    m_eventType = new QLabel(basic);
    m_eventType->setObjectName(QStringLiteral("lblEventType"));
    m_changeEventType = new QPushButton(QStringLiteral("変更..."), basic);
    m_changeEventType->setObjectName(QStringLiteral("btnChangeEventType"));
    grid->addWidget(m_eventType, row, 0, 1, 3);
    grid->addWidget(m_changeEventType, row++, 3);
    m_inOut = new QComboBox(basic);
    m_inOut->setObjectName(QStringLiteral("cmbInOut"));
    m_inOut->addItems({QStringLiteral("支出"), QStringLiteral("収入")});
    m_markForward = new QLabel(basic);
    m_markForward->setObjectName(QStringLiteral("lblCurrencyMarkForward"));
    m_amount = new QLineEdit(basic);
    m_amount->setObjectName(QStringLiteral("edAutoFillAmount"));
    m_amount->setAlignment(Qt::AlignRight);
    m_markAfter = new QLabel(basic);
    m_markAfter->setObjectName(QStringLiteral("lblCurrencyMarkAfter"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_markForward);
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(m_markAfter);
    grid->addWidget(m_inOut, row, 0);
    grid->addLayout(amountRow, row++, 1, 1, 3);
    m_classification = new QLineEdit(basic);
    m_classification->setObjectName(QStringLiteral("edAutoFillDiv"));
    m_classification->setReadOnly(true);
    // The classification field is read-only; eventFilter turns clicks and keys on it into the
    // chooser.
    m_classification->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("費目："), basic), row, 0);
    grid->addWidget(m_classification, row++, 1, 1, 3);
    m_account = new QComboBox(basic);
    m_account->setObjectName(QStringLiteral("cmbAutoFillAccount"));
    grid->addWidget(new QLabel(QStringLiteral("記入する口座："), basic), row, 0);
    grid->addWidget(m_account, row++, 1, 1, 3);
    m_tags = new QLabel(basic);
    m_tags->setObjectName(QStringLiteral("lbTags"));
    auto* chooseTags = new QPushButton(QStringLiteral("タグの選択..."), basic);
    chooseTags->setObjectName(QStringLiteral("btnSelectTags"));
    auto* clearTags = new QPushButton(QStringLiteral("タグ解除"), basic);
    clearTags->setObjectName(QStringLiteral("btnClearTags"));
    grid->addWidget(m_tags, row, 0, 1, 2);
    grid->addWidget(chooseTags, row, 2);
    grid->addWidget(clearTags, row++, 3);
    left->addWidget(basic);

    // 詳細設定
    auto* detail = new QGroupBox(QStringLiteral("詳細設定"), this);
    auto* details = new QGridLayout(detail);
    row = 0;
    const auto dateEdit = [detail](const QString& name) {
        auto* edit = new QDateEdit(detail);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        edit->setMinimumDate(kNoDate);
        edit->setSpecialValueText(QStringLiteral(" "));
        // Each date edit starts at the blank minimum date, so an unset date reads as 0.
        KeepValueWhole(*edit);
        return edit;
    };
    m_specifyFrom = new QCheckBox(QStringLiteral("適用開始日を指定する →"), detail);
    m_specifyFrom->setObjectName(QStringLiteral("chkSpecifyFromDate"));
    m_from = dateEdit(QStringLiteral("dpFrom"));
    details->addWidget(m_specifyFrom, row, 0);
    details->addWidget(m_from, row, 1);
    details->addWidget(new QLabel(QStringLiteral("（省略すると本日から有効となります）"), detail), row++, 2);
    m_specifyTo = new QCheckBox(QStringLiteral("適用終了日を設定する →"), detail);
    m_specifyTo->setObjectName(QStringLiteral("chkSpecifyToDate"));
    m_to = dateEdit(QStringLiteral("dpTo"));
    details->addWidget(m_specifyTo, row, 0);
    details->addWidget(m_to, row, 1);
    details->addWidget(new QLabel(QStringLiteral("（省略すると無期限となります）"), detail), row++, 2);
    auto* periods = new QHBoxLayout;
    // The five boxes run from two months before to two months after; Load gives each its
    // comment-as bit in the same order.
    const char* const periodNames[5] = {"chkM2", "chkM1", "ChkPM0", "chkP1", "chkP2"};
    const char* const periodCaptions[5] = {"前々月分", "前月分", "当月分", "翌月分", "翌々月分"};
    for (int i = 0; i < 5; ++i) {
        m_periodBoxes[i] = new QCheckBox(QString::fromUtf8(periodCaptions[i]), detail);
        m_periodBoxes[i]->setObjectName(QString::fromLatin1(periodNames[i]));
        periods->addWidget(m_periodBoxes[i]);
    }
    details->addLayout(periods, row++, 0, 1, 3);
    m_dispYYYYMMDD = new QCheckBox(
        QStringLiteral("月単位の自動記入でも記入時に「ｙｙｙｙ年mm月dd日分」と表記する"), detail);
    m_dispYYYYMMDD->setObjectName(QStringLiteral("chkDispYYYYMMDD"));
    details->addWidget(m_dispYYYYMMDD, row++, 0, 1, 3);
    m_creditShift = new QCheckBox(QStringLiteral("クレジットカードの引き落しを1ヶ月先送りする"), detail);
    m_creditShift->setObjectName(QStringLiteral("chkCreditShift"));
    details->addWidget(m_creditShift, row++, 0, 1, 3);
    m_example = new QLabel(detail);
    m_example->setObjectName(QStringLiteral("lblExample"));
    details->addWidget(m_example, row++, 0, 1, 3);
    left->addWidget(detail);

    auto* buttons = new QHBoxLayout;
    m_complete = new QPushButton(QStringLiteral("完了"), this);
    m_complete->setObjectName(QStringLiteral("btnComplete"));
    m_complete->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    m_helpButton->setObjectName(QStringLiteral("btnHelp"));
    buttons->addStretch();
    buttons->addWidget(m_complete);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_helpButton);
    left->addLayout(buttons);

    // 記入日予定日一覧
    auto* schedulePanel = new QGroupBox(QStringLiteral("記入日予定日一覧"), this);
    auto* scheduleLayout = new QVBoxLayout(schedulePanel);
    m_schedule = new QTreeWidget(schedulePanel);
    m_schedule->setObjectName(QStringLiteral("lstAutoFillSchedule"));
    m_schedule->setRootIsDecorated(false);
    m_schedule->setColumnCount(3);
    scheduleLayout->addWidget(m_schedule);
    layout->addWidget(schedulePanel, 2);

    // Opens the rule chooser on the current rule and answers nothing on cancel.
    m_ruleDialog = [this](const TORZA_EventType& rule) -> std::optional<TORZA_EventType> {
        TFrmSelectEventType dialog(this, m_help);
        dialog.LoadRule(rule);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Rule();
    };
    m_chooseClassification = [this](QWidget* anchor, int current) -> std::optional<int> {
        TFrmClassificationTree chooser(this, m_book);
        chooser.ShowStatusBar(true);
        chooser.Preset(current);
        // The classification chooser opens just below the field it was called for.
        chooser.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
        // A chooser accepted without a chosen id (negative) counts as cancelled.
        if (chooser.exec() != QDialog::Accepted || chooser.ChosenId() < 0)
            return std::nullopt;
        return chooser.ChosenId();
    };
    m_chooseLabels = [this](const std::vector<int>& current) -> std::optional<std::vector<int>> {
        // The current ids are turned into labels for the tag editor; ids the book no longer knows
        // are left out.
        TORZA_Labels labels(&m_book.Labels());
        for (const int id : current) {
            if (TORZA_Label* label = m_book.FindLabel(id))
                labels.Add(label);
        }
        TFrmEditLabel dialog(this, m_book, labels, m_prompts, m_help);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.SelectedLabelIds();
    };

    connect(m_changeEventType, &QPushButton::clicked, this, [this] { ChangeEventType(); });
    connect(chooseTags, &QPushButton::clicked, this, [this] { ChooseLabels(); });
    connect(clearTags, &QPushButton::clicked, this, [this] {
        m_labelIds.clear();
        ShowTags();
    });
    connect(m_complete, &QPushButton::clicked, this, [this] { Complete(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    });
    for (QLineEdit* edit : {m_shop, m_comment, m_amount})
        connect(edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
    for (QComboBox* combo : {m_inOut, m_account})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    for (QCheckBox* box : {m_specifyFrom, m_specifyTo, m_dispYYYYMMDD, m_creditShift})
        connect(box, &QCheckBox::toggled, this, [this] { Refresh(); });
    for (QCheckBox* box : m_periodBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { Refresh(); });
    // A date is filled in only when the user ticks the box and the end is still blank: the from
    // date, or today when that is blank too. While loading, the loaded date is kept.
    connect(m_specifyTo, &QCheckBox::toggled, this, [this](bool on) {
        // A ticked end needs a date: start from the from date.
        if (on && !m_loading && m_to->date() == kNoDate)
            m_to->setDate(m_from->date() == kNoDate ? DateOfDayCount(m_book.Today()) : m_from->date());
    });
    for (QDateEdit* edit : {m_from, m_to})
        connect(edit, &QDateEdit::dateChanged, this, [this] { Refresh(); });

    // A new dialog shows the book's new-template values until the caller loads others.
    Load(NewEditorValues(m_book));
}

void TfrmAutoFillEdit::FillAccounts(const AutoFillEditorValues& values)
{
    m_account->clear();
    m_targets.clear();
    const TORZA_Accounts& accounts = m_book.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        // The combo's items and m_targets are built side by side, accounts first and then cards,
        // so a combo index is also an index into m_targets.
        TORZA_Account* account = &accounts[i];
        // Disabled accounts, and at 692 disabled cards, are left out unless the values name them,
        // so an existing template keeps its target in the list.
        if (!account->Enabled() && account != values.account)
            continue;
        m_account->addItem(Q(account->Name()));
        m_targets.emplace_back(account, nullptr);
    }
    const TORZA_CreditCards& cards = m_book.CreditCards();
    for (int i = 0; i < cards.Count(); ++i) {
        TORZA_CreditCard* card = &cards[i];
        if (!card->Enabled() && card != values.card)
            continue;
        m_account->addItem(Q("★" + card->Name()));
        m_targets.emplace_back(nullptr, card);
    }
    int chosen = -1;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        // A card takes precedence over an account; with no match the index is -1 and nothing is
        // selected.
        if ((values.card && m_targets[i].second == values.card)
            || (!values.card && values.account && m_targets[i].first == values.account))
            chosen = static_cast<int>(i);
    }
    m_account->setCurrentIndex(chosen);
}

void TfrmAutoFillEdit::Load(const AutoFillEditorValues& values)
{
    // m_loading keeps Refresh and the end-date handler from acting on each widget change; Refresh
    // runs once at the end.
    m_loading = true;
    m_shop->setText(Q(values.shop));
    m_comment->setText(Q(values.comment));
    m_rule = values.rule;
    m_inOut->setCurrentIndex(values.income ? 1 : 0);
    m_amount->setText(Q(values.amountText));
    m_classificationId = values.classificationId;
    FillAccounts(values);
    m_fromLocked = values.fromDateLocked;
    m_specifyFrom->setChecked(values.specifyFromDate);
    // A missing from date shows today's date, though it is used only when the box is ticked.
    SetDate(m_from, values.fromDate > 0 ? values.fromDate : m_book.Today());
    // The end box is ticked only when it was asked for and a positive to date exists; the date
    // edit shows the stored date whenever one was asked for, else stays blank.
    m_specifyTo->setChecked(values.specifyToDate && values.toDate > 0);
    SetDate(m_to, values.specifyToDate ? values.toDate : 0);
    const int bits[5] = {TORZA_AutoFill::kCommentAsTwoMonthsBefore, TORZA_AutoFill::kCommentAsPreviousMonth,
        TORZA_AutoFill::kCommentAsSameMonth, TORZA_AutoFill::kCommentAsNextMonth,
        TORZA_AutoFill::kCommentAsTwoMonthsAfter};
    for (int i = 0; i < 5; ++i) {
        m_periodBoxes[i]->setChecked((values.commentAs & bits[i]) != 0);
        // The bit is kept on the box so Values can rebuild the comment-as mask without this table.
        m_periodBoxes[i]->setProperty("bit", bits[i]);
    }
    m_dispYYYYMMDD->setChecked(values.dispYYYYMMDD);
    m_creditShift->setChecked(values.creditShift);
    m_labelIds = values.labelIds;
    m_loading = false;
    ShowRule();
    ShowClassification();
    ShowTags();
    Refresh();
}

AutoFillEditorValues TfrmAutoFillEdit::Values() const
{
    AutoFillEditorValues values;
    values.comment = m_comment->text().toStdString();
    values.shop = m_shop->text().toStdString();
    values.rule = m_rule;
    values.income = m_inOut->currentIndex() == 1;
    values.amountText = m_amount->text().toStdString();
    values.classificationId = m_classificationId;
    const int index = m_account->currentIndex();
    // With no account chosen (index -1) account and card keep their default values.
    if (index >= 0 && index < static_cast<int>(m_targets.size())) {
        values.account = m_targets[static_cast<std::size_t>(index)].first;
        values.card = m_targets[static_cast<std::size_t>(index)].second;
    }
    values.specifyFromDate = m_specifyFrom->isChecked();
    values.fromDateLocked = m_fromLocked;
    values.fromDate = DateOf(m_from);
    values.specifyToDate = m_specifyTo->isChecked();
    values.toDate = DateOf(m_to);
    values.commentAs = 0;
    for (const QCheckBox* box : m_periodBoxes) {
        if (box->isChecked())
            values.commentAs += box->property("bit").toInt();
    }
    values.dispYYYYMMDD = m_dispYYYYMMDD->isChecked();
    // The credit shift is kept only for a card target, whatever the box shows.
    values.creditShift = values.card && m_creditShift->isChecked();
    values.labelIds = m_labelIds;
    return values;
}

const TORZA_Currency* TfrmAutoFillEdit::ChosenCurrency() const
{
    const int index = m_account->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_targets.size()))
        return m_book.DefaultCurrency();
    const auto& [account, card] = m_targets[static_cast<std::size_t>(index)];
    // A card pays from its settlement account; with none, or an account without a currency, the
    // book's default currency is used.
    const TORZA_Account* paying = card ? card->SettlementAccount() : account;
    return paying && paying->AccountCurrency() ? paying->AccountCurrency() : m_book.DefaultCurrency();
}

void TfrmAutoFillEdit::SetDate(QDateEdit* edit, double day)
{
    // A day count of 0 or less shows as the blank minimum date.
    edit->setDate(day > 0 ? DateOfDayCount(day) : kNoDate);
}

double TfrmAutoFillEdit::DateOf(const QDateEdit* edit) const
{
    return edit->date() == kNoDate ? 0 : DayCountOfDate(edit->date());
}

void TfrmAutoFillEdit::ShowRule()
{
    if (m_rule) {
        m_eventType->setText(Q(Describe(*m_rule)));
        m_eventType->setStyleSheet(QString());
    } else {
        m_eventType->setText(QStringLiteral("[変更...]ボタンをクリックして指定 →"));
        // The red text is adjusted against the label's background so it stays readable.
        const QColor red = ReadableOn(m_eventType->palette().color(m_eventType->backgroundRole()), Qt::red);
        m_eventType->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
    }
}

void TfrmAutoFillEdit::ShowClassification()
{
    const TORZA_Classification* classification =
        m_classificationId >= 0 ? m_book.Classifications().FindById(m_classificationId) : nullptr;
    m_classification->setText(classification ? Q(classification->Name()) : QString());
}

void TfrmAutoFillEdit::ShowTags()
{
    QStringList names;
    for (const int id : m_labelIds) {
        if (const TORZA_Label* label = m_book.FindLabel(id))
            names << Q(label->Name());
    }
    // The trailing space is part of the text shown when no tag is chosen.
    m_tags->setText(names.isEmpty() ? QStringLiteral("(指定なし) ") : names.join(QStringLiteral(", ")));
}

void TfrmAutoFillEdit::Refresh()
{
    // Skipped while Load is setting the widgets.
    if (m_loading)
        return;
    const AutoFillEditorValues values = Values();
    const bool card = values.card != nullptr;
    m_creditShift->setEnabled(card);
    m_specifyFrom->setEnabled(!m_fromLocked);
    m_from->setEnabled(!m_fromLocked);
    // The to date can be edited only while its box is ticked.
    m_to->setEnabled(m_specifyTo->isChecked());

    const TORZA_Currency* currency = ChosenCurrency();
    const bool symbol = currency && !currency->Symbol().empty();
    // A currency symbol is shown before the amount; without a symbol its code is shown after it,
    // and without a currency neither.
    m_markForward->setText(symbol ? Q(currency->Symbol()) : QString());
    m_markAfter->setText(!symbol && currency ? Q(currency->Code()) : QString());

    // Completion needs a non-blank comment, a target account or card, a rule, and a positive date
    // for each date that is marked as specified.
    m_complete->setEnabled(!m_comment->text().trimmed().isEmpty() && (values.account || values.card)
        && m_rule.has_value() && (!values.specifyFromDate || values.fromDate > 0)
        && (!values.specifyToDate || values.toDate > 0));

    const TORZA_AutoFill scratch = ScratchTemplate(m_book, values);
    m_example->setText(QStringLiteral("記入例：")
        + Q(values.comment + BuildPeriodSuffix(scratch, std::floor(m_book.Today()))));
    PreviewSchedule();
}

void TfrmAutoFillEdit::PreviewSchedule()
{
    m_schedule->clear();
    if (!m_rule)
        return;
    // The pattern accepts "X" and "x", since the header line uses one and the entry lines the
    // other.
    static const QRegularExpression indent(QStringLiteral("<IND [xX]=\"\\d+\">"));
    const std::vector<std::string> lines = PreviewScheduleLines(m_book, Values());
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QStringList columns = Q(lines[i]).split(indent);
        // The header fixes the column titles; entry lines without a moved date have only two
        // columns.
        if (i == 0)
            m_schedule->setHeaderLabels(columns);
        else
            items << new QTreeWidgetItem(columns);
    }
    m_schedule->addTopLevelItems(items);
    GrowColumnsToContents(*m_schedule);
}

void TfrmAutoFillEdit::ChangeEventType()
{
    if (!m_ruleDialog)
        return;
    // With no rule yet the chooser starts from a default-constructed rule.
    const std::optional<TORZA_EventType> rule = m_ruleDialog(m_rule.value_or(TORZA_EventType {}));
    if (!rule)
        return;
    m_rule = *rule;
    ShowRule();
    Refresh();
}

void TfrmAutoFillEdit::ChooseClassification()
{
    if (!m_chooseClassification)
        return;
    if (const std::optional<int> id = m_chooseClassification(m_classification, m_classificationId)) {
        m_classificationId = *id;
        ShowClassification();
    }
}

void TfrmAutoFillEdit::ChooseLabels()
{
    if (!m_chooseLabels)
        return;
    if (std::optional<std::vector<int>> ids = m_chooseLabels(m_labelIds)) {
        m_labelIds = std::move(*ids);
        ShowTags();
    }
}

bool TfrmAutoFillEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_classification) {
        if (event->type() == QEvent::FocusIn) {
            // Tabbing into the field opens the chooser; focus coming back
            // from the chooser does not open it again.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The chooser opens only for focus from Tab or Shift+Tab; the zero-delay timer lets
            // the focus change finish first. Focus returning from the chooser has another reason
            // and does not reopen it.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                QTimer::singleShot(0, this, [this] { ChooseClassification(); });
        }
        if (event->type() == QEvent::MouseButtonPress) {
            ChooseClassification();
            // Returning true consumes the event, so the read-only field itself does not act on it.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ChooseClassification();
                return true;
            }
            if (key == Qt::Key_Backspace) {
                // Backspace clears the classification, an id of -1 meaning none.
                m_classificationId = -1;
                ShowClassification();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAutoFillEdit::Complete()
{
    // The check stops completion whenever Refresh has left the button disabled.
    if (!m_complete->isEnabled())
        return;
    // An amount that TemplateAmount does not accept keeps the dialog open with focus on the
    // amount.
    if (!TemplateAmount(m_amount->text().toStdString())) {
        if (m_prompts)
            m_prompts->MessageDialog(kAutoFillAmountError, MsgType::Error, Btn::OK, 0, kHelpContext);
        m_amount->setFocus();
        return;
    }
    // The question comes only when the combo is still on its first item and that item is an
    // account, i.e. the default one may have been kept unintentionally.
    if (m_account->currentIndex() == 0 && !m_targets.empty() && m_targets.front().first
        && Ask(m_prompts,
               "自動記入対象の口座が「" + m_targets.front().first->Name()
                   + "」のままですが、これで宜しいですか？")
            != Mr::Yes)
        return;
    // A missing classification is allowed, but only after the user confirms it.
    if (m_classificationId < 0
        && Ask(m_prompts, "費目が指定されていませんが、これで宜しいですか？") != Mr::Yes)
        return;
    accept();
}

} // namespace orza
