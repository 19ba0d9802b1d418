#pragma once
// The small desktop alert that tells of new notices: it pops up at the
// bottom right of the screen and hides itself after a while. A click on one
// of its links is handed to the main window.

#include <QWidget>

class QLabel;
class QTimer;

namespace orza {

inline constexpr int kNoticeAlertWidth = 300;
inline constexpr int kNoticeAlertHeight = 100;
inline constexpr int kNoticeAlertShownMs = 20000;

class NoticeAlert final : public QWidget {
    Q_OBJECT

public:
    explicit NoticeAlert(QWidget* parent = nullptr);

    // Replaces the message by this HTML text and shows the alert.
    void ShowMessage(const QString& html);
    QString Message() const;
    QTimer* HideTimer() const { return m_hideTimer; }

signals:
    void linkActivated(const QString& link);

private:
    QLabel* m_text = nullptr;
    QTimer* m_hideTimer = nullptr;
};

} // namespace orza
