/*
 * Fetches the user's own lists, subscribed lists and saved searches as choice strings. Each public
 * function passes its route-table row, as a member pointer, to one helper that sends a GET for the
 * account and reads the answer with that row's choice mapper. No credential, or a route the server
 * lacks, gives an empty vector with no failure set.
 */
#include "twitter_api/requests/lists.h"

#include "twitter_api/exchange/credential.h"
#include "twitter_api/exchange/exchange.h"
#include "twitter_api/exchange/refusal.h"
#include "twitter_api/requests/routes.h"

namespace twitter_api {
namespace {

// All three share one diagnostic line.
constexpr std::string_view kDiagnosticLine = "GetUserLists XML PARSE ERROR!!";

// Nothing is sent without a credential, nor for a choice the server does not have.
std::vector<std::string> GetChoices(const Service& service, SRoute SRouteTable::*which,
                                    const std::string& credential, FailureOut failure) {
    // Cleared first, so an early empty return carries no failure left over from an earlier call.
    failure.Clear();
    const SRoute& route = RoutesOf(service.hosts.flavour).*which;
    if (credential.empty() || !route.Available()) {
        return {};
    }
    // The account name taken from the credential fills "{user}" in the path, encoded as one path
    // segment.
    const PathValues values{{"user", EncodePathSegment(twitter_api::GetAccountName(credential))}};
    const Fetched fetched = FetchRoute(service, kGet, route, values, credential);
    if (auto refusal = RefusalOf(fetched)) {
        failure.Set(RefusalKind(fetched.statusLine), std::move(*refusal));
        return {};
    }
    std::vector<std::string> choices;
    // Every available row of these three kinds in the route tables sets a choices mapper. A
    // malformed answer is logged and set as NotADocument, and choices is returned as the mapper
    // left it.
    if (const auto malformed = route.choices(fetched.document, choices)) {
        ReportMalformed(service, kDiagnosticLine, *malformed);
        failure.Set(FailureKind::NotADocument, MalformedMessage(*malformed));
    }
    return choices;
}

}  // namespace

std::vector<std::string> GetUserLists(const Service& service, const std::string& credential,
                                      FailureOut failure) {
    return GetChoices(service, &SRouteTable::ownLists, credential, failure);
}

std::vector<std::string> GetUserListSubscriptions(const Service& service,
                                                  const std::string& credential,
                                                  FailureOut failure) {
    return GetChoices(service, &SRouteTable::listSubscriptions, credential, failure);
}

std::vector<std::string> GetUserSavedSearches(const Service& service, const std::string& credential,
                                              FailureOut failure) {
    return GetChoices(service, &SRouteTable::savedSearches, credential, failure);
}

}  // namespace twitter_api
