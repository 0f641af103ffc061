/*
 * Reads servers' XML and Atom answers into contributions, and into entries for choice lists. Each
 * public mapper gives a record element name and a per-record function to MapContributions or
 * MapChoices. These walk the document with ReadRecords, gather results in a local vector, and call
 * Publish with the pass's outcome, that vector and out. A record whose conversion throws Exception
 * is left out alone, so one bad status does not lose the rest of the page. The per-record
 * functions fill CContribution fields from child texts, including the repeat and author-name forms
 * the servers write.
 */
#include "twitter_api/requests/servermappings.h"

#include <functional>
#include <memory>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "twitter_api/conversions/atomtime.h"
#include "twitter_api/conversions/datetime.h"
#include "twitter_api/conversions/number.h"
#include "twitter_api/exchange/xmlrecords.h"

namespace twitter_api {
namespace {

using MapRecord = std::function<void(const XmlElement& record, CContribution& out)>;

// Maps one record into built; a record whose value does not convert is left out with a diagnostic
// line naming its kind and, once known, its id.
void MapContribution(const XmlElement& element, std::string_view kind, const MapRecord& map,
                     std::vector<ContributionPtr>& built, DiagnosticSink* diagnostics) {
    // The contribution exists before map runs, so when a later field throws, the mId already set
    // shows in the diagnostic line. MapStatus sets the id first, so a status 104 with a bad date
    // logs "Skipped status 104: ...". If mId is still zero, the line says "without a known id".
    auto contribution = std::make_shared<CContribution>();
    try {
        map(element, *contribution);
        built.push_back(std::move(contribution));
    } catch (const Exception& failure) {
        // Without a sink, the record is dropped silently. Only Exception is caught; any other
        // exception leaves the mapper.
        if (diagnostics != nullptr) {
            const int64_t id = contribution->mId;
            diagnostics->WriteLine("Skipped " + std::string(kind) +
                                   (id != 0 ? " " + std::to_string(id) : " without a known id") +
                                   ": " + failure.what());
        }
    }
}

// Maps every record of the document with map.
std::optional<std::string> MapContributions(std::string_view document, std::string_view record,
                                            std::string_view kind, const MapRecord& map,
                                            std::vector<ContributionPtr>& out,
                                            DiagnosticSink* diagnostics) {
    std::vector<ContributionPtr> built;
    // Each matching record is mapped as it is read, and skipped records never reach built.
    const PassOutcome outcome = ReadRecords(document, record, [&](const XmlElement& element) {
        MapContribution(element, kind, map, built, diagnostics);
    });
    return Publish(outcome, built, out);
}

using MapChoice = std::function<std::optional<std::string>(const XmlElement& record)>;

// The entries of a choice list: one for each record that map gives one for.
std::optional<std::string> MapChoices(std::string_view document, std::string_view record,
                                      const MapChoice& map, std::vector<std::string>& out) {
    std::vector<std::string> built;
    const PassOutcome outcome = ReadRecords(document, record, [&](const XmlElement& element) {
        // A record the lambda returns nullopt for adds no entry; the others keep document order.
        if (std::optional<std::string> entry = map(element)) {
            built.push_back(std::move(*entry));
        }
    });
    return Publish(outcome, built, out);
}

void SetNames(CContribution& contribution, const XmlElement* user) {
    // With no user element, the names stay as they were. MapDirectMessage relies on this for its
    // fallback.
    if (user != nullptr) {
        contribution.mScreenName = user->ChildText("screen_name");
        contribution.mName = user->ChildText("name");
    }
}

// The one whose words a repeat carries, and those words; nothing for a status of its own.
struct Repeated {
    const XmlElement* author;
    std::string_view text;
};

std::optional<Repeated> RepeatedOf(const XmlElement& status, const XmlElement* user) {
    // The first form: a retweeted_status that has a user gives its author and its own text. A
    // retweeted_status without a user falls through to the second check.
    if (const XmlElement* original = status.Child("retweeted_status")) {
        if (const XmlElement* author = original->Child("user")) {
            return Repeated{author, original->ChildText("text")};
        }
    }
    // The second form: a friendica:author whose screen_name differs from the status user's marks a
    // repeat, and the words are the status's own text. A missing user, or a matching name, means a
    // status of its own.
    const XmlElement* author = status.Child("friendica:author");
    if (author != nullptr && user != nullptr &&
        author->ChildText("screen_name") != user->ChildText("screen_name")) {
        return Repeated{author, status.ChildText("text")};
    }
    return std::nullopt;
}

void MapStatus(const XmlElement& status, CContribution& c) {
    // The id is converted first so that MapContribution can name the record if a later field
    // throws.
    c.mId = ToInt64(status.ChildText("id"));
    c.mCreatedAt = GetDisplayDateTime(status.ChildText("created_at"));
    c.mFavorited = status.ChildText("favorited") == "true";
    c.mSource = status.ChildText("source");
    c.mInReplyToStatusId = ToStatusIdOrZero(status.ChildText("in_reply_to_status_id"));
    const XmlElement* user = status.Child("user");
    SetNames(c, user);
    // A repeat's text becomes "RT @" plus the original author plus its words, e.g. "RT @alice
    // hello". The names set above stay those of the status's user, the one who repeated.
    if (const std::optional<Repeated> repeated = RepeatedOf(status, user)) {
        c.mText = "RT @" + std::string(repeated->author->ChildText("screen_name")) + " " +
                  std::string(repeated->text);
        return;
    }
    c.mText = status.ChildText("text");
}

void MapDirectMessage(const XmlElement& message, CContribution& c) {
    c.mId = ToInt64(message.ChildText("id"));
    c.mCreatedAt = GetDisplayDateTime(message.ChildText("created_at"));
    c.mText = message.ChildText("text");
    // Both names start as sender_screen_name, so a message without a sender element still has
    // them; a sender element then overwrites both.
    c.mScreenName = message.ChildText("sender_screen_name");
    c.mName = message.ChildText("sender_screen_name");
    SetNames(c, message.Child("sender"));
}

// "tag:social.example,2020-06-12:104", or with more segments before the number.
void SetTagUriId(CContribution& c, std::string_view id) {
    const size_t colon = id.rfind(':');
    // Without a colon, the whole id is converted.
    c.mId = ToInt64(colon == std::string_view::npos ? id : id.substr(colon + 1));
}

// "nickname (Full Name)", or the nickname alone when there is no full name.
void SetAuthorNames(CContribution& c, std::string_view author) {
    const size_t open = author.find(" (");
    // Needs both a " (" and a closing ')'; otherwise the whole text becomes both names. For "alice
    // (Alice Smith)", open is 5 and the size is 19, so the full name is the 11 characters from
    // index 7, "Alice Smith".
    if (open == std::string_view::npos || !author.ends_with(')')) {
        c.mScreenName = author;
        c.mName = author;
        return;
    }
    c.mScreenName = author.substr(0, open);
    c.mName = author.substr(open + 2, author.size() - 1 - (open + 2));
}

void MapSearchEntry(const XmlElement& entry, CContribution& c) {
    SetTagUriId(c, entry.ChildText("id"));
    c.mCreatedAt = GetDisplayDateTimeOfW3c(entry.ChildText("published"));
    c.mText = entry.ChildText("title");
    // The Atom entry's title serves as the text, and published is read as a W3C date rather than
    // the created_at form.
    c.mSource = entry.ChildText("twitter:source");
    if (const XmlElement* author = entry.Child("author")) {
        SetAuthorNames(c, author->ChildText("name"));
    }
}

}  // namespace

std::optional<std::string> MapServerStatuses(std::string_view document,
                                             std::vector<ContributionPtr>& out,
                                             DiagnosticSink* diagnostics) {
    return MapContributions(document, "status", "status", MapStatus, out, diagnostics);
}

std::optional<std::string> MapServerStatus(std::string_view document,
                                           std::vector<ContributionPtr>& out,
                                           DiagnosticSink* diagnostics) {
    // The whole document is read as one tree rather than as records. A tree that cannot be read
    // returns its message.
    XmlElement root;
    if (std::optional<std::string> malformed = ReadDocumentTree(document, root)) {
        return malformed;
    }
    // A root of another name adds nothing and reports no error, so out is left unchanged.
    if (root.name == "status") {
        MapContribution(root, "status", MapStatus, out, diagnostics);
    }
    return std::nullopt;
}

std::optional<std::string> MapServerDirectMessages(std::string_view document,
                                                   std::vector<ContributionPtr>& out,
                                                   DiagnosticSink* diagnostics) {
    return MapContributions(document, "direct_message", "direct message", MapDirectMessage, out,
                            diagnostics);
}

std::optional<std::string> MapServerSearchEntries(std::string_view document,
                                                  std::vector<ContributionPtr>& out,
                                                  DiagnosticSink* diagnostics) {
    return MapContributions(document, "entry", "search entry", MapSearchEntry, out, diagnostics);
}

std::optional<std::string> MapServerLists(std::string_view document,
                                          std::vector<std::string>& out) {
    return MapChoices(
        document, "list",
        [](const XmlElement& list) -> std::optional<std::string> {
            // A list without a user element gives no entry. The others read "name,owner", e.g.
            // "friends,alice".
            const XmlElement* owner = list.Child("user");
            if (owner == nullptr) {
                return std::nullopt;
            }
            return std::string(list.ChildText("name")) + "," +
                   std::string(owner->ChildText("screen_name"));
        },
        out);
}

std::optional<std::string> MapCircles(std::string_view document, std::vector<std::string>& out) {
    return MapChoices(
        document, "group",
        [](const XmlElement& circle) -> std::optional<std::string> {
            // A group without a gid gives no entry. The others read "name,gid".
            if (circle.ChildText("gid").empty()) {
                return std::nullopt;
            }
            return std::string(circle.ChildText("name")) + "," +
                   std::string(circle.ChildText("gid"));
        },
        out);
}

std::optional<std::string> MapServerSavedSearches(std::string_view document,
                                                  std::vector<std::string>& out) {
    return MapChoices(
        document, "terms",
        [](const XmlElement& search) {
            // Every terms record gives its name as an entry, even when that name is empty.
            return std::optional(std::string(search.ChildText("name")));
        },
        out);
}

}  // namespace twitter_api
