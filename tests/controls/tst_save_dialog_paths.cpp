/*
 * Checks the save dialog's path and filter helpers without a window, calling each directly with
 * plain strings. Typed names are resolved against a current folder and a home folder, and the
 * result is an absolute path with "." and ".." steps and doubled slashes folded away. Filter
 * strings are split into description and pattern pairs, and file names are matched against those
 * patterns. A folder's parents are listed up to the root.
 */
#include "controls/save_dialog_paths.h"

#include <QTest>

// The save dialog's plain logic, without a window.
class SaveDialogPathsTest : public QObject {
    Q_OBJECT

private slots:
    // The rows resolve against the current folder "/a/b" and the home folder "/home/me", which the
    // test below passes in.
    void resolveTypedName_givesTheWholePath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("a name") << "list.txt"
                                << "/a/b/list.txt";
        QTest::newRow("a relative path") << "c/list.txt"
                                         << "/a/b/c/list.txt";
        QTest::newRow("the folder above") << "../list.txt"
                                          << "/a/list.txt";
        // Four ".." steps from "/a/b" would climb past the root, so the extra steps stop at "/"
        // and give "/x" rather than an error.
        QTest::newRow("above the root") << "../../../../x"
                                        << "/x";
        QTest::newRow("from the root") << "/tmp//x/./y.txt"
                                       << "/tmp/x/y.txt";
        QTest::newRow("a folder, slash after") << "c/"
                                               << "/a/b/c";
        QTest::newRow("the folder itself") << "."
                                           << "/a/b";
        // Only a "~" standing alone, or followed by a slash, names the home folder; "~x" below is
        // an ordinary name in the current folder.
        QTest::newRow("home") << "~/list.txt"
                              << "/home/me/list.txt";
        QTest::newRow("home alone") << "~"
                                    << "/home/me";
        QTest::newRow("tilde inside a name") << "~x"
                                             << "/a/b/~x";
        // Blanks at either end belong to the name and are not trimmed.
        QTest::newRow("blanks are kept") << " x .txt"
                                         << "/a/b/ x .txt";
        // The name's last unit must come back unchanged, so resolving may not pass the name
        // through a lossy re-encoding.
        QTest::newRow("an undecodable byte")
            << QString("caf") + QChar(0xDCE9) << QString("/a/b/caf") + QChar(0xDCE9);
        // An empty entry resolves to an empty string, not to the current folder.
        QTest::newRow("nothing typed") << ""
                                       << "";
    }

    void resolveTypedName_givesTheWholePath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, resolved);
        QCOMPARE(resolveTypedName("/a/b", typed, "/home/me"), resolved);
    }

    void resolveTypedName_fromTheRoot()
    {
        // With the root as the current folder, a plain name gets a single slash before it, and
        // ".." stays at "/".
        QCOMPARE(resolveTypedName("/", "x.txt", "/home/me"), QString("/x.txt"));
        QCOMPARE(resolveTypedName("/", "..", "/home/me"), QString("/"));
    }

    void parseSaveFilters_pairsDescriptionWithPatterns()
    {
        // Descriptions and pattern lists alternate, split at "|"; the patterns are split at ";"
        // and trimmed, while a description keeps its blanks. A description with no patterns after
        // it ("Odd") is dropped, and so is a pair whose patterns are only blanks.
        QCOMPARE(parseSaveFilters("*.txt |*.txt"), (QList<SaveFilter>{{"*.txt ", {"*.txt"}}}));
        QCOMPARE(parseSaveFilters("Text|*.txt; *.text|All|*|Odd"),
                 (QList<SaveFilter>{{"Text", {"*.txt", "*.text"}}, {"All", {"*"}}}));
        QCOMPARE(parseSaveFilters("Empty| "), QList<SaveFilter>{});
    }

    // Matching is case-insensitive and covers the whole name: "a.txt.bak" fails "*.txt", "?" needs
    // exactly one character, any one pattern is enough, and an empty list matches everything.
    void matchesPatterns_asFileDialogsMatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<bool>("matches");
        const QStringList text{"*.txt"};
        QTest::newRow("suffix") << "a.txt" << text << true;
        QTest::newRow("any case") << "A.TXT" << text << true;
        QTest::newRow("other suffix") << "a.txt.bak" << text << false;
        QTest::newRow("only the suffix") << ".txt" << text << true;
        QTest::newRow("one character") << "a1.log" << QStringList{"a?.log"} << true;
        QTest::newRow("no character for ?") << "a.log" << QStringList{"a?.log"} << false;
        QTest::newRow("second pattern") << "b.md" << QStringList{"*.txt", "*.md"} << true;
        QTest::newRow("no patterns") << "anything" << QStringList{} << true;
        QTest::newRow("an undecodable byte")
            << QString("caf") + QChar(0xDCE9) + ".txt" << text << true;
    }

    void matchesPatterns_asFileDialogsMatch()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, patterns);
        QFETCH(bool, matches);
        QCOMPARE(matchesPatterns(name, patterns), matches);
    }

    void foldersOnTheWayUp_endAtTheRoot()
    {
        // The list starts with the folder itself and ends with "/"; the root alone gives one
        // entry.
        QCOMPARE(foldersOnTheWayUp("/a/b"), (QStringList{"/a/b", "/a", "/"}));
        QCOMPARE(foldersOnTheWayUp("/"), QStringList{"/"});
    }
};

QTEST_APPLESS_MAIN(SaveDialogPathsTest)
#include "tst_save_dialog_paths.moc"
