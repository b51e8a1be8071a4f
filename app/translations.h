#pragma once

#include <QLocale>
#include <QStringList>

// The folders the program's own translations are looked for in, first found
// first: "translations" beside the executable, which is where the build puts
// them, so that a program run from its build tree shows the texts built with
// it; then the system's data folders ($XDG_DATA_DIRS, or /usr/local/share and
// /usr/share) and the install prefix's, each followed by
// "zembrik-transfer/translations". The user's own data folder is not looked
// in: no translation is installed there, and it may be on a network mount.
QStringList programTranslationFolders();

// Which translations installTranslations found and installed.
struct InstalledTranslations {
    bool program = false; // the program's texts
    bool qt = false;      // Qt's own, for its dialogs and buttons
};

// Installs into the running application the translations for locale: the
// program's (zembrik-transfer_<language>.qm from the first of folders that
// holds one) and Qt's (qtbase_<language>.qm from Qt's translations folder).
// In the C locale and in English nothing is installed: the program's texts
// are English as written. The translators live as long as the application.
InstalledTranslations installTranslations(const QLocale& locale, const QStringList& folders);
