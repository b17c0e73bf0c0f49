/*
 * Leads the user from choosing a resource to the weekly or rotating editor, or to deleting that
 * resource's recurring schedule. Each step returns a WizardOutcome naming the next screen, and the
 * open methods prepare a step before its input is handled. The steps share one name and one
 * record: step 1 clears the day tables and keeps the name, step 2 loads the file and sets the
 * state that decides which actions are accepted, and steps 3 and 4 put the cycle length and first
 * rotation day into the record in memory. The steps must run in order, because each relies on what
 * the earlier ones left.
 */
#include "recurring/BlockWizard.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

#include "core/Rounding.h"
#include "resources/ResourceList.h"
#include "school/Calendar.h"

namespace kelvo {

namespace BlockWizardText {

QString deleteQuestion(const QString& bareName) {
    return QStringLiteral("You are about to delete all recurring schedule information for ") + bareName +
           QStringLiteral(
               ". This will not affect other scheduled times. All recurring schedule info for this "
               "resource will be lost. Are you sure you wish to continue?");
}

}  // namespace BlockWizardText

namespace BlockWizardRules {

bool step3Accepts(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'\b' || c == u'\r' || c == u'\n';
}

// Filters single characters, not the number as a whole: "2.5.1" passes here and is refused by
// cycleLength() when the user continues.
QString step3AcceptedText(const QString& proposed) {
    QString text;
    for (const QChar c : proposed) {
        // Backspace and Enter are keys, not characters the box keeps.
        if (step3Accepts(c) && c != u'\b' && c != u'\r' && c != u'\n')
            text += c;
    }
    return text;
}

bool enterContinues(const QString& text) {
    return !text.isEmpty();
}

double roundHalfEven(double value) {
    return kelvo::roundHalfEven(value);
}

std::optional<int> cycleLength(const QString& text) {
    bool ok = false;
    // The C locale: the box takes "." whatever the machine's decimal separator is.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The range is tested before rounding, so 1.9 and 7.2 are refused instead of being rounded
    // into it, while 2.5 gives 2, 3.5 gives 4 and 6.5 gives 6. NaN would pass both comparisons,
    // hence the isfinite test.
    if (!ok || !std::isfinite(value) || value < 2 || value > 7)
        return std::nullopt;
    return int(roundHalfEven(value));
}

// Needs first to be no later than last, which openStep4() checks beforehand. For a year ending on
// 20 June, a today of 5 July gives 20 June.
QDate nearestInYear(const QDate& today, const QDate& first, const QDate& last) {
    if (today < first)
        return first;
    if (today > last)
        return last;
    return today;
}

}  // namespace BlockWizardRules

using namespace BlockWizardText;

BlockWizard::BlockWizard(const DataDir& dir) : m_dir(dir) {}

WizardOutcome BlockWizard::openStep1() {
    m_resources.clear();
    QList<ResourceEntry> entries;
    bool missing = false;
    const QString error = ResourceList::read(m_dir, entries, &missing);
    // A missing list is not reported as a read error: it leaves no entries and so ends in the
    // kNoResources message below.
    if (!error.isEmpty() && !missing)
        return {WizardScreen::ManagementMenu, error};
    for (const ResourceEntry& e : entries) {
        if (!e.bareName.isEmpty())
            m_resources << e.bareName;
    }
    if (m_resources.isEmpty())
        return {WizardScreen::ManagementMenu, kNoResources};
    // Keeps the entries of a resource opened earlier out of a new setup; openStep2() counts on
    // this when the chosen resource has no file.
    m_record.clearAllEntries();
    return {WizardScreen::Step1, {}};
}

WizardOutcome BlockWizard::continueStep1(const QString& chosen) {
    m_name = chosen.trimmed();
    return {WizardScreen::Step2, {}};
}

WizardOutcome BlockWizard::openStep2() {
    // Loaded into a local first, so that a failed read leaves m_record as it was.
    RecurringRecord loaded;
    const QString error = RecurringRecord::load(m_dir, m_name, loaded);
    if (!error.isEmpty()) {
        // Never offer a setup over a file that is there but unreadable: it would be overwritten.
        m_state = ScheduleState::Damaged;
        m_status = error;
        return {WizardScreen::Step2, {}};
    }
    if (!loaded.exists()) {
        // Step 1 cleared the tables; a record without a file keeps them cleared.
        m_record.setKind(RecurringRecord::kNoKind);
        m_state = ScheduleState::None;
        m_status = kNoSchedule;
        return {WizardScreen::Step2, {}};
    }
    m_record = loaded;
    const QString kind = loaded.kindTrimmed();
    if (kind == u"week") {
        m_state = ScheduleState::Weekly;
        m_status = kWeekly;
    } else if (kind == u"rotating") {
        m_state = ScheduleState::Rotating;
        m_status = kRotating;
    } else {
        m_state = ScheduleState::Damaged;
        m_status =
            QStringLiteral("The recurring schedule file of %1 has an unknown cycle kind \"%2\".").arg(m_name, kind);
    }
    return {WizardScreen::Step2, {}};
}

QList<Step2Action> BlockWizard::actions() const {
    switch (m_state) {
        case ScheduleState::None: return {Step2Action::SetupWeekly, Step2Action::SetupRotating};
        case ScheduleState::Weekly:
        case ScheduleState::Rotating: return {Step2Action::Edit, Step2Action::Delete};
        case ScheduleState::Damaged: return {Step2Action::Delete};
    }
    return {};
}

WizardOutcome BlockWizard::step2(Step2Action action) {
    // An action the current state does not offer stays on step 2 without a message. Past this
    // check Edit implies Weekly or Rotating, so the two-way choice of editor below covers every
    // case.
    if (!actions().contains(action))
        return {WizardScreen::Step2, {}};
    switch (action) {
        case Step2Action::SetupWeekly: return {WizardScreen::WeeklyEditor, {}};
        case Step2Action::SetupRotating: return {WizardScreen::Step3, {}};
        case Step2Action::Edit:
            return {m_state == ScheduleState::Weekly ? WizardScreen::WeeklyEditor : WizardScreen::RotatingEditor, {}};
        case Step2Action::Delete: break;
    }
    // A file another workstation removed meanwhile is gone as asked.
    const QString path = m_dir.recurringFile(m_name);
    // An empty path does not count as already deleted; it goes on to remove().
    if (!path.isEmpty() && !QFileInfo::exists(path))
        return {WizardScreen::ManagementMenu, kDeleted};
    if (!RecurringRecord::remove(m_dir, m_name).isEmpty())
        return {WizardScreen::Step2, kDeleteFailed};
    return {WizardScreen::ManagementMenu, kDeleted};
}

WizardOutcome BlockWizard::continueStep3(const QString& text) {
    if (text.isEmpty())
        return {WizardScreen::Step3, {}};
    const std::optional<int> length = BlockWizardRules::cycleLength(text);
    if (!length)
        return {WizardScreen::Step3, kOutOfRange};
    // Held in memory only; the file changes when the editor saves.
    m_record.setCycleLength(qint16(*length));
    return {WizardScreen::Step4, {}};
}

WizardOutcome BlockWizard::openStep4(const QDate& today) {
    Calendar::CalendarData cal;
    bool missing = false;
    const QString error = Calendar::read(m_dir, cal, &missing);
    // Tested before the error text, so that an absent calendar gets its own message whatever
    // read() returned.
    if (missing)
        return {WizardScreen::ManagementMenu, kNoCalendar};
    if (!error.isEmpty())
        return {WizardScreen::ManagementMenu, error};
    if (!cal.first.isValid() || !cal.last.isValid() || cal.first > cal.last)
        return {WizardScreen::ManagementMenu, kNoSchoolYear};
    m_first = cal.first;
    m_last = cal.last;
    m_inactive = cal.inactive;
    // This can be an inactive date; continueStep4() refuses it if the user leaves it chosen.
    m_shown = BlockWizardRules::nearestInYear(today, m_first, m_last);
    return {WizardScreen::Step4, {}};
}

WizardOutcome BlockWizard::continueStep4(const QDate& chosen) {
    if (!chosen.isValid() || chosen < m_first || chosen > m_last)
        return {WizardScreen::Step4, kOutsideYear};
    if (m_inactive.contains(chosen))
        return {WizardScreen::Step4, kInactiveDate};
    // A new rotation starts with empty day tables. The kind is not set here: RecurringEditor sets
    // it before each save.
    m_record.clearAllEntries();
    m_record.setFirstRotationDay(chosen);
    return {WizardScreen::RotatingEditor, {}};
}

}  // namespace kelvo
