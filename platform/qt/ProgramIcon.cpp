#include "platform/qt/ProgramIcon.h"

#include <QIcon>
#include <QString>

// The pictures live in a static library's resources; nothing else would
// pull them in before the first window asks for its icon.
static void InitIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace orza {

QIcon ProgramIcon()
{
    InitIconResources();
    return QIcon(QStringLiteral(":/icons/orza-kakeibo.png"));
}

} // namespace orza
