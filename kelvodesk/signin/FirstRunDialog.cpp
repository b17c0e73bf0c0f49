/*
 * Asks for the data folder and leaves only with one that passed its checks and was saved as the
 * user's setting, or with nothing when the user quits. browse() merely fills the text field;
 * choose() does the deciding, whether the path was picked or typed. It runs its steps in order,
 * with a text that stays empty as long as nothing has failed: check, create for a new school,
 * save, accept. The first failure is shown and the dialog stays open for another try.
 */
#include "FirstRunDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "FirstRunDialogNames.h"
#include "core/DataFolder.h"
#include "core/Platform.h"

namespace kelvo {

namespace {

const QString kCaption = QStringLiteral("Kelvo: Choose the School's Data Folder");
const QString kIntro = QStringLiteral(
    "Kelvodesk has no data folder yet. The school's users, resources and schedules are kept in one folder, "
    "usually on the school's shared network folder, which every workstation reads and writes. "
    "Choose where it is; Kelvodesk remembers it for you.");
const QString kNoFolder = QStringLiteral("Type or browse for a folder first.");
const QString kUnableToCreate = QStringLiteral("Unable to create the folder %1.");

}  // namespace

FirstRunDialog::FirstRunDialog(Prompter& prompter, const QStringList& programFolders, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_programFolders(programFolders),
      m_new(new QRadioButton(QStringLiteral("Create a &new school in this folder"), this)),
      m_existing(new QRadioButton(QStringLiteral("Use an &existing school's folder"), this)),
      m_folder(new QLineEdit(this)) {
    setObjectName(firstrun::kDialog);
    setWindowTitle(kCaption);
    setModal(true);

    auto* intro = new QLabel(kIntro, this);
    intro->setWordWrap(true);
    m_new->setObjectName(firstrun::kNewSchool);
    m_existing->setObjectName(firstrun::kExistingSchool);
    // Radio buttons with the same parent exclude each other, and one is checked from the start, so
    // choose() needs to ask only this one: unchecked means an existing school.
    m_new->setChecked(true);
    auto* folderLabel = new QLabel(QStringLiteral("&Folder:"), this);
    m_folder->setObjectName(firstrun::kFolder);
    nameByLabel(folderLabel, m_folder);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(firstrun::kBrowse);
    auto* go = new QPushButton(QStringLiteral("&Continue"), this);
    go->setObjectName(firstrun::kContinue);
    // Enter in the folder field therefore does the same as a click on Continue.
    go->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("&Quit"), this);
    quit->setObjectName(firstrun::kQuit);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(8);
    layout->addWidget(m_new);
    layout->addWidget(m_existing);
    layout->addLayout(folderRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(560);
    // The folder is what there is to give; the choice above it defaults to a new school.
    m_folder->setFocus();

    connect(browse, &QPushButton::clicked, this, &FirstRunDialog::browse);
    connect(go, &QPushButton::clicked, this, &FirstRunDialog::choose);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void FirstRunDialog::browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, kCaption, m_folder->text());
    // Cancelling the folder picker returns an empty string, and what was typed before must then
    // stay.
    if (!folder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(folder));
}

void FirstRunDialog::choose() {
    const QString typed = m_folder->text().trimmed();
    if (typed.isEmpty()) {
        m_prompter.message(kNoFolder);
        m_folder->setFocus();
        return;
    }
    // Brings typed and browsed paths to one form with forward slashes, so "/srv//school/" becomes
    // "/srv/school". Native separators are used only for showing a path.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(typed));
    QString problem = m_new->isChecked() ? newSchoolProblem(folder, m_programFolders) : existingSchoolProblem(folder);
    // A new school's folder is made only once it passed every check, and is
    // then checked like any other: a share may refuse what a mkdir allowed.
    if (problem.isEmpty() && m_new->isChecked())
        problem = QDir().mkpath(folder) ? folderProblem(folder) : kUnableToCreate.arg(QDir::toNativeSeparators(folder));
    // Saving comes last, so a folder that failed a check never becomes the setting. An existing
    // school's folder gets here without mkpath(): a mistyped path is not created by accident.
    if (problem.isEmpty())
        problem = saveUserDataFolder(folder);
    if (!problem.isEmpty()) {
        m_prompter.message(problem);
        m_folder->setFocus();
        return;
    }
    // Set only when every step succeeded, so folder() stays empty after Quit or after failed
    // tries.
    m_chosen = folder;
    accept();
}

}  // namespace kelvo
