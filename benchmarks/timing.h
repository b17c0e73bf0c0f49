#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace kelvo::bench {

inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keeps the optimiser from dropping work whose result nobody reads.
inline volatile long long g_sink = 0;

// A measurement of a failing operation measures nothing: stop at once.
inline void mustSucceed(const QString& error) {
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
}
inline void mustSucceed(const QStringList& errors) {
    mustSucceed(errors.join(QLatin1Char('\n')));
}

}  // namespace kelvo::bench
