#pragma once
// The classification tree `tvDivision` as the page, the floating chooser and
// the chooser window show it: one item per shown classification with its
// colour swatch, optional shortcut numbers, and the chooser's keys.

#ifndef Q_MOC_RUN
#include "ledger/ClassificationTree.h"
#endif

#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace orza {

class TORZA_Classification;
class TORZA_Classifications;

// The 16 × 16 swatch of a classification: normal and selected forms.
QIcon ClassificationIcon(const TORZA_Classification& classification);
// 0x00BBGGRR to a colour.
QColor ColourOfBgr(int bgr);
int BgrOfColour(const QColor& colour);

class ClassificationTreeWidget final : public QTreeWidget {
public:
    explicit ClassificationTreeWidget(QWidget* parent = nullptr);

    // Rebuilds the items from the table, keeps the selection and expanded
    // branches where they still exist, and writes the order back.
    void Fill(TORZA_Classifications& table, bool withShortcut);
    void RefreshIcons(const TORZA_Classifications& table);

    static int IdOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOfId(int id) const;
    int CurrentId() const;
    // Selects the item (its branch expanded) and scrolls to it; false when
    // the ID has no item.
    bool SelectId(int id);

    // The chooser's keys: shortcut numbers, ".", wrapping Up and Down,
    // Enter and Escape, one open branch at a time.
    void SetChooserMode(bool chooser);
    bool ChooserMode() const { return m_chooser; }
    void SetShortcutKeys(bool on) { m_shortcutKeys = on; }

    // The tree as a plain description, with the item of every node.
    TreeShape Shape(std::vector<QTreeWidgetItem*>* items = nullptr) const;

    std::function<void(int id)> onChoose;
    std::function<void()> onCancel;
    // Keys of the page (Insert, Delete, F2); answers whether it was used.
    std::function<bool(int key)> onPageKey;
    std::function<void(int draggedId, int targetId)> onDrop;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool ChooserKey(QKeyEvent* event);
    void OneOpenBranch(QTreeWidgetItem* expanded);
    void Choose();

    bool m_chooser = false;
    bool m_shortcutKeys = true;
    bool m_filling = false;
};

} // namespace orza
