#include "platform/qt/WindowFit.h"

#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>

namespace orza {

namespace {

ScreenRect FromQRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// The text a caption draws: mnemonic markers are not drawn, a doubled one
// draws one ampersand.
QString DrawnText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The application's style with a group box title as wide as its advance.
class TitleRoomStyle final : public QProxyStyle {
public:
    explicit TitleRoomStyle(const QString& key) : QProxyStyle(key) { }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        if (control != CC_GroupBox || subControl != SC_GroupBoxLabel)
            return rect;
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box || box->text.isEmpty())
            return rect;
        const QFontMetrics metrics = widget ? widget->fontMetrics() : option->fontMetrics;
        // The pixel the style leaves on each side of the text.
        const int need = metrics.horizontalAdvance(DrawnText(box->text)) + 2;
        if (rect.width() >= need)
            return rect;
        if (box->textAlignment & Qt::AlignRight)
            rect.setLeft(rect.right() - need + 1);
        else
            rect.setWidth(need);
        return rect;
    }
};

QStyle* TitleRoomStyleInstance()
{
    // One for the whole program, made on the running style and gone with
    // the application.
    static QPointer<TitleRoomStyle> style;
    if (!style) {
        style = new TitleRoomStyle(QApplication::style()->name());
        style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

// The width a header section needs. The shared grid's headers are mini
// HTML, laid out as the grid's header draws them: 2 pixels in on each side
// and the grid line.
int HeaderNeed(const QAbstractItemView& view, const QHeaderView& header, int column)
{
    const auto* grid = qobject_cast<const HtmlGrid*>(&view);
    if (!grid)
        return header.sectionSizeHint(column);
    const GridSource* source = grid->Source();
    if (!source || column >= source->ColumnCount())
        return 0;
    const std::string html = source->HeaderHtml(column);
    if (html.empty())
        return 0;
    const qreal width = grid->TextCache().Layout(html, header.font())->width;
    return static_cast<int>(std::ceil(width)) + 2 * 2 + 1;
}

// The rows of a table measured for its column widths: enough for a month
// of entries or a statement, bounded for a long list.
constexpr int kMeasuredRows = 500;

} // namespace

FontWidths MeasureFontWidths(const QFont& font)
{
    const QFontMetricsF metrics(font);
    FontWidths widths;
    // A font set in pixels has no point size; 72 points to the inch at the
    // 96 dots of a logical inch.
    widths.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    widths.digit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widths.digit = std::max(widths.digit, metrics.horizontalAdvance(QChar(digit)));
    // The kana of the captions; a proportional font may make them differ.
    const QString kana = QStringLiteral("あいうアイウ");
    widths.kana = metrics.horizontalAdvance(kana) / static_cast<double>(kana.size());
    return widths;
}

double FontScaleOf(const QFont& font)
{
    return FontScale(MeasureFontWidths(font));
}

int ScaledToFont(int pixels, const QFont& font)
{
    return ScaledSize(pixels, FontScaleOf(font));
}

int CaptionPadding(const QFont& font)
{
    return (QFontMetrics(font).height() + 1) / 2;
}

void KeepCaptionRoom(QAbstractButton& button)
{
    const QFontMetrics metrics(button.font());
    int width = metrics.horizontalAdvance(button.text()) + 2 * CaptionPadding(button.font());
    if (!button.icon().isNull())
        width += button.iconSize().width() + CaptionPadding(button.font());
    button.setMinimumWidth(std::max(width, button.minimumSizeHint().width()));
}

void KeepChoicesWhole(QComboBox& box)
{
    const QFontMetrics metrics(box.font());
    int widest = 0;
    bool icons = false;
    for (int i = 0; i < box.count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
        icons = icons || !box.itemIcon(i).isNull();
    }
    if (icons)
        widest += box.iconSize().width() + 4;
    // What the style puts around the text field: the frame and the arrow,
    // read off a box of a known width.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, 1000, box.height());
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // The label leaves a pixel on each side inside the field.
    const int need = widest + 2 + (option.rect.width() - field.width());
    if (box.minimumWidth() < need)
        box.setMinimumWidth(need);
}

void KeepTitleWhole(QGroupBox& box)
{
    if (QStyle* style = TitleRoomStyleInstance(); box.style() != style)
        box.setStyle(style);
}

void KeepValueWhole(QAbstractSpinBox& box)
{
    const QFontMetrics metrics(box.font());
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    // The longest text the box shows: a date in its format, a number at
    // either end of its range.
    const auto* dateTime = qobject_cast<const QDateTimeEdit*>(&box);
    QString text = box.text();
    if (dateTime) {
        text = dateTime->locale().toString(
            QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), dateTime->displayFormat());
    } else if (const auto* spin = qobject_cast<const QSpinBox*>(&box)) {
        for (const int value : {spin->minimum(), spin->maximum()}) {
            const QString shown = spin->prefix() + spin->locale().toString(value) + spin->suffix();
            if (shown.size() > text.size())
                text = shown;
        }
    } else if (const auto* number = qobject_cast<const QDoubleSpinBox*>(&box)) {
        for (const double value : {number->minimum(), number->maximum()}) {
            const QString shown = number->prefix() + number->locale().toString(value, 'f', number->decimals())
                + number->suffix();
            if (shown.size() > text.size())
                text = shown;
        }
    }
    for (QChar& c : text) {
        if (c.isDigit())
            c = widest;
    }
    // The field keeps 2 pixels on each side and the caret's pixel.
    const int textRoom = metrics.horizontalAdvance(text) + 2 * 2 + 1;
    // The frame and the buttons around the field, as the box places it.
    const QRect rect(0, 0, 1000, box.sizeHint().height());
    QRect field;
    if (dateTime && dateTime->calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.rect = rect;
        option.editable = true;
        option.frame = box.hasFrame();
        option.subControls = QStyle::SC_ComboBoxEditField;
        field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    } else {
        QStyleOptionSpinBox option;
        option.initFrom(&box);
        option.rect = rect;
        option.buttonSymbols = box.buttonSymbols();
        option.frame = box.hasFrame();
        option.subControls = QStyle::SC_SpinBoxEditField;
        field = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &box);
    }
    const int need = textRoom + rect.width() - field.width();
    if (box.minimumWidth() < need)
        box.setMinimumWidth(need);
}

