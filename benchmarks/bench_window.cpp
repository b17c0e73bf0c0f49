// What a teacher waits for: the running program's own sign-in screen, built
// offscreen over the large school, a click on Login, and the wait until the
// schedule screen's pending panel is filled, and until what it shows is
// checked against the day files (a later opening first shows what the
// workstation remembers; the round trips count both). Measured on local disk and on a
// simulated file server (slowshare.py, a FUSE passthrough that waits on every
// round trip and counts them), for
//   - the school's first opening: no workstation has scanned the share yet,
//     so there is no day index in the user's cache and no shared copy
//   - the first opening on a workstation: no day index in the user's cache,
//     but the shared copy another workstation left
//   - a later opening: the index is warm and nothing changed
//   - the day's first opening: a later one, but today's day files are not
//     made yet (in a school they are made when a date is first shown)
// Each round of the share runs on a share of its own, so its counts are that
// round's; the sign-in screen's own opening (start-up checks, the roster) is
// counted once alone and taken off, leaving what Login to the panel costs.
// On local disk only the time is known.
// Run: ./bench_window [rounds=5] [delay ms=0.5] [where=ls: l local, s share]
// (SLOWSHARE names the tool when it is not at ../shared/tools/slowshare.py)
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Desk.h"
#include "Fakes.h"
#include "FocusVisible.h"
#include "ScheduleScreen.h"
#include "core/DataDir.h"
#include "days/DayIndex.h"
#include "days/PendingScan.h"
#include "school_generator.h"
#include "share_mount.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

template <typename T>
T* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* t = qobject_cast<T*>(w))
                return t;
    return nullptr;
}

// A box or dialog would wait for a person who is not there: say what it says and stop.
void stopOnDialogs() {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QStringList texts;
            for (const QLabel* l : modal->findChildren<QLabel*>())
                texts << l->text();
            qFatal("a dialog opened: %s", qPrintable(texts.join(u' ')));
        }
    });
    watch->start(200);
}

void settle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (t.elapsed() < ms);
}

// Closes every window the program opened, so the next opening starts afresh.
void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

// Notes the first paint of the pending panel that shows the user's days. It
// watches every paint in the program, so a paint made in the same pass of the
// event loop as the panel's filling is not missed.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted)
            if (auto* list = qobject_cast<QListWidget*>(watched->parent()))
                if (list->objectName() == QStringLiteral("InfoList") && list->viewport() == watched && list->count() > 0)
                    painted = true;
        return false;
    }
};

struct Opening {
    double ms = 0;
    // Until the pending time shown is checked against the day files: a later
    // opening shows what the workstation remembers first.
    double checkedMs = 0;
    int pendingTotal = -1;
};

