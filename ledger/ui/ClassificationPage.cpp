/*
 * The page for editing the book's classifications: a tree on the left and, on the right, the
 * settings of the selected node, with a toolbar and a context menu above and on the tree. Each
 * command calls a book-editing function with the selected node, and on success AfterTreeEdit
 * refills the tree and selects the given id again. The keywords box is tied to one node by
 * m_keywordsOf, and its text is written back only for that node. It is written back on focus out,
 * when the selection changes, and before anything refills the box. The same tree widget also
 * serves as a floating chooser: ShowChooser moves it into a tool window, FinishChooser hides it
 * and calls the caller's callbacks, and Dock, run whenever the page is shown, puts it back.
 */
#include "ledger/ui/ClassificationPage.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "ledger/ui/FrmAutoDivColor.h"
#include "ledger/ui/FrmEditCategory.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orza {

namespace {

// Chooser size used when the book's options hold no positive width or height.
constexpr int kDefaultChooserWidth = 220;
constexpr int kDefaultChooserHeight = 320;
constexpr int kNoColourGrey = 0xC0C0C0;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The same hint goes to both the tooltip and the status bar. The toolbar becomes the button's
// parent.
QToolButton* ToolButton(QToolBar* bar, const char* name, const char* text, const char* hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    bar->addWidget(button);
    return button;
}

// Drawn in the label's own pixels at the screen's pixel density.
QPixmap ColourSample(const TORZA_Classification* node, QSize size, qreal density)
{
    // The pixmap has size × density physical pixels. For example, the 48×24 label at density 2
    // gets 96×48 pixels, and the device ratio makes it paint at 48×24 again.
    QPixmap pixmap(size * density);
    pixmap.setDevicePixelRatio(density);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // The box is one pixel smaller than the pixmap, so the outline drawRect draws stays inside it.
    const QRect box(0, 0, size.width() - 1, size.height() - 1);
    // With no node the sample stays plain white.
    if (!node)
        return pixmap;
    // A node that is not an effective analysis target gets a crossed box. A node with no colour of
    // its own gets a grey box marked 自動. Any other node is filled with its stored colour.
    if (!node->EffectiveAnalysisTarget()) {
        painter.setPen(Qt::black);
        painter.drawRect(box);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    } else if (node->Color() == TORZA_Classification::kNoColor) {
        painter.fillRect(box, ColourOfBgr(kNoColourGrey));
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("自動"));
    } else {
        painter.fillRect(box, ColourOfBgr(node->Color()));
    }
    return pixmap;
}

} // namespace

// The generator is seeded once per page and is shared by node creation and random colouring.
ClassificationPage::ClassificationPage(QWidget* parent)
    : QWidget(parent), m_random(std::random_device{}())
{
    setObjectName(QStringLiteral("tabDiv"));
    setWindowTitle(QStringLiteral("費目設定"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildToolBar(layout);

    auto* body = new QHBoxLayout;
    m_dock = new QWidget(this);
    m_dock->setObjectName(QStringLiteral("pnlDock"));
    m_dockLayout = new QVBoxLayout(m_dock);
    m_dockLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ClassificationTreeWidget(m_dock);
    m_dockLayout->addWidget(m_tree);
    // The tree sits inside m_dock's layout, so ShowChooser can take it out and Dock can put it
    // back in the same place.
    body->addWidget(m_dock, 1);
    body->addWidget(BuildSettings(), 1);
    layout->addLayout(body, 1);
    BuildPopup();

    // The tree hands Insert/Delete keys and drops to the page as ids, not items.
    m_tree->onPageKey = [this](int key) { return PageKey(key); };
    m_tree->onDrop = [this](int dragged, int target) { DropOn(dragged, target); };
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem*, QTreeWidgetItem* previous) {
                // The keywords of the item being left are stored before ShowSelection refills the
                // box for the new one. This is skipped in chooser mode, where the page shows no
                // selection.
                if (previous && !m_tree->ChooserMode())
                    StoreKeywords(ClassificationTreeWidget::IdOf(previous));
                ShowSelection();
            });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // In-place editing (F2) renames.
        TORZA_Classification* node =
            m_book ? m_book->Classifications().FindById(ClassificationTreeWidget::IdOf(item)) : nullptr;
        if (!node || !m_prompts || m_tree->ChooserMode())
            return;
        // After the rename, the item shows the node's stored name, so a refused or altered name is
        // replaced. The blocker keeps this setText from firing itemChanged again.
        RenameClassificationTo(*m_book, *m_prompts, *node, item->text(0).toStdString());
        const QSignalBlocker blocker(m_tree);
        item->setText(0, Q(node->Name()));
        ShowSelection();
    });
    ShowSelection();
}

