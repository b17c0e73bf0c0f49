#pragma once

#include <QDate>
#include <QString>

namespace kelvo {

// The number and date forms of the usage reports. Rounding of decimals goes
// half away from zero, on the value as its decimal digits read (1.005 gives
// 1.01), not on the binary fraction nearest to it.
namespace ReportFormat {

// "###.##": two decimals at most, trailing zeros dropped, the point always
// written and no integer digit for a value below one: 25 -> "25.", 0.5 -> ".5",
// 12.345 -> "12.35", 0 -> ".".
QString upToTwoDecimals(double value);

// "0.00": always two decimals and at least one integer digit.
QString twoDecimals(double value);

// "0.0": always one decimal and at least one integer digit.
QString oneDecimal(double value);

// "mmmm d, yyyy": "September 3, 2024", in English whatever the system's language.
QString longDate(const QDate& date);

}  // namespace ReportFormat

}  // namespace kelvo
