#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The demo's start script with stand-ins for the two programs: Dayglass must
// find the school Kelvodesk provisions on its first start, so the script may
// start it only once the calendar and the resource list are there.

namespace {

// Writes an executable shell script.
bool writeScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/usr/bin/env bash\n" + body);
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

}  // namespace

class TestDemoScript : public QObject {
    Q_OBJECT
private slots:
    void dayglassStartsOnAProvisionedSchool_data();
    void dayglassStartsOnAProvisionedSchool();
};

void TestDemoScript::dayglassStartsOnAProvisionedSchool_data() {
    QTest::addColumn<QByteArray>("desk");  // what the stand-in for Kelvodesk does
    QTest::addColumn<QString>("seen");     // what the stand-in for Dayglass found at its start; empty: never started
    QTest::addColumn<int>("status");
    // As on a first start: the calendar at once, the resource list a moment
    // later (the extractor runs on its own); then it runs until Dayglass is up.
    const QByteArray provisions =
        "sleep 0.5; mkdir -p resource labs; : > resource/cal.res\n"
        "sleep 1; : > 'labs/lab names.res'\n"
        "for i in $(seq 100); do [ -f dayglass.seen ] && break; sleep 0.1; done\n";
    QTest::newRow("first start") << provisions << "calendar, resources" << 0;
    QTest::newRow("already provisioned")
        << QByteArray("for i in $(seq 100); do [ -f dayglass.seen ] && break; sleep 0.1; done\n")
        << "calendar, resources" << 0;
    QTest::newRow("ended before provisioning") << QByteArray("sleep 0.5; exit 3\n") << "" << 3;
}

void TestDemoScript::dayglassStartsOnAProvisionedSchool() {
    QFETCH(QByteArray, desk);
    QFETCH(QString, seen);
    QFETCH(int, status);
    QTemporaryDir demo;
    QDir dir(demo.path());
    if (QTest::currentDataTag() == QByteArray("already provisioned")) {
        QVERIFY(dir.mkpath(QStringLiteral("resource")) && dir.mkpath(QStringLiteral("labs")));
        QFile(dir.filePath(QStringLiteral("resource/cal.res"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("labs/lab names.res"))).open(QIODevice::WriteOnly);
    }
    QVERIFY(writeScript(dir.filePath(QStringLiteral("kelvodesk")), "cd \"$(dirname \"$0\")\"\n" + desk));
    QVERIFY(writeScript(dir.filePath(QStringLiteral("dayglass")),
                        "cd \"$(dirname \"$0\")\"\n"
                        "found=()\n"
                        "[ -f resource/cal.res ] && found+=(calendar)\n"
                        "[ -f 'labs/lab names.res' ] && found+=(resources)\n"
                        "(IFS=,; echo \"${found[*]}\" | sed 's/,/, /g') > dayglass.seen.part\n"
                        "mv dayglass.seen.part dayglass.seen\n"
                        "exec sleep 30\n"));

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVO_DEMO_TRAY"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral(KELVO_DEMO_SCRIPT), {demo.path()});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QCOMPARE(script.exitCode(), status);

    QFile found(dir.filePath(QStringLiteral("dayglass.seen")));
    if (seen.isEmpty()) {
        QVERIFY(!found.exists());
        return;
    }
    QVERIFY2(found.open(QIODevice::ReadOnly), "Dayglass was not started");
    QCOMPARE(QString::fromUtf8(found.readAll()).trimmed(), seen);
}

QTEST_GUILESS_MAIN(TestDemoScript)
#include "tst_demoscript.moc"