ClassificationPage::~ClassificationPage()
{
    // While undocked, the tree's parent is the top-level window, not this page, so the page
    // deletes it itself. Dock clears m_floating, which leaves a docked tree to be deleted with the
    // page as its child.
    delete m_floating.data();
}

void ClassificationPage::BuildToolBar(QVBoxLayout* layout)
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBarDiv"));
    QToolButton* collapse = ToolButton(m_toolBar, "tbtnAllExpand", "全て閉じる", "サブ費目を全て隠す");
    QToolButton* expand = ToolButton(m_toolBar, "tbtnAllCpllapse", "全て開く", "費目を全て表示");
    m_up = ToolButton(m_toolBar, "tbtnDivUp", "↑", "選択した費目を上に移動");
    m_down = ToolButton(m_toolBar, "tbtnDivDown", "↓", "選択した費目を下に移動");
    m_createBefore = ToolButton(m_toolBar, "tbtnCreateDivUp", "直前に作成",
                                "選択している費目の直前に新しい費目を作成");
    m_createAfter = ToolButton(m_toolBar, "tbtnCreateDivDown", "直後に作成",
                               "選択している費目の直後に新しい費目を作成");
    m_createSub = ToolButton(m_toolBar, "tbtnCreateSubDiv", "サブ費目作成",
                             "選択している費目にサブ費目を新規作成");
    m_delete = ToolButton(m_toolBar, "tbtnDeleteDiv", "削除", "選択している費目を削除");
    QToolButton* colours = ToolButton(m_toolBar, "tbChangeColors", "自動配色",
                                      "全ての費目の色をランダムに変更する");
    QToolButton* help = ToolButton(m_toolBar, "tbtnDivHelp", "ヘルプ", "ヘルプ");
    layout->addWidget(m_toolBar);

    // The buttons do what their hints say.
    connect(collapse, &QToolButton::clicked, this, [this] { m_tree->collapseAll(); });
    connect(expand, &QToolButton::clicked, this, [this] { m_tree->expandAll(); });
    connect(m_up, &QToolButton::clicked, this, [this] { MoveSelected(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { MoveSelected(false); });
    connect(m_createBefore, &QToolButton::clicked, this, [this] { CreateNear(CreateWhere::Before); });
    connect(m_createAfter, &QToolButton::clicked, this, [this] { CreateNear(CreateWhere::After); });
    connect(m_createSub, &QToolButton::clicked, this, [this] { CreateNear(CreateWhere::SubItem); });
    connect(m_delete, &QToolButton::clicked, this, [this] { DeleteSelected(); });
    connect(colours, &QToolButton::clicked, this, [this] { RandomColours(); });
    connect(help, &QToolButton::clicked, this, [this] {
        // The help button does nothing when no Help was given.
        if (m_help)
            m_help->Open(kClassificationHelp);
    });
}

QWidget* ClassificationPage::BuildSettings()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);

    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(new QLabel(QStringLiteral("選択中の費目："), panel));
    m_selectedName = new QLabel(panel);
    m_selectedName->setObjectName(QStringLiteral("lblSelectedDivision"));
    selectedRow->addWidget(m_selectedName, 1);
    m_rename = new QPushButton(QStringLiteral("名前の変更"), panel);
    m_rename->setObjectName(QStringLiteral("btnDivChangeName"));
    selectedRow->addWidget(m_rename);
    layout->addLayout(selectedRow);

    m_settingsGroup = new QGroupBox(QStringLiteral("費目の設定"), panel);
    auto* settings = new QVBoxLayout(m_settingsGroup);
    auto* colourRow = new QHBoxLayout;
    m_colourSample = new QLabel(m_settingsGroup);
    m_colourSample->setObjectName(QStringLiteral("imgDivColor"));
    // ColourSample draws at this fixed size.
    m_colourSample->setFixedSize(48, 24);
    colourRow->addWidget(m_colourSample);
    m_changeColour = new QPushButton(QStringLiteral("色の変更"), m_settingsGroup);
    m_changeColour->setObjectName(QStringLiteral("btnChangeColor"));
    colourRow->addWidget(m_changeColour);
    m_autoColour = new QPushButton(QStringLiteral("色指定解除"), m_settingsGroup);
    m_autoColour->setObjectName(QStringLiteral("btnAutoColor"));
    colourRow->addWidget(m_autoColour);
    colourRow->addStretch(1);
    settings->addLayout(colourRow);
    m_useAnalysis =
        new QCheckBox(QStringLiteral("この費目を収支計算（グラフやレポート）で使用する"), m_settingsGroup);
    m_useAnalysis->setObjectName(QStringLiteral("cbUseAnalysis"));
    settings->addWidget(m_useAnalysis);
    m_forIncome =
        new QCheckBox(QStringLiteral("「予算と実績」画面でこの費目を収入扱いとする"), m_settingsGroup);
    m_forIncome->setObjectName(QStringLiteral("cbIsForIncome"));
    settings->addWidget(m_forIncome);
    m_keywords = new QPlainTextEdit(m_settingsGroup);
    m_keywords->setObjectName(QStringLiteral("memoAssistKeywords"));
    // The filter swaps the hint out on focus in and stores the keywords on focus out.
    m_keywords->installEventFilter(this);
    settings->addWidget(m_keywords);
    layout->addWidget(m_settingsGroup);

    m_categoryGroup = new QGroupBox(QStringLiteral("費目カテゴリの設定"), panel);
    auto* category = new QVBoxLayout(m_categoryGroup);
    m_category = new QComboBox(m_categoryGroup);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    category->addWidget(m_category);
    m_categoryComment = new QPlainTextEdit(m_categoryGroup);
    m_categoryComment->setObjectName(QStringLiteral("memoCategory"));
    m_categoryComment->setReadOnly(true);
    m_categoryComment->setMaximumHeight(60);
    category->addWidget(m_categoryComment);
    m_editCategories = new QPushButton(QStringLiteral("カテゴリを追加・編集"), m_categoryGroup);
    m_editCategories->setObjectName(QStringLiteral("btnEditCategory"));
    category->addWidget(m_editCategories);
    layout->addWidget(m_categoryGroup);

    auto* note = new QLabel(QStringLiteral("費目を別の費目の下に移動するには？\n"
                                           "移動したい費目をマウスでドラッグして、移動先の費目の上で"
                                           "離してください。"),
                            panel);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    connect(m_rename, &QPushButton::clicked, this, [this] { RenameSelected(); });
    connect(m_changeColour, &QPushButton::clicked, this, [this] { ChangeColour(); });
    connect(m_autoColour, &QPushButton::clicked, this, [this] { AutoColour(); });
    // The handler listens to clicked rather than toggled, so only a user's click changes the book,
    // not ShowSelection's setChecked. The flag changes the tree's icons and which colour buttons
    // are enabled, so both are refreshed.
    connect(m_useAnalysis, &QCheckBox::clicked, this, [this](bool checked) {
        if (TORZA_Classification* node = Selected()) {
            SetAnalysisFlag(*m_book, *node, checked);
            m_tree->RefreshIcons(m_book->Classifications());
            ShowSelection();
        }
    });
    connect(m_forIncome, &QCheckBox::clicked, this, [this](bool checked) {
        if (TORZA_Classification* node = Selected())
            SetIncomeFlag(*m_book, *node, checked);
    });
    // An index at or past Count() passes nullptr and clears the category. That is the item
    // ShowSelection selects for a node without one: with 3 categories, picking index 3 clears it.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        TORZA_Classification* node = Selected();
        if (!node)
            return;
        TORZA_Categories& categories = m_book->Classifications().Categories();
        SetClassificationCategory(*m_book, *node,
                                  index >= 0 && index < categories.Count() ? &categories.At(index) : nullptr);
        ShowCategoryComment();
    });
    connect(m_editCategories, &QPushButton::clicked, this, [this] { EditCategories(); });
    return panel;
}

