/*
 * The book options dialog: it works on a copy of the given TORZA_BookOptions, lays its fields out
 * as controls over six tabs, and hands the edited copy back through Options() and the chosen
 * currency through CurrencyCode(). The constructor builds every page, copies the options into the
 * controls with Load, and only then wires every control to Changed, so the update button starts
 * disabled and turns on at the first edit. Most list controls store an option as an index offset
 * by a constant, and Load and Options must use the same offsets. The print page's preview is drawn
 * by a callback supplied through SetPreview.
 */
#include "ledger/ui/FrmOption.h"

#include "base/TextHelpers.h"
#include "core/OptionRanges.h"
#include "platform/Help.h"
#include "platform/qt/DialogButtons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace orza {

namespace {

// Context number that the dialog's help button passes to Help::Open.
constexpr int kHelpContext = 80;
// Context number opened by every help link on the quick summary page.
constexpr int kQuickSummaryHelp = 30;
// Written one per line into the ignore box by the recommend link, replacing its text. Both the
// ASCII and the full-width form of a mark are listed because the box tells them apart.
const char* const kRecommendedStops[] = {"(", "（", "[", ":", "：", ";", "；"};

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Item i stands for size kMinFontSize + i, so index 0 is kMinFontSize and index 3 is kMinFontSize
// + 3. Load subtracts the same constant and Options adds it back.
QComboBox* FontSizeBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int size = kMinFontSize; size <= kMaxFontSize; ++size)
        box->addItem(QString::number(size) + QStringLiteral(" pt"));
    return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The lambda keeps its own copy of the help pointer, so a null Help leaves a link that does
// nothing. The connection uses the page as its context and goes away with it.
QLabel* HelpLink(QWidget* parent, Help* help)
{
    auto* link = new QLabel(QStringLiteral("<a href=\"help\">（これは何？）</a>"), parent);
    QObject::connect(link, &QLabel::linkActivated, parent, [help] {
        if (help)
            help->Open(kQuickSummaryHelp);
    });
    return link;
}

} // namespace

// The paper, shaped like the printer's page inside its panel.
class PreviewBox final : public QWidget {
public:
    explicit PreviewBox(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pbPreview")); }
    // Empty until DrawPreview first runs. Its device pixel ratio lets drawImage at (0, 0) fill the
    // widget's logical size.
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!image.isNull())
            painter.drawImage(0, 0, image);
    }
};

// Nothing here validates currencyCode. Load falls back to the first listed code when it is not
// among currencyCodes.
TfrmOption::TfrmOption(const TORZA_BookOptions& options, std::vector<std::string> currencyCodes,
                       const std::string& currencyCode, Help* help, QWidget* parent)
    : QDialog(parent), m_options(options), m_codes(std::move(currencyCodes)), m_code(currencyCode),
      m_help(help)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプションの設定"));
    // Runs before Load, which turns these values straight into control indexes.
    ClampBookOptions(m_options);
    // Sorted and deduplicated so the currency box lists each code once and in the same order as
    // m_codes, which Load searches to find the index.
    std::sort(m_codes.begin(), m_codes.end());
    m_codes.erase(std::unique(m_codes.begin(), m_codes.end()), m_codes.end());

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(BuildLedgerPage(), QStringLiteral("家計簿入力"));
    m_pages->addTab(BuildInputAssistPage(), QStringLiteral("入力支援関連"));
    m_pages->addTab(BuildGraphPage(), QStringLiteral("グラフ関連"));
    m_pages->addTab(BuildPeriodPage(), QStringLiteral("収支決算"));
    m_pages->addTab(BuildQuickSummaryPage(), QStringLiteral("簡易集計"));
    m_pages->addTab(BuildPrintPage(), QStringLiteral("帳票印刷"));
    layout->addWidget(m_pages, 1);

    const DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("更新"));
    m_update = buttons.ok;
    m_update->setObjectName(QStringLiteral("btnOptChange"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    });
    buttons.row->addWidget(helpButton);
    layout->addLayout(buttons.row);

    // Load runs before WatchChanges, so filling the controls does not count as an edit. The update
    // button is then disabled explicitly, because nothing has turned it off yet.
    Load();
    WatchChanges();
    m_update->setEnabled(false);
}

