/*
 * Tests ComposedDocument, which collects styled text as paragraphs of runs, and the RTF made from
 * it. The first tests look at the paragraphs directly; the later ones pass a document to toRtf()
 * and compare the bytes, with bodyLines() cutting off the header and tables. Style setters change
 * the current style for what follows, so the order of the chained calls matters throughout. The
 * last test goes through writeRtf(), which returns an empty text on success and a message on
 * failure.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "documents/ComposedDocument.h"
#include "documents/RtfWriter.h"

using namespace kelvo;

namespace {

CharStyle style(const QString& family, int points, bool bold = false, bool italic = false, bool underline = false,
                TextColour colour = kBlack) {
    return CharStyle{family, points, bold, italic, underline, colour};
}

// The body lines of a written file: everything after the tables, without the
// closing brace.
QList<QByteArray> bodyLines(const QByteArray& rtf) {
    QList<QByteArray> lines = rtf.split('\n');
    // Removes the carriage return left by splitting at the line feed, and also a closing blank.
    // That is why the expected lines end in "\cf1" without the space that ends a control word.
    for (QByteArray& l : lines)
        l = l.trimmed();
    // If the marker line were missing, indexOf() would give -1 and the start would be 0, so the
    // whole file would come back and the comparison would fail visibly.
    const qsizetype start = lines.indexOf("\\viewkind4") + 1;
    QList<QByteArray> body = lines.mid(start);
    while (!body.isEmpty() && (body.last().isEmpty() || body.last() == "}"))
        body.removeLast();
    return body;
}

// Group depth over the whole file, skipping escaped braces and backslashes: a
// file a reader can open ends where it began and never closes more than it opened.
bool bracesBalance(const QByteArray& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // The character after a backslash is passed over, so "\{", "\}" and "\\" leave the depth
        // alone. In "\\}" the brace counts, because the second backslash belongs to the first.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '{')
            ++depth;
        // The depth drops only at a closing brace, since && stops at the first false part. Going
        // below zero fails at once: "}{" ends at depth 0 but is not well formed.
        if (c == '}' && --depth < 0)
            return false;
        // Without the cast, a char that is signed would never compare greater than 127.
        if (static_cast<unsigned char>(c) > 127)
            return false;  // the file is 7-bit
    }
    return depth == 0;
}

}  // namespace

class TestComposedDocument : public QObject {
    Q_OBJECT

private slots:
    void attributesStayUntilChanged();
    void lineBreaksAndControlCharacters();
    void alignmentBelongsToTheParagraph();
    void escaping_data();
    void escaping();
    void tablesListEachFontAndColourOnce();
    void runWords_data();
    void runWords();
    void paragraphsAndTheirEnds();
    void hostileTextKeepsTheFileWellFormed_data();
    void hostileTextKeepsTheFileWellFormed();
    void writesTheFileWholeOrReportsIt();
};

void TestComposedDocument::attributesStayUntilChanged() {
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 20).bold().underline().text(QStringLiteral("Scheduled "));
    doc.text(QStringLiteral("Resources Report"));  // same style: one run
    // The size and underline change before the break, so they apply to the paragraph's mark and
    // not to the heading already typed.
    doc.size(14).underline(false).newLine();
    doc.italic().text(QStringLiteral("School"));
    doc.colour(kRed).text(QStringLiteral("!"));
    // plain() clears bold, italic and colour but keeps the font and its 14 points, as the last run
    // below shows.
    doc.plain().text(QStringLiteral(" done"));

    const QList<Paragraph>& p = doc.paragraphs();
    QCOMPARE(p.size(), 2);
    QCOMPARE(p[0].runs, (QList<Run>{{QStringLiteral("Scheduled Resources Report"),
                                     style(QStringLiteral("Times New Roman"), 20, true, false, true)}}));
    // The line break was typed at 14 pt: the empty end of the heading's line is that tall.
    QCOMPARE(p[0].mark, style(QStringLiteral("Times New Roman"), 14, true));
    QCOMPARE(p[1].runs,
             (QList<Run>{
                 {QStringLiteral("School"), style(QStringLiteral("Times New Roman"), 14, true, true)},
                 {QStringLiteral("!"), style(QStringLiteral("Times New Roman"), 14, true, true, false, kRed)},
                 {QStringLiteral(" done"), style(QStringLiteral("Times New Roman"), 14)},
             }));
    QCOMPARE(doc.plainText(), QStringLiteral("Scheduled Resources Report\nSchool! done"));
}

void TestComposedDocument::lineBreaksAndControlCharacters() {
    ComposedDocument doc;
    QVERIFY(doc.isEmpty());
    // CR LF, a lone CR and a lone LF each make one break, so this gives four paragraphs and "d"
    // stays open for the next text.
    doc.text(QStringLiteral("a\r\nb\rc\nd"));
    // A tab is kept, while the control characters NUL, 7 and 0x85 each become a space.
    doc.text(QStringLiteral("tab\there, nul%1bell%2c1%3end").arg(QChar(0)).arg(QChar(7)).arg(QChar(0x85)));
    doc.newLine(2);
    QCOMPARE(doc.plainText(), QStringLiteral("a\nb\nc\ndtab\there, nul bell c1 end\n\n"));
    // The empty paragraph after the final break is only where the caret stands.
    QCOMPARE(doc.paragraphs().size(), 6);
    QCOMPARE(doc.shownParagraphs(), 5);
    QVERIFY(!doc.isEmpty());
}

void TestComposedDocument::alignmentBelongsToTheParagraph() {
    ComposedDocument doc;
    // The alignment is set after the text and still centres it, because it belongs to the whole
    // paragraph. The next paragraph takes it over until it is changed.
    doc.text(QStringLiteral("typed before the alignment")).align(Alignment::Centre).newLine();
    doc.text(QStringLiteral("still centred")).newLine();
    doc.align(Alignment::Left).newLine();
    const QList<Paragraph>& p = doc.paragraphs();
    QCOMPARE(p[0].alignment, Alignment::Centre);
    QCOMPARE(p[1].alignment, Alignment::Centre);
    QCOMPARE(p[2].alignment, Alignment::Left);
    QCOMPARE(p[3].alignment, Alignment::Left);
}

void TestComposedDocument::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");

    QTest::newRow("plain") << QStringLiteral("Lab 1: 12.5 hours (50%)") << QByteArray("Lab 1: 12.5 hours (50%)");
    // Backslash and braces are RTF's own syntax, so each gets a backslash in front.
    QTest::newRow("markup characters") << QStringLiteral("a\\b{c}d") << QByteArray("a\\\\b\\{c\\}d");
    QTest::newRow("question mark stays") << QStringLiteral("Why?") << QByteArray("Why?");
    // The space after "\tab" ends the control word and is not shown, so the text reads as a, tab,
    // b.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("latin-1 letters") << QString::fromUtf16(u"Zoë Ñúñez") << QByteArray("Zo\\'eb \\'d1\\'fa\\'f1ez");
    // These characters lie above U+00FF but have a byte in code page 1252: the euro sign is U+20AC
    // and is written as 80. Testing for a code below 256 would miss them.
    QTest::newRow("code page's own high block")
        << QString::fromUtf16(u"€ – Œ “x”") << QByteArray("\\'80 \\'96 \\'8c \\'93x\\'94");
    QTest::newRow("outside the code page") << QString::fromUtf16(u"Łódź") << QByteArray("\\u321?\\'f3d\\u378?");
    QTest::newRow("greek and cjk") << QString::fromUtf16(u"Ω中") << QByteArray("\\u937?\\u20013?");
    // The number is a signed 16-bit value: U+FF21 is 65313, and 65313 - 65536 is -223.
    QTest::newRow("above 32767 is negative") << QString::fromUtf16(u"\uFF21") << QByteArray("\\u-223?");
    // Written as its two surrogates, each with its own "?": D83D is 55357 - 65536 = -10179, and
    // DE00 is 56832 - 65536 = -8704.
    QTest::newRow("beyond the basic plane") << QString::fromUtf16(u"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
}

void TestComposedDocument::escaping() {
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(rtfEscaped(text), rtf);
}

void TestComposedDocument::tablesListEachFontAndColourOnce() {
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 12).text(QStringLiteral("a"));
    doc.font(QStringLiteral("Courier New"), 8).colour(kRed).text(QStringLiteral("b"));
    // Going back to a font and colour already used must reuse their numbers, so "c" is written
    // with \f0 and \cf1 again.
    doc.font(QStringLiteral("Times New Roman"), 12).colour(kBlack).text(QStringLiteral("c"));
    doc.colour(kRed).text(QStringLiteral("d"));

    const QByteArray rtf = toRtf(doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"));
    QVERIFY(
        rtf.contains("{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                     "{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"));
    // The empty entry before the first semicolon is the automatic colour, number 0, so black is 1
    // and red is 2.
    QVERIFY(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"));
    // The three literals join into one line, as there is one paragraph. Each run starts with
    // "\plain" and states its whole style, so nothing carries over from the run before. The last
    // group is the style of the paragraph's end.
    QCOMPARE(bodyLines(rtf), (QList<QByteArray>{"\\pard\\ql\\plain\\f0\\fs24\\cf1 a\\plain\\f1\\fs16\\cf2 b"
                                                "\\plain\\f0\\fs24\\cf1 c\\plain\\f0\\fs24\\cf2 d"
                                                "\\plain\\f0\\fs24\\cf2"}));
}

void TestComposedDocument::runWords_data() {
    QTest::addColumn<CharStyle>("style");
    QTest::addColumn<QByteArray>("words");

    const QString times = QStringLiteral("Times New Roman");
    // "\fs" counts half points, so 12 points give 24. The words come in a fixed order: font, size,
    // bold, italic, underline, colour.
    QTest::newRow("12 pt plain") << style(times, 12) << QByteArray("\\plain\\f0\\fs24\\cf1 ");
    QTest::newRow("20 pt bold underlined")
        << style(times, 20, true, false, true) << QByteArray("\\plain\\f0\\fs40\\b\\ul\\cf1 ");
    QTest::newRow("14 pt bold italic") << style(times, 14, true, true) << QByteArray("\\plain\\f0\\fs28\\b\\i\\cf1 ");
    // Font and colour numbers follow first use within the document, so Courier New is \f0 here and
    // red in the next row is \cf1.
    QTest::newRow("8 pt fixed pitch") << style(QStringLiteral("Courier New"), 8)
                                      << QByteArray("\\plain\\f0\\fs16\\cf1 ");
    QTest::newRow("red bold") << style(times, 12, true, false, false, kRed) << QByteArray("\\plain\\f0\\fs24\\b\\cf1 ");
}

void TestComposedDocument::runWords() {
    QFETCH(CharStyle, style);
    QFETCH(QByteArray, words);
    ComposedDocument doc;
    doc.font(style.family, style.points).bold(style.bold).italic(style.italic).underline(style.underline);
    doc.colour(style.colour).text(QStringLiteral("x"));
    const QByteArray rtf = toRtf(doc);
    // The one colour in use is the table's first after the automatic one.
    const QByteArray rgb = "\\red" + QByteArray::number(style.colour >> 16) + "\\green" +
                           QByteArray::number((style.colour >> 8) & 0xFF) + "\\blue" +
                           QByteArray::number(style.colour & 0xFF) + ";}";
    QVERIFY(rtf.contains("{\\colortbl;" + rgb));
    // The style appears twice, before the "x" and for the paragraph's end, where bodyLines() has
    // trimmed the last space. value(0) gives an empty line instead of an assertion if the body is
    // empty.
    QCOMPARE(bodyLines(rtf).value(0), "\\pard\\ql" + words + "x" + words.trimmed());
}

void TestComposedDocument::paragraphsAndTheirEnds() {
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 18).align(Alignment::Centre).text(QStringLiteral("Title")).newLine();
    doc.size(12).align(Alignment::Left).newLine();
    doc.align(Alignment::Right).text(QStringLiteral("right")).newLine(3);

    // A paragraph with text states its style for the text and again for the mark; an empty one
    // states it once. The three breaks after "right" end its own line, add an empty one and leave
    // a last paragraph without "\par".
    QCOMPARE(bodyLines(toRtf(doc)), (QList<QByteArray>{
                                        "\\pard\\qc\\plain\\f0\\fs36\\cf1 Title\\plain\\f0\\fs36\\cf1 \\par",
                                        "\\pard\\ql\\plain\\f0\\fs24\\cf1 \\par",
                                        "\\pard\\qr\\plain\\f0\\fs24\\cf1 right\\plain\\f0\\fs24\\cf1 \\par",
                                        "\\pard\\qr\\plain\\f0\\fs24\\cf1 \\par",
                                        "\\pard\\qr\\plain\\f0\\fs24\\cf1",
                                    }));
    // Without the final breaks the last paragraph ends the file without a mark.
    ComposedDocument one;
    one.text(QStringLiteral("only"));
    QCOMPARE(bodyLines(toRtf(one)), (QList<QByteArray>{"\\pard\\ql\\plain\\f0\\fs24\\cf1 only\\plain\\f0\\fs24\\cf1"}));
    // Even a document with nothing in it has one paragraph, so the body is never empty.
    QCOMPARE(bodyLines(toRtf(ComposedDocument())), (QList<QByteArray>{"\\pard\\ql\\plain\\f0\\fs24\\cf1"}));
}

void TestComposedDocument::hostileTextKeepsTheFileWellFormed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unbalanced braces") << QStringLiteral("}}}{ {\\rtf1 \\par");
    // Unescaped, the final backslash would join with whatever the writer puts next and could
    // swallow a brace that closes a group.
    QTest::newRow("trailing backslash") << QStringLiteral("C:\\labs\\");
    QTest::newRow("control words typed as names") << QStringLiteral("\\b\\i\\ul\\'e9\\u65?");
    QTest::newRow("mixed scripts") << QString::fromUtf16(u"Ünïcödé, “quotes”, Ω, 中文, \U0001F600, {x}");
    QTest::newRow("stray control bytes")
        << QStringLiteral("a%1b%2c%3d").arg(QChar(0)).arg(QChar(0x1B)).arg(QChar(0x7F));
}

void TestComposedDocument::hostileTextKeepsTheFileWellFormed() {
    QFETCH(QString, text);
    ComposedDocument doc;
    // The text also serves as a font name, which puts it inside the nested groups of the font
    // table as well as in the body.
    doc.font(QStringLiteral("Courier New"), 10).bold().text(text).newLine().font(text, 12).text(text);
    const QByteArray rtf = toRtf(doc);
    QVERIFY2(bracesBalance(rtf), rtf.constData());
    QVERIFY(rtf.endsWith("}\r\n"));
}

void TestComposedDocument::writesTheFileWholeOrReportsIt() {
    QTemporaryDir dir;
    ComposedDocument doc;
    doc.bold().text(QString::fromUtf16(u"Zoë {1}")).newLine();

    const QString path = dir.filePath(QStringLiteral("temp.rtf"));
    QCOMPARE(writeRtf(path, doc), QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so the bytes must match exactly, CRLF line ends
    // included.
    QCOMPARE(f.readAll(), toRtf(doc));

    // A folder where the file should be: a message naming it, and nothing lost.
    const QString blocked = dir.filePath(QStringLiteral("printschedule.rtf"));
    QVERIFY(QDir().mkdir(blocked));
    // A folder cannot be opened as a file for writing, so this makes the save fail without
    // changing permissions.
    const QString error = writeRtf(blocked, doc);
    QVERIFY2(error.contains(QDir::toNativeSeparators(blocked)), qPrintable(error));
    QVERIFY(QFileInfo(blocked).isDir());
}

QTEST_GUILESS_MAIN(TestComposedDocument)
#include "tst_composeddocument.moc"
