#pragma once

#include <QStringList>
#include "CloseButtonDialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kelvo {

struct AppContext;

// What the limits screen checks and writes, without a window.
namespace PendingLimitRules {

const QString kEmptyLimit = QStringLiteral("You must enter the number of blocks to set as the pending limit.");
const QString kNotANumber = QStringLiteral("You must enter a valid number in the limiter blank.");
const QString kTooLarge = QStringLiteral("The pending limit can be at most 32767 blocks.");

constexpr int kMaxLimit = 32767;  // the limit is held in 16 bits

struct LimitCheck {
    QString error;  // the refusal to show, empty when the limit is accepted
    QString text;   // the typed limit, trimmed: what the settings file stores
};

// Accepts a limit typed exactly as the plain decimal form of its own number
// (blanks around it allowed): no leading zeros, no plus sign, nothing after it.
[[nodiscard]] LimitCheck checkLimit(const QString& typed);

}  // namespace PendingLimitRules

// Pieces both policy screens share: a check list of the resources in which a
// tick means "covered" and the exclusion list stores the unticked ones.
namespace PolicyScreen {

// The resources read into a check list.
struct CheckListState {
    // The list could be read (a missing list is an empty one). When it could not,
    // the ticks say nothing about the resources and the exclusion list is left alone.
    bool resourcesKnown = true;
};

// Fills the list with the bare names of the resource list, in order, each ticked
// unless the exclusion list names it. Read errors are shown through the prompter.
CheckListState fillResourceChecks(AppContext& ctx, QListWidget* list, const QString& exclusionPath);

// The names of the unticked lines, in list order.
QStringList unticked(const QListWidget* list);
int tickedCount(const QListWidget* list);

}  // namespace PolicyScreen

// The limits screen: whether users who are not managers are limited in their
// pending time, per resource or over all resources, and in which resources.
// Reads its state when it opens and writes it on "Close", its only way out
// (unless the write fails, when it offers to close without saving).
class PendingLimitsDialog : public CloseButtonDialog {
    Q_OBJECT
public:
    explicit PendingLimitsDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void load();
    void closeScreen();

    AppContext& m_ctx;
    PolicyScreen::CheckListState m_resources;

    QCheckBox* m_setLimit;
    QGroupBox* m_frame;
    QRadioButton* m_perResource;
    QRadioButton* m_total;
    QLineEdit* m_limit;
    QListWidget* m_list;
};

}  // namespace kelvo
