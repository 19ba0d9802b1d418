#pragma once
// The money transfer dialog: writes a transfer between two accounts (or a
// voluntary card repayment) as entries in one step, starting from a
// remembered transfer when the user picks one.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/MoneyTransferEntry.h"
#endif

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orza {

class Help;
class Prompts;
class LedgerRows;
class TORZA_Book;
class TORZA_Item;

class TfrmMoveMoney final : public QDialog {
    Q_OBJECT

public:
    // cursorRow: the ledger row the dialog was opened from (it must have an
    // object, see MoneyTransferEntry::CanOpen). prompts and help may be
    // null.
    TfrmMoveMoney(TORZA_Book& book, LedgerRows& rows, int cursorRow, Prompts* prompts, Help* help,
                  QWidget* parent = nullptr);
    ~TfrmMoveMoney() override;

    // Picks a classification for a side: answers the chosen ID, or nullopt
    // when the user cancelled. Without it a plain list of the enabled
    // classifications is shown.
    std::function<std::optional<int>(QWidget* anchor, int currentId)> ChooseClassification;

    // The last entry written by OK (the one to show); null before and after
    // Cancel.
    TORZA_Item* WrittenEntry() const { return m_written; }
    // What the controls hold now.
    TransferValues Values() const;
    const MoneyTransferEntry& Logic() const { return m_logic; }

    QRadioButton* ModeNormal() const { return m_modeNormal; }
    QRadioButton* ModeRevolving() const { return m_modeRevolving; }
    QRadioButton* ModeCard() const { return m_modeCard; }
    QComboBox* History() const { return m_history; }
    QPushButton* RemoveButton() const { return m_remove; }
    QDateEdit* DatePicker() const { return m_date; }
    QComboBox* SourceBox() const { return m_source; }
    QComboBox* DestinationBox() const { return m_destination; }
    QLabel* SourceClassificationLabel() const { return m_sourceClassification; }
    QLabel* DestinationClassificationLabel() const { return m_destinationClassification; }
    QPushButton* SourceClassificationButton() const { return m_sourceClassificationButton; }
    QPushButton* DestinationClassificationButton() const { return m_destinationClassificationButton; }
    QLineEdit* SourceContentEdit() const { return m_sourceContent; }
    QLineEdit* DestinationContentEdit() const { return m_destinationContent; }
    QLineEdit* AmountEdit() const { return m_amount; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* HelpButton() const { return m_helpButton; }

    // The buttons' actions, also reachable by the keys.
    void Confirm();
    void RemoveTemplate();
    void ChangeClassification(bool source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TransferMode Mode() const;
    void ShowValues(const TransferValues& values);
    void FillHistory();
    void FillPaymentLists(const TransferValues& values);
    void ModeChanged();
    void HistoryChosen(int index);
    void ShowClassification(bool source, int classificationId);
    std::optional<int> ChooseFromList(QWidget* anchor, int currentId);

    MoneyTransferEntry m_logic;
    Help* m_help;
    TORZA_Item* m_written = nullptr;
    int m_sourceClassificationId = -1;
    int m_destinationClassificationId = -1;
    std::vector<TransferChoice> m_sourceChoices;
    std::vector<TransferChoice> m_destinationChoices;
    std::vector<const TORZA_MoneyTransfer*> m_historyItems;
    bool m_filling = false;

    QRadioButton* m_modeNormal = nullptr;
    QRadioButton* m_modeRevolving = nullptr;
    QRadioButton* m_modeCard = nullptr;
    QComboBox* m_history = nullptr;
    QPushButton* m_remove = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QLabel* m_destinationLabel = nullptr;
    QLabel* m_amountLabel = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_destination = nullptr;
    QLabel* m_sourceClassification = nullptr;
    QLabel* m_destinationClassification = nullptr;
    QPushButton* m_sourceClassificationButton = nullptr;
    QPushButton* m_destinationClassificationButton = nullptr;
    QLineEdit* m_sourceContent = nullptr;
    QLineEdit* m_destinationContent = nullptr;
    QLineEdit* m_amount = nullptr;
    QWidget* m_destinationDetails = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace orza
