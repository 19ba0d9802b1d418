/*
 * Shows context help pages from the Qt resource system in one reusable QTextBrowser window.
 * PageForContext maps a context number to a qrc URL, falling back to the index page. Open creates
 * the window on first use, loads the page and brings the window forward. The destructor deletes
 * any window still open.
 */
#include "platform/qt/HelpViewer.h"

#include <QFile>
#include <QTextBrowser>

// The resources live in a static library; nothing else would pull them in.
static void InitHelpResources()
{
    // The static local runs the lambda once, so the resources are registered a single time however
    // often this is called.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace orza {

HelpViewer::HelpViewer()
{
    InitHelpResources();
}

HelpViewer::~HelpViewer()
{
    CloseAll();
}

QUrl HelpViewer::PageForContext(int context)
{
    InitHelpResources();
    QString page = QStringLiteral("/help/%1.html").arg(context);
    // For context 12 the file ":/help/12.html" is tried; when it is absent, the index page is
    // used.
    if (!QFile::exists(u':' + page))
        page = QStringLiteral("/help/index.html");
    return QUrl(QStringLiteral("qrc:") + page);
}

void HelpViewer::Open(int context)
{
    // The QPointer turns null when WA_DeleteOnClose deletes a closed window, so the next Open
    // builds a fresh one.
    if (!m_window) {
        m_window = new QTextBrowser;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setOpenExternalLinks(true);
        m_window->setWindowTitle(QStringLiteral("Orza家計簿 ヘルプ"));
        m_window->resize(720, 560);
        QTextBrowser* browser = m_window.data();
        // The browser is both sender and context, so the connection ends when the window is
        // deleted.
        QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [browser] {
            QString title = browser->documentTitle();
            if (!title.isEmpty())
                browser->setWindowTitle(title);
        });
    }
    m_window->setSource(PageForContext(context));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HelpViewer::CloseAll()
{
    // The QPointer is checked because the user may already have closed, and so deleted, the
    // window.
    if (m_window)
        delete m_window.data();
}

} // namespace orza
