#include "fuzz/property_checks.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every seed and every input a fuzz target once failed on, under fuzz/corpus/
// and fuzz/regressions/, through the same property checks as the fuzz targets.
class FuzzRegressionsTest : public QObject {
    Q_OBJECT

private slots:
    void keptInputs_holdTheirProperties_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        const QDir root(FUZZ_INPUTS_DIR);
        for (int t = 0; t < static_cast<int>(fuzzTargets().size()); ++t) {
            const QString name = fuzzTargets()[t].name;
            const QDir seeds(root.filePath("corpus/" + name));
            // A target without seeds would pass here without checking anything.
            QVERIFY2(!seeds.entryList(QDir::Files).isEmpty(), qPrintable("no seeds for " + name));
            for (const QString kind : {"corpus", "regressions"}) {
                const QDir inputs(root.filePath(kind + '/' + name));
                for (const QString& file : inputs.entryList(QDir::Files, QDir::Name))
                    QTest::addRow("%s/%s/%s", qPrintable(kind), qPrintable(name), qPrintable(file))
                        << t << inputs.filePath(file);
            }
        }
    }

    void keptInputs_holdTheirProperties()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString failed = fuzzTargets()[target].check(file.readAll());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
};

QTEST_APPLESS_MAIN(FuzzRegressionsTest)
#include "tst_fuzz_regressions.moc"
