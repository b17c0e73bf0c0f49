/*
 * Lays a document out into a PDF file in place of a printer and reads such a file back through
 * pdftotext, as plain text or as placed words.
 */
#include "PdfPrinter.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace kelvo::test {

PrintOutcome PdfPrinter::print(const ComposedDocument& doc, QWidget*) {
    // The order keeps the counters apart: without a printer neither moves, a cancelled dialog
    // raises only `dialogs`, and `printed` rises only after printOn succeeds.
    if (noPrinter)
        return {PrintOutcome::Failed, DialogPrinter::noPrinterMessage()};
    ++dialogs;
    if (cancelDialog)
        return {PrintOutcome::Cancelled, {}};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!printOn(printer, doc))
        return {PrintOutcome::Failed, QStringLiteral("Unable to write %1.").arg(m_path)};
    ++printed;
    return {PrintOutcome::Printed, {}};
}

namespace {

QString runPdfToText(const QStringList& args, bool* missing) {
    // `missing` speaks of the tool alone: a run that fails or outlasts the 60 seconds leaves it
    // false and returns whatever output there was.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    *missing = tool.isEmpty();
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString& pdfPath, bool* missing) {
    // The closing "-" sends the text to standard output, which runPdfToText reads.
    return runPdfToText(
        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")},
        missing);
}

QList<PdfWord> pdfWords(const QString& pdfPath, bool* missing) {
    const QString html = runPdfToText(
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")},
        missing);
    QList<PdfWord> words;
    QXmlStreamReader r(html);
    int page = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"page") {
            // Counted before the page's words are met, so the first page is 1.
            ++page;
        } else if (r.name() == u"word") {
            PdfWord w;
            w.page = page;
            w.left = r.attributes().value(QStringLiteral("xMin")).toDouble();
            w.top = r.attributes().value(QStringLiteral("yMin")).toDouble();
            // Read last, because it moves the reader on to the end tag, where the attributes are
            // gone.
            w.text = r.readElementText();
            words.append(w);
        }
    }
    return words;
}

}  // namespace kelvo::test
