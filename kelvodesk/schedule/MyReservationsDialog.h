#pragma once

#include <QDialog>

#include <functional>
#include <future>

#include "core/WorkerThread.h"
#include "days/ReservationScan.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace kelvo {

struct AppContext;

// "My Reservations": the signed-in user's blocks from today to the end of the
// school year in every resource, with the day of one opened on the schedule
// screen, and all of them exported as a calendar file.
class MyReservationsDialog : public QDialog {
    Q_OBJECT
public:
    static const QString kTimeUnknown;
    static const QString kNoCalendarProgram;

    // Shows one reservation's day on the schedule screen. False when it did
    // not (the user kept unsaved changes): the dialog then stays open.
    using DayOpener = std::function<bool(const QString& resource, const QDate& date)>;

    // Lists the reservations as this workstation's day index remembers
    // them, and checks them against the day files beside the dialog; with
    // nothing remembered, the day files are scanned at once. A file that
    // cannot be read is said.
    MyReservationsDialog(AppContext& ctx, const QStringList& resources, const QList<QDate>& inactive, DayOpener opener,
                         QWidget* parent = nullptr);

    const QList<Reservation>& reservations() const { return m_reservations; }
    // Whether the check of the day files is still under way.
    bool checking() const { return m_checked.valid(); }
    // Waits for the check, if one is under way, and shows what it found.
    void takeChecked();

    // The reservation of the current row: its day opened, the dialog closed.
    void openCurrent();
    // The calendar file, through a save-file dialog, then opened by the desktop.
    void exportCalendar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void startCheck(const QStringList& resources, const QList<QDate>& inactive);

    AppContext& m_ctx;
    DayOpener m_opener;
    QList<Reservation> m_reservations;
    QLabel* m_caption;
    QTreeWidget* m_list;
    QPushButton* m_openDay;
    QPushButton* m_export;
    QPushButton* m_close;
    QTimer* m_checkDone = nullptr;
    std::future<ReservationScanResult> m_checked;
    WorkerThread m_checkThread;  // joined with the dialog, as the check may still run
};

}  // namespace kelvo
