/*
 * Edits the e-mail notification settings of one resource and can open a sample message built from
 * them. The settings read at opening are kept as a base; the controls are filled from them, and
 * both saving and testing lay the current control values back over a copy. One check box decides
 * whether the rest of the options are visible and whether saving writes the settings file or
 * removes it. A failed read is remembered, and it blocks saving for as long as the dialog lives.
 */
#include "EmailOptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "ScreenFill.h"
#include "Theme.h"
#include "core/TextFile.h"

namespace kelvo {

namespace {

QRadioButton* option(QWidget* parent, const char* name, const QString& text) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

// The minimum width keeps room for a long address or subject, whatever width the text box would
// ask for by itself.
QLineEdit* wideTextBox(QWidget* parent, const char* name) {
    QLineEdit* t = makeTextBox(parent, name);
    t->setMinimumWidth(320);
    return t;
}

// One pair of mutually exclusive options in a frame of its own, so the two
// pairs do not exclude each other.
QGroupBox* optionPair(QWidget* parent, const char* name, QRadioButton*& first, QRadioButton*& second,
                      const char* firstName, const QString& firstText, const char* secondName,
                      const QString& secondText) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    // Fills in the caller's pointers, which are the dialog's radio button members. The
    // constructor's initialiser list does not set them, so both pairs must be made before the tab
    // order and load() use them.
    first = option(box, firstName, firstText);
    second = option(box, secondName, secondText);
    auto* group = new QButtonGroup(box);
    group->addButton(first);
    group->addButton(second);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

}  // namespace

// Members are built in the order the header declares them, not the order written here. The frame
// is the parent of the text boxes, the detail check boxes and the test button, so it must stay
// declared ahead of them.
EmailOptionsDialog::EmailOptionsDialog(AppContext& ctx, const QString& bareName, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_bareName(bareName),
      m_require(makeCheckBox(this, "chkRequire",
                             QStringLiteral("Require users to Send Email when scheduling times for this resource"))),
      m_frame(new QGroupBox(QStringLiteral("Email Options"), this)), m_address(wideTextBox(m_frame, "txtAddress")),
      m_cc(wideTextBox(m_frame, "txtCC")), m_subject(wideTextBox(m_frame, "txtSubject")),
      m_teacher(makeCheckBox(m_frame, "chkTeacher", QStringLiteral("Teacher Name"))),
      m_date(makeCheckBox(m_frame, "chkDate", QStringLiteral("Date Scheduled"))),
      m_resource(makeCheckBox(m_frame, "chkResource", QStringLiteral("Resource Name"))),
      m_times(makeCheckBox(m_frame, "chkTimes", QStringLiteral("Times Scheduled"))),
      m_activity(makeCheckBox(m_frame, "chkActivity", QStringLiteral("Activity Planned (if required by admin)"))),
      m_help(makeCheckBox(m_frame, "chkHelp", QStringLiteral("Help or preparation requested"))),
      m_test(makeButton(m_frame, "cmdTest", QStringLiteral("Test Settings..."))),
      m_save(makeButton(this, "cmdSave", QStringLiteral("Save and Close"))) {
    setObjectName(QStringLiteral("EmailOptions"));
    setWindowTitle(QStringLiteral("Email Notification Options"));
    setModal(true);

    m_frame->setObjectName(QStringLiteral("fraOptions"));
    // The screen keeps its size while the frame is hidden, so it stays centred.
    QSizePolicy policy = m_frame->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_frame->setSizePolicy(policy);

    auto* boxes = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> rows{{QStringLiteral("Send Notification to Email Address:"), m_address},
                                                 {QStringLiteral("Secondary (CC) Email Address:"), m_cc},
                                                 {QStringLiteral("Email Subject:"), m_subject}};
    // Names run from Label1 to Label3 in row order. The buddy ties each label to its text box, so
    // the two must stay paired in the list above.
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, m_frame);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setBuddy(rows[i].second);
        boxes->addWidget(label, i, 0);
        boxes->addWidget(rows[i].second, i, 1);
    }

    auto* details = new QGridLayout;
    const QList<QCheckBox*> detailBoxes{m_teacher, m_date, m_resource, m_times, m_activity, m_help};
    // Fills three rows column by column: the fourth box, index 3, goes to row 0 of column 1, and
    // the last, index 5, to row 2 of column 1.
    for (int i = 0; i < detailBoxes.size(); ++i)
        details->addWidget(detailBoxes[i], i % 3, i / 3);

    QGroupBox* rights = optionPair(
        m_frame, "fraRights", m_rights, m_noRights, "optRights",
        QStringLiteral("Allow user to schedule this resource."), "optNoRights",
        QStringLiteral(
            "This email is a request for the manager to schedule the resource. User cannot schedule it themselves."));
    QGroupBox* fail = optionPair(m_frame, "fraFail", m_failOk, m_failCancel, "optFailOk",
                                 QStringLiteral("Allow user to schedule this resource anyway."), "optFailCancel",
                                 QStringLiteral("Do not allow user to schedule."));

    // Line by line: the details stand in two columns, and the option frames
    // above "Test Settings..." were made after it.
    chainTabOrder({m_subject, m_teacher, m_times, m_date, m_activity, m_resource, m_help, m_rights, m_noRights,
                   m_failOk, m_failCancel, m_test, m_save});

    auto* testRow = new QHBoxLayout;
    testRow->addStretch(1);
    testRow->addWidget(m_test);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addLayout(boxes);
    frameLayout->addLayout(details);
    frameLayout->addWidget(rights);
    frameLayout->addWidget(fail);
    frameLayout->addLayout(testRow);

