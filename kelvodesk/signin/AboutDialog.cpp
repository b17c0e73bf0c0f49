/*
 * Builds a small modal window of fixed size with a heading, the version, a data folder line worded
 * by the caller and an OK button. The constructor does all the layout and nothing is read or
 * stored here. The window ends as accepted through OK, or as rejected when it loses activation.
 */
#include "AboutDialog.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Theme.h"
#include "core/CommandLine.h"

namespace kelvo {

AboutDialog::AboutDialog(const QString& dataFolderLine, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kelvo"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Resource Scheduler"), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version ") + kKelvoVersion, this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* folder = new QLabel(dataFolderLine, this);
    folder->setObjectName(QStringLiteral("lblDataFolder"));
    folder->setAlignment(Qt::AlignCenter);
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(version);
    layout->addWidget(folder);
    layout->addSpacing(12);
    layout->addLayout(theme::buttonRow({ok}));
    setFixedSize(420, 220);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange arrives when the window gains activation as well as when it loses it, so
    // the event type alone is not enough: the dialog closes only while it is on screen and no
    // longer active.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        reject();
}

}  // namespace kelvo
