/*
 * Maps each timeline kind to its tab caption and Alt-digit shortcut through a table indexed by the
 * kind's value. The captions are marked for translation under "CTabMain" and translated when they
 * are asked for, so the table itself holds untranslated text.
 */
#include "page/PageKinds.h"

#include <QCoreApplication>
#include <array>

#include "common/errors.h"

using namespace twitter_api;

namespace {

// The captions keep the translation context of the page that shows them.
constexpr std::array<SPageKind, kTabTypeCount> kPageKinds = {{
    {TIMELINE, QT_TRANSLATE_NOOP("CTabMain", "Timeline"), Qt::Key_1},
    {MENTIONS, QT_TRANSLATE_NOOP("CTabMain", "Mentions"), Qt::Key_2},
    {DIRECTMESSAGES, QT_TRANSLATE_NOOP("CTabMain", "DirectMessages"), Qt::Key_3},
    {LISTS, QT_TRANSLATE_NOOP("CTabMain", "Lists"), Qt::Key_4},
    {SEARCH, QT_TRANSLATE_NOOP("CTabMain", "Search"), Qt::Key_5},
}};

}  // namespace

// The table is indexed by the kind's numeric value, so its rows must follow ETabType's order. Any
// other value throws before the lookup.
const SPageKind& PageKind(ETabType kind) {
    if (!IsTabKind(kind)) {
        throw AssertionError("mTabType error");
    }
    return kPageKinds[static_cast<size_t>(kind)];
}

QString PageCaption(ETabType kind) {
    return QCoreApplication::translate("CTabMain", PageKind(kind).caption);
}

QKeySequence PageShortcut(ETabType kind) {
    // Example: LISTS gives Alt+4.
    return QKeySequence(Qt::ALT | PageKind(kind).digit);
}
