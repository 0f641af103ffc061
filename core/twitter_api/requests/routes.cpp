/*
 * Holds one constexpr route table per server flavour and turns one route plus its values into a
 * request. RoutesOf picks the table, and callers take an SRoute from it by member pointer.
 * FetchRoute then expands the route's template through Expand and ValueAt and decides whether the
 * credential goes. It sends the request to the role's host on the service, or under the parsed
 * server root, where a form route's query moves into the body. EncodeQueryValue is a separate
 * percent-encoder for one query value.
 */
#include "twitter_api/requests/routes.h"

#include "common/errors.h"
#include "twitter_api/exchange/serverroot.h"
#include "twitter_api/requests/mappings.h"
#include "twitter_api/requests/servermappings.h"

namespace twitter_api {
namespace {

// What a server does not have: nothing is sent for it.
constexpr SRoute kAbsent{};

// The service as it has always been asked: the three hosts, the "/1/" paths of the versioned
// host, the search without a credential.
constexpr SRouteTable kServiceRoutes = {
    .homeTimeline = {.path = "/statuses/home_timeline.xml?[since_id={since}&]count={count}",
                     .statuses = MapStatuses},
    .mentions = {.path = "/statuses/mentions.xml?[since_id={since}&]count={count}",
                 .statuses = MapStatuses},
    .directMessages = {.path = "/direct_messages.xml?[since_id={since}&]count={count}",
                       .statuses = MapDirectMessages},
    .listTimeline = {.path = "/1/{owner}/lists/{list}/statuses.xml?[since_id={since}&]"
                             "per_page={count}",
                     .host = HostKind::Versioned,
                     .statuses = MapStatuses},
    .search = {.path = "/search.atom?q={query}&rpp={rpp}&page={page}",
               .host = HostKind::Search,
               .credential = false,
               .statuses = MapSearchEntries},
    .ownLists = {.path = "/1/{user}/lists.xml", .host = HostKind::Versioned, .choices = MapLists},
    .listSubscriptions = {.path = "/1/{user}/lists/subscriptions.xml",
                          .host = HostKind::Versioned,
                          .choices = MapLists},
    .savedSearches = {.path = "/saved_searches.xml", .choices = MapSavedSearches},
    .post = {.path = "/statuses/update.xml?status={text}[&in_reply_to_status_id={reply}]"},
    .createFavorite = {.path = "/1/favorites/create/{id}.xml", .host = HostKind::Versioned},
    .destroyFavorite = {.path = "/1/favorites/destroy/{id}.xml", .host = HostKind::Versioned},
    .retweet = {.path = "/statuses/retweet/{id}.xml", .host = HostKind::Versioned},
    .newDirectMessage = {.path = "/direct_messages/new.xml?screen_name={name}&text={text}"},
    .destroyStatus = {.path = "/statuses/destroy/{id}.xml"},
    .showStatus = {.path = "/statuses/show/{id}.xml", .statuses = MapStatuses},
    .sentDirectMessages = kAbsent,
};

// GNU social 1.x: lists by owner and name, which its list timeline pages by a cursor alone (20 a
// page, no count, no since id); the search is Atom; no saved searches.
constexpr SRouteTable kGnuSocialRoutes = {
    .homeTimeline = {.path = "/statuses/home_timeline.xml?[since_id={since}&]count={count}",
                     .statuses = MapServerStatuses},
    .mentions = {.path = "/statuses/mentions.xml?[since_id={since}&]count={count}",
                 .statuses = MapServerStatuses},
    .directMessages = {.path = "/direct_messages.xml?[since_id={since}&]count={count}",
                       .statuses = MapServerDirectMessages},
    .listTimeline = {.path = "/{owner}/lists/{list}/statuses.xml", .statuses = MapServerStatuses},
    .search = {.path = "/search.atom?q={query}&rpp={rpp}&page={page}",
               .statuses = MapServerSearchEntries},
    .ownLists = {.path = "/{user}/lists.xml", .choices = MapServerLists},
    .listSubscriptions = {.path = "/{user}/lists/subscriptions.xml", .choices = MapServerLists},
    .savedSearches = kAbsent,
    .post = {.path = "/statuses/update.xml?status={text}[&in_reply_to_status_id={reply}]",
             .form = true},
    .createFavorite = {.path = "/favorites/create/{id}.xml"},
    .destroyFavorite = {.path = "/favorites/destroy/{id}.xml"},
    // Repeats come from the Share plugin, messages from the DirectMessage plugin.
    .retweet = {.path = "/statuses/retweet/{id}.xml"},
    .newDirectMessage = {.path = "/direct_messages/new.xml?screen_name={name}&text={text}",
                         .form = true},
    .destroyStatus = {.path = "/statuses/destroy/{id}.xml"},
    .showStatus = {.path = "/statuses/show/{id}.xml", .statuses = MapServerStatus},
    // 1.20 stores a new message, then fails to write its answer (HTTP 500).
    .sentDirectMessages = {.path = "/direct_messages/sent.xml?count={count}",
                           .statuses = MapServerDirectMessages},
};

// Friendica: lists are circles, named by id; favourites take the id as a parameter; the search
// answers with statuses; no list subscriptions.
constexpr SRouteTable kFriendicaRoutes = {
    .homeTimeline = {.path = "/statuses/home_timeline.xml?[since_id={since}&]count={count}",
                     .statuses = MapServerStatuses},
    .mentions = {.path = "/statuses/mentions.xml?[since_id={since}&]count={count}",
                 .statuses = MapServerStatuses},
    .directMessages = {.path = "/direct_messages.xml?[since_id={since}&]count={count}",
                       .statuses = MapServerDirectMessages},
    .listTimeline = {.path = "/lists/statuses.xml?list_id={list_id}&[since_id={since}&]"
                             "count={count}",
                     .statuses = MapServerStatuses},
    .search = {.path = "/search.xml?q={query}&rpp={rpp}&page={page}",
               .statuses = MapServerStatuses},
    .ownLists = {.path = "/friendica/circle_show.xml", .choices = MapCircles},
    .listSubscriptions = kAbsent,
    .savedSearches = {.path = "/saved_searches/list.xml", .choices = MapServerSavedSearches},
    .post = {.path = "/statuses/update.xml?status={text}[&in_reply_to_status_id={reply}]",
             .form = true},
    .createFavorite = {.path = "/favorites/create.xml?id={id}", .form = true},
    .destroyFavorite = {.path = "/favorites/destroy.xml?id={id}", .form = true},
    .retweet = {.path = "/statuses/retweet/{id}.xml"},
    .newDirectMessage = {.path = "/direct_messages/new.xml?screen_name={name}&text={text}",
                         .form = true},
    .destroyStatus = {.path = "/statuses/destroy/{id}.xml"},
    .showStatus = {.path = "/statuses/show/{id}.xml", .statuses = MapServerStatus},
    .sentDirectMessages = kAbsent,
};

// The value of the name that starts at the template's "{" at, and where the name ends.
const std::string* ValueAt(std::string_view pathTemplate, size_t at, const PathValues& values,
                           size_t& end) {
    // end becomes the index of the first '}' after the '{' at position at, and the name is the
    // text between them: for "{since}" at 0 the name is "since" and end is 6. A name without a
    // value gives null, and Expand decides whether that is an error.
    end = pathTemplate.find('}', at);
    Enforce(end != std::string_view::npos, "Unclosed name in a path template");
    const auto found = values.find(pathTemplate.substr(at + 1, end - at - 1));
    return found == values.end() ? nullptr : &found->second;
}

// The template with its values in place; nothing when a value it names outside brackets is
// missing.
std::optional<std::string> Expand(std::string_view pathTemplate, const PathValues& values) {
    std::string path;
    // Each branch leaves at on the last character it consumed, so the loop's ++at moves just past
    // a bracket part or a name.
    for (size_t at = 0; at < pathTemplate.size(); ++at) {
        const char c = pathTemplate[at];
        // A bracket part is expanded on its own and dropped whole when it names a missing value.
        // With count "200" and no since, "?[since_id={since}&]count={count}" becomes "?count=200";
        // with since "5" it becomes "?since_id=5&count=200". The first ']' closes the part, so
        // brackets do not nest.
        if (c == '[') {
            const size_t close = pathTemplate.find(']', at);
            Enforce(close != std::string_view::npos, "Unclosed bracket in a path template");
            path += Expand(pathTemplate.substr(at + 1, close - at - 1), values).value_or("");
            at = close;
        } else if (c == '{') {
            size_t end = 0;
            const std::string* value = ValueAt(pathTemplate, at, values, end);
            // Outside brackets a missing value voids the whole expansion. Inside a bracket, this
            // nullopt is what drops only that part.
            if (value == nullptr) {
                return std::nullopt;
            }
            path += *value;
            at = end;
        } else {
            path += c;
        }
    }
    return path;
}

}  // namespace

const SRouteTable& RoutesOf(Flavour flavour) {
    // Each Flavour enumerator returns its own table. A value outside them leaves the switch and
    // reaches the AssertionError.
    switch (flavour) {
        case Flavour::Service:
            return kServiceRoutes;
        case Flavour::GnuSocial:
            return kGnuSocialRoutes;
        case Flavour::Friendica:
            return kFriendicaRoutes;
    }
    throw AssertionError("Unknown flavour");
}

std::string ExpandPath(std::string_view pathTemplate, const PathValues& values) {
    std::optional<std::string> path = Expand(pathTemplate, values);
    // Turns Expand's nullopt into an Enforce failure, so only bracketed parts may name values that
    // the caller leaves out.
    Enforce(path.has_value(), "A path template names a value that is not given");
    return std::move(*path);
}

Fetched FetchRoute(const Service& service, std::string_view method, const SRoute& route,
                   const PathValues& values, const std::string& credential) {
    // An absent route is refused here outright; the choice-list fetch checks Available itself and
    // returns nothing instead.
    Enforce(route.Available(), "A request the server does not have");
    const std::string path = ExpandPath(route.path, values);
    // sent stays empty for a route whose credential flag is false, such as the service's search,
    // so no Authorization line goes with it.
    const Credential sent = route.credential ? Credential(credential) : std::nullopt;
    // On the service, the route's host role picks the address and the expanded path goes
    // unchanged.
    if (!service.hosts.OnServer()) {
        return FetchDocument(service, method, route.host, path, sent);
    }
    // On a server, route.host is not consulted: every path goes to the parsed root's address, with
    // root.path put in front of it.
    const ServerRoot root = ParseServerRoot(service.hosts.server);
    // Only a form route is split, at its first '?'. For example, "/statuses/update.xml?status=hi"
    // goes to the root path plus "/statuses/update.xml", with "status=hi" as the body. A form
    // route without '?', and every other route, keeps the whole path in the URL.
    const size_t query = route.form ? path.find('?') : std::string::npos;
    if (query != std::string::npos) {
        return FetchDocument(service, method, root.address, root.path + path.substr(0, query), sent,
                             std::string_view(path).substr(query + 1));
    }
    return FetchDocument(service, method, root.address, root.path + path, sent);
}

std::string EncodeQueryValue(std::string_view text) {
    // Unreserved characters are kept; every other byte becomes '%' and two uppercase hex digits,
    // high nibble first. A space (0x20) gives "%20", and each byte of a multibyte UTF-8 character
    // is encoded on its own. The cast to unsigned char keeps bytes above 0x7F non-negative before
    // the shift and mask index the digit table.
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            encoded += c;
            continue;
        }
        encoded += '%';
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

}  // namespace twitter_api