// The program started over `root`: its sign-in screen, then Login for `user`,
// timed from the click until the pending panel has drawn the user's days. With
// `signIn` false only the sign-in screen is opened.
Opening open(const QString& root, const Clock& clock, const QString& user, bool signIn = true) {
    Opening o;
    Desk desk(root, clock);
    desk.start();
    settle();
    auto* title = topLevel<QWidget>(QStringLiteral("Title"));
    if (!title)
        qFatal("the sign-in screen did not open over %s", qPrintable(root));
    if (signIn) {
        auto* names = title->findChild<QComboBox*>(QStringLiteral("NameList"));
        auto* login = title->findChild<QAbstractButton*>(QStringLiteral("cmdLogin"));
        const int at = names ? names->findText(user) : -1;
        if (at < 0 || !login)
            qFatal("%s is not offered on the sign-in screen", qPrintable(user));
        names->setCurrentIndex(at);
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(login, Qt::LeftButton);
        // The teacher sees the days once the panel has drawn them.
        while (!watch.painted) {
            if (t.elapsed() > 600000)
                qFatal("the pending panel did not show the days within ten minutes");
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        o.ms = t.nsecsElapsed() / 1e6;
        qApp->removeEventFilter(&watch);
        auto* main = topLevel<ScheduleScreen>(QStringLiteral("Main"));
        if (!main)
            qFatal("the schedule screen is not open");
        while (!main->PendingChecked() && t.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        o.checkedMs = t.nsecsElapsed() / 1e6;
        o.pendingTotal = main->PendingTotal();
    }
    closeAll();
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The per-user cache, where the day index lives, is a folder of this run.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("cache"))));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvodesk"));
    QApplication::setQuitOnLastWindowClosed(false);
    FocusVisible::install();
    // The offscreen platform says at every window that it cannot raise it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    stopOnDialogs();
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const double delay = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.5;
    const QString where = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("ls");
    const QString tool =
        qEnvironmentVariableIsSet("SLOWSHARE") ? qEnvironmentVariable("SLOWSHARE") : QStringLiteral(KELVO_SLOWSHARE);
    const QString whyNot = whyNoShare(tool);
    const bool local = where.contains(u'l');
    const bool share = where.contains(u's') && whyNot.isEmpty();
    if (where.contains(u's') && !whyNot.isEmpty())
        out << "the share is left out: " << whyNot << "\n";

    const QString real = tmp.filePath(QStringLiteral("real"));
    const QString mount = tmp.filePath(QStringLiteral("share"));
    QDir().mkpath(real);
    QDir().mkpath(mount);
    const School school = generateAndDescribe(real, out);
    // The pictures an installation places, which both screens show.
    for (const QString& picture : {QStringLiteral("kv-title.jpg"), QStringLiteral("scheduleback.jpg")})
        QFile::copy(QStringLiteral(KELVO_PICTURES "/") + picture,
                    DataDir(real).path(QStringLiteral("resource/") + picture));
    const QDate today = school.schoolDays[school.schoolDays.size() / 3];
    const kelvo::test::FixedClock clock(QDateTime(today, QTime(8, 0)));
    const QString user = school.busiestUser;
    const int expected = scanPending(DataDir(real), school.bareNames, user, today, school.lastDay).total;
    out << "today " << today.toString(Qt::ISODate) << "; user \"" << user << "\" with " << expected
        << " pending blocks; share " << delay << " ms a round trip\n";

    // The first start writes what an installation's first start writes
    // (kvinstall.ini, the empty lists); then the school settles, as a real
    // one has: files written a moment ago are not remembered by the index.
    (void)open(real, clock, user, false);
    QThread::sleep(4);

    auto forgetIndex = [](const QString& root) { QFile::remove(DayIndex::cacheFileFor(root)); };
    auto check = [&](const Opening& o) {
        if (o.pendingTotal != expected)
            qFatal("the panel counted %d pending blocks, reading every file %d", o.pendingTotal, expected);
    };

    struct Series {
        std::vector<double> ms;
        std::vector<double> checkedMs;
        Counts counts;  // of the last round, the sign-in screen's own taken off
    };
    Series localSchool, localFirst, localLater, localMorning, shareSchool, shareFirst, shareLater, shareMorning;
    Counts signInOnly;
    if (share) {
        Share s(tool, real, mount, delay);
        (void)open(mount, clock, user, false);
        signInOnly = s.finish();
    }
    // School: the first opening of all, on a share no workstation has scanned;
    // First: a workstation's first opening, where another has scanned before.
    enum class Kind { School, First, Later, Morning };
    auto prepare = [&](Kind kind, const QString& root) {
        if (kind == Kind::School || kind == Kind::First)
            forgetIndex(root);
        if (kind == Kind::School)
            QFile::remove(DataDir(real).sharedDayIndex());
        if (kind == Kind::Morning)
            for (const QString& name : school.bareNames)
                QFile::remove(DataDir(real).dayFile(name, today));
    };
    auto onShare = [&](Series& series, Kind kind) {
        prepare(kind, mount);
        Share s(tool, real, mount, delay);
        const Opening o = open(mount, clock, user);
        series.counts = minus(s.finish(), signInOnly);
        series.ms.push_back(o.ms);
        series.checkedMs.push_back(o.checkedMs);
        check(o);
    };
    auto onDisk = [&](Series& series, Kind kind) {
        prepare(kind, real);
        const Opening o = open(real, clock, user);
        series.ms.push_back(o.ms);
        series.checkedMs.push_back(o.checkedMs);
        check(o);
    };
    // Interleaved, so a busy moment of the machine spreads over every kind.
    for (int i = 0; i < rounds; ++i) {
        if (local) {
            onDisk(localSchool, Kind::School);
            onDisk(localFirst, Kind::First);
            onDisk(localLater, Kind::Later);
            onDisk(localMorning, Kind::Morning);
        }
        if (share) {
            onShare(shareSchool, Kind::School);
            onShare(shareFirst, Kind::First);
            onShare(shareLater, Kind::Later);
            onShare(shareMorning, Kind::Morning);
        }
    }

    auto line = [&](const QString& label, const Series& s, bool counted) {
        if (s.ms.empty())
            return;
        out << label << ": " << median(s.ms) / 1000.0 << " s (median of " << s.ms.size() << "), checked after "
            << median(s.checkedMs) / 1000.0 << " s";
        if (counted)
            out << "; " << describe(s.counts);
        out << "\n";
    };
    if (share)
        out << "the sign-in screen's own opening, taken off below: " << describe(signInOnly) << "\n";
    line(QStringLiteral("Login to the pending panel, the school's first opening, local disk"), localSchool, false);
    line(QStringLiteral("Login to the pending panel, the school's first opening, share"), shareSchool, true);
    line(QStringLiteral("Login to the pending panel, first opening, local disk"), localFirst, false);
    line(QStringLiteral("Login to the pending panel, later opening, local disk"), localLater, false);
    line(QStringLiteral("Login to the pending panel, first opening, share"), shareFirst, true);
    line(QStringLiteral("Login to the pending panel, later opening, share"), shareLater, true);
    line(QStringLiteral("Login to the pending panel, the day's first opening, local disk"), localMorning, false);
    line(QStringLiteral("Login to the pending panel, the day's first opening, share"), shareMorning, true);
    if (!localFirst.ms.empty() && !shareFirst.ms.empty())
        out << "share / local: the school's first opening " << median(shareSchool.ms) / median(localSchool.ms)
            << "x, first opening " << median(shareFirst.ms) / median(localFirst.ms) << "x, later opening "
            << median(shareLater.ms) / median(localLater.ms) << "x, the day's first opening "
            << median(shareMorning.ms) / median(localMorning.ms) << "x\n";
    return 0;
}
