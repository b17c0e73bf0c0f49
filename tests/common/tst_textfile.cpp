/*
 * Checks how text files pass between Windows-1252 bytes on disk and lines of Unicode text, in both
 * directions. Tables of rows drive the decoding, encoding and line splitting, and the splitting
 * rows run once through a file and once purely in memory. The remaining tests write or create
 * files and compare the raw bytes, so line ends and replaced characters are seen exactly. Writing
 * operations answer with an empty string on success and otherwise with a message naming the path,
 * while reading returns a result that keeps a missing file apart from a failed read.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/TextFile.h"

using namespace kelvo;

namespace {

// An unreadable file gives empty bytes, just as an empty file does. Tests that expect no content
// therefore check isFile() first.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters because the readLines rows all reuse one file name; a longer earlier row
// would otherwise leave its tail behind.
void putBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void readLines_data();
    void readLines();
    void readMissingFile();
    void writeLinesEndsEveryLineWithCrLf();
    void writeLinesReplacesTheWholeFile();
    void folderInPlaceOfFile_data();
    void folderInPlaceOfFile();
    void writeIntoMissingFolderFails();
    void ensureFileExists();

private:
    // Shared by several tests and by all rows of a table, so each test uses its own file name in
    // it. Tests that list a whole folder make a separate one, where leftovers of others can't
    // appear.
    QTemporaryDir m_tmp;
};

void TestTextFile::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("Lab 1, room 2") << QStringLiteral("Lab 1, room 2");
    // The code page differs from Latin-1 between 0x80 and 0x9F: this byte is the euro sign, not
    // U+0080.
    QTest::newRow("euro 0x80") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("e acute 0xE9") << QByteArray("caf\xE9") << QStringLiteral(u"caf\u00E9");
    QTest::newRow("quotes 0x93 0x94") << QByteArray("\x93hi\x94") << QStringLiteral(u"\u201Chi\u201D");
    QTest::newRow("last high byte 0x9F") << QByteArray("\x9F") << QString(QChar(0x0178));
    // The code page assigns no character to 0x81. Keeping it as U+0081, not a replacement
    // character, lets encoding give the same byte back.
    QTest::newRow("unassigned 0x81 kept as C1 control") << QByteArray("\x81") << QString(QChar(0x0081));
    QTest::newRow("0xA0 and 0xFF as Latin-1") << QByteArray("\xA0\xFF") << QStringLiteral(u"\u00A0\u00FF");
    // The length is passed explicitly because a plain C string would end at the NUL and leave only
    // "a".
    QTest::newRow("nul byte kept") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextFile::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCp1252(bytes), text);
}

void TestTextFile::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QStringLiteral("Lab 1") << QByteArray("Lab 1");
    // The expected bytes are split into two literals because a hex escape takes every hex digit
    // that follows: "\x805" would be read as one oversized value. The "b" in the em dash row is a
    // hex digit too.
    QTest::newRow("euro") << QStringLiteral(u"\u20AC5")
                          << QByteArray(
                                 "\x80"
                                 "5");
    QTest::newRow("e acute") << QStringLiteral(u"caf\u00E9") << QByteArray("caf\xE9");
    QTest::newRow("em dash 0x97") << QStringLiteral(u"a\u2014b")
                                  << QByteArray(
                                         "a\x97"
                                         "b");
    QTest::newRow("unassigned C1 control round trips") << QString(QChar(0x0081)) << QByteArray("\x81");
    // U+0080 can't become byte 0x80, since that byte reads back as the euro sign. It is replaced
    // by "?", unlike U+0081, whose byte has no other meaning.
    QTest::newRow("C1 control that has a glyph in the code page") << QString(QChar(0x0080)) << QByteArray("?");
    QTest::newRow("greek letter") << QStringLiteral(u"\u03B1=1") << QByteArray("?=1");
    QTest::newRow("cjk") << QStringLiteral(u"x\u65E5y") << QByteArray("x?y");
    QTest::newRow("outside the basic plane") << QStringLiteral(u"a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestTextFile::encode() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeCp1252(text), bytes);
}

void TestTextFile::readLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("LF") << QByteArray("a\nb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("CR") << QByteArray("a\rb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    // Only CR followed by LF is a single break. In the reverse order each ends a line, which
    // leaves an empty one between "a" and "b".
    QTest::newRow("LF then CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("final CRLF adds no line") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("final LF adds no line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("final CR adds no line") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\nb") << QStringList{"a", "", "", "b"};
    // A break ends a line and does not start another: the first one closes "a", the second closes
    // an empty line, and nothing follows.
    QTest::newRow("empty last line before final break") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // One break makes one empty line, whereas a file with no bytes has no lines at all.
    QTest::newRow("lone CRLF") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("lone LF") << QByteArray("\n") << QStringList{""};
    QTest::newRow("lone CR") << QByteArray("\r") << QStringList{""};
    // Nothing is trimmed, and a last line without a break still counts, even if it is only a tab.
    QTest::newRow("spaces kept") << QByteArray("  a \r\n\t") << QStringList{"  a ", "\t"};
    QTest::newRow("decoded as the code page")
        << QByteArray("\x80\r\nt\xE9") << QStringList{QStringLiteral(u"\u20AC"), QStringLiteral(u"t\u00E9")};
}

void TestTextFile::readLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString path = m_tmp.filePath(QStringLiteral("lines.txt"));
    putBytes(path, bytes);

    // The namespace is spelled out because the test slot of the same name hides the free function
    // inside this class.
    const ReadResult r = kelvo::readLines(path);
    QVERIFY(r.ok);
    QVERIFY(!r.missing);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.lines, lines);
    // The same split applies to text that never was a file.
    QCOMPARE(splitLines(decodeCp1252(bytes)), lines);
}

// A missing file is not ok, but carries no error text either; callers must look at the missing
// flag to tell it from a failed read.
void TestTextFile::readMissingFile() {
    const ReadResult r = kelvo::readLines(m_tmp.filePath(QStringLiteral("no such file.txt")));
    QVERIFY(!r.ok);
    QVERIFY(r.missing);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.lines, QStringList());
}

void TestTextFile::writeLinesEndsEveryLineWithCrLf() {
    const QString path = m_tmp.filePath(QStringLiteral("out.txt"));
    // The empty QString becomes a bare CRLF and the Greek alpha, which the code page lacks,
    // becomes "?". The last line gets a CRLF as well.
    QCOMPARE(writeLines(path, {QStringLiteral(u"Caf\u00E9 \u20AC"), QString(), QStringLiteral(u"\u03B1"),
                               QStringLiteral("end")}),
             QString());
    QCOMPARE(fileBytes(path), QByteArray("Caf\xE9 \x80\r\n\r\n?\r\nend\r\n"));

    // An empty list leaves a file of zero bytes, not one blank line, which matches how an empty
    // file is read.
    QCOMPARE(writeLines(path, {}), QString());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(fileBytes(path), QByteArray());
}

void TestTextFile::writeLinesReplacesTheWholeFile() {
    const QString path = m_tmp.filePath(QStringLiteral("replace.txt"));
    // The old content is 45 bytes and the new one 3, so writing over the start without truncating
    // would leave old text behind.
    putBytes(path, QByteArray("a much longer first line\nsecond\nthird\nfourth\n"));

    QCOMPARE(writeLines(path, {QStringLiteral("x")}), QString());
    QCOMPARE(fileBytes(path), QByteArray("x\r\n"));
}

void TestTextFile::folderInPlaceOfFile_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("writeLines") << QStringLiteral("writeLines");
    QTest::newRow("writeBytes") << QStringLiteral("writeBytes");
    // "ensure" has no branch of its own in the test: it falls to the final else, as would any new
    // operation added here without one.
    QTest::newRow("ensureFileExists") << QStringLiteral("ensure");
}

void TestTextFile::folderInPlaceOfFile() {
    QFETCH(QString, operation);
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("kvdata.dat"));
    // mkpath makes a folder under the very name the operation expects to be a file.
    QVERIFY(QDir().mkpath(path));

    QString error;
    if (operation == u"read") {
        const ReadResult r = kelvo::readLines(path);
        QVERIFY(!r.ok);
        // Something does stand at the path, so this is a real failure and must not be reported as
        // a missing file.
        QVERIFY(!r.missing);
        QCOMPARE(r.lines, QStringList());
        error = r.error;
    } else if (operation == u"writeLines") {
        error = writeLines(path, {QStringLiteral("a")});
    } else if (operation == u"writeBytes") {
        error = writeBytes(path, QByteArray("a\r\n"));
    } else {
        error = kelvo::ensureFileExists(path);
    }

    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The folder is untouched and no temporary or partial file is left beside it.
    QVERIFY(QFileInfo(path).isDir());
    // Hidden and system entries are included so that a leftover with a dot name would show up too.
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kvdata.dat")});
}

void TestTextFile::writeIntoMissingFolderFails() {
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("absent/out.txt"));
    const QString error = writeLines(path, {QStringLiteral("a")});
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The empty listing shows that the failed write did not create the absent folder.
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestTextFile::ensureFileExists() {
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("pending.res"));

    QCOMPARE(kelvo::ensureFileExists(path), QString());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(fileBytes(path), QByteArray());

    // An existing file keeps its content.
    putBytes(path, QByteArray("kept\r\n"));
    QCOMPARE(kelvo::ensureFileExists(path), QString());
    QCOMPARE(fileBytes(path), QByteArray("kept\r\n"));

    // Only the file itself is created on demand; a missing parent folder is an error that names
    // the full path.
    const QString inMissingFolder = parent.filePath(QStringLiteral("absent/usage.res"));
    const QString error = kelvo::ensureFileExists(inMissingFolder);
    QVERIFY2(error.contains(QDir::toNativeSeparators(inMissingFolder)), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
