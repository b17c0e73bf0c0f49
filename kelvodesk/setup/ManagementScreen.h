#pragma once

#include <QPixmap>
#include "ScreenBase.h"

class QLabel;
class QPushButton;

namespace kelvo {

struct AppContext;
class Navigator;
enum class Screen;

// The management screen: the resource administrator's menu of setup screens.
class ManagementScreen : public ScreenBase {
    Q_OBJECT
public:
    ManagementScreen(AppContext& ctx, Navigator& navigator, QWidget* parent = nullptr);

    void returnToMain();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The close box leaves the way "Return to Main" does.
    bool closeBoxAccepted() override;

private:
    void openScreen(Screen screen);
    void setPendingLimits();
    void activityReporting();
    void changeAdminPassword();

    AppContext& m_ctx;
    Navigator& m_navigator;
    QPixmap m_background;
    QLabel* m_heading;
    QList<QPushButton*> m_left;
    QList<QPushButton*> m_right;
    QPushButton* m_return;
};

}  // namespace kelvo
