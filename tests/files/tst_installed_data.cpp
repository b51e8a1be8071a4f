#include "files/installed_data.h"

#include <QTest>

class InstalledDataTest : public QObject {
    Q_OBJECT

private slots:
    void installedDataFolders_followTheXdgRules_thenThePrefix_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("dataDirs");
        QTest::addColumn<QStringList>("folders");
        const QString prefix = "/opt/zt/share/zembrik-transfer";
        QTest::newRow("unset") << ""
                               << ""
                               << QStringList{"/home/u/.local/share/zembrik-transfer",
                                              "/usr/local/share/zembrik-transfer",
                                              "/usr/share/zembrik-transfer", prefix};
        QTest::newRow("set") << "/data"
                             << "/a/:/b"
                             << QStringList{"/data/zembrik-transfer", "/a/zembrik-transfer",
                                            "/b/zembrik-transfer", prefix};
        QTest::newRow("relative paths left out")
            << "data"
            << "a:/b::"
            << QStringList{"/home/u/.local/share/zembrik-transfer", "/b/zembrik-transfer", prefix};
        QTest::newRow("only relative paths count as unset")
            << ""
            << "a:b"
            << QStringList{"/home/u/.local/share/zembrik-transfer",
                           "/usr/local/share/zembrik-transfer", "/usr/share/zembrik-transfer",
                           prefix};
        QTest::newRow("a folder named twice is looked in once")
            << "/opt/zt/share"
            << "/usr/share:/usr/share/" << QStringList{prefix, "/usr/share/zembrik-transfer"};
    }

    void installedDataFolders_followTheXdgRules_thenThePrefix()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, dataDirs);
        QFETCH(QStringList, folders);
        QCOMPARE(
            installedDataFolders(dataHome, dataDirs, "/home/u", "/opt/zt/share/zembrik-transfer"),
            folders);
    }

    void lookupPaths_takeTheBaseDirectoryFirst()
    {
        QCOMPARE(lookupPaths("/base/", "Zembrik.vbp", {"/x", "/y"}),
                 (QStringList{"/base/Zembrik.vbp", "/x/Zembrik.vbp", "/y/Zembrik.vbp"}));
    }
};

QTEST_APPLESS_MAIN(InstalledDataTest)
#include "tst_installed_data.moc"
