#pragma once

#include <QDate>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>

#include "Fixture.h"

class QWidget;

namespace kelvo::test {

// Every screen of Kelvodesk, in each state it opens in, over one small school:
// the reachability, accessibility and look checks go through this table, and
// the gallery renders it. A new screen gets them all by being listed here.

inline const QDate kCatalogueToday(2025, 3, 3);

struct ScreenCase {
    const char* name;
    // Builds the screen and brings it to the state under test; the screen is shown afterwards.
    std::function<QWidget*(TestApp&, TestNavigator&)> make;
};

const QList<ScreenCase>& screenCases();

// The school a screen is shown over: the tests' small one, where every case
// has its corner, or the demo installation's, as a new user first meets it
// (the gallery).
enum class School { Test, Demo };

// A screen of the table, shown at `size` over a school: a full screen fills
// the size, a dialog keeps its own.
struct ShownScreen {
    ShownScreen(int index, const QSize& size, School school = School::Test);
    ~ShownScreen();

    Fixture f;
    TestApp app;
    TestNavigator navigator;
    std::unique_ptr<QWidget> screen;
    bool exposed = false;

private:
    const Fixture& fixture(School school);
};

}  // namespace kelvo::test
