#include "DocumentPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include "ComposedView.h"

namespace kelvo {

bool printOn(QPrinter& printer, const ComposedDocument& doc) {
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    QTextDocument text;
    fillTextDocument(text, doc);
    // Laid out at the printer's resolution on pages of its printable size:
    // with a page size of its own the document is printed as it is, with no
    // margins or page numbers added on top of the printer's.
    text.documentLayout()->setPaintDevice(&printer);
    text.setDocumentMargin(0);
    text.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    if (printer.printerState() == QPrinter::Error)
        return false;
    text.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

PrintOutcome DialogPrinter::print(const ComposedDocument& doc, QWidget* parent) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        return {PrintOutcome::Failed, noPrinterMessage()};

    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return {PrintOutcome::Cancelled, {}};
    if (!printOn(printer, doc))
        return {PrintOutcome::Failed,
                QStringLiteral("The document could not be sent to the printer %1.").arg(printer.printerName())};
    return {PrintOutcome::Printed, {}};
}

}  // namespace kelvo
