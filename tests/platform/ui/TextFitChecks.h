#pragma once
// Looks through a shown window for text that does not fit its room: a label,
// button, check box, group title, tab, column header, table cell, field,
// combo box or menu item narrower than its text, measured with the widget's
// own QFontMetrics and the room its style gives the text.

#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace orza::test {

inline QString Plain(const QString& text)
{
    QString plain = text;
    // A mnemonic marker is not drawn; a doubled one draws one ampersand.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

inline int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Whether the widget shows on screen now: visible, and not scrolled or
// clipped wholly out of its window by its parents.
inline bool Shown(const QWidget& widget)
{
    if (!widget.isVisible())
        return false;
    QRect rect = widget.rect();
    for (const QWidget* child = &widget; !child->isWindow(); child = child->parentWidget()) {
        rect.translate(child->pos());
        rect &= child->parentWidget()->rect();
        if (rect.isEmpty())
            return false;
    }
    return true;
}

class CutList {
public:
    void Add(const QObject& where, const QString& text, int need, int room)
    {
        m_lines << QStringLiteral("%1 %2 \"%3\": needs %4, has %5")
                       .arg(QString::fromLatin1(where.metaObject()->className()), where.objectName(), text)
                       .arg(need)
                       .arg(room);
    }
    void Check(const QObject& where, const QString& text, int need, int room)
    {
        if (need > room)
            Add(where, text, need, room);
    }
    void Note(const QString& line) { m_lines << line; }
    const QStringList& Lines() const { return m_lines; }

private:
    QStringList m_lines;
};

inline void CheckLabels(QWidget& window, CutList& cut)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!Shown(*label) || label->wordWrap() || label->text().isEmpty())
            continue;
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        QString text = label->text();
        int need = 0;
        if (rich) {
            // Laid out as the label lays it out, bold and sizes included.
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            text = document.toPlainText();
            need = static_cast<int>(std::ceil(document.idealWidth()));
        } else {
            need = WidestLine(label->fontMetrics(), Plain(text));
        }
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        cut.Check(*label, text, need, room);
        // A line is cut as well when the label is lower than the font.
        const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        const int height = label->fontMetrics().height() + (lines - 1) * label->fontMetrics().lineSpacing();
        cut.Check(*label, text + QStringLiteral(" (height)"), height,
            label->contentsRect().height() - 2 * label->margin());
    }
}

inline void CheckButtons(QWidget& window, CutList& cut)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!Shown(*button) || button->text().isEmpty())
            continue;
        const QString text = Plain(button->text());
        const int need = WidestLine(button->fontMetrics(), text);
        QStyle* style = button->style();
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            option.features =
                push->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
            if (!push->icon().isNull())
                room -= push->iconSize().width() + 4;
            cut.Check(*push, text, need, room);
        } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QRect contents = style->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            int room = contents.intersected(button->rect()).width();
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            cut.Check(*button, text, need, room);
        } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            if (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull())
                continue;
            QStyleOptionToolButton option;
            option.initFrom(tool);
            const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, &option, tool);
            int room = tool->width() - frame;
            if (tool->popupMode() == QToolButton::MenuButtonPopup)
                room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, tool);
            if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
                room -= tool->iconSize().width() + 4;
            cut.Check(*tool, text, need, room);
        }
    }
}

inline void CheckGroupBoxes(QWidget& window, CutList& cut)
{
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (!Shown(*box) || box->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QString text = Plain(box->title());
        const int need = box->fontMetrics().horizontalAdvance(text);
        // The style places the label by its text; what matters is that the
        // box is wide enough to hold it.
        const int room = std::min(label.right(), box->rect().right()) - label.left() + 1;
        cut.Check(*box, text, need, room);
    }
}

inline void CheckTabBars(QWidget& window, CutList& cut)
{
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!Shown(*bar))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = Plain(bar->tabText(i));
            const int need = bar->fontMetrics().horizontalAdvance(text);
            const QRect tab = bar->tabRect(i);
            // A tab scrolled out of the bar (the bar is too narrow for its
            // tabs) is as cut as a narrow one.
            const int room = tab.intersected(bar->rect()).width();
            cut.Check(*bar, text, need, room);
        }
    }
}

