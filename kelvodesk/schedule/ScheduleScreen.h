#pragma once

#include <QElapsedTimer>
#include <QPixmap>

#include <optional>

#include "ScheduleSession.h"
#include "ScreenBase.h"

class QCalendarWidget;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace kelvo {

struct AppContext;

// The schedule screen: choose a resource and a date, tick blocks to reserve
// them, untick your own to cancel, and save the day.
class ScheduleScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit ScheduleScreen(AppContext& ctx, QWidget* parent = nullptr);

    // The opening steps that can stop the program. False: a message was shown
    // and the program must end.
    bool open();
    // The pending scan that runs once the screen is on view (users only).
    void afterShown();

    bool MadeChanges() const { return m_madeChanges; }
    const QList<DayBlock>& blocks() const { return m_session.blocks(); }
    const QList<int>& PendingCount() const { return m_session.pendingCount(); }
    int PendingTotal() const { return m_session.pendingTotal(); }
    // False while the pending time shown is the index's, not yet checked
    // against the day files.
    bool PendingChecked() const { return !m_session.checking(); }
    QDate DisplayDay() const { return m_session.displayDay(); }

    void chooseResource(int index);
    void chooseDate(const QDate& date);
    void refreshPending();
    void saveChanges();
    // The changes saved to the shown day, in a dialog of their own.
    void showHistory();
    // Looks whether another workstation saved the shown day and, if so, shows
    // its changes, keeping this screen's own where the saving rule keeps them.
    void followOthers();
    void setDayCheckInterval(int ms);
    void changeLabel();
    void exitScreen();
    // "My Reservations": the user's reservations, one of whose days it can open.
    void showMyReservations();
    // Shows a resource's day, after the unsaved-changes question. False when
    // the user kept the changes, or the resource is no longer listed.
    bool openReservation(const QString& resource, const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void addMyReservations();
    void layoutScreen();
    // Reads the chosen resource's day; on failure says why and returns nothing,
    // and the screen is left as it was.
    std::optional<LoadedDay> loadShownDay(const QDate& date);
    void showDay(const QDate& date, const LoadedDay& day);
    void setWaitingText(const QString& text);
    void fillList();
    void updateLine(int row);
    void blockTicked(QListWidgetItem* item);
    void blockClicked(int row);
    void tickByKey();
    void setMadeChanges(bool on);
    void showPending(const ScheduleSession::PendingShown& shown);
    // Takes the checked pending time in once its scan is done; settlePending()
    // waits for it.
    void takeCheckedPending();
    void settlePending();
    bool confirmDiscard(const QString& question);
    QString person() const;
    void endProgram(const QString& message);

    AppContext& m_ctx;
    QPixmap m_background;

    ScheduleSession m_session;
    bool m_madeChanges = false;
    bool m_programTicks = false;
    bool m_ended = false;
    bool m_todaysFilesAsked = false;
    QTimer* m_pendingCheck = nullptr;
    QTimer* m_dayCheck = nullptr;
    // How often the shown day's file is looked at: one request to the file
    // server, and nothing read while it is unchanged.
    static constexpr int kDayCheckMs = 5000;
    QElapsedTimer m_checkArmed;
    static constexpr int kCheckUndrawnAfterMs = 200;

    // Controls, named as the screen's parts.
    QGroupBox* m_chooserFrame;
    QComboBox* m_resourceChooser;
    QGroupBox* m_dayFrame;
    QLabel* m_todayIs;
    QLabel* m_directions;
    QListWidget* m_blockList;
    QPushButton* m_save;
    QPushButton* m_history;
    QLabel* m_othersNote;
    QLabel* m_waiting;
    QCalendarWidget* m_calendar;
    QGroupBox* m_info;
    QLabel* m_infoCaption;
    QListWidget* m_pendingList;
    QPushButton* m_refresh;
    QPushButton* m_myReservations = nullptr;
    QLabel* m_reserveAs;
    QPushButton* m_changeLabel;
    QLabel* m_activityCaption;
    QComboBox* m_activityChooser;
    QFrame* m_exitFrame;
    QPushButton* m_exit;
};

}  // namespace kelvo
