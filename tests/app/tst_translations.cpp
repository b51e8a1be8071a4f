/*
 * Checks that installTranslations picks German texts only for German locales, and that windows
 * built afterwards show them. Each test installs translators for a locale, then builds the
 * program's windows through the fixture and reads a fixed set of shown texts through textsOf. The
 * order matters: translators must be installed before program.emplace, because the windows take
 * their texts when they are made. cleanup deletes every QTranslator parented to the application,
 * so each data row starts untranslated.
 */
#include "app/translations.h"
#include "help/directory_list_help.h"
#include "main_window/directory_transfer.h"
#include "main_window/transfer.h"
#include "tests/support/program_fixture.h"

#include <QLabel>
#include <QTest>
#include <QTranslator>

#include <cerrno>

#ifndef ZEMBRIK_QM_DIR
#error "ZEMBRIK_QM_DIR names the folder the build puts the program's translations in"
#endif

namespace {

const QString qmFolder = QStringLiteral(ZEMBRIK_QM_DIR);

// The texts a German run shows and their English originals: a window's
// caption and a control's, a message of the program's and one of Qt's own
// (the label of a standard button in its dialogs).
struct ShownTexts {
    QString helpCaption;
    QString pathCaption;
    QString announcement;
    QString failure;
    QString qtSaveButton;
};

ShownTexts textsOf(ProgramFixture& program)
{
    // ENOSPC gives the system's "No space left on device" text, which the English rows compare in
    // full.
    const FileFailure failure = systemFailure("/x/FileList.txt", FileAction::Write, ENOSPC);
    return {program.windows->helpViewer().windowTitle(),
            program.windows->mainWindow().findChild<QLabel*>("Label2")->text(),
            addedEntriesAnnouncement(3),
            failureMessage(QCoreApplication::translate("ListFile", "The All Files List"), failure),
            QCoreApplication::translate("QPlatformTheme", "Save")};
}

} // namespace

class TranslationsTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Deleting the translators returns the next test or data row to untranslated texts;
        // without this, a German row would leave German translators in place for the English rows
        // that follow.
        ProgramWindowsTest::cleanup();
        // A translator leaves the application as it is deleted.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    }

    void locale_choosesTheTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("german");
        QTest::newRow("German") << "de_DE" << true;
        QTest::newRow("German, Austria") << "de_AT" << true;
        QTest::newRow("C") << "C" << false;
        QTest::newRow("English") << "en_US" << false;
        // fi_FI has no translation file, so installed.program is false and the English texts show.
        QTest::newRow("no translation") << "fi_FI" << false;
    }

    void locale_choosesTheTexts()
    {
        QFETCH(QString, locale);
        QFETCH(bool, german);
        const InstalledTranslations installed =
            installTranslations(QLocale(locale), {"/nonexistent", qmFolder});
        QCOMPARE(installed.program, german);
        program.emplace(*messages); // the windows take their texts when made
        const ShownTexts shown = textsOf(*program);
        // English rows leave Qt's own Save button unchecked.
        if (!german) {
            QCOMPARE(shown.helpCaption, QString("Directory Transfer Help"));
            QCOMPARE(shown.pathCaption, QString("Directory Path"));
            QCOMPARE(shown.announcement, QString("3 entries added to the All Files List."));
            QCOMPARE(shown.failure, QString("The All Files List could not be saved to "
                                            "\"/x/FileList.txt\": No space left on device"));
            return;
        }
        // German rows also need Qt's own translation, which is checked through the standard Save
        // button's text.
        QVERIFY(installed.qt);
        QCOMPARE(shown.helpCaption, QString("Hilfe zur Verzeichnisübertragung"));
        QCOMPARE(shown.pathCaption, QString("Verzeichnispfad"));
        QCOMPARE(shown.announcement, QString("3 Einträge zur Liste aller Dateien hinzugefügt."));
        // Only the start is compared, because the description of ENOSPC after the colon comes from
        // the system.
        QVERIFY2(shown.failure.startsWith("Die Liste aller Dateien konnte nicht in "
                                          "\"/x/FileList.txt\" gespeichert werden: "),
                 qPrintable(shown.failure));
        QCOMPARE(shown.qtSaveButton, QString("Speichern"));
    }

    // The locale comes from the environment: run once more by CTest with
    // LANG=de_DE.UTF-8 and ZEMBRIK_TEST_LANGUAGE=de, and otherwise in C.UTF-8.
    void environment_givesTheLocale()
    {
        // An unset variable reads as an empty string, so the run counts as English.
        const QString expected = qEnvironmentVariable("ZEMBRIK_TEST_LANGUAGE");
        const bool german = expected == "de";
        // QLocale() is the default locale, which comes from the environment the test was started
        // in.
        QCOMPARE(installTranslations(QLocale(), {qmFolder}).program, german);
        program.emplace(*messages);
        QCOMPARE(textsOf(*program).pathCaption,
                 german ? QString("Verzeichnispfad") : QString("Directory Path"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