inline void CheckHeaders(QWidget& window, CutList& cut)
{
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!Shown(*header) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The shared grid draws its own headers: mini HTML 2 pixels in from
        // each side and the grid line.
        const HtmlGrid* grid = qobject_cast<const HtmlGrid*>(header->parentWidget());
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            if (grid && grid->Source() && section < grid->Source()->ColumnCount()) {
                const std::string html = grid->Source()->HeaderHtml(section);
                if (html.empty())
                    continue;
                const int need =
                    static_cast<int>(std::ceil(grid->TextCache().Layout(html, header->font())->width));
                cut.Check(*header,
                    QStringLiteral("[%1] %2").arg(section).arg(
                        QString::fromStdString(MiniHtmlPlainText(html))),
                    need, header->sectionSize(section) - 2 * 2 - 1);
                continue;
            }
            const QString html = header->model()->headerData(section, Qt::Horizontal).toString();
            const QString text = QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
            if (text.isEmpty())
                continue;
            int need = WidestLine(header->fontMetrics(), text);
            // An HTML header is drawn bold when it says so.
            if (html.contains(QStringLiteral("<b>"), Qt::CaseInsensitive)) {
                QFont bold = header->font();
                bold.setBold(true);
                need = WidestLine(QFontMetrics(bold), text);
            }
            const int room = header->sectionSize(section) - 2 * margin;
            cut.Check(*header, text, need, room);
        }
    }
}

// The cells of the shared grid: mini HTML laid out as the grid draws it,
// with its padding of 2 on each side and the grid line.
inline void CheckHtmlGridCells(QWidget& window, CutList& cut, int maxRows)
{
    for (HtmlGrid* grid : window.findChildren<HtmlGrid*>()) {
        if (!Shown(*grid) || !grid->Source())
            continue;
        GridSource& source = *grid->Source();
        const int rows = std::min(source.RowCount(), maxRows);
        for (int row = 0; row < rows; ++row) {
            if (grid->isRowHidden(row))
                continue;
            for (int column = 0; column < source.ColumnCount(); ++column) {
                if (grid->isColumnHidden(column) || grid->columnWidth(column) == 0)
                    continue;
                const GridCell cell = source.Cell(row, column);
                if (cell.html.empty())
                    continue;
                QFont font = grid->font();
                if (cell.bold
                    || (grid->BoldCurrentCell() && grid->CurrentRow() == row
                        && grid->CurrentColumn() == column))
                    font.setBold(true);
                const auto layout = grid->TextCache().Layout(cell.html, font);
                const int need = static_cast<int>(std::ceil(layout->width));
                int room = grid->columnWidth(column) - 1 - 2 * 2;
                if (cell.check >= 0)
                    room -= grid->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
                const QString text = QString::fromStdString(MiniHtmlPlainText(cell.html));
                cut.Check(*grid, QStringLiteral("[%1,%2] %3").arg(row).arg(column).arg(text), need, room);
            }
        }
    }
}

// The cells of the plain item views (tables and trees with their texts in
// items), which the standard delegate elides when the column is narrow.
inline void CheckItemViewCells(QWidget& window, CutList& cut, int maxRows)
{
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!Shown(*view) || !view->model() || qobject_cast<HtmlGrid*>(view))
            continue;
        const bool table = qobject_cast<QTableView*>(view) != nullptr;
        const bool tree = qobject_cast<QTreeView*>(view) != nullptr;
        if (!table && !tree)
            continue;
        QAbstractItemModel& model = *view->model();
        QStyle* style = view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // Every row of a table; the shown items of a tree.
        std::vector<QModelIndex> parents {QModelIndex()};
        int checked = 0;
        while (!parents.empty() && checked < maxRows) {
            const QModelIndex parent = parents.back();
            parents.pop_back();
            for (int row = 0; row < model.rowCount(parent) && checked < maxRows; ++row, ++checked) {
                for (int column = 0; column < model.columnCount(parent); ++column) {
                    const QModelIndex index = model.index(row, column, parent);
                    if (tree && column == 0 && model.hasChildren(index)
                        && static_cast<QTreeView*>(view)->isExpanded(index))
                        parents.push_back(index);
                    const QRect rect = view->visualRect(index);
                    if (rect.isEmpty())
                        continue;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty())
                        continue;
                    QFont font = view->font();
                    if (const QVariant itemFont = index.data(Qt::FontRole); itemFont.isValid())
                        font = itemFont.value<QFont>();
                    const int need = WidestLine(QFontMetrics(font), text);
                    int room = rect.width() - 2 * margin;
                    if (index.data(Qt::CheckStateRole).isValid())
                        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 2 * margin;
                    if (!index.data(Qt::DecorationRole).isNull())
                        room -= view->iconSize().isValid()
                            ? view->iconSize().width() + 2 * margin
                            : style->pixelMetric(QStyle::PM_SmallIconSize) + 2 * margin;
                    cut.Check(*view, QStringLiteral("[%1,%2] %3").arg(row).arg(column).arg(text), need, room);
                }
            }
        }
    }
}

inline void CheckFields(QWidget& window, CutList& cut)
{
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!Shown(*edit) || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // QLineEdit keeps 2 pixels between the frame and the text.
        const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
        // The caret stands after the text.
        const int need = edit->fontMetrics().horizontalAdvance(edit->text()) + 1;
        cut.Check(*edit, edit->text(), need, room);
    }
}

