/*
 * Wraps ClassificationTreeWidget in a dialog used to choose one classification from the book. The
 * tree is filled from the book's classifications in chooser mode, with shortcut keys set from the
 * book's options. A choice in the tree records its id and accepts the dialog, a cancel rejects it,
 * and a single click is passed on through onClick without closing anything.
 */
#include "ledger/ui/FrmClassificationTree.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/ClassificationTreeWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orza {

TFrmClassificationTree::TFrmClassificationTree(QWidget* parent, TORZA_Book& book)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmClassificationTree"));
    setWindowTitle(QStringLiteral("費目ツリー"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ClassificationTreeWidget(this);
    m_tree->SetChooserMode(true);
    m_tree->SetShortcutKeys(book.Options().ShowDivShortcut);
    // The classifications' levels are recomputed before Fill reads them to build the tree.
    book.Classifications().RecomputeLevels();
    m_tree->Fill(book.Classifications(), book.Options().ShowDivShortcut);
    layout->addWidget(m_tree, 1);
    m_status = new QLabel(QStringLiteral("[ENTER]で確定。[ESC]でキャンセル"), this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    // The status line starts hidden and appears only through ShowStatusBar.
    m_status->hide();
    layout->addWidget(m_status);

    m_tree->onChoose = [this](int id) {
        // The id is stored before accept so that ChosenId already holds it when exec returns.
        m_chosen = id;
        accept();
    };
    m_tree->onCancel = [this] { reject(); };
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // An empty onClick leaves clicks with no effect beyond the tree's own selection.
        if (onClick)
            onClick(ClassificationTreeWidget::IdOf(item));
    });
}

void TFrmClassificationTree::ShowStatusBar(bool show)
{
    m_status->setVisible(show);
}

void TFrmClassificationTree::Preset(int classificationId)
{
    m_tree->SelectId(classificationId);
}

} // namespace orza
