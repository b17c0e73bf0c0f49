#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "DataDir.h"
#include "Fixture.h"
#include "Settings.h"
#include "TextFile.h"

using namespace kelvo;

namespace {

const QString kRoot = QStringLiteral("/srv/kelvo data");

// Lines 1-3 carry text, lines 4-14 are empty, line 9 names the default picture.
QStringList baseLines() {
    QStringList l{QStringLiteral("reserved one"), QStringLiteral("reserved two"), QStringLiteral("ADMIN-RECORD")};
    while (l.size() < 14)
        l.append(QString());
    l[8] = QStringLiteral("-----");
    return l;
}

QStringList with(std::initializer_list<std::pair<int, QString>> changes) {
    QStringList l = baseLines();
    for (const auto& [n, text] : changes)
        l[n - 1] = text;
    return l;
}

QByteArray crlf(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines)
        b += encodeCp1252(l) + "\r\n";
    return b;
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void derive_data();
    void derive();
    void numericValue_data();
    void numericValue();
    void load();
    void updateKeepsOtherLinesByteForByte();
    void updateWritesAShortFileOutTo14Lines();
    void updateCreatesAMissingFile();
    void updateRefusesAFolder();
};

void TestSettings::derive_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("passRequired");
    QTest::addColumn<QString>("globalRecord");
    QTest::addColumn<int>("limitMode");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("activityEnabled");
    QTest::addColumn<bool>("activityRequired");
    QTest::addColumn<QString>("picture");

    const QString defaultPicture = kRoot + QStringLiteral("/resource/scheduleback.jpg");

    QTest::newRow("empty lines") << baseLines() << false << QString() << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("activity required, padded")
        << with({{12, QStringLiteral("  req use  ")}}) << false << QString() << 0 << 0 << true << true
        << defaultPicture;
    QTest::newRow("activity in use") << with({{12, QStringLiteral("use")}}) << false << QString() << 0 << 0 << true
                                     << false << defaultPicture;
    QTest::newRow("activity off") << with({{12, QStringLiteral("no use")}}) << false << QString() << 0 << 0 << false
                                  << false << defaultPicture;
    QTest::newRow("pass") << with({{4, QStringLiteral("GLOBAL")}, {5, QStringLiteral("pass")}}) << true << QString()
                          << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("Pass in capitals is no password")
        << with({{5, QStringLiteral("Pass")}}) << false << QString() << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("gpass takes line 4") << with({{4, QStringLiteral("GLOBAL")}, {5, QStringLiteral("gpass")}}) << true
                                        << QStringLiteral("GLOBAL") << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("perlimit 2.5 to even") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("2.5")}})
                                          << false << QString() << 1 << 2 << false << false << defaultPicture;
    QTest::newRow("perlimit 3.5 to even") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("3.5")}})
                                          << false << QString() << 1 << 4 << false << false << defaultPicture;
    QTest::newRow("perlimit abc") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("abc")}}) << false
                                  << QString() << 1 << 0 << false << false << defaultPicture;
    QTest::newRow("perlimit -3.5") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral(" -3.5")}}) << false
                                   << QString() << 1 << -4 << false << false << defaultPicture;
    QTest::newRow("perlimit clamps high") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("99999")}})
                                          << false << QString() << 1 << 32767 << false << false << defaultPicture;
    QTest::newRow("perlimit clamps low") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("-99999")}})
                                         << false << QString() << 1 << -32768 << false << false << defaultPicture;
    QTest::newRow("totlimit") << with({{6, QStringLiteral("totlimit")}, {7, QStringLiteral("5")}}) << false
                              << QString() << 2 << 5 << false << false << defaultPicture;
    QTest::newRow("nolimit ignores line 7") << with({{6, QStringLiteral("nolimit")}, {7, QStringLiteral("5")}})
                                            << false << QString() << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("own picture") << with({{9, QStringLiteral("/pictures/school.jpg")}}) << false << QString() << 0 << 0
                                 << false << false << QStringLiteral("/pictures/school.jpg");
    QTest::newRow("8 lines: no picture") << baseLines().mid(0, 8) << false << QString() << 0 << 0 << false << false
                                         << QString();
}

void TestSettings::derive() {
    QFETCH(QStringList, lines);
    QFETCH(bool, passRequired);
    QFETCH(QString, globalRecord);
    QFETCH(int, limitMode);
    QFETCH(int, limit);
    QFETCH(bool, activityEnabled);
    QFETCH(bool, activityRequired);
    QFETCH(QString, picture);

    const SettingsValues v = Settings::derive(lines, DataDir(kRoot));
    QCOMPARE(v.AdminPassRecord, QStringLiteral("ADMIN-RECORD"));
    QCOMPARE(v.PasswordMode, Settings::line(lines, 5));
    QCOMPARE(v.PassRequired, passRequired);
    QCOMPARE(v.GlobalPassRecord, globalRecord);
    QCOMPARE(v.PendingLimitMode, limitMode);
    QCOMPARE(int(v.PendingLimit), limit);
    QCOMPARE(v.ActivityEnabled, activityEnabled);
    QCOMPARE(v.ActivityRequired, activityRequired);
    QCOMPARE(v.BackgroundImage, picture);
}

