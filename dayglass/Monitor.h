#pragma once

#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QStringList>

#include "MonitorRules.h"
#include "core/DataDir.h"

class QAction;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace kelvo {

class Clock;
class NotificationIcon;
class Prompter;
class ProgramEnd;

// What the monitor reaches of the outside world.
struct MonitorContext {
    DataDir dir;
    Clock& clock;
    Prompter& prompter;
    ProgramEnd& end;
    NotificationIcon& icon;
};

// The monitor window: a month calendar, the current time and one resource's
// schedule of the day, laid out again from the shared files once a minute.
// It lives behind an icon in the notification area; where the desktop has
// none, the window itself stays the way in.
class Monitor final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kTickMs = 60000;

    explicit Monitor(MonitorContext ctx, QWidget* parent = nullptr);
    ~Monitor() override;

    // The start-up sequence. False when the program ended during it.
    bool start();

    // The minute tick: the time, then the chosen resource's day afresh.
    void tick();
    // A resource chosen from the menu, by its place in the menu (from 0).
    void chooseResource(int index);
    // Close and Esc: out of sight, still running.
    void putAway();
    // The Exit commands: the question, then the end on Yes.
    void askExit();

    bool usesIcon() const { return m_usesIcon; }
    bool hasEnded() const { return m_ended; }
    QDate displayDay() const { return m_displayDay; }
    QString chosenResource() const { return m_chosen; }
    QString curSchPath() const { return m_curSchPath; }
    QMenu* resourceMenu() const { return m_popup; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void fillMenu(const QStringList& resources);
    void placeControls();
    void updateTime();
    // `keepPlace`: the minute's redraw leaves the current line where the user
    // put it; choosing a resource or a date starts at the top.
    void refresh(bool keepPlace = false);
    void layOutDay(bool keepPlace = false);
    void showLines(const QStringList& lines);
    void dateChosen();
    void about();
    void fail(const QString& text);
    void endProgram(int exitCode);
    void bringToFront();

    MonitorContext m_ctx;
    bool m_usesIcon = false;
    bool m_ended = false;
    bool m_resettingDate = false;

    QDateTime m_currentDay;
    QDate m_displayDay;
    QString m_chosen;
    QString m_curSchPath;
    QString m_curSchFile;
    // The resource and date last laid out, and the files it was made of then.
    QString m_laidOut;
    QList<FileStamp> m_laidOutInputs;
    MonitorRules::Start m_start;

    QWidget* m_area = nullptr;
    QCalendarWidget* m_mainCal = nullptr;
    QGroupBox* m_buttonFrame = nullptr;
    QLabel* m_timeNow = nullptr;
    QPushButton* m_quitButton = nullptr;
    QGroupBox* m_dayFrame = nullptr;
    QLabel* m_todayIsLabel = nullptr;
    QListWidget* m_blockList = nullptr;
    QLabel* m_waiting = nullptr;
    QTimer* m_minuteTimer = nullptr;
    QMenu* m_popup = nullptr;
    QList<QAction*> m_resourceItems;
    QAction* m_divider = nullptr;
};

}  // namespace kelvo
