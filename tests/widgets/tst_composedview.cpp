/*
 * Checks that a composed document survives its way into a text box, a text document and a PDF, and
 * that printing without a printer reports a failure. One sample document feeds three of the tests.
 * The first fills a QTextDocument and turns it back into paragraphs and runs, so it can be
 * compared with the source field by field. The PDF test reads the printed file through pdftotext
 * and measures where the words landed.
 */
#include <QApplication>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "ComposedView.h"
#include "DocumentPrinter.h"
#include "PdfPrinter.h"

using namespace kelvo;
using kelvo::test::PdfPrinter;

namespace {

// The mask drops the vertical flags, so only the horizontal part decides. Anything that is neither
// centred nor right, justified text included, reads as Left.
Alignment alignmentOf(const QTextBlock& b) {
    const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Alignment::Centre;
    if (a & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

// The values follow the field order of CharStyle. The first family stands for the font, an empty
// string if there is none, and the mask strips the alpha byte, so opaque red 0xFFFF0000 compares
// as 0xFF0000.
CharStyle styleOf(const QTextCharFormat& f) {
    return CharStyle{f.fontFamilies().toStringList().value(0),
                     qRound(f.fontPointSize()),
                     f.fontWeight() >= QFont::Bold,
                     f.fontItalic(),
                     f.fontUnderline(),
                     TextColour(f.foreground().color().rgb() & 0xFFFFFF)};
}

// The text document read back as paragraphs of runs, by its fragments' formats.
QList<Paragraph> readBack(const QTextDocument& text) {
    QList<Paragraph> out;
    for (QTextBlock b = text.begin(); b.isValid(); b = b.next()) {
        // An empty paragraph has no fragments, so the block's own character format is the one
        // place its font size can be read from.
        Paragraph p{alignmentOf(b), {}, styleOf(b.charFormat())};
        for (auto it = b.begin(); !it.atEnd(); ++it)
            p.runs.append(Run{it.fragment().text(), styleOf(it.fragment().charFormat())});
        out.append(p);
    }
    return out;
}

// Every attribute a document builder uses, with a blank line of its own size.
ComposedDocument sampleDocument() {
    ComposedDocument doc;
    doc.font(QStringLiteral("Times New Roman"), 18).bold().underline().align(Alignment::Centre);
    doc.text(QStringLiteral("Schedules for Monday, March 3, 2025")).newLine();
    doc.size(14).underline(false).text(QString::fromUtf16(u"École Zoë – Łódź")).newLine();
    // With no text before it, this newLine makes the blank paragraph at index 2. The size is set
    // first so that the blank line differs from the 14 pt line above.
    doc.size(12).bold(false).align(Alignment::Left).newLine();
    // Braces and a backslash are ordinary text here and must reach the page unchanged. The switch
    // from bold to italic after them splits this paragraph into two runs.
    doc.font(QStringLiteral("Courier New"), 8).bold().text(QStringLiteral("Period 1......{Smith}\\"));
    doc.bold(false).italic().text(QStringLiteral("  (note)")).newLine();
    doc.family(QStringLiteral("Times New Roman")).size(12).italic(false).text(QStringLiteral("Time Format: "));
    doc.colour(kRed).bold().text(QStringLiteral("NOT SETUP"));
    doc.plain().align(Alignment::Right).text(QStringLiteral("right")).newLine();
    return doc;
}

}  // namespace

class TestComposedView : public QObject {
    Q_OBJECT

private slots:
    void textDocumentHoldsEveryRunAndParagraph();
    void boxShowsTheTopAndCannotBeEdited();
    void printsAsOneFlowingTextToPdf();
    void noPrinterIsToldNotHidden();
};

void TestComposedView::textDocumentHoldsEveryRunAndParagraph() {
    const ComposedDocument doc = sampleDocument();
    QTextDocument text;
    // Text already in the document must vanish: if filling only appended, the block count and the
    // first runs would differ.
    text.setPlainText(QStringLiteral("left over from the last check"));
    fillTextDocument(text, doc);

    const QList<Paragraph> back = readBack(text);
    // Sizes are compared first, so the indexing below stays in range.
    QCOMPARE(back.size(), doc.shownParagraphs());
    for (qsizetype i = 0; i < back.size(); ++i) {
        const Paragraph& want = doc.paragraphs()[i];
        QCOMPARE(back[i].runs, want.runs);
        QCOMPARE(back[i].alignment, want.alignment);
    }
    // The blank line was typed at 12 pt, not at the heading's 14.
    QVERIFY(back[2].runs.isEmpty());
    QCOMPARE(back[2].mark.points, 12);
    // Paragraph 4 holds the runs "Time Format: ", "NOT SETUP" and "right", so index 1 is the red
    // one.
    QCOMPARE(back[4].runs[1].style.colour, kRed);
}

void TestComposedView::boxShowsTheTopAndCannotBeEdited() {
    ComposedDocument doc;
    // Far more lines than a box 200 pixels high can show, so it has to scroll.
    for (int i = 0; i < 200; ++i)
        doc.text(QStringLiteral("line %1").arg(i)).newLine();
    QTextEdit box;
    box.resize(300, 200);
    box.show();
    box.moveCursor(QTextCursor::End);
    showComposed(box, doc);
    QVERIFY(box.isReadOnly());
    QCOMPARE(box.textCursor().position(), 0);
    // 200 newLine calls give 200 blocks: the last one must not add an empty 201st.
    QCOMPARE(box.document()->blockCount(), 200);
    QCOMPARE(box.document()->firstBlock().text(), QStringLiteral("line 0"));
}

void TestComposedView::printsAsOneFlowingTextToPdf() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    ComposedDocument doc = sampleDocument();
    // Far more lines than a page holds: they flow on to the following pages.
    doc.font(QStringLiteral("Courier New"), 12).align(Alignment::Left);
    // With the sample's 5 paragraphs this makes 125 lines.
    for (int i = 1; i <= 120; ++i)
        doc.text(QStringLiteral("Period %1....................--AVAILABLE--").arg(i)).newLine();

    PdfPrinter printer(pdf);
    const PrintOutcome outcome = printer.print(doc, nullptr);
    QCOMPARE(outcome.status, PrintOutcome::Printed);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");

    bool missing = false;
    // pdftotext ends each page with a form feed, so counting form feeds counts pages.
    const QString text = kelvo::test::pdfText(pdf, &missing);
    if (missing)
        QSKIP("pdftotext (poppler-utils) is not installed: only the PDF header was checked");
    QVERIFY2(text.contains(QStringLiteral("Schedules for Monday, March 3, 2025")), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf16(u"École Zoë – Łódź")));
    QVERIFY(text.contains(QStringLiteral("Period 1......{Smith}\\")));
    QVERIFY(text.contains(QStringLiteral("Time Format: NOT SETUP")));
    // The very last line, so text lost at the end of the final page would show here.
    QVERIFY(text.contains(QStringLiteral("Period 120....................--AVAILABLE--")));
    // 120 lines of 12 pt on A4 within 15 mm margins take three pages, no more:
    // no page is left blank and nothing is cut off.
    QCOMPARE(text.count(u'\f'), 3);