void ClassificationPage::BuildPopup()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popUpDiv"));
    m_popup->addAction(QStringLiteral("直前に費目を新規作成(&B)"), this,
                       [this] { CreateNear(CreateWhere::Before); });
    m_popup->addAction(QStringLiteral("サブ費目の追加(&S)"), this, [this] { CreateNear(CreateWhere::SubItem); });
    m_popup->addAction(QStringLiteral("費目名の変更(&R)"), this, [this] { RenameSelected(); });
    m_popup->addAction(QStringLiteral("この費目を削除(&D)"), this, [this] { DeleteSelected(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu only opens on the page itself, with a node selected; the floating chooser gets
    // none.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu belongs to the page; the floating chooser has none.
        if (m_tree->ChooserMode() || !Selected())
            return;
        m_popup->popup(m_tree->viewport()->mapToGlobal(at));
    });
}

void ClassificationPage::SetBook(TORZA_Book* book, Prompts& prompts)
{
    m_book = book;
    m_prompts = &prompts;
    // The id is reset before Refresh, so Refresh's StoreKeywords cannot write the box's text into
    // the new book under an id from the old one.
    m_keywordsOf = -1;
    Refresh();
}

void ClassificationPage::Refresh()
{
    // The keywords are stored first, because FillTree and ShowSelection overwrite the box.
    StoreKeywords(m_keywordsOf);
    FillCategories();
    FillTree();
    ShowSelection();
}

