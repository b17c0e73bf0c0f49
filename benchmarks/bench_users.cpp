// The user administration screen's heavy work on a large school: 60 resources,
// a school year of day files, 300 users. Measures, as medians over interleaved rounds:
//   (a) renaming one user across every day file (the name goes back and forth,
//       so every round finds the same files to change)
//   (s) the same search for a name that no day file holds: the cost of looking
//   (b) reading and writing once the day files that hold the name, nothing else
//   (c) reading every day file once
//   (d) one password record at the real work factor
//   (g) "Global Options" giving every user the global password: one record at
//       the real work factor, stored for every user, and both files written
// Run: ./bench_users [rounds] [records]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "school_generator.h"
#include "timing.h"
#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"
#include "users/UserRewrite.h"
#include "users/UserSetup.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

QStringList allDayFiles(const DataDir& dir) {
    QStringList out;
    const QDir labs(dir.labsFolder());
    for (const QString& folder : labs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir d(labs.filePath(folder));
        for (const QString& f : d.entryList({QStringLiteral("*.sch")}, QDir::Files, QDir::Name))
            out << d.filePath(f);
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const int sample = argc > 2 ? std::max(3, QString::fromLocal8Bit(argv[2]).toInt()) : 10;

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    const School school = generateAndDescribe(tmp.path(), out);
    const DataDir dir(school.root);

    const QString name = school.busiestUser;
    const QString other = name + QStringLiteral(" Jr.");
    const QStringList all = allDayFiles(dir);
    QStringList holding;
    int holderLines = 0;
    for (const QString& p : all) {
        const QStringList lines = readLines(p).lines;
        const int n = int(std::count(lines.begin(), lines.end(), name));
        if (n > 0) {
            holding << p;
            holderLines += n;
        }
    }
    out << "user \"" << name << "\": " << holderLines << " holder lines in " << holding.size() << " of " << all.size()
        << " day files\n";

    bool forth = true;
    int failures = 0, changed = 0;
    auto rename = [&] {
        const UserRewrite::Result r =
            forth ? UserRewrite::renameUser(dir, name, other) : UserRewrite::renameUser(dir, other, name);
        forth = !forth;
        failures += r.failures.size();
        changed = r.changed;
    };
    auto search = [&] {
        const UserRewrite::Result r = UserRewrite::renameUser(dir, QStringLiteral("Nobody, Here"), other);
        g_sink = g_sink + r.examined;
    };
    auto readWriteHolding = [&] {
        for (const QString& p : holding) {
            const ReadResult r = readLines(p);
            if (!writeLines(p, r.lines).isEmpty())
                ++failures;
        }
    };
    auto readAll = [&] {
        long long lines = 0;
        for (const QString& p : all)
            lines += readLines(p).lines.size();
        g_sink = g_sink + lines;
    };

    // Warm-up, so every round reads from the same cache; an even number of
    // renames leaves the name as generated.
    rename();
    rename();
    readWriteHolding();
    readAll();

    std::vector<double> a, s, b, c;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(timeMs(rename));
        s.push_back(timeMs(search));
        b.push_back(timeMs(readWriteHolding));
        c.push_back(timeMs(readAll));
    }
    if (!forth)
        rename();

    // Password records at the work factor the program uses.
    std::vector<double> d;
    for (int i = 0; i < sample; ++i)
        d.push_back(timeMs([&] {
            const QString r = PasswordRecord::make(QStringLiteral("Tulip9"), PasswordRecord::kDefaultIterations);
            g_sink = g_sink + r.size();
        }));
    // Saving 300 users once the records are made.
    QStringList roster, records;
    for (const QString& u : school.users) {
        roster << u;
        records << PasswordRecord::make(QStringLiteral("Tulip9"), 1000);
    }
    std::vector<double> e;
    for (int i = 0; i < rounds; ++i)
        e.push_back(timeMs([&] {
            if (!Roster::saveUsers(dir, roster, records).isEmpty())
                ++failures;
        }));

    // The global password for every user, as the screen applies it.
    InstallationSettings install;
    install.setRecordIterations(PasswordRecord::kDefaultIterations);
    UserSetup::Users listed{roster, records};
    std::vector<double> g;
    for (int i = 0; i < rounds; ++i)
        g.push_back(timeMs([&] {
            const UserSetup::Outcome o = UserSetup::applyGlobalPassword(dir, listed, QStringLiteral("Tulip9"), install);
            if (!o.error.isEmpty())
                ++failures;
        }));

    const double ms = median(s);
    const double ma = median(a), mb = median(b), mc = median(c), md = median(d), me = median(e);
    const int users = school.users.size();
    out << "medians over " << rounds << " rounds:\n";
    out << "  (a) renaming the user (" << changed << " files changed):   " << ma << " ms\n";
    out << "  (s) searching for a name no file holds:   " << ms << " ms\n";
    out << "  (b) reading + writing those files once:   " << mb << " ms\n";
    out << "  (c) reading all " << all.size() << " day files once:    " << mc << " ms\n";
    out << "ratios: (a)/(b) = " << ma / mb << "   (a)/(c) = " << ma / mc << "   (s)/(c) = " << ms / mc
        << "   ((a)-(s))/(b) = " << (ma - ms) / mb << "\n";
    out << "  (d) one password record, " << PasswordRecord::kDefaultIterations << " iterations (median of " << sample
        << "): " << md << " ms\n";
    out << "      saving " << users << " users and their records:   " << me << " ms\n";
    out << "  (g) global password for " << users << " users (one record, then save): " << median(g) << " ms\n";
    if (failures > 0)
        out << "failures: " << failures << "\n";
    return 0;
}