    // 15 mm from the page's edges, and no margin of the text layout's own on top.
    const QList<kelvo::test::PdfWord> words = kelvo::test::pdfWords(pdf, &missing);
    // Millimetres to points, at 25.4 mm and 72 points to the inch: 15 mm is about 42.5 pt.
    const double margin = 15 / 25.4 * 72;
    int onPageThree = 0;
    for (const auto& w : words) {
        // Lines starting with "Period" are left-aligned, so their first word sits on the margin;
        // the centred and right-aligned lines would not.
        if (!w.text.startsWith(u"Period"))
            continue;
        QVERIFY2(qAbs(w.left - margin) < 1.5, qPrintable(QStringLiteral("%1 at %2 pt").arg(w.text).arg(w.left)));
        // Counts the matching words on page 3 but measures the height of the first alone, since
        // the later ones lie further down the page.
        if (w.page == 3 && ++onPageThree == 1)
            QVERIFY2(qAbs(w.top - margin) < 3, qPrintable(QStringLiteral("top line at %1 pt").arg(w.top)));
    }
    // Without a match on page 3 the top margin would have gone unchecked.
    QVERIFY(onPageThree > 0);
}

void TestComposedView::noPrinterIsToldNotHidden() {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer, so the print dialog would open");
    DialogPrinter printer;
    const PrintOutcome outcome = printer.print(sampleDocument(), nullptr);
    // The caller must get both a failed status and a message it can show, not a silent return.
    QCOMPARE(outcome.status, PrintOutcome::Failed);
    QCOMPARE(outcome.message, QStringLiteral("No printer is installed on this computer."));
}

QTEST_MAIN(TestComposedView)
#include "tst_composedview.moc"
