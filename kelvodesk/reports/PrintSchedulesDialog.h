#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QListWidget;
class QRadioButton;

namespace kelvo {

struct AppContext;
class ComposedDocument;
class DocumentPrinter;

// Prints the daily schedules of chosen resources over a range of dates, or
// saves them as resource/printschedule.rtf and opens that in the word
// processor. Modal over the sign-in screen, which stays open beneath it.
class PrintSchedulesDialog : public QDialog {
    Q_OBJECT
public:
    PrintSchedulesDialog(AppContext& ctx, DocumentPrinter& printer, QWidget* parent = nullptr);

    // False when the resource list could not be read: the dialog has said why
    // and is not to be shown.
    bool opened() const { return m_opened; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tickAll(bool on);
    void printSchedules();
    void sendToPrinter(const ComposedDocument& doc);
    void sendToWordProcessor(const ComposedDocument& doc);

    AppContext& m_ctx;
    DocumentPrinter& m_printer;
    QStringList m_names;
    bool m_opened = false;
    bool m_centred = false;

    QDateEdit* m_from;
    QDateEdit* m_to;
    QListWidget* m_list;
    QCheckBox* m_paperSaver;
    QCheckBox* m_activity;
    QRadioButton* m_toPrinter;
    QRadioButton* m_toWordProcessor;
};

}  // namespace kelvo