void ClassificationPage::FillTree()
{
    if (!m_book) {
        m_tree->clear();
        return;
    }
    m_book->Classifications().RecomputeLevels();
    // Shortcut numbers are drawn only in chooser mode, though the tree's shortcut keys follow the
    // option in both modes.
    const bool numbered = m_tree->ChooserMode() && m_book->Options().ShowDivShortcut;
    m_tree->SetShortcutKeys(m_book->Options().ShowDivShortcut);
    m_tree->Fill(m_book->Classifications(), numbered);
}

TORZA_Classification* ClassificationPage::Selected() const
{
    if (!m_book)
        return nullptr;
    return m_book->Classifications().FindById(m_tree->CurrentId());
}

void ClassificationPage::ShowSelection()
{
    // In chooser mode the page acts as if nothing is selected, so its controls are disabled while
    // the tree floats.
    TORZA_Classification* node = m_tree->ChooserMode() ? nullptr : Selected();
    const bool has = node != nullptr;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_rename, m_settingsGroup, m_categoryGroup, m_up, m_down, m_createBefore,
             m_createAfter, m_createSub, m_delete})
        widget->setEnabled(has);
    m_colourSample->setPixmap(
        ColourSample(node, m_colourSample->size(), m_colourSample->devicePixelRatioF()));
    // With no node, the box is cleared without signals, and both the hint flag and m_keywordsOf
    // are reset so that nothing is stored from it later.
    if (!node) {
        m_selectedName->setText(QStringLiteral("＜未選択＞"));
        const QSignalBlocker blocker(m_keywords);
        m_keywords->clear();
        m_keywordHint = false;
        m_keywordsOf = -1;
        return;
    }
    m_selectedName->setText(Q(node->Name()));
    // The analysis box may be disabled by AnalysisBoxEnabled. Changing the colour also needs the
    // node to be a target. Clearing the colour further needs a state image above kImageNoColor.
    const bool boxEnabled = AnalysisBoxEnabled(*node);
    m_useAnalysis->setChecked(node->AnalysisTarget());
    m_useAnalysis->setEnabled(boxEnabled);
    m_changeColour->setEnabled(boxEnabled && node->AnalysisTarget());
    m_autoColour->setEnabled(m_changeColour->isEnabled() &&
                             node->StateImage() > TORZA_Classification::kImageNoColor);
    m_forIncome->setChecked(node->IsIncome());
    const TORZA_Categories& categories = m_book->Classifications().Categories();
    const int category = node->Category() ? categories.IndexOf(node->Category()) : -1;
    // A node with no category, or one not in the list, selects the item just past the categories.
    m_category->setCurrentIndex(category >= 0 ? category : categories.Count());
    ShowCategoryComment();
    // From here on, the box's text belongs to this node for StoreKeywords.
    m_keywordsOf = node->Id();
    // The hint replaces empty keywords only while the box lacks focus, so text the user is typing
    // is never mixed with the hint.
    if (node->Keywords().empty() && !m_keywords->hasFocus()) {
        ShowKeywordHint(true);
    } else {
        ShowKeywordHint(false);
        m_keywords->setPlainText(Q(JoinKeywords(node->Keywords())));
    }
    m_up->setEnabled(CanMoveClassification(m_book->Classifications(), *node, true));
    m_down->setEnabled(CanMoveClassification(m_book->Classifications(), *node, false));
}

