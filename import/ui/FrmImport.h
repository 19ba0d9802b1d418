#pragma once
// "家計簿のインポート": the review grid of an import. Each record is a row
// with its check box; accounts, classifications, shops and descriptions can be
// set here before the ticked records are added to the book.

#ifndef Q_MOC_RUN
#include "import/ImportReview.h"
#include "import/UOrzaImport.h"
#endif

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orza {

class Prompts;
class TORZA_Book;

class TfrmImport final : public QDialog {
public:
    TfrmImport(QWidget* parent, TORZA_Book& book, Prompts& prompts);
    ~TfrmImport() override;

    // Each creates the import document on first use, shows the failure
    // message when nothing could be read and answers whether it loaded.
    bool LoadStatementFile(const std::string& path);
    bool LoadFromSuica(const std::vector<std::string>& lines);
    bool LoadFromEdy(const std::vector<std::string>& lines);

    void PreClassify();
    void FillGrid();

    // The settings of the "読み込み設定" group.
    ReviewOptions Options() const;
    TORZA_ImportDoc* Doc() const { return m_doc.get(); }

    // ---- the user's edits, also reached by the grid's keys and clicks ----
    void SetChecked(int recordIndex, bool checked);
    void SelectAll(bool checked);
    void ChooseAccount(int recordIndex, TORZA_Account* account, TORZA_CreditCard* card);
    void ChooseClassification(int recordIndex, int classificationId);
    // The execute button: checks, asks, and closes with OK on Yes.
    void Execute();

    QTableWidget* Grid() const { return m_grid; }
    QLabel* CheckLine() const { return m_checkLine; }
    QPushButton* ExecuteButton() const { return m_execute; }
    QCheckBox* IgnoreCardIncomeBox() const { return m_ignoreCardIncome; }
    QCheckBox* SwapBox() const { return m_swap; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TORZA_ImportDoc& EnsureDoc();
    bool AfterLoad(bool loaded, const std::string& failure);
    void RefreshRow(int recordIndex);
    void RefreshAll();
    void OpenAccountList(int recordIndex);
    void OpenClassificationChooser(int recordIndex);
    void CellEdited(int row, int column);

    TORZA_Book& m_book;
    Prompts& m_prompts;
    std::unique_ptr<TORZA_ImportDoc> m_doc;
    QLabel* m_checkLine = nullptr;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_useBalance = nullptr;
    QCheckBox* m_cashTransfer = nullptr;
    QCheckBox* m_ignoreCardIncome = nullptr;
    QCheckBox* m_addCheckNumber = nullptr;
    QCheckBox* m_showType = nullptr;
    QCheckBox* m_swap = nullptr;
    QCheckBox* m_removeHeadNumbers = nullptr;
    QPushButton* m_execute = nullptr;
    bool m_filling = false;
};

} // namespace orza
