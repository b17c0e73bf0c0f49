/*
 * Checks password records of the form scheme$iterations$salt$hash, from making them to verifying a
 * typed password. Records made here must verify whatever the letter case typed, and fixed ones
 * must verify too, which pins the format and not just agreement between make() and verify().
 * Damaged records must be refused both by isWellFormed() and by verify(). Most tests are a table
 * of rows and a body that runs once for each row.
 */
#include <QRegularExpression>
#include <QTest>

#include "users/PasswordRecord.h"

using namespace kelvo;

namespace {

// Few rounds keep each make() and verify() quick. Only defaultWorkFactor() pays for the default
// count.
constexpr int kIterations = 1000;

// Made outside this program (PBKDF2-HMAC-SHA256 of the UTF-8 password, salt bytes 0..15 or
// 0..19, 1000 rounds), so a record written by another implementation of the format verifies.
const QString kMarigold =
    QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$1rDxcDgdanprCa9ebQPnyLFrnmcHhw6FNC77TlqWJfs=");
const QString kEte =
    QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$S+xAbCndo/gTFTmNysDyu9vr7qUwzM3NUZsCWEFUiHc=");
// The 20-byte salt shows that 16 bytes is what make() writes, not the only length verify()
// accepts.
const QString kMarigoldLongSalt =
    QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODxAREhM=$qpJbSXac1uf8eT6a/LJvmYE2XJ9NhvwNWN4V4j3RjYE=");

}  // namespace

class TestPasswordRecord : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void knownRecords_data();
    void knownRecords();
    void eachRecordHasItsOwnSalt();
    void recordForm_data();
    void recordForm();
    void defaultWorkFactor();
    void garbage_data();
    void garbage();
};

void TestPasswordRecord::roundTrip_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    // Letter case is ignored, accented letters included, but length and blanks count: a trailing
    // blank makes another password.
    QTest::newRow("same") << QStringLiteral("Secret") << QStringLiteral("Secret") << true;
    QTest::newRow("other letter case") << QStringLiteral("Secret") << QStringLiteral("sECRET") << true;
    QTest::newRow("accented, other case")
        << QStringLiteral(u"\u00C9t\u00E9") << QStringLiteral(u"\u00E9T\u00C9") << true;
    QTest::newRow("one letter short") << QStringLiteral("Secret") << QStringLiteral("Secre") << false;
    QTest::newRow("trailing blank") << QStringLiteral("Secret") << QStringLiteral("Secret ") << false;
    // An empty password makes a valid record that an empty entry opens, while an empty entry
    // against a real password is refused.
    QTest::newRow("empty password") << QString() << QString() << true;
    QTest::newRow("empty typed") << QStringLiteral("Secret") << QString() << false;
    // The password may hold the separator, as only its hash goes into the record and the count of
    // fields stays at four.
    QTest::newRow("dollar inside") << QStringLiteral("a$b$c") << QStringLiteral("A$B$C") << true;
}

void TestPasswordRecord::roundTrip() {
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    const QString record = PasswordRecord::make(password, kIterations);
    QVERIFY(PasswordRecord::isWellFormed(record));
    QCOMPARE(PasswordRecord::verify(record, typed), accepted);
}

void TestPasswordRecord::knownRecords_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("marigold") << kMarigold << QStringLiteral("marigold") << true;
    QTest::newRow("MariGold") << kMarigold << QStringLiteral("MariGold") << true;
    QTest::newRow("marigolds") << kMarigold << QStringLiteral("marigolds") << false;
    // Typed in capitals, so the accented letters must be folded to one case before they are turned
    // into UTF-8 and hashed.
    QTest::newRow("accented as UTF-8") << kEte << QStringLiteral(u"\u00C9T\u00C9") << true;
    QTest::newRow("salt longer than 16 bytes") << kMarigoldLongSalt << QStringLiteral("marigold") << true;
    // Blanks and tabs around a record are ignored; the "trailing word" row of garbage_data() shows
    // that other text after it is not.
    QTest::newRow("blanks around the record")
        << QStringLiteral("  ") + kMarigold + QStringLiteral(" \t") << QStringLiteral("marigold") << true;
}

void TestPasswordRecord::knownRecords() {
    QFETCH(QString, record);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(PasswordRecord::verify(record, typed), accepted);
}

void TestPasswordRecord::eachRecordHasItsOwnSalt() {
    const QString a = PasswordRecord::make(QStringLiteral("Secret"), kIterations);
    const QString b = PasswordRecord::make(QStringLiteral("Secret"), kIterations);
    QVERIFY(a != b);
    // Field 2 is the salt. Equal passwords must differ there, or equal records would show which
    // users share a password.
    QVERIFY(a.section(u'$', 2, 2) != b.section(u'$', 2, 2));
    QVERIFY(PasswordRecord::verify(a, QStringLiteral("secret")));
    QVERIFY(PasswordRecord::verify(b, QStringLiteral("secret")));
}

void TestPasswordRecord::recordForm_data() {
    QTest::addColumn<int>("iterations");
    QTest::newRow("1") << 1;
    QTest::newRow("1000") << 1000;
    QTest::newRow("1234") << 1234;
}

