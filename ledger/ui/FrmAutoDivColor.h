#pragma once
// "費目の自動配色": asks how strong the new random colours of every
// classification should be.

#include <QDialog>

class QSlider;

namespace orza {

class TfrmAutoDivColor final : public QDialog {
public:
    static constexpr int kMinStrength = 2;
    static constexpr int kMaxStrength = 16;
    static constexpr int kInitialStrength = 12;

    explicit TfrmAutoDivColor(QWidget* parent = nullptr);

    int Strength() const;
    QSlider* StrengthBar() const { return m_strength; }

private:
    QSlider* m_strength = nullptr;
};

} // namespace orza