int ColumnContentWidth(const QAbstractItemView& view, int column)
{
    const QAbstractItemModel* model = view.model();
    const auto* table = qobject_cast<const QTableView*>(&view);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!model || !header)
        return 0;
    int need = header->isHidden() ? 0 : HeaderNeed(view, *header, column);
    // A cell's room is its column less the grid line.
    const int gridLine = table && table->showGrid() ? 1 : 0;
    const int rows = std::min(model->rowCount(), kMeasuredRows);
    for (int row = 0; row < rows; ++row) {
        if (table && table->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column);
        int width = view.sizeHintForIndex(index).width() + gridLine;
        // A tree indents its first column.
        if (tree && column == 0)
            width += tree->indentation() * (tree->rootIsDecorated() ? 1 : 0);
        need = std::max(need, width);
    }
    return need;
}

void GrowColumnsToContents(QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    auto* table = qobject_cast<QTableView*>(&view);
    auto* tree = qobject_cast<QTreeView*>(&view);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!model || !header)
        return;
    const int last = header->logicalIndex(header->count() - 1);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || header->sectionResizeMode(column) == QHeaderView::Stretch
            || (column == last && header->stretchLastSection()))
            continue;
        const int width = header->sectionSize(column);
        if (tree) {
            // The tree measures its shown items with their indentation.
            tree->resizeColumnToContents(column);
            if (header->sectionSize(column) < width)
                header->resizeSection(column, width);
            continue;
        }
        if (const int need = ColumnContentWidth(view, column); width < need)
            header->resizeSection(column, need);
    }
}

void FitWidgetToWorkArea(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    // The frame is what must be on screen; move() positions the frame and
    // resize() sets the inner size, so the decoration's extra size is kept.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const ScreenRect fitted = FitFormToWorkArea(FromQRect(frame), FromQRect(screen->availableGeometry()));
    if (fitted.width != frame.width() || fitted.height != frame.height())
        window.resize(inner.width() - (frame.width() - fitted.width),
                      inner.height() - (frame.height() - fitted.height));
    if (fitted.left != frame.left() || fitted.top != frame.top())
        window.move(fitted.left, fitted.top);
}

} // namespace orza