QWidget* TfrmOption::BuildLedgerPage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_fontSize = FontSizeBox(page, "cmbFontSize");
    form->addRow(QStringLiteral("表のフォントサイズ："), m_fontSize);
    m_currency = new QComboBox(page);
    m_currency->setObjectName(QStringLiteral("cmbActiveCurrency"));
    // Row i of the box is m_codes[i]; Load and CurrencyCode rely on this.
    for (const std::string& code : m_codes)
        m_currency->addItem(Q(code));
    form->addRow(QStringLiteral("この家計簿で通常使用する通貨:"), m_currency);
    form->addRow(new QLabel(QStringLiteral("※ここには口座の設定画面で選択された\n通貨のみがリストアップされます。"),
                            page));
    m_status = new QComboBox(page);
    m_status->setObjectName(QStringLiteral("cbStatusUse"));
    // The row index is stored as ShowStatus unchanged, so the order of these three rows is part of
    // the stored value.
    m_status->addItems({QStringLiteral("ステータスバーを表示しない"), QStringLiteral("操作ヒントを表示"),
                        QStringLiteral("カーソル行の「内容」を表示")});
    form->addRow(QStringLiteral("ステータスバーに表示する内容："), m_status);
    m_autoSave = Check(page, "chkAutoSave", "家計簿の自動保存を有効にする");
    m_extraFill = Check(page, "chkExtraFillForConsolidatedLine",
                        "レシートまとめ行は収入、支出、費目欄も背景をまとめ行色にする");
    m_insertBelow = Check(page, "chkInsertBelow", "行の挿入時、カーソル行の下に新しい行を追加する");
    m_insert2 = Check(page, "chkInsert2Lines", "行を挿入する時、２行の空白行を挿入する");
    m_autoDecimal = Check(page, "cbAutoDecimalPoint",
                          "小数点を省略して入力（ＵＳドルの場合、下２桁が少数となります）");
    for (QCheckBox* box : {m_autoSave, m_extraFill, m_insertBelow, m_insert2, m_autoDecimal})
        form->addRow(box);
    return page;
}

QWidget* TfrmOption::BuildInputAssistPage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_taxRate = new QDoubleSpinBox(page);
    m_taxRate->setObjectName(QStringLiteral("aseTaxRatio"));
    m_taxRate->setDecimals(2);
    m_taxRate->setRange(0.0, kMaxTaxRate);
    m_taxRate->setSingleStep(0.1);
    m_taxRate->setSuffix(QStringLiteral("%"));
    form->addRow(QStringLiteral("消費税率："), m_taxRate);
    m_divShortcut = Check(page, "chkOptShowDivShortcut", "費目のショートカット入力を有効にする");
    m_autoIme = Check(page, "chkAutoIMEChange", "IME切り替えをシーンによって自動切換えする");
    m_noAutoShop = Check(page, "chkInputAssistNoAutoShop",
                         "日付、お店を省略して内容欄を入力した際の「お店の自動入力」を行わない");
    for (QCheckBox* box : {m_divShortcut, m_autoIme, m_noAutoShop})
        form->addRow(box);
    form->addRow(new QLabel(QStringLiteral("これらの文字以降は入力支援に加えない："), page));
    form->addRow(new QLabel(QStringLiteral("(１行に１つずつ記入してください)\n(全角と半角は区別されます)"), page));
    m_ignoreChars = new QPlainTextEdit(page);
    m_ignoreChars->setObjectName(QStringLiteral("memoInputAssistIgnoreChars"));
    form->addRow(m_ignoreChars);
    auto* recommend = new QLabel(QStringLiteral("<a href=\"set\">お勧めの除外文字群を設定する⇒</a>"), page);
    recommend->setObjectName(QStringLiteral("lblRecommendedStops"));
    // Setting the text emits textChanged, so using the link enables the update button like a
    // manual edit.
    connect(recommend, &QLabel::linkActivated, this, [this] {
        QStringList lines;
        for (const char* stop : kRecommendedStops)
            lines << QString::fromUtf8(stop);
        m_ignoreChars->setPlainText(lines.join(QLatin1Char('\n')));
    });
    form->addRow(recommend);
    return page;
}

QWidget* TfrmOption::BuildGraphPage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_printSize = new QSpinBox(page);
    m_printSize->setObjectName(QStringLiteral("edPrintSize"));
    m_printSize->setRange(kMinPrintSize, kMaxPrintSize);
    m_printSize->setSuffix(QStringLiteral("％"));
    // Only the up and down buttons change it.
    if (auto* edit = m_printSize->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    form->addRow(QStringLiteral("グラフ印刷サイズ：  用紙の大きさの"), m_printSize);
    m_minZero = Check(page, "cbOptGraphMinZero", "グラフ軸の最小値を０に固定する");
    m_gradient = Check(page, "cbOptGradient", "棒グラフはデフォルトでグラデーションを行う");
    m_graph3d = Check(page, "cbOpt3DGraph", "グラフを３Ｄで表示する");
    m_graphBorder = Check(page, "cbOptShowGraphBorder", "グラフの枠線を描画");
    for (QCheckBox* box : {m_minZero, m_gradient, m_graph3d, m_graphBorder})
        form->addRow(box);
    return page;
}

