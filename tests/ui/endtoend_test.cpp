// The main window against the local stand-in of the service: a first start fetches every timeline
// and logs it, a second start shows the same entries from the logs alone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "routes.h"
#include "seed.h"
#include "store.h"
#include "support/uifixture.h"
#include "twitter_api/exchange/credential.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/requests/probe.h"
#include "window/DialogMain.h"

using namespace ui_testing;

namespace {

// Every page has started (those not on screen just after the first paint), and the choice
// lists asked for at start-up have arrived and been applied.
void SettleAll(CDialogMain& window) {
    // First polls until every page reports Started; only then can SettleCalls wait on each page's
    // start-up calls.
    EXPECT_TRUE(QTest::qWaitFor([&window] {
        return std::all_of(window.mTabPages.begin(), window.mTabPages.end(),
                           [](const CTabMain* page) { return page->Started(); });
    }));
    for (CTabMain* page : window.mTabPages) {
        EXPECT_TRUE(SettleCalls(*page));
    }
}

// Runs an httplib server on loopback on its own thread, serving the seeded mStore, with all three
// hosts aimed at it.
class EndToEndTest : public UiTest {
  protected:
    EndToEndTest() {
        standin::LoadSeedFile(WARBLET_STANDIN_SEED, standin::Now(), mStore);
        standin::ConfigureServer(mServer, mStore);
        // Binding to any port picks a free one, so tests do not clash over a fixed port.
        const int port = mServer.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop, hence the separate thread.
        mServing = std::thread([this] { mServer.listen_after_bind(); });
        const std::string host = "127.0.0.1:" + std::to_string(port);
        context.service.hosts = {host, host, host};
        // The test clock starts at the real time, so the seeded entries line up with today's date.
        clock.now = SystemClock().NowMs();
        gSetting->SetCredential(twitter_api::MakeCredential("demo", "demo"));
    }
    ~EndToEndTest() override {
        // stop must come before join; otherwise the listening thread never returns and join hangs.
        mServer.stop();
        mServing.join();
    }

    // What the window's ticker does every three seconds.
    static void Tick(CDialogMain& window) {
        // Only direct QTimer children are searched, so timers owned by pages or other child
        // widgets are not picked.
        QTimer* ticker = window.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(ticker, nullptr);
        // Emits timeout at once, running a tick without waiting the three seconds.
        ASSERT_TRUE(QMetaObject::invokeMethod(ticker, "timeout"));
    }

    // What a page showed on the first start: today's entry count, its rendered text and its
    // chooser's selection. The second start must match it.
    struct Shown {
        size_t today = 0;
        std::string text;
        QString choice;
    };

