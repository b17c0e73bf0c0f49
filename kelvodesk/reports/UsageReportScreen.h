#pragma once

#include <QList>

#include "ScreenBase.h"
#include "reports/UsageReport.h"

class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvo {

struct AppContext;

// The usage report screen: the administrator picks resources, a range of
// dates, the figures to include and the output, and gets a document in the
// word processor or a spreadsheet file in the spreadsheet program. Replaces
// the sign-in screen until it closes (Exit, Esc or the close box).
class UsageReportScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit UsageReportScreen(AppContext& ctx, QWidget* parent = nullptr);

    // "Create Report": the checks, the statistics and the chosen output.
    void createReport();

private:
    // A date picker lost the focus: a range in the wrong order is put back.
    bool focusLeft(QWidget* left);
    void fillResources();
    void setAllTicks(bool ticked);
    UsageReport::Items tickedItems() const;
    QList<UsageReport::Resource> tickedResources() const;
    // Write the output and hand it to the shell, or say why not.
    void writeSpreadsheet(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked,
                          UsageReport::Items items);
    void writeDocument(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked,
                       UsageReport::Items items);
    void openOutput(const QString& path, const QString& failure);

    AppContext& m_ctx;
    QListWidget* m_list;
    QRadioButton* m_memo;
    QRadioButton* m_spreadsheet;
    QList<QCheckBox*> m_include;  // in the order of UsageReport::allItems()
    QDateEdit* m_start;
    QDateEdit* m_end;
    // A picker's leaving was refused, and the focus is on its way back. The
    // press on "Create Report" that tried to leave it starts nothing.
    bool m_refused = false;
};

}  // namespace kelvo