    // The save button stands outside the frame, so it can still be reached when the options are
    // hidden; unticking the requirement and saving is how the settings file gets removed.
    auto* saveRow = theme::buttonRow({m_save});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_require);
    layout->addWidget(m_frame, 1);
    layout->addLayout(saveRow);

    // Hiding the frame leaves its contents untouched, so unticking and ticking again brings back
    // what was typed.
    connect(m_require, &QCheckBox::toggled, m_frame, &QWidget::setVisible);
    connect(m_test, &QPushButton::clicked, this, &EmailOptionsDialog::testSettings);
    connect(m_save, &QPushButton::clicked, this, &EmailOptionsDialog::saveAndClose);

    load();
}

// Centres the dialog the first time it is shown and not again, so a later show event does not move
// it from where the user has put it.
void EmailOptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    centreOnScreen(this);
}

// Reads the settings and puts them into the controls. The error text is kept because loaded() and
// saveAndClose() depend on it being empty after a good read.
void EmailOptionsDialog::load() {
    m_readError = EmailSettingsFile::read(m_ctx.dir, m_bareName, m_read);
    if (!m_readError.isEmpty()) {
        m_ctx.prompter.message(m_readError);
        // Drops whatever a failed read may have filled in, so the controls show the initial values
        // and not half a file.
        m_read = EmailSettings();
    }
    // A missing file reads as the initial values with an empty image, which the
    // writer fills with spare lines.
    const EmailSettings& s = m_read;
    m_require->setChecked(s.on);
    // Needed besides the toggled connection: when the settings are off, the box is already
    // unticked, no signal comes, and the frame would stay visible.
    m_frame->setVisible(s.on);
    m_address->setText(s.address);
    m_cc->setText(s.cc);
    m_subject->setText(s.subject);
    m_teacher->setChecked(s.teacherName);
    m_date->setChecked(s.dateScheduled);
    m_resource->setChecked(s.resourceName);
    m_times->setChecked(s.timesScheduled);
    m_activity->setChecked(s.activityPlanned);
    m_help->setChecked(s.helpRequested);
    (s.schedulingRights ? m_rights : m_noRights)->setChecked(true);
    (s.failOk ? m_failOk : m_failCancel)->setChecked(true);
}

EmailSettings EmailOptionsDialog::shown() const {
    // Starting from the settings as read, not from fresh ones, carries along everything that has
    // no control here, such as the file image the writer works from.
    EmailSettings s = m_read;
    s.on = m_require->isChecked();
    s.address = oneLine(m_address->text());
    s.cc = oneLine(m_cc->text());
    s.subject = oneLine(m_subject->text());
    s.teacherName = m_teacher->isChecked();
    s.dateScheduled = m_date->isChecked();
    s.resourceName = m_resource->isChecked();
    s.timesScheduled = m_times->isChecked();
    s.activityPlanned = m_activity->isChecked();
    s.helpRequested = m_help->isChecked();
    // One button of each pair is enough, since the group makes the other its opposite.
    s.schedulingRights = m_rights->isChecked();
    s.failOk = m_failOk->isChecked();
    return s;
}

// Asks first, then checks, then writes or removes the file. Each refusal or failure returns before
// accept(), so the dialog stays open with the entries in place.
void EmailOptionsDialog::saveAndClose() {
    if (!m_ctx.prompter.yesNo(QStringLiteral("Save these email settings?")))
        return;
    // Only reachable when a caller shows the screen although it could not be read.
    if (!loaded()) {
        m_ctx.prompter.message(m_readError);
        return;
    }
    const EmailSettings s = shown();
    QString error;
    if (s.on) {
        // Spaces alone count as no address. The check applies only while the requirement is
        // ticked, because otherwise no address is stored.
        if (s.address.trimmed().isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("You must type in a valid email address..."));
            return;
        }
        error = EmailSettingsFile::write(m_ctx.dir, m_bareName, s);
    } else {
        error = EmailSettingsFile::remove(m_ctx.dir, m_bareName);
    }
    if (!error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    // Reached only when the write or removal gave no error, so an accepted dialog means the file
    // matches the choice.
    accept();
}

// Uses the controls as they stand, so settings can be tried before saving; nothing is written to
// the settings file.
void EmailOptionsDialog::testSettings() {
    const EmailSettings s = shown();
    QStringList body{QStringLiteral("Scheduler Notification:"), QStringLiteral("----------------------"), QString()};
    // The body gets one line for each ticked detail, in this order. With only the teacher name and
    // the times ticked, it has five lines: the title, the dashes, an empty line and two
    // placeholders.
    const QList<QPair<bool, QString>> placeholders{
        {s.teacherName, QStringLiteral("Username will be printed here")},
        {s.dateScheduled, QStringLiteral("Date will be printed here")},
        {s.resourceName, QStringLiteral("Resource will be printed here")},
        {s.timesScheduled, QStringLiteral("Scheduled Times will be printed here")},
        {s.activityPlanned, QStringLiteral("Planned Activity will be printed here")},
        {s.helpRequested, QStringLiteral("Help or Preparation Requested will be printed here")}};
    for (const auto& [on, text] : placeholders)
        if (on)
            body << text;
    const QString address = mailtoAddress(s.address, s.cc, s.subject, body);
    // Only the result for a program that was not found brings up the message.
    if (m_ctx.shell.open(address, WindowState::Maximised) == ShellOpener::kNotFound)
        m_ctx.prompter.message(QStringLiteral("Unable to connect to mail program."));
}

}  // namespace kelvo
