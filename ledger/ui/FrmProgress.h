#pragma once
// The small progress window shown while a book is being opened: a caption,
// a bar and a status line. The host creates, sizes and closes it; the main
// window advances it.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace orza {

class TfrmProgress final : public QWidget {
    Q_OBJECT

public:
    TfrmProgress();

    void SetText(const QString& text);
    void SetMax(int max) { m_max = max; }
    int Max() const { return m_max; }
    int Count() const { return m_count; }
    // Shows count / max when max is not 0.
    void SetCount(int count);
    void Step() { SetCount(m_count + 1); }
    // x from 0 to 1.
    void ShowFraction(double fraction);

    QProgressBar* Bar() const { return m_bar; }
    QLabel* Status() const { return m_status; }

private:
    QLabel* m_panel = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    int m_max = 0;
    int m_count = 0;
};

} // namespace orza