void TestPasswordRecord::recordForm() {
    QFETCH(int, iterations);
    const QString record = PasswordRecord::make(QStringLiteral("Secret"), iterations);

    // The pattern checks the alphabet and the field count before anything is decoded, because
    // fromBase64() by default skips characters it does not know and would hide a stray one.
    static const QRegularExpression form(
        QStringLiteral("^pbkdf2-sha256\\$([0-9]+)\\$([A-Za-z0-9+/]+=*)\\$([A-Za-z0-9+/]+=*)$"));
    const QRegularExpressionMatch m = form.match(record);
    QVERIFY2(m.hasMatch(), qPrintable(record));
    QCOMPARE(m.captured(1), QString::number(iterations));
    // Sizes are taken after decoding: 16 bytes of salt, and 32 bytes of hash, the length of a
    // SHA-256 result.
    QCOMPARE(QByteArray::fromBase64(m.captured(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(m.captured(3).toLatin1()).size(), 32);
    QVERIFY(PasswordRecord::verify(record, QStringLiteral("Secret")));
}

void TestPasswordRecord::defaultWorkFactor() {
    const QString record = PasswordRecord::make(QStringLiteral("Secret"));
    // Field 1 must carry the default count, since verify() is given no count of its own and
    // depends on the record for it.
    QCOMPARE(record.section(u'$', 1, 1), QString::number(PasswordRecord::kDefaultIterations));
    QVERIFY(PasswordRecord::verify(record, QStringLiteral("SECRET")));
}

void TestPasswordRecord::garbage_data() {
    QTest::addColumn<QString>("record");

    // Each damaged record differs from the good one in one field only, so a row fails
    // for its own reason and not because something else is off.
    const QStringList good = kMarigold.split(u'$');
    // Returns the good record with one field replaced; i runs from 0 (scheme) to 3 (hash). The
    // list is copied, so rows do not affect each other.
    auto withField = [&good](int i, const QString& value) {
        QStringList p = good;
        p[i] = value;
        return p.join(u'$');
    };
    const QString salt15 = QString::fromLatin1(QByteArray(15, 'x').toBase64());
    // 31, 32 and 33 bytes all encode to 44 base64 characters and differ only in padding, so the
    // length of the text cannot tell these hashes from a good one; the decoded size has to.
    const QString hash31 = QString::fromLatin1(QByteArray(31, 'x').toBase64());
    const QString hash33 = QString::fromLatin1(QByteArray(33, 'x').toBase64());

    QTest::newRow("empty") << QString();
    QTest::newRow("clear text") << QStringLiteral("marigold");
    QTest::newRow("scheme sha1") << withField(0, QStringLiteral("pbkdf2-sha1"));
    QTest::newRow("scheme in capitals") << withField(0, QStringLiteral("PBKDF2-SHA256"));
    QTest::newRow("3 fields") << good.mid(0, 3).join(u'$');
    QTest::newRow("5 fields") << kMarigold + QStringLiteral("$extra");
    // A closing separator adds an empty fifth field, which must not be dropped when the fields are
    // counted.
    QTest::newRow("5 fields, empty last") << kMarigold + QStringLiteral("$");
    // Splits into four empty fields, so the count is right and the contents have to be refused.
    QTest::newRow("only dollars") << QStringLiteral("$$$");
    QTest::newRow("iterations 0") << withField(1, QStringLiteral("0"));
    QTest::newRow("iterations negative") << withField(1, QStringLiteral("-1000"));
    QTest::newRow("iterations not a number") << withField(1, QStringLiteral("many"));
    QTest::newRow("iterations empty") << withField(1, QString());
    QTest::newRow("iterations with a fraction") << withField(1, QStringLiteral("1000.5"));
    // The sum is done in 64 bits, so it cannot overflow even if the cap is the largest int.
    QTest::newRow("iterations above the cap")
        << withField(1, QString::number(qint64(PasswordRecord::kMaxIterations) + 1));
    // Twenty digits, above the largest unsigned 64-bit value of about 1.8e19, so the conversion
    // itself fails and must not wrap round to an acceptable count.
    QTest::newRow("iterations beyond 64 bits") << withField(1, QStringLiteral("99999999999999999999"));
    QTest::newRow("salt not base64") << withField(2, QStringLiteral("!!!!not*base64"));
    QTest::newRow("hash not base64") << withField(3, QStringLiteral("####"));
    QTest::newRow("salt 15 bytes") << withField(2, salt15);
    QTest::newRow("salt empty") << withField(2, QString());
    QTest::newRow("hash 31 bytes") << withField(3, hash31);
    QTest::newRow("hash 33 bytes") << withField(3, hash33);
    QTest::newRow("hash empty") << withField(3, QString());
    QTest::newRow("trailing garbage") << kMarigold + QStringLiteral("garbage");
    QTest::newRow("trailing word") << kMarigold + QStringLiteral(" garbage");
    // The euro sign has no Latin-1 code, so it must not be lost or replaced on the way to the
    // decoder and leave a salt that passes.
    QTest::newRow("non-Latin-1 in salt") << withField(2, QStringLiteral(u"AAECAwQFBgcICQoLDA0OD\u20AC=="));
}

void TestPasswordRecord::garbage() {
    QFETCH(QString, record);
    QVERIFY(!PasswordRecord::isWellFormed(record));
    // For the "clear text" row the typed word equals the stored one, so a fallback to plain
    // comparison would show up here.
    QVERIFY(!PasswordRecord::verify(record, QStringLiteral("marigold")));
    // An empty entry must not open an empty or damaged record.
    QVERIFY(!PasswordRecord::verify(record, QString()));
    // Typing the stored text itself must not work either, whatever the row holds.
    QVERIFY(!PasswordRecord::verify(record, record));
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestPasswordRecord)
#include "tst_passwordrecord.moc"
