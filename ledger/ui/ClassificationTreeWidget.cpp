/*
 * Builds and drives the classification tree. Fill turns the book's table into items, each carrying
 * its classification ID under kIdRole and an icon drawn by Swatch. Shape turns the live items back
 * into a TreeShape, so helpers such as BranchesToCollapse, WrapTarget and ShortcutTarget can pick
 * nodes by index; those indexes map back to items through the parallel item vector. SetChooserMode
 * switches between page use and chooser use. Page use has drag-and-drop reordering, in-place
 * rename and page keys through onPageKey; in chooser use, keys and double clicks end in onChoose
 * or onCancel. Drops never move items: they are handed to onDrop after the drop event has
 * finished.
 */
#include "ledger/ui/ClassificationTreeWidget.h"

#include "core/OrzaClassification.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <set>

namespace orza {

namespace {

// Each item stores its classification ID under this role; IdOf reads it back and gives -1 for a
// null item.
constexpr int kIdRole = Qt::UserRole + 1;
// Side of the swatch in logical pixels, also used as the tree's icon size.
constexpr int kSwatch = 16;

// The swatch in device pixels for a screen scaled by scale, drawn in the
// swatch's own 16 × 16.
QPixmap Swatch(const TORZA_Classification& classification, bool selected, qreal scale)
{
    // The pixmap has kSwatch × scale device pixels, for example 32 × 32 at scale 2, and the device
    // pixel ratio keeps the painter's coordinates at 0 to 16.
    QPixmap pixmap(QSize(kSwatch, kSwatch) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const int image = classification.StateImage();
    // There are three forms: a framed cross for classifications left out of analysis, plain white
    // for no colour, or a filled colour square. Unselected, the square is 12 × 12 from (2, 2);
    // selected, it is 10 × 10 from (3, 3), leaving room for the 2-pixel frame.
    if (image == TORZA_Classification::kImageNotAnalysed) {
        // Framed with a cross: not counted in analysis.
        painter.setPen(Qt::black);
        painter.drawRect(1, 1, kSwatch - 3, kSwatch - 3);
        painter.drawLine(4, 4, kSwatch - 5, kSwatch - 5);
        painter.drawLine(kSwatch - 5, 4, 4, kSwatch - 5);
    } else if (image != TORZA_Classification::kImageNoColor) {
        const int inset = selected ? 3 : 2;
        painter.fillRect(inset, inset, kSwatch - 2 * inset, kSwatch - 2 * inset,
                         ColourOfBgr(classification.Color()));
    }
    if (selected) {
        // The blue selection frame is drawn over whichever of the three forms was painted.
        QPen frame(QColor(0, 0, 255));
        frame.setWidth(2);
        painter.setPen(frame);
        painter.drawRect(1, 1, kSwatch - 2, kSwatch - 2);
    }
    return pixmap;
}

} // namespace

QColor ColourOfBgr(int bgr)
{
    // The low byte is red, so 0x0000FF gives pure red and 0xFF0000 pure blue; BgrOfColour is the
    // inverse and drops alpha.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int BgrOfColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QIcon ClassificationIcon(const TORZA_Classification& classification)
{
    // One picture per pixel density: the icon hands the view the one that
    // matches its screen instead of blowing up the smallest.
    std::set<qreal> scales{1.0, 2.0};
    // qGuiApp is null before the application object exists, and then only scales 1 and 2 are
    // drawn; the set drops the screen's ratio when it equals one of these.
    if (qGuiApp)
        scales.insert(qGuiApp->devicePixelRatio());
    QIcon icon;
    for (const qreal scale : scales) {
        icon.addPixmap(Swatch(classification, false, scale), QIcon::Normal);
        icon.addPixmap(Swatch(classification, true, scale), QIcon::Selected);
    }
    return icon;
}

ClassificationTreeWidget::ClassificationTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvDivision"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(kSwatch, kSwatch));
    // In chooser mode, expanding a branch collapses the others, but not while m_filling marks
    // expansion done by this class itself.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (m_chooser && !m_filling)
            OneOpenBranch(item);
    });
    // Every tree starts in page mode, with drag and drop and editing on.
    SetChooserMode(false);
}

void ClassificationTreeWidget::SetChooserMode(bool chooser)
{
    m_chooser = chooser;
    setDragEnabled(!chooser);
    setAcceptDrops(!chooser);
    setDropIndicatorShown(!chooser);
    // InternalMove only lets the view start and accept internal drags; dropEvent still keeps the
    // view from moving rows. EditKeyPressed lets only the platform edit key start a rename, and
    // only on items that Fill marked editable.
    setDragDropMode(chooser ? QAbstractItemView::NoDragDrop : QAbstractItemView::InternalMove);
    setEditTriggers(chooser ? QAbstractItemView::NoEditTriggers
                            : QAbstractItemView::EditKeyPressed);
}