void ClassificationPage::ShowKeywordHint(bool hint)
{
    m_keywordHint = hint;
    QPalette palette = m_keywords->palette();
    // The hint's green is adjusted by ReadableOn to the box's base colour; real keywords use the
    // application's text colour. Turning the hint off leaves the text as it is, for the caller to
    // set.
    palette.setColor(QPalette::Text,
        hint ? ReadableOn(palette.color(QPalette::Base), QColor(0, 128, 0))
             : QApplication::palette().color(QPalette::Text));
    m_keywords->setPalette(palette);
    if (hint)
        m_keywords->setPlainText(QString::fromUtf8(kKeywordHint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ClassificationPage::StoreKeywords(int classificationId)
{
    // Nothing is stored while the hint is shown, or for an id other than the one the box was
    // filled for. For example, with the box filled for id 5, a call with 7 does nothing.
    if (!m_book || m_keywordHint || classificationId < 0 || classificationId != m_keywordsOf)
        return;
    TORZA_Classification* node = m_book->Classifications().FindById(classificationId);
    if (node)
        StoreKeywordText(*m_book, *node, m_keywords->toPlainText().toStdString());
}

bool ClassificationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_keywords) {
        // Focusing the box while the hint shows empties it, so the user types into a blank box.
        if (event->type() == QEvent::FocusIn && m_keywordHint) {
            ShowKeywordHint(false);
            m_keywords->clear();
        } else if (event->type() == QEvent::FocusOut) {
            StoreKeywords(m_keywordsOf);
        }
    }
    // The event is always passed on, never swallowed.
    return QWidget::eventFilter(watched, event);
}

void ClassificationPage::FillCategories()
{
    // Signals are blocked, so clearing and refilling the list emits none.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    if (!m_book)
        return;
    for (const std::string& name : m_book->Classifications().Categories().ChooserList(true))
        m_category->addItem(Q(name));
}

void ClassificationPage::ShowCategoryComment()
{
    TORZA_Classification* node = Selected();
    const TORZA_Categories& categories = m_book->Classifications().Categories();
    const int index = m_category->currentIndex();
    // The comment is empty with no selection or when the item past the categories is chosen.
    m_categoryComment->setPlainText(node && index >= 0 && index < categories.Count()
                                        ? Q(categories.At(index).CatComment())
                                        : QString());
}

void ClassificationPage::Status(const QString& text)
{
    // The message is dropped when the page's window is not a QMainWindow.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(text);
}

void ClassificationPage::AfterTreeEdit(int selectId)
{
    FillTree();
    // A negative id leaves the selection to whatever Fill makes current.
    if (selectId >= 0)
        m_tree->SelectId(selectId);
    ShowSelection();
}

bool ClassificationPage::PageKey(int key)
{
    // The answer tells the tree whether the key was handled here.
    switch (key) {
    case Qt::Key_Insert:
        CreateNear(CreateWhere::Before);
        return true;
    case Qt::Key_Delete:
        DeleteSelected();
        return true;
    default:
        return false;
    }
}

// ---- commands -----------------------------------------------------------------

void ClassificationPage::RenameSelected()
{
    TORZA_Classification* node = Selected();
    if (!node || !m_prompts)
        return;
    // After a rename, the same node is selected again once the tree is refilled.
    if (RenameClassification(*m_book, *m_prompts, *node) == EditResult::Done)
        AfterTreeEdit(node->Id());
}

void ClassificationPage::CreateNear(CreateWhere where)
{
    TORZA_Classification* node = Selected();
    if (!node || !m_prompts)
        return;
    // The current node's keywords are stored first, because AfterTreeEdit loads the box for the
    // new node.
    StoreKeywords(node->Id());
    CreateOutcome outcome = CreateClassification(*m_book, *m_prompts, *node, where, m_random);
    if (outcome.result != EditResult::Done)
        return;
    if (where == CreateWhere::SubItem)
        m_tree->ItemOfId(node->Id())->setExpanded(true);
    AfterTreeEdit(outcome.node->Id());
}

void ClassificationPage::DeleteSelected()
{
    TORZA_Classification* node = Selected();
    if (!node || !m_prompts)
        return;
    // The node to select afterwards is found before deleting, while its item still exists. Items
    // whose parent is the node are skipped. If nothing follows, or what follows has a different
    // parent, the item above is used instead. For example, deleting A with children A1 and A2,
    // followed by sibling B, selects B.
    QTreeWidgetItem* item = m_tree->currentItem();
    QTreeWidgetItem* next = m_tree->itemBelow(item);
    while (next && next->parent() && ClassificationTreeWidget::IdOf(next->parent()) == node->Id())
        next = m_tree->itemBelow(next);
    if (!next || (next->parent() != item->parent()))
        next = m_tree->itemAbove(item);
    const int nextId = ClassificationTreeWidget::IdOf(next);
    if (DeleteClassification(*m_book, *m_prompts, *node) == EditResult::Done)
        AfterTreeEdit(nextId);
}

void ClassificationPage::MoveSelected(bool up)
{
    TORZA_Classification* node = Selected();
    if (node && MoveClassification(*m_book, *node, up) == EditResult::Done)
        AfterTreeEdit(node->Id());
}

void ClassificationPage::DropOn(int draggedId, int targetId)
{
    // Ids that no longer match a node are ignored. On success, the dragged node stays selected.
    if (!m_book || !m_prompts)
        return;
    TORZA_Classifications& table = m_book->Classifications();
    TORZA_Classification* dragged = table.FindById(draggedId);
    TORZA_Classification* target = table.FindById(targetId);
    if (!dragged || !target)
        return;
    if (DropClassification(*m_book, *m_prompts, *dragged, *target) == EditResult::Done)
        AfterTreeEdit(draggedId);
}

void ClassificationPage::ChangeColour()
{
    TORZA_Classification* node = Selected();
    if (!node)
        return;
    // A node with no colour opens the dialog on white. Cancelling returns an invalid colour and
    // changes nothing.
    const QColor start = node->Color() == TORZA_Classification::kNoColor ? QColor(Qt::white)
                                                                           : ColourOfBgr(node->Color());
    const QColor colour = QColorDialog::getColor(start, this, QString());
    if (!colour.isValid())
        return;
    SetClassificationColour(*m_book, *node, BgrOfColour(colour));
    m_tree->RefreshIcons(m_book->Classifications());
    ShowSelection();
}

void ClassificationPage::AutoColour()
{
    TORZA_Classification* node = Selected();
    if (!node)
        return;
    // kNoColor removes the node's own colour.
    SetClassificationColour(*m_book, *node, TORZA_Classification::kNoColor);
    m_tree->RefreshIcons(m_book->Classifications());
    ShowSelection();
}

void ClassificationPage::RandomColours()
{
    if (!m_book)
        return;
    TfrmAutoDivColor dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each progress step is written to the status bar.
    RandomiseColours(*m_book, dialog.Strength(), m_random, [this](int done, int total) {
        Status(Q(RandomColourProgressText(done, total)));
    });
    m_tree->RefreshIcons(m_book->Classifications());
    ShowSelection();
}

void ClassificationPage::EditCategories()
{
    if (!m_book || !m_prompts)
        return;
    TFrmEditCategory editor(this, *m_book, *m_prompts);
    editor.exec();
    // The categories are refilled whatever the editor returns, since it may have changed them.
    FillCategories();
    ShowSelection();
}

// ---- the chooser --------------------------------------------------------------

bool ClassificationPage::ChooserShown() const
{
    // A floating tree hidden by FinishChooser does not count as shown.
    return m_undocked && m_tree->isVisible();
}

void ClassificationPage::ShowChooser(const QRect& cellOnScreen, int currentId,
                                      std::function<void(int classificationId)> chosen,
                                      std::function<void()> cancelled)
{
    if (!m_book)
        return;
    // The keywords are stored before the tree leaves the page and ShowSelection stops tracking a
    // node.
    StoreKeywords(m_keywordsOf);
    m_chosen = std::move(chosen);
    m_cancelled = std::move(cancelled);
    // The tree is reparented into a tool window only once. Later calls reuse the window until
    // Dock.
    if (!m_undocked) {
        m_dockLayout->removeWidget(m_tree);
        m_tree->setParent(window(), Qt::Tool | Qt::WindowStaysOnTopHint);
        m_tree->setWindowTitle(QStringLiteral("費目ツリー"));
        m_undocked = true;
        m_floating = m_tree;
    }
    m_tree->SetChooserMode(true);
    // The chosen id is read again in FinishChooser, so the argument is ignored.
    m_tree->onChoose = [this](int) { FinishChooser(true); };
    m_tree->onCancel = [this] { FinishChooser(false); };
    FillTree();
    m_tree->collapseAll();
    // A negative currentId falls back to the last choice. If that id is not found either, no item
    // is current.
    const int id = currentId >= 0 ? currentId : m_lastChosen;
    if (!m_tree->SelectId(id))
        m_tree->setCurrentItem(nullptr);

    TORZA_BookOptions& options = m_book->Options();
    const int width = options.ClsfWinWidth > 0 ? options.ClsfWinWidth : kDefaultChooserWidth;
    const int height = options.ClsfWinHeight > 0 ? options.ClsfWinHeight : kDefaultChooserHeight;
    // The screen under the cell's centre is used, falling back to the primary screen, and then to
    // a fixed 1024×768 area.
    QScreen* screen = QGuiApplication::screenAt(cellOnScreen.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    ChooserRect placed = PlaceChooser({cellOnScreen.left(), cellOnScreen.top(), cellOnScreen.width(),
                                       cellOnScreen.height()},
                                      width, height, {area.left(), area.top(), area.width(), area.height()});
    m_tree->resize(width, height);
    m_tree->move(placed.left, placed.top);
    m_tree->show();
    m_tree->raise();
    // Activation and focus send the keys straight to the chooser.
    m_tree->activateWindow();
    m_tree->setFocus();
}

void ClassificationPage::StoreChooserSize()
{
    if (!m_book)
        return;
    TORZA_BookOptions& options = m_book->Options();
    const int width = options.ClsfWinWidth > 0 ? options.ClsfWinWidth : kDefaultChooserWidth;
    const int height = options.ClsfWinHeight > 0 ? options.ClsfWinHeight : kDefaultChooserHeight;
    // The size is compared with the effective stored size, defaults included. With options at 0, a
    // 220×320 tree stores nothing; resized to 250×320, it is stored and the book is marked
    // changed.
    if (width == m_tree->width() && height == m_tree->height())
        return;
    options.ClsfWinWidth = m_tree->width();
    options.ClsfWinHeight = m_tree->height();
    // A size the user gave the chooser is kept with the book.
    m_book->MarkChanged();
}

void ClassificationPage::FinishChooser(bool chose)
{
    const int id = m_tree->CurrentId();
    // Choosing with no current item is ignored and the chooser stays open.
    if (chose && id < 0)
        return;
    StoreChooserSize();
    m_tree->hide();
    // The callbacks are taken out and cleared before either is called. A callback that opens the
    // chooser again then sets new ones that are not wiped afterwards.
    auto chosen = std::move(m_chosen);
    auto cancelled = std::move(m_cancelled);
    m_chosen = nullptr;
    m_cancelled = nullptr;
    if (chose) {
        m_lastChosen = id;
        if (chosen)
            chosen(id);
    } else if (cancelled) {
        cancelled();
    }
}

void ClassificationPage::Dock()
{
    if (!m_undocked)
        return;
    if (m_tree->isVisible())
        StoreChooserSize();
    m_tree->hide();
    m_tree->setParent(m_dock, Qt::Widget);
    m_dockLayout->addWidget(m_tree);
    // The tree leaves chooser mode and is refilled, since numbering depends on that mode. Pending
    // callbacks are dropped without calling cancelled.
    m_tree->SetChooserMode(false);
    m_tree->onChoose = nullptr;
    m_tree->onCancel = nullptr;
    m_undocked = false;
    m_floating = nullptr;
    m_chosen = nullptr;
    m_cancelled = nullptr;
    FillTree();
    m_tree->show();
    ShowSelection();
}

void ClassificationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the page always docks the chooser, which ends any open choice without calling its
    // callbacks.
    Dock();
}

} // namespace orza
