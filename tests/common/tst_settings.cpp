#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "school/Settings.h"

using namespace kelvo;

// Lets a test table hold a ModeChange as a column type. The macro has to stand outside any
// namespace and before the type's first use in addColumn() or QFETCH.
Q_DECLARE_METATYPE(kelvo::Settings::ModeChange)

namespace {

// Root used by the derive() rows only. They expect the default picture's path to be built on it,
// and they create no file there.
const QString kRoot = QStringLiteral("/srv/kelvo data");

// Lines 1-3 carry text, lines 4-14 are empty, line 9 names the default picture.
QStringList baseLines() {
    QStringList l{QStringLiteral("reserved one"), QStringLiteral("reserved two"), QStringLiteral("ADMIN-RECORD")};
    // Fills up to 14 lines, the length to which update() also extends a shorter file.
    while (l.size() < 14)
        l.append(QString());
    l[8] = QStringLiteral("-----");
    return l;
}

// Copies the base lines and replaces some of them. The numbers count from 1 and must lie between 1
// and 14, as n - 1 is used as an index without a check; for a number given twice the later text
// stays.
QStringList with(std::initializer_list<std::pair<int, QString>> changes) {
    QStringList l = baseLines();
    for (const auto& [n, text] : changes)
        l[n - 1] = text;
    return l;
}

}  // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once for
// each row. The class keeps no fields, so each test starts from its own lines or its own Fixture.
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
    void updateRefusesAMissingFile();
    void updateRefusesAFolder();
    void tokensRoundTrip();
    void modeOfLine_data();
    void modeOfLine();
    void storeModes_data();
    void storeModes();
};

// Each row gives the lines and then the values expected from them, in the order of the columns.
// The column types must be the ones derive() fetches, so the limit is an int here although the
// stored value is a qint16.
void TestSettings::derive_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("passRequired");
    QTest::addColumn<QString>("globalRecord");
    QTest::addColumn<int>("limitMode");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("activityEnabled");
    QTest::addColumn<bool>("activityRequired");
    QTest::addColumn<QString>("picture");

    // The default picture lies in the resource folder under the data root.
    const QString defaultPicture = kRoot + QStringLiteral("/resource/scheduleback.jpg");

    QTest::newRow("empty lines") << baseLines() << false << QString() << 0 << 0 << false << false << defaultPicture;
    // Blanks around the activity text are ignored, and "req use" switches on both flags: required
    // includes enabled.
    QTest::newRow("activity required, padded") << with({{12, QStringLiteral("  req use  ")}}) << false << QString() << 0
                                               << 0 << true << true << defaultPicture;
    QTest::newRow("activity in use") << with({{12, QStringLiteral("use")}}) << false << QString() << 0 << 0 << true
                                     << false << defaultPicture;
    QTest::newRow("activity off") << with({{12, QStringLiteral("no use")}}) << false << QString() << 0 << 0 << false
                                  << false << defaultPicture;
    QTest::newRow("pass") << with({{4, QStringLiteral("GLOBAL")}, {5, QStringLiteral("pass")}}) << true << QString()
                          << 0 << 0 << false << false << defaultPicture;
    // The password text is compared with its case, so "Pass" counts as no password mode.
    QTest::newRow("Pass in capitals is no password")
        << with({{5, QStringLiteral("Pass")}}) << false << QString() << 0 << 0 << false << false << defaultPicture;
    QTest::newRow("gpass takes line 4") << with({{4, QStringLiteral("GLOBAL")}, {5, QStringLiteral("gpass")}}) << true
                                        << QStringLiteral("GLOBAL") << 0 << 0 << false << false << defaultPicture;
    // A half is rounded to the even neighbour: 2.5 gives 2, while 3.5 in the next row gives 4.
    // Rounding halves upwards would give 3 for the first.
    QTest::newRow("perlimit 2.5 to even") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("2.5")}})
                                          << false << QString() << 1 << 2 << false << false << defaultPicture;
    QTest::newRow("perlimit 3.5 to even") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("3.5")}})
                                          << false << QString() << 1 << 4 << false << false << defaultPicture;
    // Text without a number counts as 0, and the limit mode itself stays on.
    QTest::newRow("perlimit abc") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("abc")}}) << false
                                  << QString() << 1 << 0 << false << false << defaultPicture;
    // The blank before the sign is skipped, and -3.5 rounds to the even -4.
    QTest::newRow("perlimit -3.5") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral(" -3.5")}}) << false
                                   << QString() << 1 << -4 << false << false << defaultPicture;
    // The limit is held in 16 bits, so 99999 stops at 32767 and -99999 at -32768. A plain
    // conversion would wrap round to some other number.
    QTest::newRow("perlimit clamps high") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("99999")}})
                                          << false << QString() << 1 << 32767 << false << false << defaultPicture;
    QTest::newRow("perlimit clamps low") << with({{6, QStringLiteral("perlimit")}, {7, QStringLiteral("-99999")}})
                                         << false << QString() << 1 << -32768 << false << false << defaultPicture;
    QTest::newRow("totlimit") << with({{6, QStringLiteral("totlimit")}, {7, QStringLiteral("5")}}) << false << QString()
                              << 2 << 5 << false << false << defaultPicture;
    QTest::newRow("nolimit ignores line 7") << with({{6, QStringLiteral("nolimit")}, {7, QStringLiteral("5")}}) << false
                                            << QString() << 0 << 0 << false << false << defaultPicture;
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

    // derive() gets the lines and the root and reads no settings file, so the rows need no
    // Fixture.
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

