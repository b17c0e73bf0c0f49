/*
 * Lets the user edit the school name, two messages and the background picture shown by the
 * scheduler. load() fills the text boxes from the settings file, changePicture() only puts a
 * chosen path into its box, and nothing is stored until save() writes the four lines in one
 * update. The default picture has two forms, a full path on screen and a marker in the file, and
 * save() turns the one into the other.
 */
#include "SchoolInfoScreen.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppContext.h"
#include "Controls.h"
#include "Theme.h"
#include "core/TextFile.h"
#include "school/Settings.h"

namespace kelvo {

SchoolInfoScreen::SchoolInfoScreen(AppContext& ctx, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_school(makeTextBox(this, "txtSchool")), m_logon(makeTextBox(this, "txtLogon")),
      m_inactive(makeTextBox(this, "txtInactive")), m_picture(makeTextBox(this, "txtPicture")) {
    setObjectName(QStringLiteral("SchoolInfoForm"));
    setWindowTitle(QStringLiteral("School Info Form"));

    // The file dialog sits behind a replaceable function, so changePicture() depends only on
    // getting a path back, or an empty string when the user cancels.
    m_chooser = [this](const QString& startFolder) {
        return QFileDialog::getOpenFileName(this, QString(), startFolder, QStringLiteral("images (*.jpg)"), nullptr,
                                            QFileDialog::ReadOnly);
    };

    auto* directions = new QLabel(
        QStringLiteral(
            "Directions: Fill in the appropriate information for your school to customize the scheduler screens."),
        this);
    directions->setObjectName(QStringLiteral("lblDirections"));
    directions->setWordWrap(true);

    auto* change = makeButton(this, "cmdChange", QStringLiteral("Change..."));
    QGridLayout* grid = captionedGrid(this, {{QStringLiteral("School/ Location Name:"), m_school},
                                             {QStringLiteral("Logon Screen Message:"), m_logon},
                                             {QStringLiteral("Inactive Dates Message:"), m_inactive},
                                             {QStringLiteral("Scheduler Background Image:"), m_picture}});
    // The picture is the last caption in the grid, so the last row puts the button beside its text
    // box. A caption added after it would move the button to the wrong line.
    grid->addWidget(change, grid->rowCount() - 1, 2);
    grid->setColumnStretch(1, 1);

    auto* save = makeButton(this, "cmdSave", QStringLiteral("Save"));
    auto* cancel = makeButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* centre = new QVBoxLayout;
    centre->addWidget(directions);
    centre->addSpacing(12);
    centre->addLayout(grid);
    centre->addStretch(1);
    theme::frame(this, nullptr, centre, {save, cancel});

    connect(change, &QPushButton::clicked, this, &SchoolInfoScreen::changePicture);
    connect(save, &QPushButton::clicked, this, &SchoolInfoScreen::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    load();
}

void SchoolInfoScreen::load() {
    // Read from the file rather than the program-wide values, which may be
    // older than an earlier save of this screen.
    SettingsValues v;
    // After a failed read the boxes are still filled, with whatever v then holds.
    if (const QString error = Settings::load(m_ctx.dir, v); !error.isEmpty())
        m_ctx.prompter.message(error);
    m_school->setText(v.SchoolName);
    m_logon->setText(v.LogonMessage);
    m_inactive->setText(v.InactiveMessage);
    // The default picture is shown by its full path here and stored as "-----".
    m_picture->setText(v.BackgroundImage);
}

// Does nothing without a chooser. A cancelled choice keeps the path already in the box, and a new
// one is not stored before Save.
void SchoolInfoScreen::changePicture() {
    if (!m_chooser)
        return;
    const QString chosen = m_chooser(m_ctx.dir.settingsFolder());
    if (!chosen.isEmpty())
        m_picture->setText(chosen);
}

// A No, or a failed write, leaves the screen open with the typed text intact; only a successful
// save closes it.
void SchoolInfoScreen::save() {
    if (!m_ctx.prompter.yesNo(QStringLiteral("Save changes and exit?")))
        return;
    // Each value takes up one line of the settings file, so the text goes through oneLine() first.
    // The comparison below uses that same result.
    const QString picture = oneLine(m_picture->text());
    // Storing the marker rather than the path keeps the default picture when
    // the data directory moves.
    const QString pictureLine = picture == m_ctx.dir.scheduleBackground() ? kDefaultPictureMarker : picture;
    // The update gets only the path of the file and these four lines. The program-wide settings in
    // m_ctx are not changed here, which is why load() reads the file.
    const QString error =
        Settings::update(m_ctx.dir.settingsFile(), {{SettingsLine::LogonMessage, oneLine(m_logon->text())},
                                                    {SettingsLine::BackgroundPicture, pictureLine},
                                                    {SettingsLine::InactiveMessage, oneLine(m_inactive->text())},
                                                    {SettingsLine::SchoolName, oneLine(m_school->text())}});
    if (!error.isEmpty()) {
        m_ctx.prompter.message(error);
        return;
    }
    m_ctx.prompter.message(QStringLiteral("Changes successfully saved."));
    close();
}

}  // namespace kelvo
