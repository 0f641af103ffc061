/*
 * Shows the program in the system tray, with an icon that carries a red unread badge, a tooltip
 * and a menu. The constructor builds the menu and the icon and sets a zero count. Clicking the
 * icon or choosing a menu entry only emits a signal, which others act on. The icon is shown only
 * after SetWanted(true), and only when the desktop has a tray.
 */
#include "desktop/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include "base/Palette.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kBadgeSize = 20;
constexpr int32_t kLargestShown = 99;

}  // namespace

QString TrayToolTip(int32_t unread) {
    return TrayIcon::tr("Warblet: 未読 %1 件").arg(unread);
}

// A count of zero or less returns the plain icon, with no badge.
QIcon BadgeIcon(const QIcon& base, int32_t unread) {
    if (unread <= 0) {
        return base;
    }
    QPixmap pixmap = base.pixmap(kIconSize, kIconSize).scaled(kIconSize, kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 20-pixel circle sits in the bottom-right corner of the 32-pixel icon, from 12 to 32 on
    // each axis.
    const QRect badge(kIconSize - kBadgeSize, kIconSize - kBadgeSize, kBadgeSize, kBadgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTrayBadge);
    painter.drawEllipse(badge);
    QFont font = painter.font();
    // A count over 99, such as 150, shows "99+" in a 9-pixel font so that it fits in the circle.
    font.setPixelSize(unread > kLargestShown ? 9 : 12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString count = unread > kLargestShown ? QStringLiteral("99+") : QString::number(unread);
    painter.drawText(badge, Qt::AlignCenter, count);
    painter.end();
    return QIcon(pixmap);
}

TrayIcon::TrayIcon(const QIcon& base, QObject* parent) : QObject(parent), mBase(base) {
    // The menu has no parent, so the destructor deletes it.
    menu = new QMenu();
    actShowHide = menu->addAction(tr("表示/非表示"));
    actReloadAll = menu->addAction(tr("すべて再読込"));
    menu->addSeparator();
    actQuit = menu->addAction(tr("終了"));
    connect(actShowHide, &QAction::triggered, this, &TrayIcon::ShowHideRequested);
    connect(actReloadAll, &QAction::triggered, this, &TrayIcon::ReloadAllRequested);
    connect(actQuit, &QAction::triggered, this, &TrayIcon::QuitRequested);

    icon = new QSystemTrayIcon(this);
    icon->setContextMenu(menu);
    connect(icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A plain click acts like the show/hide menu entry; other activations, such as a
                // double click, do nothing.
                if (reason == QSystemTrayIcon::Trigger) {
                    emit ShowHideRequested();
                }
            });
    // Sets the plain icon and the tooltip before the icon is ever shown.
    SetUnreadCount(0);
}

TrayIcon::~TrayIcon() {
    // A menu has no parent but a widget; this object owns it.
    delete menu;
}

void TrayIcon::SetUnreadCount(int32_t unread) {
    icon->setIcon(BadgeIcon(mBase, unread));
    icon->setToolTip(TrayToolTip(unread));
}

// The wish is kept, so IsShown can still say false when no tray is available.
void TrayIcon::SetWanted(bool wanted) {
    mWanted = wanted;
    icon->setVisible(IsShown());
}

bool TrayIcon::IsShown() const {
    return mWanted && QSystemTrayIcon::isSystemTrayAvailable();
}
