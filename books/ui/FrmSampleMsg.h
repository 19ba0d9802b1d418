#pragma once
// Shown when the sample book is opened: what the sample is for, with a link
// to the online tour and one back to the book list.

#include <QDialog>

class QLabel;

namespace orza {

inline constexpr const char* kOnlineTourAddress = "https://orza-kakeibo.example/tour/";

class TFrmSampleMsg final : public QDialog {
    Q_OBJECT

public:
    // The result of the link back to the book list. Closing the message any
    // other way (OK, Escape, the window's close button) goes on with the
    // sample.
    static constexpr int kBackToBookList = 2;

    explicit TFrmSampleMsg(QWidget* parent);

    QLabel* TextLabel() const { return m_text; }
    // "tour" opens the tour page, "sb" closes the dialog with kBackToBookList.
    void FollowLink(const QString& link);

private:
    QLabel* m_text = nullptr;
};

} // namespace orza
