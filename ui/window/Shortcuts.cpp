/*
 * Binds the main window's keys to page and search actions through QShortcut objects parented to
 * the window, each action run under RunGuarded, and builds the tooltips that name those keys. Page
 * actions look up the page when the key is pressed, from the tab control's current index, so they
 * follow tab switches. SMainParts is copied into each lambda, but its window, tabs and pages are
 * held by reference and must outlive the shortcuts.
 */
#include "window/Shortcuts.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <functional>

#include "base/DialogKeys.h"
#include "base/Guard.h"
#include "base/PictureBox.h"
#include "page/PageKinds.h"
#include "page/TabMain.h"

namespace {

const QKeySequence kReload(Qt::Key_F5);
const QKeySequence kNewPost(Qt::CTRL | Qt::Key_N);
const QKeySequence kReply(Qt::CTRL | Qt::Key_R);
const QKeySequence kFavorite(Qt::CTRL | Qt::Key_D);
const QKeySequence kRetweet(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
const QKeySequence kConversation(Qt::CTRL | Qt::Key_T);
const QKeySequence kDelete(Qt::CTRL | Qt::Key_Delete);
const QKeySequence kMarkRead(Qt::CTRL | Qt::Key_M);
const QKeySequence kMarkReadToCaret(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
// Refers to kSettingsKeys rather than copying it, so the binding and its tooltip use the same
// keys.
const QKeySequence& kSettings = kSettingsKeys;
const QKeySequence kSearch(Qt::CTRL | Qt::Key_F);
const QKeySequence kQuit(Qt::CTRL | Qt::Key_Q);

QString Tr(const char* text) {
    return QCoreApplication::translate("Shortcuts", text);
}

// The action text's %1 is replaced by the keys in the platform's native notation.
QString Named(const char* action, const QKeySequence& keys) {
    return Tr(action).arg(keys.toString(QKeySequence::NativeText));
}

void Bind(QWidget& owner, const QKeySequence& keys, std::function<void()> action) {
    // Parented to owner, the shortcut is deleted with the window; its default context is the
    // owner's window.
    auto* shortcut = new QShortcut(keys, &owner);
    QObject::connect(shortcut, &QShortcut::activated, &owner,
                     [&owner, action = std::move(action)] { RunGuarded(&owner, action); });
}

CTabMain& ShownPage(const SMainParts& parts) {
    // Tab i is taken to show pages[i]; at() throws std::out_of_range for an index outside the
    // array, such as -1 cast to size_t when no tab is current.
    return *parts.pages.at(static_cast<size_t>(parts.tabs.currentIndex()));
}

void BindPageAction(const SMainParts& parts, const QKeySequence& keys,
                    const std::function<void(CTabMain&)>& action) {
    Bind(parts.window, keys, [parts, action] { action(ShownPage(parts)); });
}

void BindVisiblePageAction(const SMainParts& parts, const QKeySequence& keys,
                           const std::function<void(CTabMain&)>& action) {
    Bind(parts.window, keys, [parts, action] {
        // While the search results cover the pages, the key does nothing.
        if (!parts.searchResultsShown()) {
            action(ShownPage(parts));
        }
    });
}

}  // namespace

void InstallMainShortcuts(const SMainParts& parts, std::function<void()> quit) {
    QWidget& window = parts.window;
    BindPageAction(parts, kReload, [](CTabMain& page) {
        // No second fetch by hand while one runs; the key does not cancel it, as the picture does.
        if (!page.IsFetching()) {
            page.OnRefreshClick();
        }
    });
    Bind(window, kQuit, std::move(quit));
    BindPageAction(parts, kNewPost, [](CTabMain& page) { page.OpenNewPost(); });
    // While the search's results stand in the pages' place, replies and favourites act on them.
    Bind(window, kReply, [parts] {
        if (parts.searchResultsShown()) {
            parts.replyToHit();
        } else {
            ShownPage(parts).ReplyToSelected();
        }
    });
    Bind(window, kFavorite, [parts] {
        if (parts.searchResultsShown()) {
            parts.toggleFavoriteOfHit();
        } else {
            ShownPage(parts).ToggleFavorite();
        }
    });
    Bind(window, kSearch, parts.openSearch);
    // searchPicture is dereferenced without a check, so it must be set before installing.
    parts.searchPicture->setToolTip(
        Named(QT_TRANSLATE_NOOP("Shortcuts", "ログを検索 (%1)"), kSearch));
    // The entry actions the results have not: only on a page on screen, never on the caret of a
    // page hidden behind the results.
    BindVisiblePageAction(parts, kRetweet, [](CTabMain& page) { page.RetweetSelected(); });
    BindVisiblePageAction(parts, kConversation, [](CTabMain& page) { page.ShowConversation(); });
    BindVisiblePageAction(parts, kDelete, [](CTabMain& page) { page.DeleteSelected(); });
    BindPageAction(parts, kMarkRead, [](CTabMain& page) { page.MarkAsRead(false); });
    BindPageAction(parts, kMarkReadToCaret, [](CTabMain& page) { page.MarkAsRead(true); });
    BindPageAction(parts, kSettings, [](CTabMain& page) { page.OpenSettings(); });
    QTabWidget& tabs = parts.tabs;
    // One key per tab, taken from its page's kind and shown as the tab's tooltip; index is
    // captured by value, so each lambda keeps its own tab.
    for (int index = 0; index < tabs.count(); ++index) {
        const QKeySequence keys = PageShortcut(parts.pages.at(static_cast<size_t>(index))->Kind());
        Bind(window, keys, [&tabs, index] { tabs.setCurrentIndex(index); });
        tabs.setTabToolTip(index, keys.toString(QKeySequence::NativeText));
    }
}

void DescribePageButtons(CTabMain& page) {
    CTabMain::SButtonHints hints;
    hints.refresh = Named(QT_TRANSLATE_NOOP("Shortcuts", "再読込 (%1)"), kReload);
    // This hint names two keys, so it fills %1 and %2 directly instead of using Named.
    hints.markRead = Tr(QT_TRANSLATE_NOOP("Shortcuts", "既読にする (%1、%2 でカーソルの前まで)"))
                         .arg(kMarkRead.toString(QKeySequence::NativeText),
                              kMarkReadToCaret.toString(QKeySequence::NativeText));
    hints.reply = Named(QT_TRANSLATE_NOOP("Shortcuts", "返信 (%1)"), kReply);
    hints.favorite = Named(QT_TRANSLATE_NOOP("Shortcuts", "お気に入りの切り替え (%1)"), kFavorite);
    hints.retweet = Named(QT_TRANSLATE_NOOP("Shortcuts", "リツイート (%1)"), kRetweet);
    hints.post = Named(QT_TRANSLATE_NOOP("Shortcuts", "新規投稿 (%1)"), kNewPost);
    hints.settings = Named(QT_TRANSLATE_NOOP("Shortcuts", "設定 (%1)"), kSettings);
    page.DescribeButtons(hints);
}
