#include "platform/qt/JapaneseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orza {

bool UseJapaneseLocale(QCoreApplication& app)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loaded = false;
    // "qt" is the catalogue of every module; "qtbase" alone where only the
    // base module's file is installed.
    for (const char* catalogue : {"qt", "qtbase"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(japanese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            app.installTranslator(translator)) {
            loaded = true;
            break;
        }
        delete translator;
    }
    return loaded;
}

} // namespace orza
