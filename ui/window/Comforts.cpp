/*
 * Adds the main window's extras around its parts: loading the preferences (a read failure goes to
 * the diagnostics sink), shortcuts, page button descriptions, unread counts in the captions, a
 * notifier and a tray icon whose signals are wired back to window actions, and the window's
 * restored place. Each page's signals feed the tray's total unread count and the notifications.
 * mPreferences is an in-memory copy: ApplyPreferences refreshes some of its fields from the file,
 * and RememberWindow reads the file again before writing the geometry and page. The window's close
 * event passes through eventFilter, which either hides the window to the tray or saves its place;
 * Quit sets mQuitting first so the close goes through.
 */
#include "window/Comforts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTabWidget>

#include "base/Guard.h"
#include "base/PictureBox.h"
#include "common/diagnostics.h"
#include "desktop/Notifier.h"
#include "desktop/TrayIcon.h"
#include "page/TabMain.h"
#include "settings/settinginfo.h"
#include "window/Shortcuts.h"
#include "window/TabCaptions.h"

using namespace twitter_api;

namespace {

// A non-empty failure text becomes one diagnostic line; the preferences are returned as
// LoadPreferences gave them either way.
Preferences LoadReporting(DiagnosticSink& diagnostics) {
    std::string failure;
    Preferences preferences = LoadPreferences(kPreferencesPath, &failure);
    if (!failure.empty()) {
        diagnostics.WriteLine(failure);
    }
    return preferences;
}

}  // namespace

// The window is the QObject parent, so these comforts, and the notifier and tray made below as
// their children, go away with the window.
Comforts::Comforts(SMainParts parts, DiagnosticSink& diagnostics)
    : QObject(&parts.window), mParts(std::move(parts)), mPreferences(LoadReporting(diagnostics)) {
    // The shortcuts quit through Quit, so the close filter does not turn their quit into a hide to
    // the tray.
    InstallMainShortcuts(mParts, [this] { Quit(); });
    *mParts.japanTime = mPreferences.japanTime;
    for (CTabMain* page : mParts.pages) {
        DescribePageButtons(*page);
    }
    ShowUnreadInCaptions(mParts.tabs, mParts.pages);
    notifier = new Notifier(this);
    connect(notifier, &Notifier::Activated, this, &Comforts::ShowPage);
    tray = new TrayIcon(mParts.window.windowIcon(), this);
    connect(tray, &TrayIcon::ShowHideRequested, this, &Comforts::ToggleShown);
    connect(tray, &TrayIcon::ReloadAllRequested, this,
            [this] { RunGuarded(&mParts.window, [this] { ReloadAll(); }); });
    connect(tray, &TrayIcon::QuitRequested, this, &Comforts::Quit);
    WatchPages();
    // Geometry and page are restored before the close filter is installed on the last line.
    RestoreWindow();
    tray->SetWanted(mPreferences.showTray);
    mParts.window.installEventFilter(this);
}

void Comforts::WatchPages() {
    for (CTabMain* page : mParts.pages) {
        connect(page, &CTabMain::UnreadCountChanged, this,
                [this] { tray->SetUnreadCount(TotalUnread()); });
        connect(page, &CTabMain::ContributionsArrived, this,
                [this, page](const std::vector<ContributionPtr>& arrived) {
                    // The flag is read when entries arrive, not at connect time, so a change made
                    // through ApplyPreferences takes effect without reconnecting.
                    if (mPreferences.notify) {
                        notifier->Notify(page->Kind(), arrived, gSetting->GetAccountName());
                    }
                });
    }
}

// Sums every page's count, e.g. pages with 3, 0 and 5 unread give 8 for the tray.
int32_t Comforts::TotalUnread() const {
    int32_t total = 0;
    for (const CTabMain* page : mParts.pages) {
        total += page->UnreadCount();
    }
    return total;
}

// Only notify, showTray, closeToTray and japanTime are taken over; the geometry and page in memory
// keep their start-up values. Pages are redrawn only when japanTime actually changed.
void Comforts::ApplyPreferences() {
    const Preferences stored = LoadPreferences();
    mPreferences.notify = stored.notify;
    mPreferences.showTray = stored.showTray;
    mPreferences.closeToTray = stored.closeToTray;
    tray->SetWanted(mPreferences.showTray);
    if (stored.japanTime != mPreferences.japanTime) {
        mPreferences.japanTime = stored.japanTime;
        *mParts.japanTime = stored.japanTime;
        for (CTabMain* page : mParts.pages) {
            page->RenderAgain();
        }
    }
}

void Comforts::RestoreWindow() {
    if (!mPreferences.windowGeometry.isEmpty()) {
        mParts.window.restoreGeometry(mPreferences.windowGeometry);
    }
    // A stored page outside the tabs, e.g. -1 or a number equal to the tab count, is ignored and
    // the current tab stays.
    if (mPreferences.page >= 0 && mPreferences.page < mParts.tabs.count()) {
        mParts.tabs.setCurrentIndex(mPreferences.page);
    }
}

void Comforts::RememberWindow() {
    // The dialog may have changed the other choices since this window read them.
    Preferences stored = LoadPreferences();
    stored.windowGeometry = mParts.window.saveGeometry();
    stored.page = mParts.tabs.currentIndex();
    SavePreferences(stored);
}

void Comforts::ShowPage(ETabType kind) {
    // The tab index and the pages array index are the kind's integer value, which holds only while
    // tabs and pages are in kind order.
    mParts.tabs.setCurrentIndex(static_cast<int>(kind));
    mParts.window.showNormal();
    mParts.window.raise();
    mParts.window.activateWindow();
    mParts.pages[static_cast<size_t>(kind)]->ShowNewEntries();
}

void Comforts::ToggleShown() {
    // A visible but minimized window counts as hidden, so the toggle brings it back instead of
    // hiding it.
    if (mParts.window.isVisible() && !mParts.window.isMinimized()) {
        mParts.window.hide();
        return;
    }
    mParts.window.showNormal();
    mParts.window.raise();
    mParts.window.activateWindow();
}

void Comforts::ReloadAll() {
    for (CTabMain* page : mParts.pages) {
        // A page that is already fetching is skipped rather than asked to refresh a second time.
        if (!page->IsFetching()) {
            page->OnRefreshClick();
        }
    }
}

void Comforts::Quit() {
    mQuitting = true;
    mParts.window.close();
    // A window already hidden in the tray is no last window to close.
    QCoreApplication::quit();
}

bool Comforts::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets every other object's events, and the window's other events, go on
    // unchanged.
    if (watched != &mParts.window || event->type() != QEvent::Close) {
        return false;
    }
    // Hides only when the tray icon is actually shown, so a hidden window always has the tray icon
    // left to show it again.
    if (!mQuitting && mPreferences.closeToTray && tray->IsShown()) {
        event->ignore();
        mParts.window.hide();
        return true;
    }
    // After saving the place, returning false lets the close go ahead.
    RememberWindow();
    return false;
}
