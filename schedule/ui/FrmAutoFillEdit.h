#pragma once
// The template editor of the automatic entries ("自動記入の新規作成" /
// "自動記入の編集"): what a template writes, on which days and for how long,
// with a preview of the days it will write on.

#ifndef Q_MOC_RUN
#include "schedule/AutoFillCommands.h"
#endif

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orza {

class Help;
class TORZA_Currency;

// The preview of a template's days: up to the to date, or at least 20
// entries (a whole window more when the last one ends past them). Each row
// is the header "回<IND X="25">実際の記入日<IND X="142">振替前予定日" or
// "n<IND x="25">2024年1月25日(木)" with "<IND x="130">←2024/1/27(土)" when
// the day moved; without a to date the last row is "以下続く...".
std::vector<std::string> PreviewScheduleLines(const TORZA_Book& book, const AutoFillEditorValues& values);

class TfrmAutoFillEdit final : public QDialog {
    Q_OBJECT

public:
    // Opens the rule dialog on a rule; none when cancelled.
    using RuleDialog = std::function<std::optional<TORZA_EventType>(const TORZA_EventType& rule)>;
    // Picks a classification for the field; none when cancelled.
    using ClassificationChooser = std::function<std::optional<int>(QWidget* anchor, int current)>;
    // Picks labels starting from the given IDs; none when cancelled.
    using LabelChooser = std::function<std::optional<std::vector<int>>(const std::vector<int>& current)>;

    // caption: "自動記入の" + "新規作成" or "編集". help may be null.
    TfrmAutoFillEdit(QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help, const QString& caption);

    void Load(const AutoFillEditorValues& values);
    // The values the fields hold.
    AutoFillEditorValues Values() const;

    void SetRuleDialog(RuleDialog dialog) { m_ruleDialog = std::move(dialog); }
    void SetClassificationChooser(ClassificationChooser chooser)
    {
        m_chooseClassification = std::move(chooser);
    }
    void SetLabelChooser(LabelChooser chooser) { m_chooseLabels = std::move(chooser); }

    // Opens the rule dialog on the current rule (or the default one).
    void ChangeEventType();
    void ChooseClassification();
    void ChooseLabels();
    // 完了: refuses an amount that cannot be stored, then asks about the
    // account still at the first one and a missing classification.
    void Complete();

    QLineEdit* ShopField() const { return m_shop; }
    QLineEdit* CommentField() const { return m_comment; }
    QLineEdit* AmountField() const { return m_amount; }
    QComboBox* InOut() const { return m_inOut; }
    QComboBox* AccountBox() const { return m_account; }
    QLabel* EventTypeLabel() const { return m_eventType; }
    QPushButton* ChangeEventTypeButton() const { return m_changeEventType; }
    QCheckBox* SpecifyFromDate() const { return m_specifyFrom; }
    QDateEdit* FromDate() const { return m_from; }
    QCheckBox* SpecifyToDate() const { return m_specifyTo; }
    QDateEdit* ToDate() const { return m_to; }
    QCheckBox* CreditShift() const { return m_creditShift; }
    QLabel* Example() const { return m_example; }
    QLabel* Tags() const { return m_tags; }
    QLineEdit* ClassificationField() const { return m_classification; }
    QTreeWidget* Schedule() const { return m_schedule; }
    QPushButton* CompleteButton() const { return m_complete; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillAccounts(const AutoFillEditorValues& values);
    const TORZA_Currency* ChosenCurrency() const;
    void SetDate(QDateEdit* edit, double day);
    double DateOf(const QDateEdit* edit) const;
    void ShowClassification();
    void ShowTags();
    void ShowRule();
    // After every change: the enabled controls, the example and the preview.
    void Refresh();
    void PreviewSchedule();

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Help* m_help;
    RuleDialog m_ruleDialog;
    ClassificationChooser m_chooseClassification;
    LabelChooser m_chooseLabels;
    std::optional<TORZA_EventType> m_rule;
    int m_classificationId = -1;
    std::vector<int> m_labelIds;
    // The account or card of each entry of the account box.
    std::vector<std::pair<TORZA_Account*, TORZA_CreditCard*>> m_targets;
    bool m_fromLocked = false;
    bool m_loading = false;

    QLineEdit* m_shop = nullptr;
    QLineEdit* m_comment = nullptr;
    QLabel* m_eventType = nullptr;
    QPushButton* m_changeEventType = nullptr;
    QComboBox* m_inOut = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_markForward = nullptr;
    QLabel* m_markAfter = nullptr;
    QLineEdit* m_classification = nullptr;
    QComboBox* m_account = nullptr;
    QLabel* m_tags = nullptr;
    QCheckBox* m_specifyFrom = nullptr;
    QDateEdit* m_from = nullptr;
    QCheckBox* m_specifyTo = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_periodBoxes[5] = {};
    QCheckBox* m_dispYYYYMMDD = nullptr;
    QCheckBox* m_creditShift = nullptr;
    QLabel* m_example = nullptr;
    QTreeWidget* m_schedule = nullptr;
    QPushButton* m_complete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace orza