int ClassificationTreeWidget::IdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kIdRole).toInt() : -1;
}

QTreeWidgetItem* ClassificationTreeWidget::ItemOfId(int id) const
{
    // This is a linear, depth-first search over all items that returns the first match or nullptr.
    // The const_cast is needed because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<ClassificationTreeWidget*>(this)); *it; ++it) {
        if (IdOf(*it) == id)
            return *it;
    }
    return nullptr;
}

int ClassificationTreeWidget::CurrentId() const
{
    return currentItem() ? IdOf(currentItem()) : -1;
}

bool ClassificationTreeWidget::SelectId(int id)
{
    QTreeWidgetItem* item = ItemOfId(id);
    if (!item)
        return false;
    // Ancestors are expanded first so that the item being made current is visible before scrolling
    // to it.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void ClassificationTreeWidget::Fill(TORZA_Classifications& table, bool withShortcut)
{
    // The signal blocker and m_filling keep the rebuild from reaching the expand handler or
    // reporting selection changes.
    m_filling = true;
    const QSignalBlocker blocker(this);
    // Expanded branches and the current item are remembered by ID, since clear() destroys every
    // item.
    std::set<int> expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(IdOf(*it));
    }
    const int current = CurrentId();
    clear();

    TreeShape shape = BuildTreeShape(table);
    std::vector<QTreeWidgetItem*> items(shape.nodes.size(), nullptr);
    std::vector<int> position(shape.nodes.size(), 0);
    // Each node's place among its siblings gives its shortcut number. For example, tops [0, 3, 5]
    // give nodes 0, 3 and 5 the positions 0, 1 and 2.
    auto number = [&](const std::vector<int>& group) {
        for (std::size_t i = 0; i < group.size(); ++i)
            position[static_cast<std::size_t>(group[i])] = static_cast<int>(i);
    };
    number(shape.tops);
    for (const TreeShapeNode& node : shape.nodes)
        number(node.children);

    for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
        const TreeShapeNode& node = shape.nodes[i];
        const TORZA_Classification* classification = table.FindById(node.id);
        // A child is created under items[node.parent], so every parent must come before its
        // children in shape.nodes. Each node's ID must also be in the table, because the
        // classification found for it is dereferenced.
        auto* item = node.parent >= 0
                         ? new QTreeWidgetItem(items[static_cast<std::size_t>(node.parent)])
                         : new QTreeWidgetItem(this);
        item->setData(0, kIdRole, node.id);
        item->setText(0, QString::fromStdString(
                             NodeText(classification->Name(), position[i], withShortcut)));
        item->setIcon(0, ClassificationIcon(*classification));
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        // Renaming in place is allowed only when the items show no shortcut numbers.
        if (!withShortcut)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        items[i] = item;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (expanded.count(shape.nodes[i].id))
            items[i]->setExpanded(true);
    }
    // The order of the rebuilt shape is written back into the table.
    WriteBackOrder(table, shape);
    // The old selection is restored only if its ID still has an item; SelectId returns false
    // otherwise.
    if (current >= 0)
        SelectId(current);
    m_filling = false;
}

void ClassificationTreeWidget::RefreshIcons(const TORZA_Classifications& table)
{
    // A new icon is not an edit of the item.
    const QSignalBlocker blocker(this);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Items whose ID is no longer in the table keep their old icon.
        if (const TORZA_Classification* classification = table.FindById(IdOf(*it)))
            (*it)->setIcon(0, ClassificationIcon(*classification));
    }
}

