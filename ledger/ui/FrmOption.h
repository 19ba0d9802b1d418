#pragma once
// "オプションの設定": the ledger, input-assist, graph, accounting-period,
// quick-summary and print options of a book and its default currency. The
// dialog edits copies; the main window writes them back on "更新".

#include "core/OrzaBookOptions.h"

#include <QDialog>
#include <QSizeF>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace orza {

class Help;

class TfrmOption : public QDialog {
public:
    enum class Page { Ledger, InputAssist, Graph, Period, QuickSummary, Print };

    // Draws the first printed page onto the rectangle with the margins in
    // tenths of a millimetre (top, left, right, bottom).
    using PreviewDraw =
        std::function<void(QPainter& painter, const QRectF& paper, int top, int left, int right, int bottom)>;

    // The options are clamped into the dialog's ranges before they show.
    // currencyCodes: the distinct codes of the book's accounts.
    TfrmOption(const TORZA_BookOptions& options, std::vector<std::string> currencyCodes,
               const std::string& currencyCode, Help* help, QWidget* parent = nullptr);

    void SelectPage(Page page);
    // paperMm: the printer's paper, which gives the preview its shape.
    void SetPreview(PreviewDraw draw, QSizeF paperMm);

    // The options with every control written back.
    TORZA_BookOptions Options() const;
    std::string CurrencyCode() const;

    // The stop strings trimmed, one a line, without empty lines (CR LF).
    static std::string StoredStopStrings(const QString& text);

    QPushButton* UpdateButton() const { return m_update; }
    // The preview's picture as it was last drawn.
    const QImage& PreviewImage() const;
    void DrawPreview();

private:
    QWidget* BuildLedgerPage();
    QWidget* BuildInputAssistPage();
    QWidget* BuildGraphPage();
    QWidget* BuildPeriodPage();
    QWidget* BuildQuickSummaryPage();
    QWidget* BuildPrintPage();
    void Load();
    void WatchChanges();
    void CloseDayDefaults();
    void Changed();

    TORZA_BookOptions m_options;
    std::vector<std::string> m_codes;
    std::string m_code;
    Help* m_help;
    PreviewDraw m_previewDraw;
    QSizeF m_paperMm{210, 297};

    QTabWidget* m_pages = nullptr;
    QPushButton* m_update = nullptr;
    // 家計簿入力
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_currency = nullptr;
    QComboBox* m_status = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QCheckBox* m_extraFill = nullptr;
    QCheckBox* m_insertBelow = nullptr;
    QCheckBox* m_insert2 = nullptr;
    QCheckBox* m_autoDecimal = nullptr;
    // 入力支援関連
    QDoubleSpinBox* m_taxRate = nullptr;
    QCheckBox* m_divShortcut = nullptr;
    QCheckBox* m_autoIme = nullptr;
    QCheckBox* m_noAutoShop = nullptr;
    QPlainTextEdit* m_ignoreChars = nullptr;
    // グラフ関連
    QSpinBox* m_printSize = nullptr;
    QCheckBox* m_minZero = nullptr;
    QCheckBox* m_gradient = nullptr;
    QCheckBox* m_graph3d = nullptr;
    QCheckBox* m_graphBorder = nullptr;
    // 収支決算
    QComboBox* m_closeDay = nullptr;
    QCheckBox* m_avoidHoliday = nullptr;
    QRadioButton* m_shiftBefore = nullptr;
    QRadioButton* m_shiftAfter = nullptr;
    QRadioButton* m_closeBefore = nullptr;
    QRadioButton* m_closeAfter = nullptr;
    QComboBox* m_fyStart = nullptr;
    // 簡易集計
    QCheckBox* m_showStat = nullptr;
    QCheckBox* m_calendarInStat = nullptr;
    QComboBox* m_fontSizeQs = nullptr;
    QCheckBox* m_smIncome = nullptr;
    QCheckBox* m_smExpense = nullptr;
    QCheckBox* m_smPreMemo = nullptr;
    QCheckBox* m_smComment = nullptr;
    QCheckBox* m_smPostMemo = nullptr;
    // 帳票印刷
    QSpinBox* m_top = nullptr;
    QSpinBox* m_bottom = nullptr;
    QSpinBox* m_left = nullptr;
    QSpinBox* m_right = nullptr;
    QWidget* m_previewPanel = nullptr;
    class PreviewBox* m_previewBox = nullptr;
};

} // namespace orza
