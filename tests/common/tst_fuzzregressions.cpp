#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "FuzzReaders.h"

using namespace kelvo;

// Replays, through the same readers the fuzz targets drive, every input that
// once made a reader crash, hang, leak or misbehave (fuzz/regressions/<reader>/)
// and the seed corpus each target starts from (fuzz/corpus/<reader>/). A
// crash ends the test; the sanitizer build also turns memory faults and
// undefined behaviour into failures.
class TestFuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    void everyReaderHasSeeds_data();
    void everyReaderHasSeeds();
    void replay_data();
    void replay();
};

namespace {

QStringList inputsOf(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

}  // namespace

void TestFuzzRegressions::everyReaderHasSeeds_data() {
    QTest::addColumn<QString>("reader");
    for (const fuzz::NamedReader& r : fuzz::readers())
        QTest::newRow(r.name) << QString::fromLatin1(r.name);
}

void TestFuzzRegressions::everyReaderHasSeeds() {
    QFETCH(QString, reader);
    QVERIFY2(!inputsOf(QStringLiteral(KELVO_FUZZ_DIR "/corpus/") + reader).isEmpty(), qPrintable(reader));
}

void TestFuzzRegressions::replay_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("path");
    for (const QString& set : {QStringLiteral("regressions"), QStringLiteral("corpus")}) {
        for (const fuzz::NamedReader& r : fuzz::readers()) {
            const QString reader = QString::fromLatin1(r.name);
            for (const QString& path : inputsOf(QStringLiteral(KELVO_FUZZ_DIR "/") + set + u'/' + reader))
                QTest::newRow(qPrintable(set + u'/' + reader + u'/' + QFileInfo(path).fileName())) << reader << path;
        }
    }
}

void TestFuzzRegressions::replay() {
    QFETCH(QString, reader);
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const fuzz::Reader read = fuzz::readerNamed(reader);
    QVERIFY(read);
    QCOMPARE(read(f.readAll()), QString());
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