QWidget* TfrmOption::BuildPeriodPage()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    auto* dayRow = new QHBoxLayout;
    m_closeDay = new QComboBox(page);
    m_closeDay->setObjectName(QStringLiteral("cbCloseDay"));
    m_closeDay->addItem(QStringLiteral("月末"));
    // Index 0 is the month end and index d is day d. CloseDay stores the index itself, and
    // CloseDayDefaults reads it the same way.
    for (int day = 1; day <= 31; ++day)
        m_closeDay->addItem(QString::number(day) + QStringLiteral("日"));
    dayRow->addWidget(new QLabel(QStringLiteral("収支計算の開始日を毎月"), page));
    dayRow->addWidget(m_closeDay);
    dayRow->addWidget(new QLabel(QStringLiteral("に設定"), page));
    dayRow->addStretch(1);
    layout->addLayout(dayRow);

    m_avoidHoliday = Check(page, "cbCSAvoidHoliday", "開始日が土・日・祝日の場合は前後にずらす");
    layout->addWidget(m_avoidHoliday);
    // Each button group keeps only its own two radio buttons mutually exclusive. Without it, all
    // four buttons on the page would act as one set.
    auto* shiftGroup = new QButtonGroup(page);
    m_shiftBefore = new QRadioButton(QStringLiteral("前の日以前の平日にずらす"), page);
    m_shiftBefore->setObjectName(QStringLiteral("rbCSBefore"));
    m_shiftAfter = new QRadioButton(QStringLiteral("次の日以降の平日にずらす"), page);
    m_shiftAfter->setObjectName(QStringLiteral("rbCSAfter"));
    shiftGroup->addButton(m_shiftBefore);
    shiftGroup->addButton(m_shiftAfter);
    layout->addWidget(m_shiftBefore);
    layout->addWidget(m_shiftAfter);
    // Connected before Load, so Load's setChecked can fire it. Load still sets the enabled state
    // itself, because setChecked(false) on a box that is already unchecked emits nothing.
    connect(m_avoidHoliday, &QCheckBox::toggled, this, [this](bool on) {
        m_shiftBefore->setEnabled(on);
        m_shiftAfter->setEnabled(on);
    });

    auto* whenGroup = new QButtonGroup(page);
    m_closeBefore = new QRadioButton(QStringLiteral("計算開始日以降の1ヶ月間を当月分として計算"), page);
    m_closeBefore->setObjectName(QStringLiteral("rbCloseBefore"));
    m_closeAfter = new QRadioButton(QStringLiteral("計算開始日以降の1ヶ月間を翌月分として計算"), page);
    m_closeAfter->setObjectName(QStringLiteral("rbCloseAfter"));
    whenGroup->addButton(m_closeBefore);
    whenGroup->addButton(m_closeAfter);
    layout->addWidget(m_closeBefore);
    layout->addWidget(m_closeAfter);

    auto* fyRow = new QHBoxLayout;
    m_fyStart = new QComboBox(page);
    m_fyStart->setObjectName(QStringLiteral("cmbFiscalYearStartMonth"));
    // Index is month minus one; Load and Options convert with the same offset.
    for (int month = 1; month <= 12; ++month)
        m_fyStart->addItem(QString::number(month) + QStringLiteral("月"));
    fyRow->addWidget(new QLabel(QStringLiteral("収支計算の開始月を毎年"), page));
    fyRow->addWidget(m_fyStart);
    fyRow->addWidget(new QLabel(QStringLiteral("に設定"), page));
    fyRow->addStretch(1);
    layout->addLayout(fyRow);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmOption::BuildQuickSummaryPage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_showStat = Check(page, "chkSimpleStatVisible",
                       "簡易集計表示エリアを表示する（「家計簿をつける」画面の左側部分）");
    // The same help link appears again at the foot of the page.
    form->addRow(m_showStat, HelpLink(page, m_help));
    m_calendarInStat = Check(page, "chkShowCalendarInSimpleStat", "簡易集計表示エリアにカレンダーを表示する");
    form->addRow(m_calendarInStat);
    m_fontSizeQs = FontSizeBox(page, "cmbFontSizeQuickStat");
    form->addRow(QStringLiteral("簡易集計表のフォントサイズ："), m_fontSizeQs);
    m_smIncome = Check(page, "chkSM_Income", "「収入計」カラムを表示");
    m_smExpense = Check(page, "chkSM_Expense", "「支出計」カラムを表示");
    m_smPreMemo = Check(page, "chkSM_PreMemo", "「前メモ」カラムを表示");
    m_smComment = Check(page, "chkSM_Comment", "「日記見出し」カラムを表示");
    m_smPostMemo = Check(page, "chkSM_PostMemo", "「後メモ」カラムを表示");
    for (QCheckBox* box : {m_smIncome, m_smExpense, m_smPreMemo, m_smComment, m_smPostMemo})
        form->addRow(box);
    form->addRow(HelpLink(page, m_help));
    return page;
}

