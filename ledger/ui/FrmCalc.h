#pragma once
// The calculator window of the ledger's amount cells. Keys typed anywhere in
// it press the calculator's buttons; Enter presses whichever of "＝" and
// "決定" holds the focus, Esc cancels. Accepted only through "決定", and only
// with a value that is an amount.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "core/Amount.h"
#include "ledger/Calculator.h"
#endif

#include <QDialog>
#include <QPoint>

#include <optional>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace orza {

class Help;
class Prompts;

class TfrmCalc final : public QDialog {
    Q_OBJECT

public:
    // prompts tells of a value too large for an amount; help may be null.
    TfrmCalc(QWidget* parent, Prompts* prompts, Help* help = nullptr);

    // Starts a use: clears everything, the memory included.
    void SetValue(double value);
    void SetTaxRate(double fraction);
    double Value() const { return m_calc.Value(); }
    // Value × 10000 rounded; nullopt when it does not fit an amount.
    std::optional<Amount> AmountResult() const { return m_calc.AmountResult(); }

    const CalculatorEngine& Calculator() const { return m_calc; }
    QPushButton* Button(CalcKey key) const;
    QLabel* Display() const { return m_display; }

    // What a click on the key's button does.
    void Press(CalcKey key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildButtons();
    void TakeResult();
    void Refresh();
    void HandleKey(const QKeyEvent& event);
    bool HandleDrag(QEvent* event);

    CalculatorEngine m_calc;
    Prompts* m_prompts;
    Help* m_help;
    QFrame* m_panel = nullptr;
    QLabel* m_display = nullptr;
    QLabel* m_memoryMark = nullptr;
    QLabel* m_operatorMark = nullptr;
    QPushButton* m_buttons[kCalcKeyCount] = {};
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace orza
