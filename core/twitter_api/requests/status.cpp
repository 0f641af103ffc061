#include "twitter_api/requests/status.h"

#include <vector>

#include "twitter_api/conversions/text.h"
#include "twitter_api/exchange/exchange.h"
#include "twitter_api/exchange/refusal.h"
#include "twitter_api/exchange/xmlmapping.h"
#include "twitter_api/requests/routes.h"

namespace twitter_api {
namespace {

constexpr std::string_view kNoAccount = "No account name and password are set";

// "HTTP/1.x 5xx ...".
bool IsServerError(std::string_view statusLine) {
    const size_t blank = statusLine.find(' ');
    return IsErrorStatus(statusLine) && blank != std::string_view::npos &&
           statusLine.substr(blank + 1, 1) == "5";
}

// Whether the server kept a request it answered with a server error; false when it cannot say.
using KeptAnyway = bool (*)(const Service& service, const std::string& credential,
                            const PathValues& values);

// Nothing of the answer is read: a well-formed document without an error status is success.
// answered, when given, gets the status the answer holds (none when it holds none it can read).
bool Exchange(const Service& service, SRoute SRouteTable::*which, const PathValues& values,
              const std::string& credential, std::optional<std::string_view> diagnosticLine,
              FailureOut failure, KeptAnyway kept = nullptr, ContributionPtr* answered = nullptr) {
    const SRoute& route = RoutesOf(service.hosts.flavour).*which;
    const Fetched fetched = FetchRoute(service, kPost, route, values, credential);
    if (kept != nullptr && IsServerError(fetched.statusLine) && kept(service, credential, values)) {
        return true;
    }
    if (auto refusal = RefusalOf(fetched)) {
        failure.Set(RefusalKind(fetched.statusLine), std::move(*refusal));
        return false;
    }
    if (const auto malformed = CheckWellFormed(fetched.document)) {
        ReportMalformed(service, diagnosticLine, *malformed);
        failure.Set(FailureKind::NotADocument, MalformedMessage(*malformed));
        return false;
    }
    if (answered != nullptr) {
        // The answer to a post or a repeat is the new status, as statuses/show writes one.
        std::vector<ContributionPtr> statuses;
        const StatusMapper map = RoutesOf(service.hosts.flavour).showStatus.statuses;
        if (map != nullptr && !map(fetched.document, statuses, nullptr) && !statuses.empty()) {
            *answered = statuses.front();
        }
    }
    return true;
}

// The changes made in the user's name: nothing is sent without a credential.
bool ExchangeSignedIn(const Service& service, const std::string& credential,
                      SRoute SRouteTable::*which, const PathValues& values, FailureOut failure,
                      KeptAnyway kept = nullptr, ContributionPtr* answered = nullptr) {
    failure.Clear();
    if (credential.empty()) {
        failure.Set(FailureKind::CredentialRefused, std::string(kNoAccount));
        return false;
    }
    return Exchange(service, which, values, credential, std::nullopt, failure, kept, answered);
}

// A message is kept when the newest the user sent holds its text. (The server numbers messages
// apart from statuses and says nothing of the failed request; a message of the same text sent
// just before is the one case this cannot tell apart.)
bool MessageSentAnyway(const Service& service, const std::string& credential,
                       const PathValues& values) {
    const SRoute& route = RoutesOf(service.hosts.flavour).sentDirectMessages;
    if (!route.Available()) {
        return false;
    }
    try {
        const Fetched fetched = FetchRoute(service, kGet, route, {{"count", "1"}}, credential);
        std::vector<ContributionPtr> sent;
        if (RefusalOf(fetched) || route.statuses(fetched.document, sent, service.diagnostics) ||
            sent.empty()) {
            return false;
        }
        return UriEncode(std::string(sent.front()->mText.view())) == values.at("text");
    } catch (const std::exception&) {
        // The failure already in hand is the one to report.
        return false;
    }
}

bool ChangeStatus(const Service& service, const std::string& credential, SRoute SRouteTable::*which,
                  int64_t statusId, FailureOut failure, ContributionPtr* answered = nullptr) {
    return ExchangeSignedIn(service, credential, which, {{"id", std::to_string(statusId)}}, failure,
                            nullptr, answered);
}

bool PostText(const Service& service, const std::string& credential, const std::string& text,
              int64_t replyId, FailureOut failure, ContributionPtr* posted) {
    failure.Clear();
    PathValues values{{"text", UriEncode(text)}};
    if (replyId >= 0) {
        values["reply"] = std::to_string(replyId);
    }
    return Exchange(service, &SRouteTable::post, values, credential, "Post XML PARSE ERROR!!",
                    failure, nullptr, posted);
}

}  // namespace

bool Post(const Service& service, const std::string& credential, const std::string& text,
          int64_t replyId, FailureOut failure) {
    return PostText(service, credential, text, replyId, failure, nullptr);
}

bool Post(const Service& service, const std::string& credential, const std::string& text,
          int64_t replyId, FailureOut failure, ContributionPtr& posted) {
    return PostText(service, credential, text, replyId, failure, &posted);
}

bool CreateFavorite(const Service& service, const std::string& credential, int64_t statusId,
                    FailureOut failure) {
    return ChangeStatus(service, credential, &SRouteTable::createFavorite, statusId, failure);
}

bool DestroyFavorite(const Service& service, const std::string& credential, int64_t statusId,
                     FailureOut failure) {
    return ChangeStatus(service, credential, &SRouteTable::destroyFavorite, statusId, failure);
}

bool Retweet(const Service& service, const std::string& credential, int64_t statusId,
             FailureOut failure) {
    return ChangeStatus(service, credential, &SRouteTable::retweet, statusId, failure);
}

bool Retweet(const Service& service, const std::string& credential, int64_t statusId,
             FailureOut failure, ContributionPtr& repeat) {
    return ChangeStatus(service, credential, &SRouteTable::retweet, statusId, failure, &repeat);
}

bool NewDirectMessage(const Service& service, const std::string& credential,
                      const std::string& screenName, const std::string& text, FailureOut failure) {
    return ExchangeSignedIn(service, credential, &SRouteTable::newDirectMessage,
                            {{"name", UriEncode(screenName)}, {"text", UriEncode(text)}}, failure,
                            MessageSentAnyway);
}

bool DestroyStatus(const Service& service, const std::string& credential, int64_t statusId,
                   FailureOut failure) {
    return ChangeStatus(service, credential, &SRouteTable::destroyStatus, statusId, failure);
}

}  // namespace twitter_api