QWidget* TfrmOption::BuildPrintPage()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QHBoxLayout(page);
    auto* margins = new QGroupBox(QStringLiteral("帳票印刷の余白"), page);
    auto* form = new QFormLayout(margins);
    // The lambda writes the new box into the member passed by reference, which is how m_top and
    // the others get set. The range is symmetric, so negative offsets are allowed.
    const auto spin = [&](QSpinBox*& box, const char* name, const char* caption) {
        box = new QSpinBox(margins);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(-kMaxPrintOffset, kMaxPrintOffset);
        box->setSuffix(QStringLiteral(" mm"));
        form->addRow(QString::fromUtf8(caption), box);
    };
    spin(m_top, "NedTop", "上");
    spin(m_bottom, "NedBottom", "下");
    spin(m_left, "NedLeft", "左");
    spin(m_right, "NedRight", "右");
    auto* preview = new QPushButton(QStringLiteral("プレビュー"), margins);
    preview->setObjectName(QStringLiteral("btnPreview"));
    // The preview is redrawn only on this click, not when a margin changes.
    connect(preview, &QPushButton::clicked, this, [this] { DrawPreview(); });
    form->addRow(preview);
    layout->addWidget(margins);

    m_previewPanel = new QWidget(page);
    m_previewPanel->setObjectName(QStringLiteral("pnlPreview"));
    m_previewPanel->setMinimumSize(220, 260);
    // The box is not in any layout; DrawPreview sizes and centres it inside the panel by hand.
    m_previewBox = new PreviewBox(m_previewPanel);
    layout->addWidget(m_previewPanel, 1);
    return page;
}

void TfrmOption::Load()
{
    const TORZA_BookOptions& o = m_options;
    m_fontSize->setCurrentIndex(o.FontSize - kMinFontSize);
    const auto code = std::find(m_codes.begin(), m_codes.end(), m_code);
    // If the code is found, its position is selected. If it is missing, the first code is
    // selected. If there are no codes at all, the box is left empty at -1, and CurrencyCode then
    // returns the original code.
    m_currency->setCurrentIndex(code == m_codes.end() ? (m_codes.empty() ? -1 : 0)
                                                      : static_cast<int>(code - m_codes.begin()));
    m_status->setCurrentIndex(o.ShowStatus);
    m_autoSave->setChecked(o.AutoSave);
    m_extraFill->setChecked(o.ExtraPaintReceipt);
    m_insertBelow->setChecked(o.InsertBelow);
    m_insert2->setChecked(o.Insert2Lines);
    m_autoDecimal->setChecked(o.UseDecimalPoint);

    m_taxRate->setValue(o.TaxRate);
    m_divShortcut->setChecked(o.ShowDivShortcut);
    m_autoIme->setChecked(o.AutoIME);
    m_noAutoShop->setChecked(o.IANAS);
    QString stops = Q(o.IgnoreAfter);
    // The stored text separates entries with CRLF and the edit shows them with LF;
    // StoredStopStrings turns them back.
    stops.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ignoreChars->setPlainText(stops);

    m_printSize->setValue(o.PrintSize);
    m_minZero->setChecked(o.GraphMinZero);
    m_gradient->setChecked(o.Gradient);
    m_graph3d->setChecked(o.Graph3D);
    m_graphBorder->setChecked(o.ShowGraphBorder);

    m_closeDay->setCurrentIndex(o.CloseDay);
    // CloseShift 0 means no shifting, a negative value means the earlier weekday and a positive
    // value the later one. At 0 the "after" button is still checked, so ticking the box later
    // defaults to shifting forward.
    m_avoidHoliday->setChecked(o.CloseShift != 0);
    m_shiftBefore->setChecked(o.CloseShift < 0);
    m_shiftAfter->setChecked(o.CloseShift >= 0);
    m_shiftBefore->setEnabled(o.CloseShift != 0);
    m_shiftAfter->setEnabled(o.CloseShift != 0);
    m_closeBefore->setChecked(o.CloseWhen == 0);
    // Any nonzero CloseWhen selects the second button; Options writes it back as 1.
    m_closeAfter->setChecked(o.CloseWhen != 0);
    m_fyStart->setCurrentIndex(o.FYStart - 1);

    m_showStat->setChecked(o.ShowStat);
    m_calendarInStat->setChecked(o.ShowCalInStat);
    m_fontSizeQs->setCurrentIndex(o.FontSizeQS - kMinFontSize);
    m_smIncome->setChecked(o.ssincm);
    m_smExpense->setChecked(o.ssexpns);
    m_smPreMemo->setChecked(o.sssm1);
    m_smComment->setChecked(o.ssdry);
    m_smPostMemo->setChecked(o.sssm2);

    m_top->setValue(o.OffsetTop);
    m_bottom->setValue(o.OffsetBottom);
    m_left->setValue(o.OffsetLeft);
    m_right->setValue(o.OffsetRight);
}

