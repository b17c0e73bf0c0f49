#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace kelvo {

// The monitor's one icon in the desktop's notification area. The monitor adds
// it once at start and removes it at every end; a click on it asks for the
// resource menu. Tests stand in for it, since offscreen there is no such area.
class NotificationIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationIcon() override = default;

    // False on desktops without a notification area (many Linux desktops and
    // kiosks): the monitor must then keep its window as the way in.
    virtual bool isAvailable() const = 0;
    virtual void add(const QIcon& icon, const QString& tip, QMenu* menu) = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;

signals:
    // A left or right click on the icon.
    void clicked();
};

class SystemNotificationIcon final : public NotificationIcon {
    Q_OBJECT
public:
    explicit SystemNotificationIcon(QObject* parent = nullptr);
    bool isAvailable() const override;
    void add(const QIcon& icon, const QString& tip, QMenu* menu) override;
    void remove() override;
    bool isShown() const override;

private:
    QSystemTrayIcon* m_tray = nullptr;
};

}  // namespace kelvo
