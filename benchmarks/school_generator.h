#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "reports/UsageReport.h"

namespace kelvo::bench {

// A large school written into a data directory, for the benchmarks: the
// settings, a roster, the calendar, the resource list, and for every resource
// a timetable (Times, Periods and Custom in turn), sometimes a recurring
// schedule, and a day file for every school day with some blocks reserved.
struct SchoolOptions {
    int resources = 60;
    int users = 300;
    int activeUsers = 120;  // the users who reserve anything
    QDate firstDay = QDate(2024, 8, 26);
    QDate lastDay = QDate(2025, 6, 13);
    double reservedShare = 0.2;  // of the blocks of a school day
    unsigned seed = 20240826;
};

struct School {
    QString root;
    QStringList resourceEntries;  // labs/lab names.res as written, lock markers included
    QStringList bareNames;        // in list order
    QStringList users;            // roster names without flags, in roster order
    QDate firstDay;
    QDate lastDay;
    QList<QDate> schoolDays;       // weekdays that are not holidays: those have day files
    QList<QDate> inactive;         // weekends and holidays, as written to the calendar
    QList<int> weeklyResources;    // indices of resources with a weekly recurring schedule
    QList<int> rotatingResources;  // indices of resources with a rotating recurring schedule
    int dayFiles = 0;
    int reservations = 0;
    QString busiestUser;  // the user with the most reservations
};

// Writes the school into `root` (an existing, empty folder). The same options
// always give the same files.
School generateSchool(const QString& root, const SchoolOptions& options = {});

// Generates the school and prints one line saying what it holds and how long
// generating took, as every benchmark starts.
School generateAndDescribe(const QString& root, QTextStream& out, const SchoolOptions& options = {});

// Every resource of the school ticked, in list order, and every report item:
// the fullest statistics a school can ask for.
QList<UsageReport::Resource> everyResource(const School& school);
UsageReport::Items everyItem();

}  // namespace kelvo::bench