// Every combo box, check box, radio button and integer spin box under the dialog is found by
// findChildren, so new controls of those kinds are watched without extra code. The double spin box
// and the plain text edit are not QSpinBox or QComboBox, so they need their own connections.
void TfrmOption::WatchChanges()
{
    for (QComboBox* box : findChildren<QComboBox*>())
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    // A switch between two radio buttons emits toggled twice, once off and once on; Changed only
    // enables the button, so the repeat does no harm.
    for (QRadioButton* button : findChildren<QRadioButton*>())
        connect(button, &QRadioButton::toggled, this, [this] { Changed(); });
    for (QSpinBox* box : findChildren<QSpinBox*>())
        connect(box, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(m_taxRate, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    connect(m_ignoreChars, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    // Connected after the generic Changed connection. The radio button that CloseDayDefaults
    // checks also reports Changed.
    connect(m_closeDay, &QComboBox::currentIndexChanged, this, [this] { CloseDayDefaults(); });
    // Changing the fiscal start month also resets the close-when choice to the default for the
    // current day, which overrides any manual choice.
    connect(m_fyStart, &QComboBox::currentIndexChanged, this, [this] { CloseDayDefaults(); });
}

void TfrmOption::Changed()
{
    m_update->setEnabled(true);
}

// Index 10 (day 10) checks the "before" button. Index 0 (month end) or index 20 (day 20) checks
// the "after" button.
void TfrmOption::CloseDayDefaults()
{
    // Days 1 to 15 count for their own month; the month end and later days
    // for the next one.
    const int day = m_closeDay->currentIndex();
    if (day >= 1 && day <= 15)
        m_closeBefore->setChecked(true);
    else
        m_closeAfter->setChecked(true);
}

// The Page value is used directly as the tab index, so the enum must follow the order in which the
// constructor adds the tabs.
void TfrmOption::SelectPage(Page page)
{
    m_pages->setCurrentIndex(static_cast<int>(page));
}

// Splits on CRLF, CR or LF, trims each line, drops empty lines and joins the rest with CRLF and no
// trailing break. For example, "(\n\n  :  \r\n" becomes "(" CRLF ":".
std::string TfrmOption::StoredStopStrings(const QString& text)
{
    std::vector<std::string> lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.push_back(trimmed.toStdString());
    }
    std::string stored;
    for (const std::string& line : lines) {
        if (!stored.empty())
            stored += "\r\n";
        stored += line;
    }
    return stored;
}

TORZA_BookOptions TfrmOption::Options() const
{
    // Starts from the loaded copy, so any field this dialog has no control for keeps the value it
    // was loaded with.
    TORZA_BookOptions o = m_options;
    o.FontSize = m_fontSize->currentIndex() + kMinFontSize;
    o.ShowStatus = m_status->currentIndex();
    o.AutoSave = m_autoSave->isChecked();
    o.ExtraPaintReceipt = m_extraFill->isChecked();
    o.InsertBelow = m_insertBelow->isChecked();
    o.Insert2Lines = m_insert2->isChecked();
    o.UseDecimalPoint = m_autoDecimal->isChecked();

    o.TaxRate = m_taxRate->value();
    o.ShowDivShortcut = m_divShortcut->isChecked();
    o.AutoIME = m_autoIme->isChecked();
    o.IANAS = m_noAutoShop->isChecked();
    o.IgnoreAfter = StoredStopStrings(m_ignoreChars->toPlainText());

    o.PrintSize = m_printSize->value();
    o.GraphMinZero = m_minZero->isChecked();
    o.Gradient = m_gradient->isChecked();
    o.Graph3D = m_graph3d->isChecked();
    o.ShowGraphBorder = m_graphBorder->isChecked();

    o.CloseDay = m_closeDay->currentIndex();
    // A loaded CloseShift of 2, for example, reads back as 1, because only the sign survives the
    // round trip.
    o.CloseShift = !m_avoidHoliday->isChecked() ? 0 : m_shiftBefore->isChecked() ? -1 : 1;
    o.CloseWhen = m_closeAfter->isChecked() ? 1 : 0;
    o.FYStart = m_fyStart->currentIndex() + 1;

    o.ShowStat = m_showStat->isChecked();
    o.ShowCalInStat = m_calendarInStat->isChecked();
    o.FontSizeQS = m_fontSizeQs->currentIndex() + kMinFontSize;
    o.ssincm = m_smIncome->isChecked();
    o.ssexpns = m_smExpense->isChecked();
    o.sssm1 = m_smPreMemo->isChecked();
    o.ssdry = m_smComment->isChecked();
    o.sssm2 = m_smPostMemo->isChecked();

    o.OffsetTop = m_top->value();
    o.OffsetBottom = m_bottom->value();
    o.OffsetLeft = m_left->value();
    o.OffsetRight = m_right->value();
    return o;
}

// The index is -1 only when the code list is empty; the code given to the constructor is then
// returned unchanged.
std::string TfrmOption::CurrencyCode() const
{
    const int index = m_currency->currentIndex();
    if (index < 0)
        return m_code;
    return m_currency->itemText(index).toStdString();
}

// A paper size with a zero or negative side is ignored and the previous size is kept. The draw
// function is only stored here; it runs at the next DrawPreview.
void TfrmOption::SetPreview(PreviewDraw draw, QSizeF paperMm)
{
    m_previewDraw = std::move(draw);
    if (paperMm.width() > 0 && paperMm.height() > 0)
        m_paperMm = paperMm;
}

// Null until the preview has been drawn once.
const QImage& TfrmOption::PreviewImage() const
{
    return m_previewBox->image;
}

void TfrmOption::DrawPreview()
{
    // Portrait paper takes the panel's full height, landscape its full width.
    const QSize panel = m_previewPanel->size();
    const double ratio = m_paperMm.width() / m_paperMm.height();
    QSize box;
    // With the 220×260 minimum panel the panel ratio is about 0.846. Paper of 210×297 mm has a
    // ratio of 0.707, which is smaller, so the box becomes 183×260 and sits 18 px from the left.
    // Paper of 297×210 mm has a ratio of 1.414, so the box becomes 220×155 and sits 52 px from the
    // top. The max(1, …) calls keep the sizes positive while the panel is still unsized.
    if (ratio <= static_cast<double>(panel.width()) / std::max(1, panel.height()))
        box = QSize(std::max(1, static_cast<int>(panel.height() * ratio)), std::max(1, panel.height()));
    else
        box = QSize(std::max(1, panel.width()), std::max(1, static_cast<int>(panel.width() / ratio)));
    m_previewBox->setGeometry((panel.width() - box.width()) / 2, (panel.height() - box.height()) / 2,
                              box.width(), box.height());
    // Drawn at the screen's pixel density, so the lines stay sharp on a
    // scaled screen; the drawing itself is in the box's own pixels.
    const qreal density = m_previewBox->devicePixelRatioF();
    // The size is scaled to device pixels. Setting the ratio on the image lets the callback keep
    // working in the box's logical coordinates.
    QImage image(box * density, QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    image.fill(Qt::white);
    if (m_previewDraw) {
        QPainter painter(&image);
        // The margins are passed as the spin box values times ten, in top, left, right, bottom
        // order, which differs from the order the boxes appear on the page.
        m_previewDraw(painter, QRectF(QPointF(0, 0), QSizeF(box)), m_top->value() * 10,
                      m_left->value() * 10, m_right->value() * 10, m_bottom->value() * 10);
    }
    m_previewBox->image = image;
    // update() schedules a repaint, and paintEvent then draws the new image.
    m_previewBox->update();
}

} // namespace orza
