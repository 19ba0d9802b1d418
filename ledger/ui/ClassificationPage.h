#pragma once
// The classification page `tabDiv` ("費目設定"): the book's classification
// tree with its tool bar and the settings of the selected classification.
// Its tree doubles as the ledger's classification chooser: ShowChooser
// floats it beside a cell until a classification is chosen, and showing the
// page again docks it back.

#ifndef Q_MOC_RUN
#include "ledger/ClassificationTree.h"
#endif

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <random>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;

namespace orza {

class Help;
class Prompts;
class ClassificationTreeWidget;
class TORZA_Book;
class TORZA_Classification;

class ClassificationPage final : public QWidget {
public:
    explicit ClassificationPage(QWidget* parent = nullptr);
    ~ClassificationPage() override;

    void SetBook(TORZA_Book* book, Prompts& prompts);
    void SetHelp(Help* help) { m_help = help; }
    // Rebuilds the tree and the settings from the book.
    void Refresh();

    // Floats the tree next to cellOnScreen with currentId selected (-1: the
    // last chosen one). chosen or cancelled is called once the user decides.
    void ShowChooser(const QRect& cellOnScreen, int currentId,
                     std::function<void(int classificationId)> chosen,
                     std::function<void()> cancelled);
    bool ChooserShown() const;
    // Puts the tree back on the page (done when the page is shown).
    void Dock();

    ClassificationTreeWidget* Tree() const { return m_tree; }
    TORZA_Classification* Selected() const;

    // What the tree's drop does: asks and moves dragged relative to target.
    void DropOn(int draggedId, int targetId);
    // The page's commands.
    void RenameSelected();
    void CreateNear(CreateWhere where);
    void DeleteSelected();
    void MoveSelected(bool up);
    void ChangeColour();
    void AutoColour();
    void RandomColours();
    void EditCategories();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar(QVBoxLayout* layout);
    QWidget* BuildSettings();
    void BuildPopup();
    void FillTree();
    void ShowSelection();
    void StoreKeywords(int classificationId);
    void ShowKeywordHint(bool hint);
    void FillCategories();
    void ShowCategoryComment();
    void Status(const QString& text);
    void AfterTreeEdit(int selectId);
    void FinishChooser(bool chose);
    void StoreChooserSize();
    bool PageKey(int key);

    TORZA_Book* m_book = nullptr;
    Prompts* m_prompts = nullptr;
    Help* m_help = nullptr;
    std::mt19937 m_random;

    QToolBar* m_toolBar = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_createBefore = nullptr;
    QToolButton* m_createAfter = nullptr;
    QToolButton* m_createSub = nullptr;
    QToolButton* m_delete = nullptr;
    QWidget* m_dock = nullptr;
    QVBoxLayout* m_dockLayout = nullptr;
    ClassificationTreeWidget* m_tree = nullptr;
    QMenu* m_popup = nullptr;

    QLabel* m_selectedName = nullptr;
    QPushButton* m_rename = nullptr;
    QGroupBox* m_settingsGroup = nullptr;
    QLabel* m_colourSample = nullptr;
    QPushButton* m_changeColour = nullptr;
    QPushButton* m_autoColour = nullptr;
    QCheckBox* m_useAnalysis = nullptr;
    QCheckBox* m_forIncome = nullptr;
    QPlainTextEdit* m_keywords = nullptr;
    bool m_keywordHint = false;
    int m_keywordsOf = -1; // the classification the keyword box shows
    QGroupBox* m_categoryGroup = nullptr;
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_categoryComment = nullptr;
    QPushButton* m_editCategories = nullptr;

    bool m_undocked = false;
    // The tree while it floats: then no widget of the page owns it.
    QPointer<QWidget> m_floating;
    int m_lastChosen = -1;
    std::function<void(int)> m_chosen;
    std::function<void()> m_cancelled;
};

} // namespace orza
