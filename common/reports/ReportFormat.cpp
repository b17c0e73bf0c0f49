/*
 * Turns numbers and dates into the fixed text forms that the usage report prints. The number forms
 * share one path: scaledRounded() makes a whole count of hundredths or tenths, and the text is
 * then built by integer division and remainder, so no later step rounds again.
 */
#include "reports/ReportFormat.h"

#include <cmath>
#include <cstdlib>

namespace kelvo::ReportFormat {

namespace {

// The value times 10^decimals, rounded to a whole number. The product is first
// brought back to the decimal it stands for: 1.005 * 100 is 100.49999999999999
// in binary, which would otherwise round down.
qint64 scaledRounded(double value, int decimals) {
    // Infinity and NaN have no integer value to cast to, so they print as zero.
    if (!std::isfinite(value))
        return 0;
    double scaled = value * std::pow(10.0, decimals);
    scaled = std::round(scaled * 1e6) / 1e6;
    return static_cast<qint64>(std::round(scaled));
}

// Decimals must be 1 or 2, the two scales that unit knows. The sign is written apart from the
// whole part, which would lose it below one: -0.5 to one decimal gives n = -5, whole 0, fraction 5
// and "-0.5".
QString withDecimals(double value, int decimals) {
    const qint64 n = scaledRounded(value, decimals);
    const qint64 unit = decimals == 2 ? 100 : 10;
    const qint64 whole = std::llabs(n) / unit;
    const qint64 fraction = std::llabs(n) % unit;
    return QStringLiteral("%1%2.%3")
        .arg(n < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(fraction, decimals, 10, QLatin1Char('0'));
}

}  // namespace

QString upToTwoDecimals(double value) {
    const qint64 n = scaledRounded(value, 2);
    const qint64 whole = std::llabs(n) / 100;
    qint64 fraction = std::llabs(n) % 100;
    QString text = n < 0 ? QStringLiteral("-") : QString();
    if (whole > 0)
        text += QString::number(whole);
    text += u'.';
    if (fraction > 0) {
        // Padding comes before the trailing zero is dropped: 5 hundredths stay "05", while 50
        // becomes "50" and then "5".
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(u'0'))
            digits.chop(1);
        text += digits;
    }
    return text;
}

QString twoDecimals(double value) {
    return withDecimals(value, 2);
}

QString oneDecimal(double value) {
    return withDecimals(value, 1);
}

QString longDate(const QDate& date) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace kelvo::ReportFormat
