#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "ScreenDriver.h"
#include "school/Settings.h"

namespace kelvo::test {

// Shows a full screen at a fixed size and makes it the active window, as the
// program shows it, so keys and clicks reach it as a person's would.
inline void showFull(QWidget* screen) {
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->resize(1280, 800);
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

// The schedule screen opened for a signed-in user over a fixture, on show.
struct ScheduleRig {
    explicit ScheduleRig(const Fixture& f, const QDate& today, const QString& user = QStringLiteral("Ann"),
                         bool manager = false)
        : app(f, today) {
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        app.ctx.state.CurrentUser = user;
        app.ctx.state.IsManager = manager;
        main = std::make_unique<ScheduleScreen>(app.ctx);
        opened = main->open();
        showFull(main.get());
        main->afterShown();
    }
    QComboBox* resources() const { return find<QComboBox>(main.get(), ScheduleNames::kResourceChooser); }
    QListWidget* list() const { return find<QListWidget>(main.get(), ScheduleNames::kBlockList); }

    TestApp app;
    std::unique_ptr<ScheduleScreen> main;
    bool opened = false;
};

}  // namespace kelvo::test
