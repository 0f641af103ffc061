/*
 * Tests how a page applies fetch results. A result stored into the page's PageFetch from another
 * thread waits there, in the COMPLETED state, until a timer tick or the end of the fetch thread
 * applies it. Applying it updates today's list, the text view, the status line and the day's log.
 * The fixture's clock decides when a tick starts an automatic reload and when it rebuilds the page
 * for a new day. Other tests check the request line each page kind sends, that waiting on a
 * hanging fetch is bounded, and the refresh picture during a fetch.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <thread>

#include <QSignalSpy>

#include "base/Palette.h"
#include "base/PictureBox.h"
#include "page/GetTimeLineThread.h"
#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/logstore/logwriter.h"

using namespace ui_testing;
using twitter_api::ContributionPtr;
using twitter_api::kOneDayMs;

namespace {

// Helpers act on mPage, the page the fixture built last with MakePage, which is the same page the
// tests hold by reference.
class FetchTest : public PageTest {
  protected:
    // Hands a result over as a fetch thread does, from a thread of its own.
    void StoreFromAnotherThread(const std::vector<Entry>& entries) {
        // The generation is read on the test thread before the worker starts, and the worker hands
        // it to Store together with the entries.
        const uint64_t generation = mPage->Fetch().Generation();
        // The lambda captures by reference, so the join is needed: it keeps entries and generation
        // alive for the worker's whole run and makes the stored result visible to the test thread
        // once it returns.
        std::thread fetch([&] { mPage->Fetch().Store(generation, MakeContributions(entries)); });
        fetch.join();
    }

    // Collects the ids in list order, so a whole list can be compared with one EXPECT_EQ.
    std::vector<int64_t> Ids(const twitter_api::ContributionListPtr& list) const {
        std::vector<int64_t> ids;
        for (const auto& c : list->mContributions) {
            ids.push_back(c->mId);
        }
        return ids;
    }
};

// Storing only leaves the result waiting in the COMPLETED state. The tick applies it: the state
// returns to NOTHING, nothing is left waiting, and the unread count goes from 0 to 2.
TEST_F(FetchTest, ATickAppliesAStoredResultAndSavesTodaysLog) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::MENTIONS);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 0 件"));
    StoreFromAnotherThread({{1, "a", "x"}, {2, "b", "y"}});
    EXPECT_EQ(page.GetLastGetState(), PageFetch::COMPLETED);

    page.OnTimerTick();
    EXPECT_EQ(page.GetLastGetState(), PageFetch::NOTHING);
    EXPECT_TRUE(page.Fetch().Waiting() == 0);
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 2 件"));
    EXPECT_NE(TextOf(page)->Text().find("b (display) y"), std::string::npos);
    // Reads back the mentions log saved for today; the empty parameter is the one used for kinds
    // without a choice.
    EXPECT_EQ(Ids(twitter_api::LoadLog("20240310", twitter_api::MENTIONS, "", SignedInAccount())),
              (std::vector<int64_t>{1, 2}));
}

// The user's own statuses come back from the service as read: no news to their author.
TEST_F(FetchTest, TheUsersOwnStatusesArriveRead) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    // Counts ContributionsArrived emissions; one tick applying one result should emit it exactly
    // once.
    QSignalSpy arrived(&page, &CTabMain::ContributionsArrived);
    // Both "Alice" and "alice" come back read for the signed-in "alice", while bob's entry stays
    // unread, so the unread count is 1.
    StoreFromAnotherThread({{1, "Alice", "mine"}, {2, "bob", "his"}, {3, "alice", "mine too"}});
    page.OnTimerTick();
    const auto& items = page.Today()->mContributions;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->mIsRead);
    EXPECT_FALSE(items[1]->mIsRead);
    EXPECT_TRUE(items[2]->mIsRead);
    EXPECT_EQ(page.UnreadCount(), 1);
    // The first entry's name, found at its text position, is drawn in the read colour.
    EXPECT_EQ(ColorAt(*TextOf(page), items[0]->mTextPosition), kReadName);
    // The read flag set on arrival is also kept in the saved log.
    EXPECT_TRUE(twitter_api::LoadLog("20240310", twitter_api::TIMELINE, "", SignedInAccount())
                    ->mContributions[0]
                    ->mIsRead);
    EXPECT_EQ(arrived.count(), 1);
}

// The status text is first overwritten. An empty result must still return the state to NOTHING and
// rewrite the unread count, which is 1 for the rendered entry 3.
TEST_F(FetchTest, AnEmptyResultShowsTheUnreadCountAgain) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{3, "a", "x"}});
    StatusOf(page)->setText(QString::fromUtf8("取得中"));
    StoreFromAnotherThread({});
    page.OnTimerTick();
    EXPECT_EQ(page.GetLastGetState(), PageFetch::NOTHING);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 1 件"));
    // The next result is applied normally.
    StoreFromAnotherThread({{4, "a", "x"}});
    page.OnTimerTick();
    EXPECT_EQ(page.GetLastGetState(), PageFetch::NOTHING);
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{3, 4}));
}

TEST_F(FetchTest, ATickThatStartsAnAutomaticReloadCollectsNothing) {
    SignIn("alice");
    // Reloads every three minutes, that is 180'000 ms after the last automatic reload.
    gSetting->mAutoReloadType = settings::EVERY3MINUTES;
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    StoreFromAnotherThread({{1, "a", "x"}});

    // mLastAutoReloadTime starts at 0, so the first tick reloads.
    page.OnTimerTick();
    // The reload records the tick's time and starts one fetch thread. The stored result is not
    // applied by that same tick: the state stays COMPLETED and today stays empty.
    EXPECT_EQ(page.LastAutoReloadTime(), kNoon);
    EXPECT_EQ(page.Fetch().ThreadCount(), 1u);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("取得中"));
    EXPECT_TRUE(page.IsFetching());
    EXPECT_EQ(page.GetLastGetState(), PageFetch::COMPLETED) << "the result waits";
    EXPECT_TRUE(page.Today()->mContributions.empty());

    // The fetch fails (the host refuses) and ends without a result; the next tick, not yet due
    // for a reload, collects the thread and applies the waiting result.
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    // 3000 ms on is far short of the 180'000 ms interval, so this tick only collects and applies.
    clock.now += 3000;
    page.OnTimerTick();
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0);
    EXPECT_FALSE(page.IsFetching());
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{1}));

    // The interval counts from kNoon. At 179'999 ms no thread starts; at exactly 180'000 one does,
    // and that time becomes the new LastAutoReloadTime.
    clock.now = kNoon + 179'999;
    page.OnTimerTick();
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0);
    clock.now = kNoon + 180'000;
    page.OnTimerTick();
    EXPECT_EQ(page.Fetch().ThreadCount(), 1u);
    EXPECT_EQ(page.LastAutoReloadTime(), kNoon + 180'000);
}

// A fetch's result is applied as soon as the thread has ended, without waiting for a tick: the
// entries are shown and logged and the unread count is shown.
TEST_F(FetchTest, AResultIsAppliedWhenTheFetchEnds) {
    SignIn("alice");
    // The fake service answers the mentions request with one status, id 41, and every host points
    // at it.
    FakeService service;
    service.Route("GET /statuses/mentions.xml",
                  HttpResponse("HTTP/1.0 200 OK",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<statuses "
                               "type=\"array\">\n<status><created_at>Sun Mar 10 11:00:00 +0000 "
                               "2024</created_at><id>41</id><text>fetched</text><favorited>false"
                               "</favorited><user><name>Ann</name><screen_name>ann</screen_name>"
                               "</user></status>\n</statuses>\n"));
    context.service.hosts = {service.Address(), service.Address(), service.Address()};
    CTabMain& page = MakePage(twitter_api::MENTIONS);
    page.StartGetTimeLine();
    EXPECT_EQ(page.Fetch().ThreadCount(), 1u);
    // Spins the event loop until the thread is collected; no tick is called, so the result is
    // applied when the thread ends.
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.Fetch().ThreadCount() == 0; }, 10'000));
    EXPECT_EQ(page.GetLastGetState(), PageFetch::NOTHING);
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{41}));
    EXPECT_NE(TextOf(page)->Text().find("Ann fetched"), std::string::npos);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 1 件"));
    EXPECT_EQ(Ids(twitter_api::LoadLog("20240310", twitter_api::MENTIONS, "", SignedInAccount())),
              (std::vector<int64_t>{41}));
}

// A page started from today's log, shown as it was logged, grows that log from its first reload
// on: the writer appends the new entries' records to the very file it read.
TEST_F(FetchTest, TheFirstReloadAfterAStartAppendsToTheDaysLog) {
    SignIn("alice");
    // A shared writer is set in the context so the page's log records go through it; Flush makes
    // them reach the file before stat.
    context.logWriter = std::make_shared<twitter_api::LogWriter>();
    const char* path = "log/alice/timeline/20240310.dat";
    MakePage(twitter_api::TIMELINE);
    // The first run stores two entries and ticks. The flushed file's inode and size are then
    // recorded.
    StoreFromAnotherThread({{1, "a", "first run"}, {2, "b", "first run too"}});
    mPage->OnTimerTick();
    context.logWriter->Flush();
    struct stat before {};
    ASSERT_EQ(::stat(path, &before), 0);

    // Building the page again reads today's log back, giving ids 1 and 2.
    CTabMain& page = MakePage(twitter_api::TIMELINE);  // the next start
    ASSERT_EQ(Ids(page.Today()), (std::vector<int64_t>{1, 2}));
    StoreFromAnotherThread({{3, "c", "second run"}});
    page.OnTimerTick();
    context.logWriter->Flush();
    struct stat after {};
    ASSERT_EQ(::stat(path, &after), 0);
    // An unchanged inode with a larger size shows the record for entry 3 was appended in place;
    // loading then gives 1, 2, 3.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not grown";
    EXPECT_GT(after.st_size, before.st_size);
    EXPECT_EQ(Ids(twitter_api::LoadLog("20240310", twitter_api::TIMELINE, "", SignedInAccount())),
              (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(FetchTest, ResultsOfManualFetchesAreAppliedWithAutoReloadOff) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::DIRECTMESSAGES);
    // The manual fetch ends first; the result is stored afterwards and applied by the next tick,
    // which also collects the ended thread.
    page.StartGetTimeLine();
    EXPECT_EQ(page.Fetch().ThreadCount(), 1u);
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    StoreFromAnotherThread({{9, "a", "x"}});
    page.OnTimerTick();
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0);
    EXPECT_FALSE(page.IsFetching());
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{9}));
}

TEST_F(FetchTest, ANewDayRebuildsThePageFromTheLogs) {
    SignIn("alice");
    // Saves one day's timeline log with the given entries. The fifth entry field marks an entry
    // read, as with entry 4.
    auto day = [](const std::string& date, const std::vector<Entry>& entries) {
        auto list = std::make_shared<twitter_api::CContributionListOfDay>(date);
        list->mContributions = MakeContributions(entries);
        twitter_api::SaveLog(list, twitter_api::TIMELINE, "", SignedInAccount());
    };
    day("20240301", {{1, "a", "ten days ago"}});
    day("20240308", {{2, "a", "two days ago"}});
    day("20240310", {{3, "a", "today"}, {4, "b", "today too", false, true}});

    CTabMain& page = MakePage(twitter_api::TIMELINE);
    EXPECT_EQ(page.CurrentDate(), "20240310");
    // Yesterday's list takes the entries of the latest earlier log, from two days back, but keeps
    // yesterday's date; the log from ten days back is not loaded.
    EXPECT_EQ(page.Yesterday()->mDate, "20240309") << "keeps yesterday's date";
    EXPECT_EQ(Ids(page.Yesterday()), (std::vector<int64_t>{2}));
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{3, 4}));
    // The count covers both lists: entry 2 and entry 3 are unread, while entry 4 is read, giving
    // 2.
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 2 件"));

    // A day later today's list becomes yesterday and the new today is empty. The view is rebuilt
    // from position 0 without the older text, leaving entry 3 as the one unread entry.
    clock.now = kNoon + kOneDayMs;
    page.OnTimerTick();
    EXPECT_EQ(page.CurrentDate(), "20240311");
    EXPECT_EQ(page.Yesterday()->mDate, "20240310");
    EXPECT_EQ(Ids(page.Yesterday()), (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(page.Today()->mDate, "20240311");
    EXPECT_TRUE(page.Today()->mContributions.empty());
    EXPECT_EQ(page.Yesterday()->mContributions[0]->mTextPosition, 0);
    EXPECT_EQ(TextOf(page)->Text().find("two days ago"), std::string::npos);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("未読 1 件"));
}

TEST_F(FetchTest, APageNotYetStartedIsResetAtItsFirstTick) {
    SignIn("alice");
    auto today = std::make_shared<twitter_api::CContributionListOfDay>("20240310");
    today->mContributions = MakeContributions({{5, "a", "x"}});
    twitter_api::SaveLog(today, twitter_api::TIMELINE, "", SignedInAccount());
    // Built directly rather than through MakePage, so the page starts at the epoch's date. Its
    // first tick resets it to today and loads today's log.
    CTabMain page(context, twitter_api::TIMELINE);
    EXPECT_EQ(page.CurrentDate(), "19700101");
    page.OnTimerTick();
    EXPECT_EQ(page.CurrentDate(), "20240310");
    EXPECT_EQ(Ids(page.Today()), (std::vector<int64_t>{5}));
}

TEST_F(FetchTest, ListsAndSearchPagesWithoutAChoiceNeitherFetchNorLoad) {
    for (const auto kind : {twitter_api::LISTS, twitter_api::SEARCH}) {
        CTabMain& page = MakePage(kind);
        // Signed in after the start-up, whose request for the choices would fail.
        SignIn("alice");
        // Index -1 means nothing is chosen, so StartGetTimeLine starts no thread and leaves the
        // status without the fetching text.
        EXPECT_EQ(ChooserOf(page)->currentIndex(), -1);
        page.StartGetTimeLine();
        EXPECT_TRUE(page.Fetch().ThreadCount() == 0);
        EXPECT_FALSE(page.IsFetching());
        EXPECT_NE(StatusOf(page)->FullText(), QString::fromUtf8("取得中"));
        // A fresh settings object keeps this kind's settings from reaching the next iteration.
        gSetting = std::make_shared<settings::CSettingInfo>();
    }
}

// One page kind, the ids put into its yesterday and today lists, and the request line it must
// send.
struct RequestCase {
    twitter_api::ETabType kind;
    std::vector<int64_t> yesterday;
    std::vector<int64_t> today;
    std::string requestLine;
};

// Each kind asks its own request with its count; the since id is the larger of the two lists'
// last ids, taken when the thread is made.
TEST_F(FetchTest, EachKindSendsItsRequest) {
    // Traced cases: 5 and 7 give since_id=7; 9 with nothing today gives 9; empty lists give no
    // since_id; lists 3 and 2 give 3. The search case sends no since_id even though 4 is present.
    // The choice "my list,owner" becomes the path /1/owner/lists/my%20list.
    const RequestCase cases[] = {
        {twitter_api::TIMELINE, {5}, {7}, "GET /statuses/home_timeline.xml?since_id=7&count=200"},
        {twitter_api::MENTIONS, {9}, {}, "GET /statuses/mentions.xml?since_id=9&count=200"},
        {twitter_api::DIRECTMESSAGES, {}, {}, "GET /direct_messages.xml?count=20"},
        {twitter_api::LISTS,
         {3},
         {2},
         "GET /1/owner/lists/my%20list/statuses.xml?since_id=3&per_page=200"},
        {twitter_api::SEARCH, {4}, {}, "GET /search.atom?q=a%20b&rpp=100&page=1"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.requestLine);
        // Each case gets its own listener serving one empty status array, and all three hosts
        // point at it.
        testing_support::LoopbackListener host;
        context.service.hosts = {host.Address(), host.Address(), host.Address()};
        host.Serve(
            testing_support::ResponseWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<statuses "
                                          "type=\"array\">\n</statuses>\n"));
        CTabMain& page = MakePage(c.kind);
        // Signed in after the start-up: the lists and search pages would ask for their choices.
        SignIn("alice");
        for (const int64_t id : c.yesterday) {
            page.Yesterday()->mContributions.push_back(MakeContribution({id, "a", "x"}));
        }
        for (const int64_t id : c.today) {
            page.Today()->mContributions.push_back(MakeContribution({id, "a", "x"}));
        }
        // Gives the page a single choice: "a b" for search, "my list,owner" for the other kinds.
        page.ReplaceChoices({c.kind == twitter_api::SEARCH ? "a b" : "my list,owner"});

        page.StartGetTimeLine();
        ASSERT_EQ(page.Fetch().ThreadCount(), 1u);
        EXPECT_EQ(page.Fetch().ThreadRequest(0).kind, c.kind);
        EXPECT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
        // rfind from position 0 checks that the received bytes start with the request line
        // followed by " HTTP/1.0" and CRLF.
        EXPECT_EQ(host.Received().rfind(c.requestLine + " HTTP/1.0\r\n", 0), 0u) << host.Received();
        // Even an empty array counts as a stored result, waiting for a tick.
        EXPECT_EQ(page.GetLastGetState(), PageFetch::COMPLETED);
        gSetting = std::make_shared<settings::CSettingInfo>();
    }
}

TEST_F(FetchTest, WaitingForAFetchThatHangsIsBounded) {
    testing_support::LoopbackListener silent;  // accepts nothing, answers nothing
    context.service.hosts.main = silent.Address();
    // With a 1000 ms request timeout, a 100 ms wait must fail while the request hangs, and a
    // 10'000 ms wait must succeed once it times out.
    context.service.timeout = std::chrono::milliseconds(1000);
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    page.StartGetTimeLine();
    EXPECT_FALSE(page.WaitForFetches(QDeadlineTimer(100)));
    EXPECT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000))) << "the request times out";
    page.OnTimerTick();
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0);
    // The tick collects the ended thread, and nothing is applied.
    EXPECT_EQ(page.GetLastGetState(), PageFetch::NOTHING) << "a failed fetch stores nothing";
}

TEST_F(FetchTest, HoveringOverRefreshDuringAFetchKeepsTheCancelImage) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    page.StartGetTimeLine();
    // While the fetch runs, the refresh picture shows the cancel image. Entering and leaving it
    // with the pointer must not swap that image.
    const QImage cancel = PictureOf(page, "pictRefresh")->pixmap().toImage();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(PictureOf(page, "pictRefresh"), &enter);
    EXPECT_EQ(PictureOf(page, "pictRefresh")->pixmap().toImage(), cancel);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(PictureOf(page, "pictRefresh"), &leave);
    EXPECT_EQ(PictureOf(page, "pictRefresh")->pixmap().toImage(), cancel);

    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    page.OnTimerTick();
    // After the fetch ends and the tick collects it, the picture no longer shows the cancel image.
    EXPECT_NE(PictureOf(page, "pictRefresh")->pixmap().toImage(), cancel);
}

}  // namespace
