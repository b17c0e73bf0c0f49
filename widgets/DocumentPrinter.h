#pragma once

#include <QString>

#include "documents/ComposedDocument.h"

class QPrinter;
class QWidget;

namespace kelvo {

struct PrintOutcome {
    enum Status { Printed, Cancelled, Failed };
    Status status = Cancelled;
    QString message;  // why it failed, for the screen to show; empty otherwise
};

// Printing goes through this, so a screen's tests print to a PDF file instead
// of a print dialog and a printer.
class DocumentPrinter {
public:
    virtual ~DocumentPrinter() = default;
    virtual PrintOutcome print(const ComposedDocument& doc, QWidget* parent) = 0;
};

// Lays the document out on the printer's pages as one flowing text, 15 mm in
// from each edge of the printer's page size, and prints every page. Returns
// false when the printer could not be started.
bool printOn(QPrinter& printer, const ComposedDocument& doc);

// Asks for a printer in the platform's print dialog: one copy, no page range,
// no printing to a file.
class DialogPrinter final : public DocumentPrinter {
public:
    static QString noPrinterMessage() { return QStringLiteral("No printer is installed on this computer."); }
    PrintOutcome print(const ComposedDocument& doc, QWidget* parent) override;
};

}  // namespace kelvo
