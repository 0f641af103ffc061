#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "gnusocialdocuments.h"
#include "requestparts.h"
#include "serverroutes.h"
#include "store.h"
#include "twitter_api/conversions/text.h"
#include "xmltext.h"

namespace standin {
namespace {

using httplib::Request;
using httplib::Response;

// Refusals are XML like the answers here; only the search feed uses the Atom type.
constexpr const char* kXmlType = "application/xml; charset=utf-8";
constexpr const char* kAtomType = "application/atom+xml; charset=utf-8";

void SendXml(Response& response, const std::string& document) {
    response.set_content(document, kXmlType);
}

// The error document carries the request target, the path the client asked for, next to the
// message. Because the body is set here, the final error handler leaves it alone.
void SendError(Response& response, const Request& request, int status, std::string_view message) {
    response.status = status;
    SendXml(response, gnusocial::ErrorDocument(request.target, message));
}

httplib::Server::Handler Authenticated(const CStore& store, AccountHandler handler) {
    return standin::Authenticated(
        store, "Stand-in Social API",
        [](const Request& request, Response& response) {
            SendError(response, request, 401, "Could not authenticate you.");
        },
        std::move(handler));
}

// A count from 1 to 200, 20 when missing.
SPage TimelinePage(const Request& request) {
    // Timelines and direct messages share this bound, while search sets its own from rpp: 15 by
    // default and 100 at most.
    return PageOf(request, "count", 20, 200);
}

// The list timeline reads only its cursor and gives 20 to a page.
SPage ListPage() {
    return SPage{0, 20, 1};
}

void InstallTimelines(httplib::Server& server, CStore& store, const std::string& root) {
    // Builds one authenticated handler for each CStore member function pointer, called with the
    // signed-in account and the count-bounded page. The store is captured by reference and must
    // outlive the server.
    const auto timeline = [&store](auto select) {
        return Authenticated(store, [&store, select](int64_t account, const Request& request,
                                                     Response& response) {
            SendXml(response,
                    gnusocial::StatusesDocument((store.*select)(account, TimelinePage(request))));
        });
    };
    // Both home_timeline and friends_timeline give the same home timeline.
    server.Get(root + R"(/statuses/(home|friends)_timeline\.xml)", timeline(&CStore::HomeTimeline));
    server.Get(root + R"(/statuses/(mentions|replies|mentions_timeline)\.xml)",
               timeline(&CStore::Mentions));
    server.Get(
        root + "/direct_messages.xml",
        Authenticated(store, [&store](int64_t account, const Request& request, Response& response) {
            SendXml(response, gnusocial::DirectMessagesDocument(
                                  store.DirectMessages(account, TimelinePage(request))));
        }));
    // Group 1 is the owner's screen name and group 2 the list's name, as in
    // /someone/lists/news/statuses.xml. No sign-in is required, and an anonymous caller is viewer
    // 0.
    server.Get(root + R"(/([^/]+)/lists/([^/]+)/statuses\.xml)", [&store](const Request& request,
                                                                          Response& response) {
        const int64_t viewer = SignedInAccount(request, store).value_or(0);
        const std::optional<int64_t> owner = store.FindUser(request.matches[1].str());
        // An unknown owner and a list the store cannot give both end in the same 404.
        const auto statuses =
            owner ? store.ListStatuses(*owner, request.matches[2].str(), viewer, ListPage())
                  : std::nullopt;
        if (!statuses) {
            SendError(response, request, 404, "List not found.");
            return;
        }
        SendXml(response, gnusocial::ListStatusesDocument(*statuses));
    });
}

void InstallLists(httplib::Server& server, CStore& store, const std::string& root) {
    // Wraps one list query in sign-in. The path names the user whose lists are read, and the
    // signed-in account is passed as the second argument.
    const auto lists = [&store](auto select) {
        return Authenticated(
            store, [&store, select](int64_t account, const Request& request, Response& response) {
                const std::optional<int64_t> user = store.FindUser(request.matches[1].str());
                if (!user) {
                    SendError(response, request, 404, "No such user.");
                    return;
                }
                SendXml(response, gnusocial::ListsDocument((store.*select)(*user, account)));
            });
    };
    // Both patterns take the user's screen name as group 1 and differ only in which store query
    // answers.
    server.Get(root + R"(/([^/]+)/lists\.xml)", lists(&CStore::OwnedLists));
    server.Get(root + R"(/([^/]+)/lists/subscriptions\.xml)", lists(&CStore::Subscriptions));
}

void InstallSearch(httplib::Server& server, CStore& store, const std::string& root) {
    // Search needs no sign-in. A missing q searches an empty text rather than being refused, and
    // the Atom feed is stamped with the current time from Now().
    server.Get(root + "/search.atom", [&store](const Request& request, Response& response) {
        const Parameters parameters =
            QueryParameters(RawParameters(request), {"q", "rpp", "count", "page", "since_id"});
        const auto query = parameters.find("q");
        const std::string text = query == parameters.end() ? std::string() : query->second;
        const std::vector<SStatusView> results =
            store.Search(text, PageOf(request, "rpp", 15, 100));
        response.set_content(gnusocial::SearchFeedDocument(text, results, Now()), kAtomType);
    });
}

void InstallUpdates(httplib::Server& server, CStore& store, const std::string& root) {
    server.Post(root + "/statuses/update.xml",
                WithForm(Authenticated(store, [&store](int64_t account, const Request& request,
                                                       Response& response) {
                    const Parameters parameters = QueryParameters(
                        RawParameters(request), {"status", "in_reply_to_status_id"});
                    const auto status = parameters.find("status");
                    // Missing, empty or invalid UTF-8 status text is refused with 400 before its
                    // length is checked.
                    if (status == parameters.end() || status->second.empty() ||
                        !IsValidUtf8(status->second)) {
                        SendError(response, request, 400,
                                  "Client must provide a 'status' parameter with a value.");
                        return;
                    }
                    // The length is counted by GetTextLength and refused with 413 only when it
                    // passes kGnuSocialTextLimit, so a text exactly at the limit is accepted.
                    if (twitter_api::GetTextLength(status->second) > kGnuSocialTextLimit) {
                        SendError(response, request, 413,
                                  "Maximum notice size is " + std::to_string(kGnuSocialTextLimit) +
                                      " characters, including attachment URL.");
                        return;
                    }
                    const auto reply = parameters.find("in_reply_to_status_id");
                    // A missing or non-numeric reply id becomes 0, and the status is stored as a
                    // plain post.
                    const int64_t replyTo =
                        reply == parameters.end() ? 0 : ToInteger(reply->second).value_or(0);
                    SendXml(response, gnusocial::StatusDocument(store.AddStatus(
                                          account, status->second, "api", Now(), replyTo)));
                })));
    // idMatch names the path group holding the status id; without one, the id is read from the
    // parameters. For example, POST /favorites/create/42.xml gives matches[1] = create and
    // matches[2] = 42.
    const auto favorite = [&store](std::optional<int> idMatch) {
        return WithForm(Authenticated(
            store, [&store, idMatch](int64_t account, const Request& request, Response& response) {
                const bool create = request.matches[1] == "create";
                // A missing id parameter yields the container's default value, which then goes
                // through ToInteger like any other text.
                const std::string id = idMatch
                                           ? request.matches[*idMatch].str()
                                           : QueryParameters(RawParameters(request), {"id"})["id"];
                const std::optional<int64_t> number = ToInteger(id);
                const auto status =
                    number ? store.SetFavorite(account, *number, create) : std::nullopt;
                // A non-numeric id and an unknown status share the same 404.
                if (!status) {
                    SendError(response, request, 404, "No status found with that ID.");
                    return;
                }
                SendXml(response, gnusocial::StatusDocument(*status));
            }));
    };
    // The id-in-path form and the id-in-parameters form both reach the same favorite handler.
    server.Post(root + R"(/favorites/(create|destroy)/(\d+)\.xml)", favorite(2));
    server.Post(root + R"(/favorites/(create|destroy)\.xml)", favorite(std::nullopt));
}

// Repeats (the Share plugin), direct messages (the DirectMessage plugin), deleting and showing
// a notice, with GNU social's refusals.
void InstallActions(httplib::Server& server, CStore& store, const std::string& root) {
    server.Post(
        root + R"(/statuses/retweet/(\d+)\.xml)",
        WithForm(Authenticated(
            store, [&store](int64_t account, const Request& request, Response& response) {
                const std::optional<int64_t> id = ToInteger(request.matches[1].str());
                // The author is looked up first so the two refusals can be told apart: no such
                // notice, or a repeat of the caller's own notice, both answered with 400.
                const std::optional<int64_t> author = id ? store.AuthorOf(*id) : std::nullopt;
                if (!author) {
                    SendError(response, request, 400, "No such notice.");
                    return;
                }
                if (*author == account) {
                    SendError(response, request, 400, "Cannot repeat your own notice.");
                    return;
                }
                // A success answers with the one repeat as a single status document, not as a
                // list.
                SendXml(response, gnusocial::StatusDocument(*store.AddRepeat(account, *id, Now())));
            })));
    server.Post(root + "/direct_messages/new.xml",
                WithForm(Authenticated(
                    store, [&store](int64_t account, const Request& request, Response& response) {
                        const Parameters parameters =
                            QueryParameters(RawParameters(request), {"screen_name", "text"});
                        const auto text = parameters.find("text");
                        // Checks run in this order: the text is present and valid, then its
                        // length, then the recipient, then that it is not the sender. The first
                        // failure decides the answer.
                        if (text == parameters.end() || text->second.empty() ||
                            !IsValidUtf8(text->second)) {
                            SendError(response, request, 406, "No message text!");
                            return;
                        }
                        // Messages are bounded by the same kGnuSocialTextLimit as statuses,
                        // counted the same way.
                        if (twitter_api::GetTextLength(text->second) > kGnuSocialTextLimit) {
                            SendError(response, request, 406,
                                      "That's too long. Maximum message size is " +
                                          std::to_string(kGnuSocialTextLimit) + " characters.");
                            return;
                        }
                        const auto name = parameters.find("screen_name");
                        // A missing screen_name is treated like an unknown one and refused with
                        // 403.
                        const std::optional<int64_t> recipient =
                            name == parameters.end() ? std::nullopt : store.FindUser(name->second);
                        if (!recipient) {
                            SendError(response, request, 403, "Recipient user not found.");
                            return;
                        }
                        if (*recipient == account) {
                            SendError(response, request, 403,
                                      "Do not send a message to yourself; just say it to yourself "
                                      "quietly instead.");
                            return;
                        }
                        SendXml(response, gnusocial::DirectMessageDocument(store.SendDirectMessage(
                                              account, *recipient, text->second, Now())));
                    })));
    server.Post(
        root + R"(/statuses/destroy/(\d+)\.xml)",
        WithForm(Authenticated(store, [&store](int64_t account, const Request& request,
                                               Response& response) {
            const std::optional<int64_t> id = ToInteger(request.matches[1].str());
            SStatusView deleted;
            // A non-numeric id goes straight to NotFound, and the switch handles each of the three
            // outcomes. deleted is read only when the status was Deleted.
            switch (id ? store.DeleteStatus(account, *id, &deleted) : CStore::EDeletion::NotFound) {
                case CStore::EDeletion::NotFound:
                    SendError(response, request, 404, "No status found with that ID.");
                    return;
                case CStore::EDeletion::NotOwner:
                    SendError(response, request, 403, "You may not delete another user's status.");
                    return;
                case CStore::EDeletion::Deleted:
                    SendXml(response, gnusocial::StatusDocument(deleted));
                    return;
            }
        })));
    // Showing a notice needs no sign-in; a signed-in caller is passed as the viewer, and anyone
    // else as 0.
    server.Get(root + R"(/statuses/show/(\d+)\.xml)",
               [&store](const Request& request, Response& response) {
                   const int64_t viewer = SignedInAccount(request, store).value_or(0);
                   const std::optional<int64_t> id = ToInteger(request.matches[1].str());
                   const auto status = id ? store.ShowStatus(*id, viewer) : std::nullopt;
                   if (!status) {
                       SendError(response, request, 404, "No such notice.");
                       return;
                   }
                   SendXml(response, gnusocial::StatusDocument(*status));
               });
}

void InstallSite(httplib::Server& server, const std::string& root) {
    // Config and version answer without sign-in under either statusnet or gnusocial in the path;
    // config reports kGnuSocialTextLimit.
    server.Get(root + R"(/(statusnet|gnusocial)/config\.xml)",
               [](const Request&, Response& response) {
                   SendXml(response, gnusocial::ConfigDocument(kGnuSocialTextLimit));
               });
    server.Get(root + R"(/(statusnet|gnusocial)/version\.xml)",
               [](const Request&, Response& response) {
                   SendXml(response, gnusocial::VersionDocument());
               });
}

}  // namespace

void InstallGnuSocialRoutes(httplib::Server& server, CStore& store) {
    // Each route set is registered once for each root in kApiRoots, with the root prefixed to its
    // patterns.
    for (const std::string_view root : kApiRoots) {
        const std::string prefix(root);
        InstallTimelines(server, store, prefix);
        InstallLists(server, store, prefix);
        InstallSearch(server, store, prefix);
        InstallUpdates(server, store, prefix);
        InstallActions(server, store, prefix);
        InstallSite(server, prefix);
    }
    // Only error responses with an empty body get the HTML not-found page, so the XML errors
    // written by SendError are kept as they are.
    server.set_error_handler([](const Request&, Response& response) {
        if (response.body.empty()) {
            response.set_content(gnusocial::NotFoundPage(), "text/html; charset=utf-8");
        }
    });
}

}  // namespace standin
