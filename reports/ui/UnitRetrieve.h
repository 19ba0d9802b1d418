#pragma once
// The search window "家計簿の検索・集計": finds entries by keywords, account
// or card, period, tags and classifications, lists them with balances and
// totals, and applies bulk changes to the selected rows. In its detail mode
// ("明細") it lists the entries behind one report figure.

#include "reports/RetrieveGridSource.h"
#include "reports/Search.h"
#include "reports/SearchActions.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orza {

class Clipboard;
class HtmlGrid;
class Prompts;
class TORZA_Book;
class TORZA_Item;

class TfrmRetrieve final : public QDialog {
    Q_OBJECT

public:
    TfrmRetrieve(TORZA_Book& book, Prompts* prompts, Clipboard* clipboard, QWidget* parent = nullptr);
    ~TfrmRetrieve() override;

    // ---- given by the owner ----
    std::function<void(const TORZA_Item*)> OnShowEntry;
    // The classification picker at a screen rectangle; -1 none, -2 cancelled.
    std::function<int(const QRect&)> OnChooseClassification;
    std::function<void()> OnEntriesChanged;
    // Chooses labels starting from the given ones; nullopt when cancelled.
    // Unset: the label dialog.
    std::function<std::optional<std::vector<int>>(const TORZA_Labels&)> OnChooseLabels;
    // The account or card of the account change; unset: a popup menu.
    std::function<std::pair<TORZA_Account*, TORZA_CreditCard*>()> OnChooseAccount;

    // Conditions back to their start; the quick pick "all".
    void Bind();
    // Searches with the conditions on the window and fills the table.
    void Run();
    // Runs again with the same conditions and re-reads the import moments.
    void RefreshImportMoments();
    // The label search of the main window: only that tag, then Run.
    void SearchLabel(int labelId);
    // Detail mode: the entries of the classifications (and descendants) in
    // the period; unclassified lists the entries without a classification.
    void ShowDetail(double from, double to, const std::vector<int>& classificationIds, const std::string& name,
                    bool unclassified);

    // The action list's items, as cmbAction shows them.
    static const std::vector<std::string>& ActionItems();
    // Runs the action of an item of cmbAction on the selected rows.
    void PerformAction(int item);
    void SelectRows(const std::vector<int>& rows);
    void ApplyQuickPick(QuickPick pick);

    // ---- parts, for the owner and tests ----
    QLineEdit* SearchText() const { return m_text; }
    QComboBox* SearchFrom() const { return m_searchFrom; }
    QComboBox* Accounts() const { return m_accounts; }
    QDateEdit* From() const { return m_from; }
    QDateEdit* To() const { return m_to; }
    QComboBox* SortKindBox() const { return m_sort; }
    QCheckBox* Bundle() const { return m_bundle; }
    QCheckBox* IncludeNonAnalysed() const { return m_includeNonAnalysed; }
    QCheckBox* FollowClosing() const { return m_followClosing; }
    QCheckBox* NoClassificationOnly() const { return m_noClassification; }
    QCheckBox* ImportedOnly() const { return m_importedOnly; }
    QComboBox* ImportMomentsBox() const { return m_importMoments; }
    QComboBox* ActionBox() const { return m_action; }
    QLineEdit* DivisionText() const { return m_division; }
    HtmlGrid* Grid() const { return m_grid; }
    const TRetrieveResult& Result() const { return *m_result; }
    RetrieveGridSource& Source() { return *m_source; }
    void SetClassifications(const std::vector<int>& ids);
    void SetTags(const std::vector<int>& ids);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void FillAccounts();
    SearchQuery Query() const;
    void Fill();
    std::vector<TORZA_Item*> SelectedEntries();
    void UpdateDivisionText();
    void UpdateTagText();
    void ToggleAdvanced();
    void Changed();

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Clipboard* m_clipboard;
    std::unique_ptr<TRetrieveResult> m_result;
    std::unique_ptr<RetrieveGridSource> m_source;
    SearchActions m_actions;
    std::vector<int> m_classificationIds;
    std::vector<int> m_tagIds;
    bool m_analysedOnly = false;
    bool m_unclassifiedDetail = false;
    QuickPick m_lastPick = QuickPick::All;

    QGroupBox* m_conditions = nullptr;
    QGroupBox* m_advanced = nullptr;
    QLabel* m_advancedCaption = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_searchFrom = nullptr;
    QComboBox* m_accounts = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLabel* m_tags = nullptr;
    QLineEdit* m_division = nullptr;
    QPushButton* m_changeDivision = nullptr;
    QPushButton* m_noDivision = nullptr;
    QCheckBox* m_noClassification = nullptr;
    QCheckBox* m_importedOnly = nullptr;
    QComboBox* m_importMoments = nullptr;
    QComboBox* m_sort = nullptr;
    QCheckBox* m_bundle = nullptr;
    QCheckBox* m_includeNonAnalysed = nullptr;
    QCheckBox* m_followClosing = nullptr;
    QPushButton* m_start = nullptr;
    QComboBox* m_action = nullptr;
    HtmlGrid* m_grid = nullptr;
};

} // namespace orza