void TestSettings::numericValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("digits then letters") << QStringLiteral("  12abc") << 12.0;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("second point ends it") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("negative fraction") << QStringLiteral("-.25") << -0.25;
    QTest::newRow("tab before") << QStringLiteral("\t3") << 3.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    QTest::newRow("point only") << QStringLiteral(".") << 0.0;
    QTest::newRow("blank between sign and digits") << QStringLiteral("- 3") << 0.0;
    QTest::newRow("letter first") << QStringLiteral("x1") << 0.0;
    QTest::newRow("non-ASCII digits") << QStringLiteral(u"\u0663") << 0.0;
}

void TestSettings::numericValue() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Settings::numericValue(text), value);
}

void TestSettings::load() {
    test::Fixture fx;
    SettingsValues v;
    const QString missing = Settings::load(fx.dir(), v);
    QVERIFY2(missing.contains(QDir::toNativeSeparators(fx.dir().settingsFile())), qPrintable(missing));

    fx.writeSettings(QStringLiteral("gpass"), QStringLiteral("ADMIN"));
    QCOMPARE(Settings::load(fx.dir(), v), QString());
    QCOMPARE(v.AdminPassRecord, QStringLiteral("ADMIN"));
    QVERIFY(v.PassRequired);
    QCOMPARE(v.LogonMessage, QStringLiteral("Welcome to the test school"));
    QCOMPARE(v.InactiveMessage, QStringLiteral("Closed that day"));
    QCOMPARE(v.SchoolName, QStringLiteral("Test School"));
    QCOMPARE(v.BackgroundImage, fx.path(QStringLiteral("resource/scheduleback.jpg")));
}

void TestSettings::updateKeepsOtherLinesByteForByte() {
    test::Fixture fx;
    const QString path = fx.dir().settingsFile();
    QStringList lines{QStringLiteral("  first line \t"), QStringLiteral(u"caf\u00E9 \u20AC"), QString(),
                      QString(), QStringLiteral("nill"), QStringLiteral("nolimit"), QStringLiteral("0"),
                      QStringLiteral("Hello"), QStringLiteral("-----"), QStringLiteral("\x01 ten "),
                      QStringLiteral("closed"), QStringLiteral("no use"), QStringLiteral("thirteen  "),
                      QStringLiteral("School"), QStringLiteral("extra fifteen"), QString(),
                      QStringLiteral("extra seventeen")};
    fx.writeBytes(QStringLiteral("resource/kvdata.dat"), crlf(lines));

    QCOMPARE(Settings::update(path, {{6, QStringLiteral("perlimit")}, {7, QStringLiteral("3")}}), QString());

    lines[5] = QStringLiteral("perlimit");
    lines[6] = QStringLiteral("3");
    QCOMPARE(fx.readBytes(QStringLiteral("resource/kvdata.dat")), crlf(lines));
}

void TestSettings::updateWritesAShortFileOutTo14Lines() {
    test::Fixture fx;
    const QStringList eight = baseLines().mid(0, 8);
    fx.write(QStringLiteral("resource/kvdata.dat"), eight);

    QCOMPARE(Settings::update(fx.dir().settingsFile(), {{7, QStringLiteral("4")}}), QString());

    QStringList expected = eight;
    expected[6] = QStringLiteral("4");
    while (expected.size() < 14)
        expected.append(QString());
    QCOMPARE(fx.read(QStringLiteral("resource/kvdata.dat")), expected);
}

void TestSettings::updateCreatesAMissingFile() {
    test::Fixture fx;
    QVERIFY(QDir().mkpath(fx.dir().resourceFolder()));

    QCOMPARE(Settings::update(fx.dir().settingsFile(), {{6, QStringLiteral("totlimit")}, {7, QStringLiteral("9")}}),
             QString());

    QStringList expected(14);
    expected[5] = QStringLiteral("totlimit");
    expected[6] = QStringLiteral("9");
    QCOMPARE(fx.read(QStringLiteral("resource/kvdata.dat")), expected);
}

void TestSettings::updateRefusesAFolder() {
    test::Fixture fx;
    const QString path = fx.dir().settingsFile();
    QVERIFY(QDir().mkpath(path));

    const QString error = Settings::update(path, {{6, QStringLiteral("perlimit")}});
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(fx.dir().resourceFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kvdata.dat")});
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
