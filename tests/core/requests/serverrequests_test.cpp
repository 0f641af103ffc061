// The request bytes each kind of server is sent, under its API root, and what is not sent at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "exchange/loopback.h"
#include "platform/stream.h"
#include "twitter_api/requests/conversation.h"
#include "twitter_api/requests/lists.h"
#include "twitter_api/requests/routes.h"
#include "twitter_api/requests/status.h"
#include "twitter_api/requests/timeline.h"

namespace {

using namespace twitter_api;
using testing_support::LoopbackListener;
using testing_support::RecordingSink;
using testing_support::ResponseWith;

// Passed as the credential to every call and expected back verbatim after "Authorization: Basic ",
// so the code under test must send it without re-encoding it.
const std::string kCredential = "dXNlcjpwYXNz";  // user:pass
// Every listener answers with this declaration and an empty statuses element, so timeline calls
// parse an empty list and report success without any case needing its own reply.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A service pointed at a server of that kind whose API root is the path on the listener.
Service ServerAt(const LoopbackListener& listener, Flavour flavour, const std::string& root,
                 DiagnosticSink& diagnostics) {
    // The server URL is the listener's address with the root appended, so every expected request
    // line begins with that root, for example "/index.php/api" for Friendica. Diagnostics point at
    // the caller's sink, which must outlive each use of the returned service. The five-second
    // timeout stops a request that is never answered from hanging the test.
    Service service;
    service.hosts.flavour = flavour;
    service.hosts.server = "http://" + listener.Address() + root;
    service.hosts.textLimit = 1000;
    service.diagnostics = &diagnostics;
    service.timeout = std::chrono::seconds(5);
    return service;
}

// One expected request: a name for the failure trace, a call that makes the request against a
// given service, and the first line the listener should see. For a POST, whatever follows "?" in
// that line is the expected form body instead.
struct RequestCase {
    const char* name;
    std::function<void(const Service&)> call;
    std::string requestLine;  // without " HTTP/1.0"
};

// Wraps one of the timeline calls with a fixed since and count, and each call must return true.
// The cases show that a since of -1 leaves since_id out ("mentions.xml?count=200"), while 0 is
// sent as since_id=0.
std::function<void(const Service&)> Timeline(bool (*request)(const Service&,
                                                             std::vector<ContributionPtr>&,
                                                             const std::string&, int64_t, int32_t,
                                                             FailureOut),
                                             int64_t since, int32_t count) {
    return [=](const Service& service) {
        std::vector<ContributionPtr> out;
        EXPECT_TRUE(request(service, out, kCredential, since, count, nullptr));
    };
}

// Always asks for 200 statuses. On GNU social, owner and name become path segments and neither
// since nor count is sent. On Friendica, the owner string is sent as list_id together with
// since_id and count.
std::function<void(const Service&)> List(std::string owner, std::string name, int64_t since) {
    return [=](const Service& service) {
        std::vector<ContributionPtr> out;
        EXPECT_TRUE(GetListTimeLine(service, out, owner, name, kCredential, since, 200));
    };
}

// The query is handed over already percent-encoded and must reach the server unchanged, not
// encoded a second time; the fixed 100 and 1 appear as rpp=100&page=1.
std::function<void(const Service&)> Search(std::string query) {
    return [=](const Service& service) {
        std::vector<ContributionPtr> out;
        EXPECT_TRUE(GetSearchTimeLine(service, out, kCredential, query, 100, 1));
    };
}

// The returned names are ignored, since the canned reply holds none; only the request line is
// checked.
std::function<void(const Service&)> Choices(std::vector<std::string> (*request)(const Service&,
                                                                                const std::string&,
                                                                                FailureOut)) {
    return [=](const Service& service) { request(service, kCredential, nullptr); };
}

// A reply id of -1 leaves in_reply_to_status_id out of the form, as the "post a new status" case
// shows.
std::function<void(const Service&)> Posting(std::string text, int64_t reply) {
    return [=](const Service& service) { EXPECT_TRUE(Post(service, kCredential, text, reply)); };
}

// Also serves Retweet and DestroyStatus, which share this signature.
std::function<void(const Service&)> Favourite(bool (*request)(const Service&, const std::string&,
                                                              int64_t, FailureOut),
                                              int64_t id) {
    return [=](const Service& service) { EXPECT_TRUE(request(service, kCredential, id, nullptr)); };
}

std::function<void(const Service&)> Message(std::string name, std::string text) {
    return [=](const Service& service) {
        EXPECT_TRUE(NewDirectMessage(service, kCredential, name, text));
    };
}

// The status GetStatus fills in is not examined; only the bytes it sends matter.
std::function<void(const Service&)> Show(int64_t id) {
    return [=](const Service& service) {
        ContributionPtr status;
        GetStatus(service, kCredential, id, status);
    };
}

// Each case gets a fresh listener and sink, so bytes or diagnostics from one case cannot leak into
// the next. The whole received request is compared, header order included: request line, HOST,
// Authorization, then for a form its Content-Type and Content-Length, a blank line and the body.
// For example, "POST /api/statuses/update.xml?status=a%26b" expects the line without its query and
// the body "status=a%26b", with Content-Length: 12.
void ExpectRequests(Flavour flavour, const std::string& root,
                    const std::vector<RequestCase>& cases) {
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackListener listener;
        listener.Serve(ResponseWith(std::string(kDeclaration) + "<statuses/>\n"));
        RecordingSink sink;
        c.call(ServerAt(listener, flavour, root, sink));
        // A POST's parameters, written after the path's "?" in the cases, go to a server as a form
        // in the body, so that the request line stays short whatever the text.
        std::string line = c.requestLine;
        std::string form;
        // Only a POST line is split. A GET keeps its query in the request line, and a POST with no
        // "?" has an empty form.
        if (const size_t query = line.find('?'); line.starts_with("POST ") && query != line.npos) {
            form = line.substr(query + 1);
            line.resize(query);
        }
        // With no form, neither content header nor body is expected, so a body-less POST such as a
        // favourite's is checked as bare headers.
        const std::string formHead = form.empty()
                                         ? std::string()
                                         : "Content-Type: application/x-www-form-urlencoded"
                                           "\r\nContent-Length: " +
                                               std::to_string(form.size()) + "\r\n";
        EXPECT_EQ(listener.Received(), line + " HTTP/1.0\r\nHOST: " + listener.Address() +
                                           "\r\nAuthorization: Basic " + kCredential + "\r\n" +
                                           formHead + "\r\n" + form);
        // A request that succeeds must write nothing to the diagnostic sink.
        EXPECT_TRUE(sink.lines.empty());
    }
}

