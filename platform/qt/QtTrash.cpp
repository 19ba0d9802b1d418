/*
 * Sends a path to the desktop trash through QFile::moveToTrash, returning its success.
 */
#include "platform/qt/QtTrash.h"

#include <QFile>
#include <QString>

namespace orza {

bool QtTrash::MoveToTrash(const std::filesystem::path& path)
{
    return QFile::moveToTrash(QFile::decodeName(path.c_str()));
}

} // namespace orza
