// Pages on a GNU social or Friendica server: what the server does not have is not asked for and
// the chooser says so, Friendica's lists go by id, and the logs go to the account's folder of that
// server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "twitter_api/logstore/logstore.h"

using namespace ui_testing;

namespace {

// A status list with no entries, used as the answer to a list's fetch.
const std::string kEmptyStatuses = "<?xml version=\"1.0\"?>\n<statuses/>\n";

class ServerPages : public PageTest {
  protected:
    // Signing in gives the logs an account folder, which the last test checks.
    ServerPages() { SignIn("alice"); }

    // Points every request at the fake server with the given flavour. The server URL ends in /api,
    // so the routes and the recorded requests carry that prefix.
    void OnServer(twitter_api::Flavour flavour) {
        context.service.hosts.flavour = flavour;
        context.service.hosts.server = "http://" + mServer.Address() + "/api";
        context.service.hosts.textLimit = 1000;
    }

    FakeService mServer;
};

TEST_F(ServerPages, GnuSocialHasNoSavedSearchesAndIsNotAskedForThem) {
    OnServer(twitter_api::Flavour::GnuSocial);
    CTabMain& page = MakePage(twitter_api::SEARCH);
    // No request at all: a page on GNU social does not ask for saved searches.
    EXPECT_TRUE(mServer.Requests().empty());
    EXPECT_EQ(ChooserOf(page)->count(), 0);
    // The chooser stays enabled, since it is not waiting for anything.
    EXPECT_TRUE(ChooserOf(page)->isEnabled());
    EXPECT_EQ(ChooserOf(page)->placeholderText(),
              QString::fromUtf8("このサーバーには保存した検索がありません"));
    EXPECT_EQ(ChooserOf(page)->toolTip(), ChooserOf(page)->placeholderText());
    // With nothing chosen and nothing typed, a start of fetching runs no thread.
    page.StartGetTimeLine();
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0) << "nothing chosen, nothing fetched";
}

// Without saved searches the chooser still takes the words to search for.
TEST_F(ServerPages, OnGnuSocialATypedQueryIsSearchedFor) {
    OnServer(twitter_api::Flavour::GnuSocial);
    // The search is answered with an empty Atom feed; only the requests matter here.
    mServer.Route("GET /api/search.atom",
                  HttpResponse("HTTP/1.1 200 OK",
                               "<?xml version=\"1.0\"?>\n<feed xmlns=\"http://www.w3.org/2005/"
                               "Atom\"/>\n"));
    CTabMain& page = MakePage(twitter_api::SEARCH);
    EXPECT_EQ(ChooserOf(page)->lineEdit()->placeholderText(),
              QString::fromUtf8("このサーバーには保存した検索がありません"));
    QTest::keyClicks(ChooserOf(page)->lineEdit(), "meeting");
    // Return in the chooser's editor starts a search for the typed words.
    QTest::keyClick(ChooserOf(page)->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    // The ended fetch handed over first, so that the refresh starts another rather than cancels.
    page.OnTimerTick();
    page.OnRefreshClick();
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    // Both the first search and the refresh ask with the typed words, 100 per page, page 1.
    EXPECT_EQ(mServer.Requests(),
              (std::vector<std::string>{"GET /api/search.atom?q=meeting&rpp=100&page=1",
                                        "GET /api/search.atom?q=meeting&rpp=100&page=1"}));
}

TEST_F(ServerPages, FriendicasCirclesAreItsListsAndGoByTheirId) {
    OnServer(twitter_api::Flavour::Friendica);
    mServer.Route(
        "GET /api/friendica/circle_show.xml",
        HttpResponse("HTTP/1.1 200 OK",
                     "<?xml version=\"1.0\"?>\n<group_update xmlns=\"http://api.twitter.com\">\n"
                     "  <group>\n    <name>Friends</name>\n    <gid>4</gid>\n"
                     "    <users/>\n  </group>\n</group_update>\n"));
    // The circle's statuses are answered with an empty list.
    mServer.Route("GET /api/lists/statuses.xml", HttpResponse("HTTP/1.1 200 OK", kEmptyStatuses));
    CTabMain& page = MakePage(twitter_api::LISTS);
    // On Friendica only the circles are asked for; there is no request for list subscriptions.
    EXPECT_EQ(mServer.Requests(), std::vector<std::string>{"GET /api/friendica/circle_show.xml"})
        << "no list subscriptions asked for";
    ASSERT_EQ(ChooserOf(page)->count(), 1);
    EXPECT_EQ(ChooserOf(page)->itemText(0), "Friends");
    EXPECT_EQ(ChooserOf(page)->toolTip(),
              QString::fromUtf8("このサーバーにはリストの購読がありません"));
    page.StartGetTimeLine();
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    // The chosen circle's gid of 4 is sent as the list id.
    EXPECT_EQ(mServer.Requests().back(), "GET /api/lists/statuses.xml?list_id=4&count=200");
}

TEST_F(ServerPages, TheLogsOfAServerAccountLiveUnderItsNameAndHost) {
    OnServer(twitter_api::Flavour::GnuSocial);
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    // Storing under the current generation and then ticking applies the entries and saves today's
    // log.
    page.Fetch().Store(page.Fetch().Generation(), MakeContributions({{5, "bob", "on the server"}}));
    page.OnTimerTick();
    // A server account's folder is its name, "@", and the server's address.
    const std::string folder = "log/alice@" + mServer.Address();
    EXPECT_TRUE(std::filesystem::exists(folder + "/timeline/20240310.dat"));
    EXPECT_FALSE(std::filesystem::exists("log/alice/timeline/20240310.dat"));

    // The same account on the service does not see it; on the server again it does.
    context.service.hosts = twitter_api::HostConfig();
    // With default hosts the account's folder is plain "log/alice", which holds nothing yet.
    EXPECT_TRUE(MakePage(twitter_api::TIMELINE).Today()->mContributions.empty());
    OnServer(twitter_api::Flavour::GnuSocial);
    // Back on the server, the page loads the one entry saved there.
    EXPECT_EQ(MakePage(twitter_api::TIMELINE).Today()->mContributions.size(), 1U);
}

}  // namespace
