#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "friendicadocuments.h"
#include "requestparts.h"
#include "serverroutes.h"
#include "store.h"
#include "xmltext.h"

namespace standin {
namespace {

using httplib::Request;
using httplib::Response;

// Successful answers use the XML type, and every refusal below uses the HTML type instead.
constexpr const char* kXmlType = "text/xml";
constexpr const char* kHtmlType = "text/html; charset=UTF-8";

void SendXml(Response& response, const std::string& document) {
    response.set_content(document, kXmlType);
}

// The status and body are both set here, so the error handler installed last sees a non-empty body
// and leaves this page in place.
void SendErrorPage(Response& response, int status, std::string_view title,
                   std::string_view message) {
    response.status = status;
    response.set_content(friendica::ErrorPage(title, message), kHtmlType);
}

// Hands the shared standin::Authenticated the name "Friendica" and a refusal that writes the 401
// HTML page. The wrapped handler receives the signed-in account id as its first argument.
httplib::Server::Handler Authenticated(const CStore& store, AccountHandler handler) {
    return standin::Authenticated(
        store, "Friendica",
        [](const Request&, Response& response) {
            SendErrorPage(response, 401, "Unauthorized", "This API requires login");
        },
        std::move(handler));
}

// A count from 1 to 100, 20 when missing.
SPage TimelinePage(const Request& request, std::string_view countName = "count") {
    // The count parameter's name is an argument because search reads its page size from rpp
    // instead of count.
    return PageOf(request, countName, 20, 100);
}

void InstallTimelines(httplib::Server& server, CStore& store, const std::string& root) {
    // Builds one authenticated handler for each CStore member function pointer; select is called
    // on the store with the signed-in account and the requested page. The store is captured by
    // reference, so the CStore must outlive the server.
    const auto timeline = [&store](auto select) {
        return Authenticated(store, [&store, select](int64_t account, const Request& request,
                                                     Response& response) {
            SendXml(response,
                    friendica::StatusesDocument((store.*select)(account, TimelinePage(request))));
        });
    };
    // Group 1 accepts both names, so home_timeline.xml and friends_timeline.xml give the same home
    // timeline.
    server.Get(root + R"(/statuses/(home|friends)_timeline\.xml)", timeline(&CStore::HomeTimeline));
    // Three spellings all lead to the mentions of the signed-in account.
    server.Get(root + R"(/statuses/(mentions|replies|mentions_timeline)\.xml)",
               timeline(&CStore::Mentions));
    // Direct messages use the same count-bounded paging as the timelines.
    server.Get(
        root + "/direct_messages.xml",
        Authenticated(store, [&store](int64_t account, const Request& request, Response& response) {
            SendXml(response, friendica::DirectMessagesDocument(
                                  store.DirectMessages(account, TimelinePage(request))));
        }));
}

// Circles are the account's own lists; a list's statuses are asked for by its id.
void InstallCircles(httplib::Server& server, CStore& store, const std::string& root) {
    // Both circle_show and group_show list the lists owned by the signed-in account, which is
    // passed as both arguments.
    server.Get(root + R"(/friendica/(circle|group)_show\.xml)",
               Authenticated(store, [&store](int64_t account, const Request&, Response& response) {
                   SendXml(response,
                           friendica::CirclesDocument(store.OwnedLists(account, account)));
               }));
    // Subscriptions and list listings are accepted but always answered with an empty statuses
    // document, whatever the store holds.
    server.Get(root + R"(/lists/(subscriptions|list)\.xml)",
               Authenticated(store, [](int64_t, const Request&, Response& response) {
                   SendXml(response, friendica::StatusesDocument({}));
               }));
    server.Get(
        root + "/lists/statuses.xml",
        Authenticated(store, [&store](int64_t account, const Request& request, Response& response) {
            // Only list_id and the paging names are asked for from the request's parameters.
            const Parameters parameters =
                QueryParameters(RawParameters(request), {"list_id", "count", "since_id", "page"});
            const auto id = parameters.find("list_id");
            // Without list_id, the answer is a 400 page before any store lookup.
            if (id == parameters.end()) {
                SendErrorPage(response, 400, "Bad Request", "list_id not specified");
                return;
            }
            // The id is compared as text against each owned list's id, and the statuses are then
            // fetched by that list's name. Only the account's own lists can be found this way, so
            // any other id ends in the 404 below.
            for (const SListView& circle : store.OwnedLists(account, account)) {
                if (std::to_string(circle.mList.mId) == id->second) {
                    SendXml(response,
                            friendica::StatusesDocument(*store.ListStatuses(
                                account, circle.mList.mName, account, TimelinePage(request))));
                    return;
                }
            }
            SendErrorPage(response, 404, "Not Found", "List not found");
        }));
}

void InstallSearches(httplib::Server& server, CStore& store, const std::string& root) {
    // The optional /tweets group and either extension, xml or atom, reach the same handler, which
    // answers with XML in every case.
    server.Get(root + R"(/search(/tweets)?\.(xml|atom))",
               Authenticated(store, [&store](int64_t, const Request& request, Response& response) {
                   const Parameters parameters = QueryParameters(
                       RawParameters(request), {"q", "rpp", "count", "page", "since_id"});
                   // A missing q is refused with 400; a q that is present but empty is passed on
                   // to the search.
                   const auto query = parameters.find("q");
                   if (query == parameters.end()) {
                       SendErrorPage(response, 400, "Bad Request", "q not specified");
                       return;
                   }
                   // The page size comes from rpp, so rpp=30 asks for 30 results a page, within
                   // the 1 to 100 bound.
                   SendXml(response, friendica::StatusesDocument(store.Search(
                                         query->second, TimelinePage(request, "rpp"))));
               }));
    // Lists the saved searches of the signed-in account; nothing else in the request is read.
    server.Get(root + "/saved_searches/list.xml",
               Authenticated(store, [&store](int64_t account, const Request&, Response& response) {
                   SendXml(response,
                           friendica::SavedSearchesDocument(store.SavedSearches(account)));
               }));
}

void InstallUpdates(httplib::Server& server, CStore& store, const std::string& root) {
    server.Post(root + "/statuses/update.xml",
                WithForm(Authenticated(
                    store, [&store](int64_t account, const Request& request, Response& response) {
                        const Parameters parameters = QueryParameters(
                            RawParameters(request), {"status", "in_reply_to_status_id"});
                        const auto status = parameters.find("status");
                        // The status text must be present, non-empty and valid UTF-8, or the
                        // answer is a 400 page before anything is stored.
                        if (status == parameters.end() || status->second.empty() ||
                            !IsValidUtf8(status->second)) {
                            SendErrorPage(response, 400, "Bad Request", "Missing status");
                            return;
                        }
                        const auto reply = parameters.find("in_reply_to_status_id");
                        // A reply id that is missing or not a number becomes 0, so the status is
                        // stored as a plain post instead of being refused.
                        const int64_t replyTo =
                            reply == parameters.end() ? 0 : ToInteger(reply->second).value_or(0);
                        SendXml(response, friendica::StatusDocument(store.AddStatus(
                                              account, status->second, "api", Now(), replyTo)));
                    })));
    server.Post(root + R"(/favorites/(create|destroy)\.xml)",
                WithForm(Authenticated(store, [&store](int64_t account, const Request& request,
                                                       Response& response) {
                    // Group 1 of the path picks the action: create sets the favorite and destroy
                    // clears it, both through SetFavorite.
                    const bool create = request.matches[1] == "create";
                    const Parameters parameters = QueryParameters(RawParameters(request), {"id"});
                    const auto id = parameters.find("id");
                    // A missing id and a non-numeric id both fall through to the same 400 as an
                    // unknown status.
                    const std::optional<int64_t> number =
                        id == parameters.end() ? std::nullopt : ToInteger(id->second);
                    const auto status =
                        number ? store.SetFavorite(account, *number, create) : std::nullopt;
                    if (!status) {
                        SendErrorPage(response, 400, "Bad Request", "Item id not found");
                        return;
                    }
                    SendXml(response, friendica::StatusDocument(*status));
                })));
}

// Repeating (an announce), direct messages, deleting and showing a post, with Friendica's HTML
// refusals. A message without text or recipient gets an empty answer, as Friendica gives one.
void InstallActions(httplib::Server& server, CStore& store, const std::string& root) {
    server.Post(root + R"(/statuses/retweet/(\d+)\.xml)",
                WithForm(Authenticated(store, [&store](int64_t account, const Request& request,
                                                       Response& response) {
                    // Any failure, whether the id does not parse or AddRepeat gives nothing,
                    // answers 403 with an empty message.
                    const std::optional<int64_t> id = ToInteger(request.matches[1].str());
                    const auto repeat = id ? store.AddRepeat(account, *id, Now()) : std::nullopt;
                    if (!repeat) {
                        SendErrorPage(response, 403, "Forbidden", "");
                        return;
                    }
                    // A successful repeat is sent as a statuses document holding just that one
                    // status.
                    SendXml(response, friendica::StatusesDocument({*repeat}));
                })));
    server.Post(root + "/direct_messages/new.xml",
                WithForm(Authenticated(store, [&store](int64_t account, const Request& request,
                                                       Response& response) {
                    const Parameters parameters =
                        QueryParameters(RawParameters(request), {"screen_name", "text"});
                    const auto text = parameters.find("text");
                    const auto name = parameters.find("screen_name");
                    if (text == parameters.end() || text->second.empty() ||
                        name == parameters.end() || name->second.empty()) {
                        return;
                    }
                    const std::optional<int64_t> recipient = store.FindUser(name->second);
                    // Invalid UTF-8 in the text gets the same recipient-not-found 404 as an
                    // unknown screen name.
                    if (!recipient || !IsValidUtf8(text->second)) {
                        SendErrorPage(response, 404, "Not Found", "Recipient not found");
                        return;
                    }
                    SendXml(response, friendica::DirectMessagesDocument({store.SendDirectMessage(
                                          account, *recipient, text->second, Now())}));
                })));
    server.Post(root + R"(/statuses/destroy/(\d+)\.xml)",
                WithForm(Authenticated(
                    store, [&store](int64_t account, const Request& request, Response& response) {
                        const std::string id = request.matches[1].str();
                        const std::optional<int64_t> number = ToInteger(id);
                        SStatusView deleted;
                        // A non-numeric id is treated as NotFound, so the switch handles all three
                        // deletion outcomes. deleted is read only in the Deleted case, and that
                        // copy is what the answer shows.
                        switch (number ? store.DeleteStatus(account, *number, &deleted)
                                       : CStore::EDeletion::NotFound) {
                            case CStore::EDeletion::NotFound:
                                // The message repeats the raw id text taken from the path.
                                SendErrorPage(response, 400, "Bad Request",
                                              "There is no status with the uri-id " + id +
                                                  " for the given user.");
                                return;
                            case CStore::EDeletion::NotOwner:
                                SendErrorPage(response, 403, "Forbidden", "Permission denied.");
                                return;
                            case CStore::EDeletion::Deleted:
                                SendXml(response, friendica::StatusDocument(deleted));
                                return;
                        }
                    })));
    // Showing a status needs sign-in here, and the signed-in account is the viewer passed to
    // ShowStatus.
    server.Get(
        root + R"(/statuses/show/(\d+)\.xml)",
        Authenticated(store, [&store](int64_t account, const Request& request, Response& response) {
            const std::string id = request.matches[1].str();
            const std::optional<int64_t> number = ToInteger(id);
            const auto status = number ? store.ShowStatus(*number, account) : std::nullopt;
            if (!status) {
                SendErrorPage(response, 400, "Bad Request",
                              "There is no status with the uri-id " + id + " for the given user.");
                return;
            }
            SendXml(response, friendica::StatusDocument(*status));
        }));
}

void InstallSite(httplib::Server& server, const std::string& root) {
    // The site configuration needs no sign-in and reports kFriendicaTextLimit; either statusnet or
    // gnusocial in the path reaches it.
    server.Get(root + R"(/(statusnet|gnusocial)/config\.xml)",
               [](const Request&, Response& response) {
                   SendXml(response, friendica::ConfigDocument(kFriendicaTextLimit));
               });
}

}  // namespace

void InstallFriendicaRoutes(httplib::Server& server, CStore& store) {
    // Each root is prefixed to every pattern, so one loop pass registers the whole route set under
    // that root.
    for (const std::string_view root : kApiRoots) {
        const std::string prefix(root);
        InstallTimelines(server, store, prefix);
        InstallCircles(server, store, prefix);
        InstallSearches(server, store, prefix);
        InstallUpdates(server, store, prefix);
        InstallActions(server, store, prefix);
        InstallSite(server, prefix);
    }
    // Only an error response whose body is still empty gets the Not Found page, so the pages
    // written by SendErrorPage are kept.
    server.set_error_handler([](const Request&, Response& response) {
        if (response.body.empty()) {
            response.set_content(friendica::ErrorPage("Not Found", "Page not found."), kHtmlType);
        }
    });
}

}  // namespace standin
