#pragma once

#include <QPixmap>

#include "DocumentPrinter.h"
#include "ScreenBase.h"
#include "documents/ComposedDocument.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace kelvo {

struct AppContext;

// The readiness check: for one resource at a time, everything that has been
// set up for it, shown as a report that can be printed. It changes nothing.
class ReadinessScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit ReadinessScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Printing goes to the platform's print dialog unless a test puts its own
    // printer in place; the screen does not own it.
    void setPrinter(DocumentPrinter& printer) { m_printer = &printer; }

    static QString noResourcesMessage() {
        return QStringLiteral(
            "No resources found. Click SETUP RESOURCES on the management screen to create resources for scheduling.");
    }
    static QString sentMessage() { return QStringLiteral("This report has been sent to the printer."); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void check();
    void print();

    AppContext& m_ctx;
    DialogPrinter m_dialogPrinter;
    DocumentPrinter* m_printer = &m_dialogPrinter;
    ComposedDocument m_report;
    QPixmap m_background;

    QLabel* m_directions;
    QGroupBox* m_frame;
    QComboBox* m_resources;
    QPushButton* m_check;
    QTextEdit* m_box;
    QPushButton* m_print;
    QPushButton* m_back;
};

}  // namespace kelvo
