#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kelvo {

struct AppContext;

// The changes saved to one day of one resource, newest first. Managers and
// the administrator see every change; a teacher sees the changes to blocks
// that were or became theirs.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(AppContext& ctx, const QString& bareName, const QDate& date, QWidget* parent = nullptr);

    // The rows as shown, without their times: block, before, after, by, workstation.
    QStringList rows() const;

private:
    QTreeWidget* m_list;
    QLabel* m_note;
    QPushButton* m_close;
};

}  // namespace kelvo