// On GNU social, ids go into the path for favourites, repeats and deletions, and a list is named
// by owner and name. Those names are percent-encoded, so a space, "?" or "#" cannot end the path
// early.
TEST(ServerRequests, GnuSocialIsAskedUnderItsRootWithoutTheVersionSegment) {
    ExpectRequests(
        Flavour::GnuSocial, "/api",
        {
            {"home timeline since 12345", Timeline(GetUserPrivateTimeLine, 12345, 200),
             "GET /api/statuses/home_timeline.xml?since_id=12345&count=200"},
            {"mentions without since", Timeline(GetUserMentions, -1, 200),
             "GET /api/statuses/mentions.xml?count=200"},
            {"direct messages since 5", Timeline(GetUserDirectMessage, 5, 20),
             "GET /api/direct_messages.xml?since_id=5&count=20"},
            {"list statuses by owner and name, paged by the server alone",
             List("bob", "friends", 9), "GET /api/bob/lists/friends/statuses.xml"},
            {"list names that would split the request", List("b ob", "x?y#z", -1),
             "GET /api/b%20ob/lists/x%3Fy%23z/statuses.xml"},
            {"search with the credential", Search("%E3%81%82%20b"),
             "GET /api/search.atom?q=%E3%81%82%20b&rpp=100&page=1"},
            {"own lists", Choices(GetUserLists), "GET /api/user/lists.xml"},
            {"list subscriptions", Choices(GetUserListSubscriptions),
             "GET /api/user/lists/subscriptions.xml"},
            {"post a reply", Posting("hello world", 5),
             "POST /api/statuses/update.xml?status=hello%20world&in_reply_to_status_id=5"},
            {"post a new status", Posting("a&b", -1), "POST /api/statuses/update.xml?status=a%26b"},
            {"create favourite", Favourite(CreateFavorite, 12345),
             "POST /api/favorites/create/12345.xml"},
            {"destroy favourite", Favourite(DestroyFavorite, 7),
             "POST /api/favorites/destroy/7.xml"},
            {"repeat", Favourite(Retweet, 104), "POST /api/statuses/retweet/104.xml"},
            {"direct message", Message("bob", "see you & bye"),
             "POST /api/direct_messages/new.xml?screen_name=bob&text=see%20you%20%26%20bye"},
            {"destroy status", Favourite(DestroyStatus, 101), "POST /api/statuses/destroy/101.xml"},
            {"show status", Show(100), "GET /api/statuses/show/100.xml"},
        });
}

