#pragma once
// The dialog that asks how many rows, from the cursor row down, the Copy
// command of the ledger takes.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orza {

inline constexpr const char* kCopyCaption = "データのコピー";
inline constexpr const char* kCopyPrompt = "この行から下何行をコピーしますか？";

class TfrmCopy final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCopy(QWidget* parent = nullptr);

    // The number typed, at least 1 (an empty field counts as 1).
    int Count() const;
    QLineEdit* CountEdit() const { return m_count; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Shows the dialog modally; the row count on OK, nothing on Cancel.
    static std::optional<int> Ask(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_count = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace orza
