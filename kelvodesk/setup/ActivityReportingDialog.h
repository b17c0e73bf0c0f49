#pragma once

#include <QStringList>
#include "CloseButtonDialog.h"

#include "PendingLimitsDialog.h"
#include "school/Settings.h"

class QCheckBox;
class QGroupBox;
class QListWidget;

namespace kelvo {

struct AppContext;

// What the activity reporting screen checks and writes, without a window.
namespace ActivityRules {

const QString kNoResource =
    QStringLiteral("To enable Usage Collection, you must select at least one lab from the list.");
const QString kTooFewChoices =
    QStringLiteral("To enable Usage Collection, you must add at least two options to the USAGE CHOICES list.");

// The refusal "Close" shows, or empty when the screen may close. The resource
// check only applies when the resource list could be read.
[[nodiscard]] QString closeRefusal(bool collecting, bool resourcesKnown, int tickedResources, int choices);

// The activity mode the ticks store.
Settings::ActivityMode activityMode(bool collecting, bool required);

// Where a new choice goes in a list kept sorted as plain text (a renamed choice
// may have left it out of order; the new one still goes by comparison).
int insertionRow(const QStringList& shown, const QString& choice);

QString removeQuestion(const QString& choice);

}  // namespace ActivityRules

// The activity reporting screen: whether users report what they plan to do
// with a resource, whether they must, in which resources, and the choices they
// pick from. Reads its state when it opens and writes it on "Close", its only
// way out (unless the write fails, when it offers to close without saving).
class ActivityReportingDialog : public CloseButtonDialog {
    Q_OBJECT
public:
    explicit ActivityReportingDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void load();
    void collectionToggled(bool on);
    void addChoice();
    void removeChoice();
    void renameChoice();
    void closeScreen();
    QStringList choices() const;
    // The selected choice's row, or -1 after telling the user.
    int selectedChoice(const QString& whenNone);

    AppContext& m_ctx;
    PolicyScreen::CheckListState m_resources;

    QCheckBox* m_collect;
    QCheckBox* m_required;
    QGroupBox* m_frame;
    QListWidget* m_resourceList;
    QListWidget* m_choices;
};

}  // namespace kelvo