// Friendica names a list by list_id in the query and passes a favourite's id as a parameter. A
// list id of "4&x=1" is encoded to 4%26x%3D1, so it cannot start a second parameter.
TEST(ServerRequests, FriendicaIsAskedByListIdAndFavouritesByParameter) {
    ExpectRequests(
        Flavour::Friendica, "/index.php/api",
        {
            {"home timeline without since", Timeline(GetUserPrivateTimeLine, -1, 200),
             "GET /index.php/api/statuses/home_timeline.xml?count=200"},
            {"mentions since 0", Timeline(GetUserMentions, 0, 200),
             "GET /index.php/api/statuses/mentions.xml?since_id=0&count=200"},
            {"direct messages", Timeline(GetUserDirectMessage, -1, 20),
             "GET /index.php/api/direct_messages.xml?count=20"},
            {"list statuses by the circle's id", List("4", "Friends", 9),
             "GET /index.php/api/lists/statuses.xml?list_id=4&since_id=9&count=200"},
            {"a list id that would end its parameter", List("4&x=1", "Friends", -1),
             "GET /index.php/api/lists/statuses.xml?list_id=4%26x%3D1&count=200"},
            {"search answered with statuses", Search("meeting"),
             "GET /index.php/api/search.xml?q=meeting&rpp=100&page=1"},
            {"circles", Choices(GetUserLists), "GET /index.php/api/friendica/circle_show.xml"},
            {"saved searches", Choices(GetUserSavedSearches),
             "GET /index.php/api/saved_searches/list.xml"},
            {"post", Posting("hi", 3004),
             "POST /index.php/api/statuses/update.xml?status=hi&in_reply_to_status_id=3004"},
            {"create favourite", Favourite(CreateFavorite, 3003),
             "POST /index.php/api/favorites/create.xml?id=3003"},
            {"destroy favourite", Favourite(DestroyFavorite, 3003),
             "POST /index.php/api/favorites/destroy.xml?id=3003"},
            {"repeat", Favourite(Retweet, 3003), "POST /index.php/api/statuses/retweet/3003.xml"},
            {"direct message", Message("bob", "hi"),
             "POST /index.php/api/direct_messages/new.xml?screen_name=bob&text=hi"},
            {"destroy status", Favourite(DestroyStatus, 3004),
             "POST /index.php/api/statuses/destroy/3004.xml"},
            {"show status", Show(3001), "GET /index.php/api/statuses/show/3001.xml"},
        });
}

// Each case pairs a flavour with a route its table marks unavailable. The call must return no
// names, overwrite the failure text seeded with "stale" with an empty one, and open no connection
// to the listener.
TEST(ServerRequests, WhatAServerDoesNotHaveIsNotAskedFor) {
    struct Case {
        const char* name;
        Flavour flavour;
        std::vector<std::string> (*request)(const Service&, const std::string&, FailureOut);
        // Pointer to the member of the route table that the flavour lacks; it is applied to
        // RoutesOf below.
        SRoute SRouteTable::*route;
    };
    const Case cases[] = {
        {"saved searches on GNU social", Flavour::GnuSocial, GetUserSavedSearches,
         &SRouteTable::savedSearches},
        {"list subscriptions on Friendica", Flavour::Friendica, GetUserListSubscriptions,
         &SRouteTable::listSubscriptions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackListener listener;
        RecordingSink sink;
        std::string failure = "stale";
        EXPECT_TRUE(
            c.request(ServerAt(listener, c.flavour, "/api", sink), kCredential, &failure).empty());
        EXPECT_EQ(failure, "");
        EXPECT_FALSE(listener.HasWaitingConnection());
        EXPECT_FALSE((RoutesOf(c.flavour).*(c.route)).Available());
    }
}

// A default Service has no server set, so the timeline call must throw NetworkError carrying
// kNoServer; reaching ADD_FAILURE means it returned instead.
TEST(ServerRequests, WithoutAServerNothingIsSentAndTheFailureSaysSo) {
    Service service;
    RecordingSink sink;
    service.diagnostics = &sink;
    std::vector<ContributionPtr> out;
    try {
        GetUserPrivateTimeLine(service, out, kCredential, -1, 200);
        ADD_FAILURE() << "no exception";
    } catch (const platform::NetworkError& e) {
        EXPECT_EQ(std::string(e.what()), kNoServer);
    }
}

// Braces name values to substitute. A bracketed group is dropped when its placeholder has no
// value, so "[s={since}&]" vanishes while "[s={a}&]" is kept as "s=1&". Substituted values are not
// encoded ("x y" stays as it is). A placeholder outside brackets with no value, an unclosed brace
// and an unclosed bracket each throw AssertionError. EncodeQueryValue keeps letters, digits and
// "-._~" and percent-encodes every other byte, é as its two UTF-8 bytes %C3%A9.
TEST(ServerRequests, PathTemplatesLeaveOutAPartWhoseValueIsMissing) {
    const PathValues values{{"a", "1"}, {"b", "x y"}};
    EXPECT_EQ(ExpandPath("/p?[s={since}&]a={a}", values), "/p?a=1");
    EXPECT_EQ(ExpandPath("/p?[s={a}&]b={b}[&c={c}]", values), "/p?s=1&b=x y");
    EXPECT_EQ(ExpandPath("/plain", {}), "/plain");
    EXPECT_THROW(ExpandPath("/p/{missing}", values), AssertionError);
    EXPECT_THROW(ExpandPath("/p/{a", values), AssertionError);
    EXPECT_THROW(ExpandPath("/p[/{a}", values), AssertionError);
    EXPECT_EQ(EncodeQueryValue("Az09-._~ &=+/é"), "Az09-._~%20%26%3D%2B%2F%C3%A9");
}

}  // namespace
