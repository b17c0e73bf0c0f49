#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// A user's pending time: the blocks the user holds from today through the last
// day of the school year, per resource and in total. Each resource folder is
// listed once and only the day files in range are read, so the cost follows
// the files that exist, not the number of days.
struct PendingDay {
    QDate date;
    int blocks = 0;
};

struct PendingResult {
    QList<int> counts;  // per resource, in the order given
    int total = 0;
    QList<QList<PendingDay>> days;  // per resource: the dates with pending blocks, in date order
    QStringList errors;             // day files that could not be read, named
};

// `Checked` asks each day file whether it changed since this workstation
// read it; `Remembered` takes what the workstation's index remembers as it
// is, without a request to the share: an answer to show at once, which a
// checked scan then confirms or corrects.
enum class PendingTrust { Checked, Remembered };

[[nodiscard]] PendingResult scanPending(const DataDir& dir, const QStringList& bareNames, const QString& user,
                                        const QDate& from, const QDate& through,
                                        PendingTrust trust = PendingTrust::Checked);

// Whether this workstation remembers enough of the day files for a scan
// that trusts its index to be quick and close to the truth. A workstation
// without an index of its own first takes the copy the workstations share.
[[nodiscard]] bool pendingRemembered(const DataDir& dir, const QString& user);

// The lines of the user information panel: for each resource with pending
// time its name (after a "-------------" line when the panel has lines
// already), then each date in the long date form.
QStringList pendingPanelLines(const QStringList& bareNames, const PendingResult& result);

}  // namespace kelvo
