#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "twitter_api/model/hostkind.h"

namespace twitter_api {

// The kind of a timeline; its value picks the tab caption, the request and the log directory, and
// it is stored, so the values never change.
enum ETabType : int32_t {
    TIMELINE = 0,
    MENTIONS = 1,
    DIRECTMESSAGES = 2,
    LISTS = 3,
    SEARCH = 4,
};

inline constexpr int kTabTypeCount = 5;

// What the core knows of each kind; a new kind is a new row here, a row of the interface's kind
// table (caption, shortcut) and its request in the fetch thread.
struct STabKind {
    ETabType kind;
    std::string_view logFolder;   // below the account's log folder
    std::string_view searchName;  // as the history search's "in:" names it
    HostKind host;                // the host its timeline is fetched from
    int32_t fetchCount;           // entries asked for in one fetch
    bool byChoice;                // a list or saved search: one log per chosen name
    int32_t readingPlace;         // the history search reads a day's kinds in this order
};

inline constexpr std::array<STabKind, kTabTypeCount> kTabKinds = {{
    {TIMELINE, "timeline/", "home", HostKind::Main, 200, false, 0},
    {MENTIONS, "mentions/", "mentions", HostKind::Main, 200, false, 1},
    {DIRECTMESSAGES, "directmessages/", "dm", HostKind::Main, 20, false, 4},
    {LISTS, "list/", "list", HostKind::Versioned, 200, true, 2},
    {SEARCH, "search/", "search", HostKind::Search, 100, true, 3},
}};

constexpr bool IsTabKind(ETabType kind) {
    return kind >= 0 && kind < kTabTypeCount;
}

constexpr const STabKind& TabKind(ETabType kind) {
    if (!IsTabKind(kind)) {
        throw AssertionError("ETabType out of range");
    }
    return kTabKinds[static_cast<size_t>(kind)];
}

// The kinds in their reading places.
constexpr std::array<ETabType, kTabTypeCount> KindsInReadingOrder() {
    std::array<ETabType, kTabTypeCount> order{};
    for (const STabKind& row : kTabKinds) {
        order[static_cast<size_t>(row.readingPlace)] = row.kind;
    }
    return order;
}

}  // namespace twitter_api
