#include "files/line_chain.h"
#include "main_window/list_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

LineChain lines(const QStringList& entries)
{
    return LineChain(LineList::fromStrings(entries));
}

} // namespace

class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        dialog.emplace();
        messages.emplace();
    }

    void save_setsUpTheDialog()
    {
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(dialog->setups.size(), 1);
        const SaveDialogSetup& setup = dialog->setups.first();
        QCOMPARE(setup.fileName, QString("FileList.txt"));
        QCOMPARE(setup.filter, QString("*.txt |*.txt"));
        QCOMPARE(setup.initDir, QString(""));
    }

    void save_writesEveryEntryWithCrLf()
    {
        dialog->choice = directory->filePath("FileList.txt");
        saveAllFilesList(lines({"/home/u/docs", "a.txt", "b.txt"}), *dialog, *messages);
        QCOMPARE(readFile(*dialog->choice), QByteArray("/home/u/docs\r\na.txt\r\nb.txt\r\n"));
        QVERIFY(messages->shown.isEmpty());
    }

    void save_emptyList_writesEmptyFileOverEarlierOne()
    {
        dialog->choice = directory->filePath("FileList.txt");
        writeFile(*dialog->choice, "earlier\r\n");
        saveAllFilesList(lines({}), *dialog, *messages);
        QCOMPARE(readFile(*dialog->choice), QByteArray());
    }

    void save_cancel_writesAndShowsNothing()
    {
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QVERIFY(messages->shown.isEmpty());
        QCOMPARE(QDir(directory->path()).entryList(QDir::Files), QStringList());
    }

    void save_otherName_asksFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asks");
        QTest::newRow("MyFileList.txt") << "MyFileList.txt" << false;
        QTest::newRow("filelist.txt") << "filelist.txt" << true;
        QTest::newRow("FileList.TXT") << "FileList.TXT" << true;
        QTest::newRow("list.txt") << "list.txt" << true;
    }

    void save_otherName_asksFirst()
    {
        QFETCH(QString, name);
        QFETCH(bool, asks);
        dialog->choice = directory->filePath(name);
        messages->answers = {MessageBox::Yes};
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(messages->shown.size(), asks ? 1 : 0);
        if (asks) {
            const auto& question = messages->shown.first();
            QCOMPARE(question.prompt,
                     QString("File Name not FileList.txt Do you want to continue ?"));
            QCOMPARE(question.title, QString("File List data transfer"));
            QCOMPARE(question.flags, 276);
        }
        QCOMPARE(readFile(*dialog->choice), QByteArray("x\r\n"));
    }

    void save_otherName_answeredNo_writesNothing()
    {
        dialog->choice = directory->filePath("list.txt");
        writeFile(*dialog->choice, "earlier");
        messages->answers = {MessageBox::No};
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(readFile(*dialog->choice), QByteArray("earlier"));
    }

    void save_failure_namesTheFileAndKeepsTheEarlierOne()
    {
        dialog->choice = directory->filePath("FileList.txt");
        writeFile(*dialog->choice, "earlier\r\n");
        {
            const FileSizeLimit limit(64);
            saveAllFilesList(lines(QStringList(20, "0123456789")), *dialog, *messages);
        }
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(*dialog->choice));
        QVERIFY(messages->shown.first().prompt.endsWith(": File too large"));
        QCOMPARE(readFile(*dialog->choice), QByteArray("earlier\r\n"));
    }

    void save_targetIsDirectory_reportsIt()
    {
        QVERIFY(QDir(directory->path()).mkdir("FileList.txt"));
        dialog->choice = directory->filePath("FileList.txt");
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().prompt,
                 QString("The All Files List could not be saved to \"%1\": it is a directory, "
                         "not a regular file")
                     .arg(*dialog->choice));
    }

private:
    std::optional<QTemporaryDir> directory;
    std::optional<ScriptedSaveDialog> dialog;
    std::optional<ScriptedMessageBox> messages;
};

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_list_file.moc"
