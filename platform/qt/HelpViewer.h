#pragma once
// Context help in a window of the program's own: the page "help/<context>.html"
// of the resources, or the index page when there is none for the context.

#include "platform/Help.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <QTextBrowser>

namespace orza {

// Owns its window; destroy it before the QApplication.
class HelpViewer final : public Help {
public:
    HelpViewer();
    ~HelpViewer() override;
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void Open(int context) override;
    void CloseAll() override;

    // The help window, or nullptr when none is open.
    QTextBrowser* window() const { return m_window.data(); }

    static QUrl PageForContext(int context);

private:
    QPointer<QTextBrowser> m_window;
};

} // namespace orza
