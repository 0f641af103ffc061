/*
 * Formats tab captions with an unread count and a failure mark, and updates them from each page's
 * signals.
 */
#include "window/TabCaptions.h"

#include <QTabWidget>

#include "page/TabMain.h"

QString CaptionWithUnread(const QString& caption, int32_t unread, bool failed) {
    // An unread count of 3 gives "Mentions (3)"; 0 or less leaves the caption as it is.
    QString text = unread > 0 ? QStringLiteral("%1 (%2)").arg(caption).arg(unread) : caption;
    if (failed) {
        text += QStringLiteral(" \u26A0");
    }
    return text;
}

void ShowUnreadInCaptions(QTabWidget& tabs, const PageArray& pages) {
    for (CTabMain* page : pages) {
        const auto update = [&tabs, page] {
            // Looked up on each signal, so a page that has moved among the tabs still updates its
            // own caption.
            const int index = tabs.indexOf(page);
            tabs.setTabText(index, CaptionWithUnread(page->windowTitle(), page->UnreadCount(),
                                                     page->LastFetchFailed()));
        };
        QObject::connect(page, &CTabMain::UnreadCountChanged, &tabs, update);
        QObject::connect(page, &CTabMain::FetchFailedChanged, &tabs, update);
    }
}
