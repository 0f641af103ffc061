/*
 * Tests the chooser that search pages fill from the saved searches the main host returns: which
 * items it offers and shows first, that only a choice made by the user reloads the page, that
 * coming back to a choice shows its latest save even with a slow log writer, and that a typed
 * query is fetched and then logged under an encoded file name. Before each test makes its page,
 * the fixture signs in, serves the saved searches and saves one day of log for each search.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <thread>

#include "base/PictureBox.h"
#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/logstore/logwriter.h"

using namespace ui_testing;

namespace {

// The first name holds a character reference that survives XML parsing: the choices keep it as
// parsed, the chooser shows the character itself, and its log is saved under the shown text.
const char* const kSavedSearches =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<saved_searches type=\"array\">\n"
    "<saved_search><id>1</id><name>&amp;#12354; b</name></saved_search>\n"
    "<saved_search><id>2</id><name>second</name></saved_search>\n"
    "</saved_searches>\n";

class ComboTest : public PageTest {
  protected:
    ComboTest() {
        SignIn("alice");
        context.service.hosts.main = mHost.Address();
        // This is the answer to the saved-search request that the test's page makes while it is
        // built.
        mHost.Serve(testing_support::ResponseWith(kSavedSearches));
        // Each search gets one logged day with a single entry, named by the text the chooser
        // shows.
        SaveDay("\u3042 b", {{1, "a", "first search"}});
        SaveDay("second", {{2, "b", "second search"}});
    }

    // Saves the entries as the 20240310 search log of the given name for the signed-in account.
    static void SaveDay(const std::string& search, const std::vector<Entry>& entries) {
        auto list = std::make_shared<twitter_api::CContributionListOfDay>("20240310");
        list->mContributions = MakeContributions(entries);
        twitter_api::SaveLog(list, twitter_api::SEARCH, search, SignedInAccount());
    }

    bool Shows(const std::string& text) const {
        return TextOf(*mPage)->Text().find(text) != std::string::npos;
    }

    testing_support::LoopbackListener mHost;
};

TEST_F(ComboTest, TheSearchPageOffersTheSavedSearchesAndShowsTheFirst) {
    CTabMain& page = MakePage(twitter_api::SEARCH);
    // The saved searches are asked for while the page is made.
    EXPECT_NE(mHost.Received().find("GET /saved_searches.xml HTTP/1.0"), std::string::npos);
    ASSERT_EQ(ChooserOf(page)->count(), 2);
    EXPECT_EQ(ChooserOf(page)->itemText(0), QString::fromUtf8("\u3042 b"));
    ASSERT_EQ(page.Choices().size(), 2u);
    // Both names of a choice are the search's name as parsed.
    EXPECT_EQ(page.Choices()[0].mUserName, "&#12354; b");
    EXPECT_EQ(page.Choices()[0].mListName, "&#12354; b");
    EXPECT_EQ(ChooserOf(page)->currentIndex(), 0);
    EXPECT_TRUE(ChooserOf(page)->isVisibleTo(&page));
    // While the chooser is shown, the post and setting pictures are hidden; pages without a
    // chooser keep them, as the last test checks.
    EXPECT_FALSE(PictureOf(page, "pictPost")->isVisibleTo(&page));
    EXPECT_FALSE(PictureOf(page, "pictSetting")->isVisibleTo(&page));
    EXPECT_TRUE(Shows("first search"));
}

TEST_F(ComboTest, OnlyTheUsersChoiceReloadsThePage) {
    CTabMain& page = MakePage(twitter_api::SEARCH);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    ChooserOf(page)->setCurrentIndex(1);
    EXPECT_TRUE(Shows("first search")) << "the program's own change reloads nothing";
    EXPECT_TRUE(page.Fetch().ThreadCount() == 0);

    // Back to the first item from code, then a Down key press: the user's choice of the second
    // item loads its log, with one unread entry, and starts a fetch.
    ChooserOf(page)->setCurrentIndex(0);
    QTest::keyClick(ChooserOf(page), Qt::Key_Down);
    ASSERT_EQ(ChooserOf(page)->currentIndex(), 1);
    EXPECT_TRUE(Shows("second search"));
    EXPECT_FALSE(Shows("first search"));
    EXPECT_EQ(page.Today()->mContributions.size(), 1u);
    EXPECT_EQ(page.UnreadCount(), 1);
    // What the logs do not hold is asked for at once.
    EXPECT_EQ(page.Fetch().ThreadCount(), 1u);
    EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8("取得中"));
    // Waiting keeps the fetch from outliving the test.
    EXPECT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
}

// Saves go to the disk off the interface thread; coming back to a choice still shows what was
// saved for it last, however recently.
TEST_F(ComboTest, ChoosingAgainShowsTheLatestSaveOfThatChoice) {
    // A slow disk: a page that read its log while a save was still on its way would show the
    // older file.
    context.logWriter = std::make_shared<twitter_api::LogWriter>(
        [](const std::string& path, const std::string& bytes) {
            // Every write waits 100 ms, so the choices below are made while the mark-as-read save
            // is still pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            WriteBytes(path, bytes);
        });
    CTabMain& page = MakePage(twitter_api::SEARCH);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Marks the first search's one entry read, which queues a save through the slow writer.
    page.MarkAsRead(false);

    QTest::keyClick(ChooserOf(page), Qt::Key_Down);
    ASSERT_TRUE(Shows("second search"));
    // Coming back within the delay must still show the entry read and no unread entries.
    QTest::keyClick(ChooserOf(page), Qt::Key_Up);
    ASSERT_TRUE(Shows("first search"));
    ASSERT_EQ(page.Today()->mContributions.size(), 1u);
    EXPECT_TRUE(page.Today()->mContributions[0]->mIsRead);
    EXPECT_EQ(page.UnreadCount(), 0);
    EXPECT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
}

// One Atom entry whose id ends in 77, which becomes the log's last id below.
const char* const kFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<entry>\n"
    "<id>tag:search.twitter.com,2005:77</id>\n<published>2024-03-10T11:00:00Z</published>\n"
    "<title>found it</title>\n<author><name>ann (Ann)</name></author>\n</entry>\n</feed>\n";

// Enters text in the chooser's field as the user types it and presses Enter.
void EnterQuery(CTabMain& page, const QString& text) {
    // Selecting everything first makes the keystrokes replace what the field holds.
    ChooserOf(page)->lineEdit()->selectAll();
    QTest::keyClicks(ChooserOf(page)->lineEdit(), text);
    QTest::keyClick(ChooserOf(page)->lineEdit(), Qt::Key_Return);
}

// Any words, not only a saved search: the page shows, fetches and logs them, under a file name
// that no separator or control character reaches.
TEST_F(ComboTest, TheChooserTakesAnyQueryAndLogsItUnderItsEncodedName) {
    FakeService search;
    search.Route("GET /search.atom", HttpResponse("HTTP/1.0 200 OK", kFeed));
    context.service.hosts.search = search.Address();
    CTabMain& page = MakePage(twitter_api::SEARCH);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(ChooserOf(page)->isEditable());

    // The query holds a slash, a space and a percent sign, so both encodings are tested.
    EnterQuery(page, "a/b 100%");
    EXPECT_EQ(page.TypedQuery(), "a/b 100%");
    EXPECT_EQ(ChooserOf(page)->currentIndex(), -1);
    EXPECT_EQ(ChooserOf(page)->currentText(), "a/b 100%");
    EXPECT_FALSE(Shows("first search"));
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    // In the request only the space and the percent sign are escaped; the slash stays as typed.
    EXPECT_EQ(search.Requests(),
              std::vector<std::string>{"GET /search.atom?q=a/b%20100%25&rpp=100&page=1"});
    // Three seconds on, the next tick takes the finished fetch into the page and its log.
    clock.now += 3000;
    page.OnTimerTick();
    EXPECT_TRUE(Shows("found it"));
    // In the file name the slash and the percent sign are escaped and the space is kept.
    EXPECT_TRUE(std::filesystem::exists("log/alice/search/20240310_a%2Fb 100%25.dat"));
    EXPECT_EQ(twitter_api::LoadLog("20240310", twitter_api::SEARCH,
                                   twitter_api::EncodeQueryFileName("a/b 100%"), SignedInAccount())
                  ->GetLastId(),
              77);
    EXPECT_EQ(ChooserOf(page)->count(), 2) << "the typed query is no saved search";

    // A refresh asks for the typed query again; the name of a saved search chooses it.
    page.OnRefreshClick();
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
    EXPECT_EQ(search.Requests().size(), 2U);
    EnterQuery(page, "second");
    EXPECT_EQ(ChooserOf(page)->currentIndex(), 1);
    EXPECT_TRUE(page.TypedQuery().empty());
    EXPECT_TRUE(Shows("second search"));
    EXPECT_FALSE(Shows("found it"));
}

using PlainPageTest = PageTest;

TEST_F(PlainPageTest, PagesWithoutAChooserKeepTheirButtons) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    EXPECT_FALSE(ChooserOf(page)->isVisibleTo(&page));
    EXPECT_TRUE(PictureOf(page, "pictPost")->isVisibleTo(&page));
    EXPECT_TRUE(PictureOf(page, "pictSetting")->isVisibleTo(&page));
    // With no choices, the hidden chooser selects nothing.
    EXPECT_EQ(ChooserOf(page)->currentIndex(), -1);
}

}  // namespace
