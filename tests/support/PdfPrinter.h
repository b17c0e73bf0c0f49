#pragma once

#include <QList>
#include <QString>

#include "DocumentPrinter.h"

namespace kelvo::test {

// Stands in for the print dialog and the printer: "printing" lays the document
// out as the real printer does and writes the pages to a PDF file. A test can
// script the dialog's answer or a machine without printers.
class PdfPrinter final : public DocumentPrinter {
public:
    explicit PdfPrinter(QString pdfPath) : m_path(std::move(pdfPath)) {}
    PrintOutcome print(const ComposedDocument& doc, QWidget* parent) override;

    bool cancelDialog = false;  // the user cancels the print dialog
    bool noPrinter = false;     // no printer is installed
    int dialogs = 0;            // print dialogs that were shown
    int printed = 0;            // documents written to the PDF file

private:
    QString m_path;
};

// The text of a PDF file by the poppler tools, or an empty string with
// `missing` set when pdftotext is not installed.
QString pdfText(const QString& pdfPath, bool* missing);

// Every word of a PDF file with its box in points from the page's top left.
struct PdfWord {
    QString text;
    int page = 0;
    double left = 0, top = 0;
};
QList<PdfWord> pdfWords(const QString& pdfPath, bool* missing);

}  // namespace kelvo::test