// The value comes from the longest number at the start of the text, after blanks or tabs: "
// 12abc" gives 12 and "1.2.3" gives 1.2. Where no digit follows the optional sign and point, the
// result is 0.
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
    // Blanks may stand before the sign but not after it, so this is 0 and not -3.
    QTest::newRow("blank between sign and digits") << QStringLiteral("- 3") << 0.0;
    QTest::newRow("letter first") << QStringLiteral("x1") << 0.0;
    // A digit from another script. Only 0 to 9 count, although Unicode classes this character as a
    // digit too.
    QTest::newRow("non-ASCII digits") << QStringLiteral(u"\u0663") << 0.0;
}

void TestSettings::numericValue() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, so a value such as 1.2 need not match to
    // the last bit.
    QCOMPARE(Settings::numericValue(text), value);
}

void TestSettings::load() {
    test::Fixture fx;
    SettingsValues v;
    // Nothing has been written yet, so the load must fail with a message that names the file in
    // the platform's own path form.
    const QString missing = Settings::load(fx.dir(), v);
    QVERIFY2(missing.contains(QDir::toNativeSeparators(fx.dir().settingsFile())), qPrintable(missing));

    // From here the same values object is loaded from a real file; the texts expected below are
    // those the fixture writes.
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
    // Blanks at the ends, characters outside ASCII, a control character, empty lines and lines
    // past the 14th are each something that trimming, re-encoding or cutting the file would
    // damage.
    QStringList lines{QStringLiteral("  first line \t"),
                      QStringLiteral(u"caf\u00E9 \u20AC"),
                      QString(),
                      QString(),
                      QStringLiteral("nill"),
                      QStringLiteral("nolimit"),
                      QStringLiteral("0"),
                      QStringLiteral("Hello"),
                      QStringLiteral("-----"),
                      QStringLiteral("\x01 ten "),
                      QStringLiteral("closed"),
                      QStringLiteral("no use"),
                      QStringLiteral("thirteen  "),
                      QStringLiteral("School"),
                      QStringLiteral("extra fifteen"),
                      QString(),
                      QStringLiteral("extra seventeen")};
    fx.writeBytes(QStringLiteral("resource/kvdata.dat"), test::crlf(lines));

    QCOMPARE(Settings::update(path, {{6, QStringLiteral("perlimit")}, {7, QStringLiteral("3")}}), QString());

    lines[5] = QStringLiteral("perlimit");
    lines[6] = QStringLiteral("3");
    QCOMPARE(fx.readBytes(QStringLiteral("resource/kvdata.dat")), test::crlf(lines));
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

// The file vanished (another workstation restoring a copy, say) while a
// settings screen was open: a file rebuilt from the caller's lines alone would
// reset the administrator password and switch passwords off, so nothing is written.
void TestSettings::updateRefusesAMissingFile() {
    test::Fixture fx;
    // The folder exists, so the refusal is due to the missing file and not to a missing folder.
    QVERIFY(QDir().mkpath(fx.dir().settingsFolder()));
    const QString path = fx.dir().settingsFile();

    const QString error = Settings::update(path, {{6, QStringLiteral("totlimit")}, {7, QStringLiteral("9")}});
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Hidden entries are listed too, so a temporary or lock file left behind would also show.
    QCOMPARE(QDir(fx.dir().settingsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // The program-wide values stay as they were.
    SettingsValues v;
    v.PendingLimitMode = 1;
    v.PendingLimit = 4;
    // Only the limit is set; the password and activity modes stay unset and so ask for no change.
    Settings::ModeChange change;
    change.limit = Settings::LimitMode::Total;
    change.limitText = QStringLiteral("9");
    // storeModes() must pass on the very text update() returned and leave the values alone. Set
    // too early, they would show a total limit of 9 that no file holds.
    QCOMPARE(Settings::storeModes(fx.dir(), change, v), error);
    QCOMPARE(v.PendingLimitMode, 1);
    // The cast is needed because QCOMPARE wants both sides to have the same type.
    QCOMPARE(v.PendingLimit, qint16(4));
    QVERIFY(!QFileInfo::exists(path));
}

void TestSettings::updateRefusesAFolder() {
    test::Fixture fx;
    const QString path = fx.dir().settingsFile();
    // Makes a folder under the settings file's own name, so the path exists but cannot be read as
    // a file.
    QVERIFY(QDir().mkpath(path));

    const QString error = Settings::update(path, {{6, QStringLiteral("perlimit")}});
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The folder must still stand there and, as the listing below checks, be the only entry.
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(fx.dir().settingsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kvdata.dat")});
}

// Takes each mode to its text and back. The round trip alone would still pass if a text were
// changed on both sides, so the texts are also compared with fixed strings: files already stored
// depend on them.
void TestSettings::tokensRoundTrip() {
    using namespace Settings;
    for (const PasswordMode m : {PasswordMode::None, PasswordMode::Required, PasswordMode::Global})
        QCOMPARE(passwordModeOf(token(m)), m);
    for (const LimitMode m : {LimitMode::None, LimitMode::PerResource, LimitMode::Total})
        QCOMPARE(limitModeOf(token(m)), m);
    for (const ActivityMode m : {ActivityMode::Off, ActivityMode::Voluntary, ActivityMode::Required})
        QCOMPARE(activityModeOf(token(m)), m);
    // The texts stored files hold.
    QCOMPARE((QStringList{token(PasswordMode::None), token(PasswordMode::Required), token(PasswordMode::Global)}),
             (QStringList{"nill", "pass", "gpass"}));
    QCOMPARE((QStringList{token(LimitMode::None), token(LimitMode::PerResource), token(LimitMode::Total)}),
             (QStringList{"nolimit", "perlimit", "totlimit"}));
    QCOMPARE((QStringList{token(ActivityMode::Off), token(ActivityMode::Voluntary), token(ActivityMode::Required)}),
             (QStringList{"no use", "use", "req use"}));
    // The pending limit mode keeps the numbers the reserving rules use.
    QCOMPARE(int(LimitMode::PerResource), 1);
    QCOMPARE(int(LimitMode::Total), 2);
}

// Each text goes through the three readers, so a row also shows that one kind's text means nothing
// to the other two. Password and limit texts must match exactly, the activity text may have blanks
// around it, and capitals are refused in all three.
void TestSettings::modeOfLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("password");  // Settings::PasswordMode read from the text
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("activity");

    using namespace Settings;
    const int pNone = int(PasswordMode::None), lNone = int(LimitMode::None), aOff = int(ActivityMode::Off);
    QTest::newRow("empty") << "" << pNone << lNone << aOff;
    QTest::newRow("Pass with a capital") << "Pass" << pNone << lNone << aOff;
    QTest::newRow("pass with a blank before") << " pass" << pNone << lNone << aOff;
    QTest::newRow("gpass") << "gpass" << int(PasswordMode::Global) << lNone << aOff;
    // A single blank after the word is enough to lose the limit, while the padded "req use" below
    // is still recognised.
    QTest::newRow("perlimit with a blank after") << "perlimit " << pNone << lNone << aOff;
    QTest::newRow("totlimit") << "totlimit" << pNone << int(LimitMode::Total) << aOff;
    QTest::newRow("req use, padded") << "  req use " << pNone << lNone << int(ActivityMode::Required);
    QTest::newRow("use") << "use" << pNone << lNone << int(ActivityMode::Voluntary);
    QTest::newRow("Use with a capital") << "Use" << pNone << lNone << aOff;
}

void TestSettings::modeOfLine() {
    QFETCH(QString, line);
    QFETCH(int, password);
    QFETCH(int, limit);
    QFETCH(int, activity);
    QCOMPARE(int(Settings::passwordModeOf(line)), password);
    QCOMPARE(int(Settings::limitModeOf(line)), limit);
    QCOMPARE(int(Settings::activityModeOf(line)), activity);
}

void TestSettings::storeModes_data() {
    using namespace Settings;
    QTest::addColumn<ModeChange>("change");
    QTest::addColumn<QList<int>>("lineNumbers");  // the lines written, with
    QTest::addColumn<QStringList>("texts");       // their new texts

    // The three helpers each set one mode and leave the other two unset, so a row changes one
    // group of lines: 4 and 5, 6 and 7, or 12.
    const auto password = [](PasswordMode m, const QString& record) {
        ModeChange c;
        c.password = m;
        c.globalRecord = record;
        return c;
    };
    const auto limit = [](LimitMode m, const QString& text) {
        ModeChange c;
        c.limit = m;
        c.limitText = text;
        return c;
    };
    const auto activity = [](ActivityMode m) {
        ModeChange c;
        c.activity = m;
        return c;
    };
    const QList<int> passwordLines{4, 5}, limitLines{6, 7}, activityLine{12};
    QTest::newRow("gpass with its record")
        << password(PasswordMode::Global, "REC") << passwordLines << QStringList{"REC", "gpass"};
    QTest::newRow("pass drops line 4") << password(PasswordMode::Required, "REC") << passwordLines
                                       << QStringList{"", "pass"};
    QTest::newRow("nill") << password(PasswordMode::None, "") << passwordLines << QStringList{"", "nill"};
    // The limit is stored as typed and rounded when it is read: the file keeps 2.5 and the value
    // in memory becomes 2.
    QTest::newRow("perlimit 2.5") << limit(LimitMode::PerResource, "2.5") << limitLines
                                  << QStringList{"perlimit", "2.5"};
    QTest::newRow("totlimit") << limit(LimitMode::Total, "12") << limitLines << QStringList{"totlimit", "12"};
    // The 12 passed in is dropped and 0 is written in its place.
    QTest::newRow("nolimit writes 0") << limit(LimitMode::None, "12") << limitLines << QStringList{"nolimit", "0"};
    QTest::newRow("req use") << activity(ActivityMode::Required) << activityLine << QStringList{"req use"};
    QTest::newRow("use") << activity(ActivityMode::Voluntary) << activityLine << QStringList{"use"};
    QTest::newRow("no use") << activity(ActivityMode::Off) << activityLine << QStringList{"no use"};
}

// Writes only the lines of the modes given, and sets exactly the program-wide
// values that follow from them, as the next start-up would read them.
void TestSettings::storeModes() {
    QFETCH(Settings::ModeChange, change);
    QFETCH(QList<int>, lineNumbers);
    QFETCH(QStringList, texts);
    test::Fixture fx;
    // Every mode set, so a line or value changed by mistake would show.
    const QStringList before =
        with({{4, "OLD"}, {5, "gpass"}, {6, "totlimit"}, {7, "9"}, {8, "Hello"}, {12, "req use"}, {14, "School"}});
    // Loaded from this file the values start with a global password, a total limit of 9 and a
    // required activity.
    fx.write(QStringLiteral("resource/kvdata.dat"), before);
    SettingsValues values;
    QCOMPARE(Settings::load(fx.dir(), values), QString());
    values.LogonMessage = QStringLiteral("kept in memory");
    const SettingsValues old = values;

    QCOMPARE(Settings::storeModes(fx.dir(), change, values), QString());

    QStringList expected = before;
    // The two lists run in parallel: lineNumbers[i], counted from 1, receives texts[i].
    for (qsizetype i = 0; i < lineNumbers.size(); ++i)
        expected[lineNumbers[i] - 1] = texts[i];
    QCOMPARE(fx.read(QStringLiteral("resource/kvdata.dat")), expected);

    // A fresh load gives what the next start would see, and the values in memory are measured
    // against it.
    SettingsValues reread;
    QCOMPARE(Settings::load(fx.dir(), reread), QString());
    // For a mode that was changed the values must match the file read again, for the others the
    // copy made before the call. With "perlimit 2.5" the limit mode goes from 2 to 1 and the limit
    // from 9 to 2, while the password and activity values must stay as they were.
    const SettingsValues& passwords = change.password ? reread : old;
    const SettingsValues& limits = change.limit ? reread : old;
    const SettingsValues& activity = change.activity ? reread : old;
    QCOMPARE(values.PasswordMode, passwords.PasswordMode);
    QCOMPARE(values.PassRequired, passwords.PassRequired);
    QCOMPARE(values.GlobalPassRecord, passwords.GlobalPassRecord);
    QCOMPARE(values.PendingLimitMode, limits.PendingLimitMode);
    QCOMPARE(values.PendingLimit, limits.PendingLimit);
    QCOMPARE(values.ActivityEnabled, activity.ActivityEnabled);
    QCOMPARE(values.ActivityRequired, activity.ActivityRequired);
    QCOMPARE(values.LogonMessage, QStringLiteral("kept in memory"));
    QCOMPARE(values.AdminPassRecord, old.AdminPassRecord);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
