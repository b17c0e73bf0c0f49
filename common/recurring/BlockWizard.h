#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/DataDir.h"
#include "recurring/RecurringRecord.h"

namespace kelvo {

// The screens the recurring-schedule wizard leads to, itself included.
enum class WizardScreen { ManagementMenu, Step1, Step2, Step3, Step4, WeeklyEditor, RotatingEditor };

// What step 2 finds in the resource's recurring schedule file. Damaged covers
// a file that cannot be read or whose cycle kind is neither "week" nor
// "rotating": it can be deleted, never set up over.
enum class ScheduleState { None, Weekly, Rotating, Damaged };

enum class Step2Action { SetupWeekly, SetupRotating, Edit, Delete };

// What a wizard command wants the screen to do: show `message` (when not
// empty), then show `next`, closing the step when `next` is another screen.
struct WizardOutcome {
    WizardScreen next = WizardScreen::ManagementMenu;
    QString message;
};

namespace BlockWizardText {
inline const QString kNoResources = QStringLiteral("You need to create some resources before you can do this step.");
inline const QString kNoSchedule = QStringLiteral("This resource does not have any recurring schedule information.");
inline const QString kWeekly = QStringLiteral("This resource is setup with a weekly schedule.");
inline const QString kRotating = QStringLiteral("This resource is setup with a custom rotating schedule.");
inline const QString kDeleted = QStringLiteral("Action completed successfully.");
inline const QString kDeleteFailed = QStringLiteral(
    "Error deleting recurring schedule file. Make sure the file is not currently in use or write protected and "
    "that you have access to the directory.");
inline const QString kOutOfRange = QStringLiteral("Please enter a value between 2 and 7");
inline const QString kNoCalendar =
    QStringLiteral("Error: Calendar for scheduler must be setup before recurring schedules can be set.");
inline const QString kNoSchoolYear = QStringLiteral(
    "The school calendar has no valid first and last day of the school year. Set the school year in the "
    "calendar before recurring schedules can be set.");
inline const QString kInactiveDate =
    QStringLiteral("You have chosen a date that is inactive in the resource sheduler. Please choose an active date.");
inline const QString kOutsideYear = QStringLiteral("Choose a date within the school year.");

QString deleteQuestion(const QString& bareName);
}  // namespace BlockWizardText

namespace BlockWizardRules {

// Step 3's text box: the digits, ".", backspace and Enter; nothing else.
bool step3Accepts(QChar c);
// What the box holds after `proposed` was typed or pasted: refused characters dropped.
QString step3AcceptedText(const QString& proposed);
// Enter acts as "Continue" only when there is text.
bool enterContinues(const QString& text);

// The nearest whole number; a value exactly halfway goes to the even neighbour.
double roundHalfEven(double value);
// The cycle length a typed text gives: its value, when a number from 2 to 7,
// rounded half to even; nothing for any other text.
std::optional<int> cycleLength(const QString& text);

// The date step 4's picker shows first: today, or the school-year date
// nearest to it when today lies outside the year.
QDate nearestInYear(const QDate& today, const QDate& first, const QDate& last);

}  // namespace BlockWizardRules

// The wizard's state from step 1 to the editor it opens: the chosen resource
// and its recurring schedule record. Steps 1, 3 and 4 write nothing; step 2's
// delete is the only change to the data directory.
class BlockWizard {
public:
    explicit BlockWizard(const DataDir& dir);

    // Step 1: the bare names of the resource list, in order, and the record's
    // day tables cleared. With no resource, the message and the management menu.
    [[nodiscard]] WizardOutcome openStep1();
    const QStringList& resources() const { return m_resources; }
    [[nodiscard]] WizardOutcome continueStep1(const QString& chosen);

    // Step 2: loads the chosen resource's record.
    [[nodiscard]] WizardOutcome openStep2();
    ScheduleState state() const { return m_state; }
    // Label1's text: the state, or for a damaged file what is wrong with it.
    const QString& status() const { return m_status; }
    // The step's buttons: the two setups without a file, edit and delete with
    // one, delete only for a damaged file.
    QList<Step2Action> actions() const;
    // Delete is asked first (BlockWizardText::deleteQuestion); this is its Yes.
    [[nodiscard]] WizardOutcome step2(Step2Action action);

    // Step 3: empty text stays without a message.
    [[nodiscard]] WizardOutcome continueStep3(const QString& text);

    // Step 4: reads the calendar and limits the date to the school year.
    [[nodiscard]] WizardOutcome openStep4(const QDate& today);
    QDate earliest() const { return m_first; }
    QDate latest() const { return m_last; }
    QDate shownDate() const { return m_shown; }
    [[nodiscard]] WizardOutcome continueStep4(const QDate& chosen);

    const QString& resourceName() const { return m_name; }
    const RecurringRecord& record() const { return m_record; }

private:
    DataDir m_dir;
    QStringList m_resources;
    QString m_name;
    RecurringRecord m_record;
    ScheduleState m_state = ScheduleState::None;
    QString m_status;
    QDate m_first;
    QDate m_last;
    QDate m_shown;
    QList<QDate> m_inactive;
};

}  // namespace kelvo
