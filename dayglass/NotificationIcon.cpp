#include "NotificationIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace kelvo {

SystemNotificationIcon::SystemNotificationIcon(QObject* parent) : NotificationIcon(parent) {}

bool SystemNotificationIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemNotificationIcon::add(const QIcon& icon, const QString& tip, QMenu* menu) {
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon(icon, this);
    m_tray->setToolTip(tip);
    // The context menu answers a right click by itself on every desktop; a left
    // click is passed on so that it opens the same menu.
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    m_tray->show();
}

void SystemNotificationIcon::remove() {
    if (!m_tray)
        return;
    m_tray->hide();
    m_tray->setContextMenu(nullptr);
    delete m_tray;
    m_tray = nullptr;
}

bool SystemNotificationIcon::isShown() const {
    return m_tray && m_tray->isVisible();
}

}  // namespace kelvo
