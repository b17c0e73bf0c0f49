#pragma once

#include <QDialog>

#include <functional>

#include "days/ReservationScan.h"

class QLabel;
class QPushButton;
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

    // Scans the day files at once; a file that cannot be read is said.
    MyReservationsDialog(AppContext& ctx, const QStringList& resources, const QList<QDate>& inactive, DayOpener opener,
                         QWidget* parent = nullptr);

    const QList<Reservation>& reservations() const { return m_reservations; }

    // The reservation of the current row: its day opened, the dialog closed.
    void openCurrent();
    // The calendar file, through a save-file dialog, then opened by the desktop.
    void exportCalendar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    AppContext& m_ctx;
    DayOpener m_opener;
    QList<Reservation> m_reservations;
    QLabel* m_caption;
    QTreeWidget* m_list;
    QPushButton* m_openDay;
    QPushButton* m_export;
    QPushButton* m_close;
};

}  // namespace kelvo