inline void CheckComboBoxes(QWidget& window, CutList& cut)
{
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!Shown(*combo) || combo->isEditable() || combo->count() == 0)
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Every choice shows in the box once chosen.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            int room = field.width() - 2;
            if (!combo->itemIcon(i).isNull())
                room -= combo->iconSize().width() + 4;
            cut.Check(*combo, text, combo->fontMetrics().horizontalAdvance(text), room);
        }
    }
}

inline void CheckStatusBar(QWidget& window, CutList& cut)
{
    for (QStatusBar* bar : window.findChildren<QStatusBar*>()) {
        if (!Shown(*bar) || bar->currentMessage().isEmpty())
            continue;
        // The bar draws its message from 2 pixels in to the size grip.
        int room = bar->width() - 2 * 2;
        if (bar->isSizeGripEnabled())
            room -= bar->style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, bar);
        cut.Check(
            *bar, bar->currentMessage(), bar->fontMetrics().horizontalAdvance(bar->currentMessage()), room);
    }
}

// Every text of the window; maxRows bounds the rows of the grids looked at.
inline QStringList CutTexts(QWidget& window, int maxRows = 200)
{
    CutList cut;
    CheckLabels(window, cut);
    CheckButtons(window, cut);
    CheckGroupBoxes(window, cut);
    CheckTabBars(window, cut);
    CheckHeaders(window, cut);
    CheckHtmlGridCells(window, cut, maxRows);
    CheckItemViewCells(window, cut, maxRows);
    CheckFields(window, cut);
    CheckComboBoxes(window, cut);
    CheckStatusBar(window, cut);
    return cut.Lines();
}

// CutTexts once the window has settled: a layout may still be adjusting
// to the window's first size when it is exposed (a wrapped label's height
// follows its width), which a busy machine shows as a passing cut.
inline QStringList SettledCutTexts(QWidget& window)
{
    QCoreApplication::processEvents();
    QStringList cut = CutTexts(window);
    for (int attempt = 0; attempt < 20 && !cut.isEmpty(); ++attempt) {
        QTest::qWait(50);
        cut = CutTexts(window);
    }
    return cut;
}

// The titles of a menu bar, each whole and none pushed into the bar's
// extension.
inline QStringList CutMenuBarTexts(QMenuBar& bar)
{
    CutList cut;
    for (QAction* action : bar.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QString text = Plain(action->text());
        const QRect geometry = bar.actionGeometry(action);
        const int room = geometry.intersected(bar.rect()).width();
        cut.Check(bar, text, bar.fontMetrics().horizontalAdvance(text), room);
    }
    return cut.Lines();
}

// The items of a menu shown as a popup: the text and its key each whole in
// the item's width.
inline QStringList CutMenuTexts(QMenu& menu)
{
    CutList cut;
    menu.popup(QPoint(0, 0));
    if (!QTest::qWaitForWindowExposed(&menu))
        cut.Note(QStringLiteral("menu %1 did not show").arg(menu.title()));
    const QFontMetrics metrics = menu.fontMetrics();
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        QString text = Plain(action->text());
        QString keys;
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            keys = text.mid(tab + 1);
            text.truncate(tab);
        }
        if (keys.isEmpty() && !action->shortcut().isEmpty())
            keys = action->shortcut().toString(QKeySequence::NativeText);
        int need = metrics.horizontalAdvance(text);
        if (!keys.isEmpty())
            need += metrics.horizontalAdvance(keys) + metrics.horizontalAdvance(QLatin1Char(' '));
        const QRect geometry = menu.actionGeometry(action);
        const int room = geometry.intersected(menu.rect()).width();
        cut.Check(menu, text, need, room);
    }
    menu.hide();
    return cut.Lines();
}

// The fonts the windows are checked in, as the global data of a test: the
// desktop's default, and the Japanese font most Linux desktops show
// Japanese in, with its own digits and taller lines.
inline void AddFontRows()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("default font") << QString();
    QTest::newRow("Noto Sans CJK JP") << QStringLiteral("Noto Sans CJK JP");
}

// Makes the row's font the application's; skips a font not installed.
inline void UseFontOfRow()
{
    static const QFont desktop = QApplication::font();
    QFETCH_GLOBAL(QString, family);
    QFont font = desktop;
    if (!family.isEmpty()) {
        font.setFamilies({family});
        if (QFontInfo(font).family() != family)
            QSKIP("the font is not installed");
    }
    QApplication::setFont(font);
}

// Fails when anything was cut, each cut listed on a line of its own.
inline void ExpectNoneCut(const QStringList& cut, const QString& where)
{
    for (const QString& line : cut)
        qInfo().noquote() << where << "|" << line;
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2 texts cut").arg(where).arg(cut.size())));
}

} // namespace orza::test
