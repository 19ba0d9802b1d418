#pragma once
// The one-time hint balloon: a small borderless window in the shape of a
// speech balloon whose tail points at what it explains. Its links open the
// help, switch the hint off for the book, or close it.

#include <QColor>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <string>
#include <string_view>

class QLabel;
class QPainterPath;

namespace orza {

class Help;
class TORZA_Book;

// Where the balloon's tail sticks out: from the top or bottom edge near its
// left or right end, or from the left or right edge near the top.
enum class BalloonPlacement { TopLeft, TopRight, BottomLeft, BottomRight, Left, Right };

class TFrmBalloon final : public QWidget {
    Q_OBJECT

public:
    // The panel's colour (0x80FFFF as blue-green-red: a light yellow).
    static QColor PanelColor() { return QColor(0xFF, 0xFF, 0x80); }

    TFrmBalloon(TORZA_Book& book, QWidget* owner, std::string id, Help* help);
    ~TFrmBalloon() override;

    void SetPanelText(const std::string& panelText);
    void SetBalloonPosition(BalloonPlacement position);
    BalloonPlacement BalloonPosition() const { return m_position; }

    const std::string& Id() const { return m_id; }
    int DeactivationCount() const { return m_deactivations; }
    QLabel* Panel() const { return m_panel; }
    QLabel* CloseLink() const { return m_closeLink; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPanelLink(const QString& target);
    void ShowDragHint();
    QPainterPath Outline() const;
    QMargins TailMargins() const;

    TORZA_Book& m_book;
    std::string m_id;
    Help* m_help;
    QLabel* m_panel = nullptr;
    QLabel* m_closeLink = nullptr;
    BalloonPlacement m_position = BalloonPlacement::BottomRight;
    int m_deactivations = 0;
    // Set from showing until the balloon was first activated: a platform
    // that activates every window it shows gets its activation handed back.
    bool m_returnActivation = false;
    bool m_handingBack = false;
    QTimer m_dragHintTimer;
    // Dragging the balloon by its panel.
    QPoint m_pressOffset;
    bool m_pressed = false;
    bool m_dragging = false;
};

// Shows the balloon with the hint text at (left, top) of the screen unless
// the ID is switched off for the book or its balloon is on screen already;
// answers the new balloon, or nullptr when none was shown. helpContext 0
// offers no help link; help may be null (the help link then does nothing).
// The balloon belongs to the owner's window and goes with it.
TFrmBalloon* ShowBalloonHint(TORZA_Book& book, QWidget* owner, std::string_view text,
                             int helpContext, std::string_view id, BalloonPlacement position,
                             int top, int left, Help* help = nullptr);

} // namespace orza
