// Start-up of the sign-in screen with a roster of 300 users, and the cost of
// one password check. Run: QT_QPA_PLATFORM=offscreen ./bench_startup
#include <QApplication>
#include <QTextStream>

#include <vector>

#include "Fixture.h"
#include "SignInScreen.h"
#include "Startup.h"
#include "core/TextFile.h"
#include "timing.h"
#include "users/PasswordRecord.h"

using namespace kelvo;
using namespace kelvo::bench;
using namespace kelvo::test;

namespace {

// Times each run on its own and returns the median, so a few slow runs among many barely move the
// figure.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(work));
    return median(times);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextStream out(stdout);

    Fixture f;
    QStringList roster;
    // Every 25th name starts with a star, 12 of the 300, and numbers are padded to three digits:
    // 25 gives "*Teacher025, Given", 26 gives "Teacher026, Given".
    for (int i = 0; i < 300; ++i)
        roster << QStringLiteral("%1Teacher%2, Given")
                      .arg(i % 25 == 0 ? QStringLiteral("*") : QString())
                      .arg(i, 3, 10, QLatin1Char('0'));
    f.writeInstalled(roster, {}, QStringLiteral("pass"));
    {
        TestApp warm(f);  // creates kvinstall.ini and the list files once
        if (!runStartup(warm.ctx).canRun)
            qFatal("start-up failed");
    }

    // One app serves all the timed runs below, so building it is in none of the figures.
    TestApp a(f);
    // Adding the name count to g_sink puts each run's result to use.
    const double startup = medianMs(200, [&] { g_sink = g_sink + runStartup(a.ctx).names.size(); });
    // The screen is a local of the lambda, so its destruction is timed along with its
    // construction.
    const double title = medianMs(50, [&] { SignInScreen t(a.ctx, a.navigator); });
    const DataDir dir = f.dir();
    const double reads = medianMs(200, [&] {
        for (const QString& p : {dir.settingsFile(), dir.rosterFile(), dir.calendarFile(), dir.installationSettings()})
            g_sink = g_sink + readLines(p).lines.size();
    });

    // Made once outside the timing, so the figure below covers verify alone, with a password that
    // matches.
    const QString record = PasswordRecord::make(QStringLiteral("marigold"));
    const double check = medianMs(7, [&] { PasswordRecord::verify(record, QStringLiteral("marigold")); });

    out << "start-up sequence, 300 users (median of 200): " << startup << " ms\n";
    out << "sign-in screen created with start-up (median of 50): " << title << " ms\n";
    out << "reading the same four files alone (median of 200): " << reads << " ms\n";
    // Start-up at 6 ms over reads at 4 ms would print 1.5.
    out << "ratio start-up / plain reads: " << startup / reads << "\n";
    out << "one password check, " << PasswordRecord::kDefaultIterations << " iterations (median of 7): " << check
        << " ms\n";
    return 0;
}