    standin::CStore mStore;
    httplib::Server mServer;
    std::thread mServing;
};

TEST_F(EndToEndTest, TheFirstStartFetchesAndLogsEveryTimelineTheSecondShowsThemFromTheLogs) {
    // With a three-minute reload set, the first tick starts a fetch on every page.
    gSetting->mAutoReloadType = settings::EVERY3MINUTES;
    // Indexed by page->Kind(), one record for each page kind.
    std::array<Shown, 5> first;
    {
        CDialogMain window(context);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        SettleAll(window);
        EXPECT_GT(ChooserOf(*window.mTabPages[twitter_api::LISTS])->count(), 0);
        EXPECT_GT(ChooserOf(*window.mTabPages[twitter_api::SEARCH])->count(), 0);

        Tick(window);
        for (CTabMain* page : window.mTabPages) {
            // After that first tick, each page runs exactly one fetch thread and shows the
            // fetching status.
            EXPECT_EQ(page->Fetch().ThreadCount(), 1u) << page->Kind();
            EXPECT_EQ(StatusOf(*page)->text(), QString::fromUtf8("取得中"));
        }
        ASSERT_TRUE(window.WaitForFetches(QDeadlineTimer(20'000)));
        // The clock is moved on 3000 ms so the second tick finds the fetches finished and applies
        // their results.
        clock.now += 3000;
        Tick(window);
        for (CTabMain* page : window.mTabPages) {
            SCOPED_TRACE(page->Kind());
            EXPECT_TRUE(page->Fetch().ThreadCount() == 0);
            EXPECT_FALSE(page->Today()->mContributions.empty());
            const QString unread =
                QStringLiteral("未読 %1 件").arg(page->Today()->GetUnreadCount());
            EXPECT_EQ(StatusOf(*page)->text(), unread);
            Shown& shown = first[static_cast<size_t>(page->Kind())];
            shown.today = page->Today()->mContributions.size();
            shown.text = TextOf(*page)->Text();
            shown.choice = ChooserOf(*page)->currentText();
            // The log for the current date, page kind, chosen list and account must hold as many
            // entries as the page shows, which proves the fetch was logged.
            const auto logged = twitter_api::LoadLog(page->CurrentDate(), page->Kind(),
                                                     shown.choice.toStdString(), SignedInAccount());
            EXPECT_EQ(logged->mContributions.size(), shown.today);
        }
    }

    // Reload is turned off, so the second window fetches nothing; whatever it shows must come from
    // the logs, as the zero thread count confirms.
    gSetting->mAutoReloadType = settings::NONE;
    CDialogMain window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SettleAll(window);
    for (CTabMain* page : window.mTabPages) {
        SCOPED_TRACE(page->Kind());
        const Shown& shown = first[static_cast<size_t>(page->Kind())];
        EXPECT_EQ(ChooserOf(*page)->currentText(), shown.choice);
        EXPECT_EQ(page->Today()->mContributions.size(), shown.today);
        EXPECT_EQ(TextOf(*page)->Text(), shown.text);
        EXPECT_TRUE(page->Fetch().ThreadCount() == 0);
    }
}

// The same window against the stand-in playing a GNU social or Friendica server, found as a
// user's server is: every page fills from it, a repeat shows in the name of the one who repeated
// and of its author, and the logs go to the account's folder of that server.
class ServerEndToEndTest : public UiTest,
                           public ::testing::WithParamInterface<twitter_api::Flavour> {
  protected:
    ServerEndToEndTest() {
        standin::LoadSeedFile(WARBLET_STANDIN_SEED, standin::Now(), mStore, true);
        standin::ConfigureServer(mServer, mStore, GetParam());
        const int port = mServer.bind_to_any_port("127.0.0.1");
        mServing = std::thread([this] { mServer.listen_after_bind(); });
        mHost = "127.0.0.1:" + std::to_string(port);
        // The hosts come from the server FindServer discovers at the /index.php/api root, which is
        // how a user's server is found.
        context.service.hosts = twitter_api::WithServer(
            twitter_api::HostConfig(),
            twitter_api::FindServer(context.service, "http://" + mHost + "/index.php/api"));
        clock.now = SystemClock().NowMs();
        gSetting->SetCredential(twitter_api::MakeCredential("demo", "demo"));
    }
    ~ServerEndToEndTest() override {
        mServer.stop();
        mServing.join();
    }

    standin::CStore mStore;
    httplib::Server mServer;
    std::thread mServing;
    std::string mHost;
};

TEST_P(ServerEndToEndTest, EveryPageFillsFromTheServerAndIsLoggedInItsFolder) {
    EXPECT_EQ(context.service.hosts.server, "http://" + mHost + "/index.php/api");
    CDialogMain window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SettleAll(window);
    EXPECT_GT(ChooserOf(*window.mTabPages[twitter_api::LISTS])->count(), 0);
    // Only the Friendica flavour is expected to offer saved searches; under GNU social the search
    // chooser stays empty.
    const bool hasSavedSearches = GetParam() == twitter_api::Flavour::Friendica;
    EXPECT_EQ(ChooserOf(*window.mTabPages[twitter_api::SEARCH])->count() > 0, hasSavedSearches);
    for (CTabMain* page : window.mTabPages) {
        // Fetches are started directly rather than through a tick, and OnTimerTick later applies
        // their results.
        page->StartGetTimeLine();
    }
    ASSERT_TRUE(window.WaitForFetches(QDeadlineTimer(20'000)));
    for (CTabMain* page : window.mTabPages) {
        page->OnTimerTick();
    }
    const CTabMain& home = *window.mTabPages[twitter_api::TIMELINE];
    // A repeat must show with the "RT @" prefix naming its author ahead of the text.
    EXPECT_NE(TextOf(home)->Text().find("RT @kenji_dev QString"), std::string::npos);
    for (CTabMain* page : window.mTabPages) {
        SCOPED_TRACE(page->Kind());
        // Without a saved search the search page has nothing to fetch, so it is skipped.
        if (page->Kind() == twitter_api::SEARCH && !hasSavedSearches) {
            continue;
        }
        EXPECT_FALSE(page->Today()->mContributions.empty())
            << StatusOf(*page)->toolTip().toStdString();
        // Passing mHost reads the log from that server's folder for the account.
        const auto logged = twitter_api::LoadLog(page->CurrentDate(), page->Kind(),
                                                 ChooserOf(*page)->currentText().toStdString(),
                                                 SignedInAccount(), mHost);
        EXPECT_EQ(logged->mContributions.size(), page->Today()->mContributions.size());
    }
    // Logs go under "log/" + account + "@" + host; the folder named by the account alone must not
    // exist.
    EXPECT_TRUE(std::filesystem::is_directory("log/demo@" + mHost + "/timeline"));
    EXPECT_FALSE(std::filesystem::exists("log/demo"));
}

INSTANTIATE_TEST_SUITE_P(Flavours, ServerEndToEndTest,
                         ::testing::Values(twitter_api::Flavour::GnuSocial,
                                           twitter_api::Flavour::Friendica),
                         [](const auto& testCase) {
                             // Each instance is named by its flavour's key.
                             return std::string(twitter_api::FlavourKey(testCase.param));
                         });

}  // namespace
