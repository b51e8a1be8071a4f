#include "app/translations.h"

#include "files/directory_reader.h"
#include "files/installed_data.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// English is the language the texts are written in; the C locale asks for
// them as they are.
bool needsTranslation(const QLocale& locale)
{
    return locale.language() != QLocale::C && locale.language() != QLocale::English;
}

// A translator for locale from the first folder that holds one, installed as
// a child of the application; false where none is found.
bool installFirstFound(const QLocale& locale, const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

} // namespace

QStringList programTranslationFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    const QString userFolder = userDataFolder();
    for (const QString& dataFolder : installedDataFolders()) {
        if (dataFolder != userFolder)
            folders.append(joinPath(dataFolder, QStringLiteral("translations")));
    }
    return folders;
}

InstalledTranslations installTranslations(const QLocale& locale, const QStringList& folders)
{
    if (!needsTranslation(locale))
        return {};
    return {.program = installFirstFound(locale, QStringLiteral("zembrik-transfer"), folders),
            .qt = installFirstFound(locale, QStringLiteral("qtbase"),
                                    {QLibraryInfo::path(QLibraryInfo::TranslationsPath)})};
}
