#include <QTemporaryDir>
#include <QTest>

#include "LibreOffice.h"
#include "core/TextFile.h"
#include "documents/ComposedDocument.h"
#include "documents/RtfWriter.h"
#include "reports/UsageSpreadsheet.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

QString describe(const Paragraph& p) {
    QStringList runs;
    for (const Run& r : p.runs)
        runs << QStringLiteral("[%1|%2 %3%4%5%6 #%7]")
                    .arg(r.text, r.style.family)
                    .arg(r.style.points)
                    .arg(r.style.bold ? "b" : "", r.style.italic ? "i" : "", r.style.underline ? "u" : "")
                    .arg(r.style.colour, 6, 16, QChar(u'0'));
    return QStringLiteral("align %1: ").arg(int(p.alignment)) + runs.join(u' ');
}

// The lines written as a temp.csv and read back by the spreadsheet.
QList<QStringList> throughCalc(const QStringList& lines, QString* error) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("temp.csv"));
    if (QString written = writeLines(csv, lines); !written.isEmpty()) {
        *error = written;
        return {};
    }
    return readCsvWithCalc(csv, error);
}

}  // namespace

class TestOfficePeer : public QObject {
    Q_OBJECT

private slots:
    void wordProcessorReadsEveryAttribute();
    void spreadsheetReadsTheCells();
    void spreadsheetRunsNoName();
};

void TestOfficePeer::wordProcessorReadsEveryAttribute() {
    KELVO_REQUIRE_OFFICE();
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 20)
        .bold()
        .underline()
        .text(QStringLiteral("Scheduled Resources Report"));
    doc.size(14).underline(false).newLine();
    doc.italic().text(QString::fromUtf16(u"École Zoë – “Œuvre” €5")).newLine();
    doc.size(12).italic(false).text(QStringLiteral("March 3, 2025 through June 20, 2025")).newLine();
    doc.size(16).newLine(2);
    doc.font(QStringLiteral("Times New Roman"), 18).underline().align(Alignment::Centre);
    doc.text(QStringLiteral("Schedules for Monday")).newLine();
    doc.size(12).bold(false).underline(false).align(Alignment::Right).text(QStringLiteral("right side")).newLine();
    doc.align(Alignment::Left).font(QStringLiteral("Courier New"), 8).bold();
    doc.text(QString::fromUtf16(u"Period 1....{Smith, Ann}\\C:\\labs\\ Łódź Ω 中")).newLine();
    doc.bold(false).italic().text(QStringLiteral("*Recurring scheduled times marked in bold")).newLine();
    doc.font(QStringLiteral("Times New Roman"), 12).italic(false).bold().underline();
    doc.text(QStringLiteral("Time Format for this Resource: "));
    doc.bold(false).underline(false).colour(kRed).bold().text(QStringLiteral("NOT SETUP"));
    doc.plain().text(QStringLiteral(" and black again")).newLine();

    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("temp.rtf"));
    QCOMPARE(writeRtf(rtf, doc), QString());
    const Converted odt = convertRtfToFlatOdt(rtf);
    QVERIFY2(odt.ok(), qPrintable(odt.error));
    QString error;
    const QList<Paragraph> back = readFlatOdt(odt.bytes, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QCOMPARE(back.size(), doc.shownParagraphs());
    for (qsizetype i = 0; i < back.size(); ++i) {
        const Paragraph& want = doc.paragraphs()[i];
        QVERIFY2(back[i].runs == want.runs && back[i].alignment == want.alignment,
                 qPrintable(QStringLiteral("paragraph %1\n   read: %2\n wanted: %3")
                                .arg(i)
                                .arg(describe(back[i]), describe(want))));
    }
    // A blank line keeps the size it was typed in.
    QVERIFY(back[3].runs.isEmpty());
    QCOMPARE(back[3].mark.points, 16);
}

void TestOfficePeer::spreadsheetReadsTheCells() {
    KELVO_REQUIRE_OFFICE();
    // The shape of the report spreadsheets: a header, name and figure rows, a
    // row of one space, a totals row, rows ending in a comma; CRLF and the
    // data files' code page.
    const QStringList lines{
        QStringLiteral("Teacher Name,Total Hours Scheduled,Percentage of Total"),
        QString::fromUtf16(u"Zoë Müller,12.5,62.5%"),
        QStringLiteral("\"Smith, Ann\",7.5,37.5%"),
        QString::fromUtf16(u"Café – €,N/A,N/A,"),
        QStringLiteral(" "),
        QStringLiteral("TOTALS:,20,100%"),
    };
    QString error;
    const QList<QStringList> cells = throughCalc(lines, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // As the spreadsheet shows them: percentages in its own two-decimal form,
    // the quoted name whole, and no column for the trailing comma, which
    // holds nothing.
    const QList<QStringList> expected{
        {QStringLiteral("Teacher Name"), QStringLiteral("Total Hours Scheduled"),
         QStringLiteral("Percentage of Total")},
        {QString::fromUtf16(u"Zoë Müller"), QStringLiteral("12.5"), QStringLiteral("62.50%")},
        {QStringLiteral("Smith, Ann"), QStringLiteral("7.5"), QStringLiteral("37.50%")},
        {QString::fromUtf16(u"Café – €"), QStringLiteral("N/A"), QStringLiteral("N/A")},
        {QStringLiteral(" "), QString(), QString()},
        {QStringLiteral("TOTALS:"), QStringLiteral("20"), QStringLiteral("100.00%")},
    };
    QCOMPARE(cells.size(), expected.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        QCOMPARE(cells[i].join(u'|'), expected[i].join(u'|'));
}

// Names that a spreadsheet would take for formulas, as the report writes them:
// each shows as text with its apostrophe, and nothing is computed. The first
// row, written bare, shows that the spreadsheet would compute one.
void TestOfficePeer::spreadsheetRunsNoName() {
    KELVO_REQUIRE_OFFICE();
    const QStringList names{QStringLiteral("=1+2"), QStringLiteral("+1+2"), QStringLiteral("-1+2"),
                            QStringLiteral("@SUM(1;2)"), QStringLiteral("=HYPERLINK(\"http://x\";\"Ann\")")};
    QStringList lines{QStringLiteral("Teacher Name,Total Hours Scheduled"), QStringLiteral("=1+2,1")};
    for (const QString& name : names)
        lines << UsageSpreadsheet::field(name) + QStringLiteral(",1");
    QString error;
    const QList<QStringList> cells = throughCalc(lines, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(cells.size(), lines.size());
    QCOMPARE(cells[1].join(u'|'), QStringLiteral("3|1"));
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(cells[i + 2].join(u'|'), u'\'' + names[i] + QStringLiteral("|1"));
}

QTEST_GUILESS_MAIN(TestOfficePeer)
#include "tst_officepeer.moc"