TreeShape ClassificationTreeWidget::Shape(std::vector<QTreeWidgetItem*>* items) const
{
    TreeShape shape;
    std::vector<QTreeWidgetItem*> order;
    std::vector<std::pair<QTreeWidgetItem*, int>> stack;
    // The stack gives a preorder walk. Top items and children are pushed in reverse so they pop in
    // display order, and each node's index is its place in that walk. For example, top A with
    // children B and C, then top D, gives A0, B1, C2, D3, with tops [0, 3] and A's children [1,
    // 2].
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.emplace_back(topLevelItem(i), -1);
    while (!stack.empty()) {
        auto [item, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(shape.nodes.size());
        TreeShapeNode node;
        node.id = IdOf(item);
        node.parent = parent;
        node.expanded = item->isExpanded();
        shape.nodes.push_back(node);
        order.push_back(item);
        if (parent < 0)
            shape.tops.push_back(index);
        else
            shape.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        for (int c = item->childCount() - 1; c >= 0; --c)
            stack.emplace_back(item->child(c), index);
    }
    if (items)
        *items = std::move(order);
    return shape;
}

void ClassificationTreeWidget::OneOpenBranch(QTreeWidgetItem* expanded)
{
    std::vector<QTreeWidgetItem*> items;
    TreeShape shape = Shape(&items);
    // An item not found in the walk is ignored.
    auto at = std::find(items.begin(), items.end(), expanded);
    if (at == items.end())
        return;
    // m_filling keeps these collapses from re-entering the expand handler.
    m_filling = true;
    for (int index : BranchesToCollapse(shape, static_cast<int>(at - items.begin())))
        items[static_cast<std::size_t>(index)]->setExpanded(false);
    m_filling = false;
}

void ClassificationTreeWidget::Choose()
{
    // Nothing is chosen without a current item or an onChoose handler.
    if (currentItem() && onChoose)
        onChoose(CurrentId());
}

bool ClassificationTreeWidget::ChooserKey(QKeyEvent* event)
{
    const int key = event->key();
    // Enter and Escape are consumed even when no handler is set.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Choose();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return true;
    }
    std::vector<QTreeWidgetItem*> items;
    TreeShape shape = Shape(&items);
    auto indexOf = [&](QTreeWidgetItem* item) {
        auto at = std::find(items.begin(), items.end(), item);
        return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    };
    // selected is -1 without a current item. A negative target from WrapTarget leaves Up or Down
    // to QTreeWidget.
    const int selected = indexOf(currentItem());
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        int target = WrapTarget(shape, selected, key == Qt::Key_Up);
        if (target < 0)
            return false;
        setCurrentItem(items[static_cast<std::size_t>(target)]);
        return true;
    }
    // Ctrl and Alt combinations, and keys that do not type exactly one character, go on to the
    // normal tree handling.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const char32_t typed = text.at(0).unicode();
    // "." folds the whole tree and selects the first top item; it works even with shortcut keys
    // off.
    if (typed == U'.') {
        collapseAll();
        if (topLevelItemCount() > 0)
            setCurrentItem(topLevelItem(0));
        return true;
    }
    if (!m_shortcutKeys)
        return false;
    const int position = ShortcutPosition(typed);
    // A negative position means the typed character is not a shortcut. ShortcutTarget may expand
    // one node, select one, or both.
    if (position < 0)
        return false;
    ShortcutMove move = ShortcutTarget(shape, selected, position);
    if (move.expand >= 0)
        items[static_cast<std::size_t>(move.expand)]->setExpanded(true);
    if (move.select >= 0) {
        setCurrentItem(items[static_cast<std::size_t>(move.select)]);
        scrollToItem(currentItem());
    }
    return true;
}

bool ClassificationTreeWidget::event(QEvent* event)
{
    // The Edit menu gives Delete and Insert to the ledger's rows window-wide;
    // on the classification page they belong to the tree.
    if (event->type() == QEvent::ShortcutOverride && !m_chooser && onPageKey &&
        state() != QAbstractItemView::EditingState) {
        // Accepting the override makes Qt deliver unmodified Delete and Insert as key presses to
        // keyPressEvent, which hands them to onPageKey. This happens only in page mode, with a
        // handler set and no name being edited.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert)) {
            key->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void ClassificationTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // Keys that ChooserKey or onPageKey do not use fall through to QTreeWidget. Page keys are not
    // offered while a name is being edited.
    if (m_chooser) {
        if (ChooserKey(event)) {
            event->accept();
            return;
        }
    } else if (state() != QAbstractItemView::EditingState && onPageKey && onPageKey(event->key())) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ClassificationTreeWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // In the chooser, double-clicking a leaf or a collapsed branch chooses it. On an expanded
    // branch, QTreeWidget's own double-click handling runs instead.
    if (m_chooser && item && (item->childCount() == 0 || !item->isExpanded())) {
        setCurrentItem(item);
        Choose();
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ClassificationTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The base handler runs first so that this decision overrides its own. Drops onto empty space,
    // onto the dragged item, or onto any descendant of it are refused by walking the target's
    // ancestors.
    QTreeWidget::dragMoveEvent(event);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    bool allowed = target && dragged && target != dragged;
    for (QTreeWidgetItem* up = target ? target->parent() : nullptr; allowed && up; up = up->parent())
        allowed = up != dragged;
    if (allowed)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClassificationTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const int draggedId = CurrentId();
    const int targetId = IdOf(target);
    // The view must not move rows itself: the book decides, then the tree
    // is rebuilt from it once the drag has ended.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (draggedId < 0 || targetId < 0 || !onDrop)
        return;
    // The zero-delay timer runs onDrop after the drop event has returned, since it may ask the
    // user and rebuild the tree. Using this as context drops the call if the tree is destroyed
    // first, and the handler is checked again because it may have been cleared meanwhile.
    QTimer::singleShot(0, this, [this, draggedId, targetId] {
        if (onDrop)
            onDrop(draggedId, targetId);
    });
}

} // namespace orza
