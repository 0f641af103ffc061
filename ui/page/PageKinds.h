#pragma once

#include <QKeySequence>
#include <QString>

#include "twitter_api/model/tabtype.h"

// What the interface shows of each timeline kind; the core's kind table (twitter_api::kTabKinds)
// holds the rest.
struct SPageKind {
    twitter_api::ETabType kind;
    const char* caption;  // the tab's caption, before translation
    Qt::Key digit;        // Alt and this digit show the page
};

const SPageKind& PageKind(twitter_api::ETabType kind);

// The tab caption in the interface language.
QString PageCaption(twitter_api::ETabType kind);

// The keys that show the page: Alt and its digit.
QKeySequence PageShortcut(twitter_api::ETabType kind);
