/*
 * Drives a timeline page's actions on rendered entries: marking as read (all of them, or with
 * Control only those before the caret), toggling a favourite and replying, each choosing its entry
 * from the caret position. Each test makes a page, renders kEntries, places the caret with Select
 * and calls the action. It then checks the flags in Today(), the status label, the caret, the text
 * colours and what reaches the saved log or a loopback host.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <optional>

#include "base/Palette.h"
#include "base/PictureBox.h"
#include "post/DialogPost.h"
#include "support/uifixture.h"
#include "twitter_api/logstore/logstore.h"

using namespace ui_testing;

namespace {

// Entries at 0, 30 and 69; the text is 100 positions long (see the rendering tests).
const std::vector<Entry> kEntries = {
    {1, "alice", "hi"},
    {2, "bob", "\U0001D11E line1\r\nline2"},
    {3, "carol", "end", true},
};

class ActionsTest : public PageTest {
  protected:
    // The entry positions noted above assume names rendered as screen names.
    ActionsTest() { gSetting->mUserNameShowType = twitter_api::SCREENNAME; }

    // A fresh page for each call, so every loop case starts with all entries unread and unstarred
    // as kEntries says.
    CTabMain& PageWithEntries() {
        CTabMain& page = MakePage(twitter_api::TIMELINE);
        Render(kEntries);
        return page;
    }

    std::vector<bool> ReadFlags() const {
        std::vector<bool> flags;
        for (const auto& c : mPage->Today()->mContributions) {
            flags.push_back(c->mIsRead);
        }
        return flags;
    }
};

// One MarkAsRead case: control says whether Control is held, caret is where the selection starts,
// lastRead is both the expected last read position and where the caret ends up.
struct MarkCase {
    bool control;
    int32_t caret;
    std::vector<bool> read;
    int32_t lastRead;
    const char* label;
};

TEST_F(ActionsTest, MarkAsReadMarksAllOrWithControlThoseBeforeTheCaret) {
    // With Control, only entries that start before the caret are marked: caret 30 takes the entry
    // at 0 alone and leaves the position at 0, caret 31 also takes the one at 30, and caret 0
    // takes none. Without Control all three are marked and the position becomes 69, the last
    // entry's start.
    const MarkCase cases[] = {
        {false, 35, {true, true, true}, 69, "未読 0 件"},
        {true, 30, {true, false, false}, 0, "未読 2 件"},
        {true, 31, {true, true, false}, 30, "未読 1 件"},
        {true, 0, {false, false, false}, 0, "未読 3 件"},
    };
    SignIn("alice");
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.control << ", caret " << c.caret);
        CTabMain& page = PageWithEntries();
        keys.control = c.control;
        TextOf(page)->Select(c.caret, 0);
        page.MarkAsRead();
        EXPECT_EQ(ReadFlags(), c.read);
        EXPECT_EQ(page.LastReadPosition(), c.lastRead);
        EXPECT_EQ(StatusOf(page)->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(TextOf(page)->SelectionStart(), c.lastRead) << "scrolled back";
        for (size_t i = 0; i < c.read.size(); ++i) {
            const int32_t start = page.Today()->mContributions[i]->mTextPosition;
            // Each entry's start is drawn in the read or the unread name colour, matching its
            // flag.
            EXPECT_EQ(ColorAt(*TextOf(page), start), c.read[i] ? kReadName : kUnreadName);
        }
        // Today's log holds the flags.
        const auto saved =
            twitter_api::LoadLog(page.Today()->mDate, twitter_api::TIMELINE, "", SignedInAccount());
        // The log saved for today's date, the timeline, an empty name and the signed-in account
        // holds the same flags, so marking also saves.
        ASSERT_EQ(saved->mContributions.size(), c.read.size());
        for (size_t i = 0; i < c.read.size(); ++i) {
            EXPECT_EQ(saved->mContributions[i]->mIsRead, c.read[i]);
        }
        // Removing the logs keeps the next case's page from starting with this case's saved flags.
        std::filesystem::remove_all("log");
    }
}

TEST_F(ActionsTest, MarkingAgainMovesNothing) {
    CTabMain& page = PageWithEntries();
    keys.control = true;
    TextOf(page)->Select(31, 0);
    page.MarkAsRead();
    ASSERT_EQ(page.LastReadPosition(), 30);
    // A caret at 2 covers only the first entry, which is already read; the last read position
    // stays at 30 rather than moving back.
    TextOf(page)->Select(2, 0);
    page.MarkAsRead();
    EXPECT_EQ(page.LastReadPosition(), 30);
    EXPECT_EQ(ReadFlags(), (std::vector<bool>{true, true, false}));
}

struct FavoriteCase {
    int32_t caret;
    std::optional<std::string> request;  // none: nothing is sent
    size_t toggled;                      // entry whose flag and star flip
};

// Messages are numbered apart from statuses: a favourite of one would star an unrelated status.
TEST_F(ActionsTest, ADirectMessageOffersNoFavouriteAndItsKeySendsNothing) {
    SignIn("alice");
    testing_support::LoopbackListener host;
    // Every host is the listener, so any request the page made would leave a waiting connection
    // there.
    context.service.hosts = {host.Address(), host.Address(), host.Address()};
    CTabMain& page = MakePage(twitter_api::DIRECTMESSAGES);
    Render(kEntries);
    EXPECT_TRUE(PictureOf(page, "pictFavorite")->isHidden());
    TextOf(page)->Select(30, 0);
    page.ToggleFavorite();
    ASSERT_TRUE(SettleCalls(page));
    EXPECT_FALSE(host.HasWaitingConnection());
    EXPECT_FALSE(page.Today()->mContributions[1]->mFavorited);
    EXPECT_EQ(StatusOf(page)->FullText(),
              QString::fromUtf8("ダイレクトメッセージはお気に入りにできません"));
}

TEST_F(ActionsTest, FavoriteTogglesTheEntryAtTheCaret) {
    // Carets 30 to 68 lie in the second entry, which is not a favourite, so a create for id 2 is
    // sent; 69 to 99 lie in the third, already a favourite, so a destroy for id 3 is sent; 100,
    // the text's end, lies in no entry.
    const FavoriteCase cases[] = {
        {30, "POST /1/favorites/create/2.xml HTTP/1.0\r\n", 1},
        {50, "POST /1/favorites/create/2.xml HTTP/1.0\r\n", 1},
        {68, "POST /1/favorites/create/2.xml HTTP/1.0\r\n", 1},
        {69, "POST /1/favorites/destroy/3.xml HTTP/1.0\r\n", 2},
        {99, "POST /1/favorites/destroy/3.xml HTTP/1.0\r\n", 2},
        {100, std::nullopt, 0},
    };
    SignIn("alice");
    for (const FavoriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "caret " << c.caret);
        testing_support::LoopbackListener host;
        context.service.hosts.versioned = host.Address();
        if (c.request) {
            // Only the cases that send get an answer, an empty status document.
            host.Serve(testing_support::ResponseWith("<?xml version=\"1.0\"?>\n<status/>\n"));
        }
        CTabMain& page = PageWithEntries();
        TextOf(page)->Select(c.caret, 0);
        page.ToggleFavorite();
        // The picture is enabled right after the call only when nothing was sent.
        EXPECT_EQ(PictureOf(page, "pictFavorite")->isEnabled(), !c.request)
            << "busy while the request runs";
        ASSERT_TRUE(SettleCalls(page));
        EXPECT_TRUE(PictureOf(page, "pictFavorite")->isEnabled());

        const auto& items = page.Today()->mContributions;
        if (!c.request) {
            EXPECT_FALSE(host.HasWaitingConnection());
            EXPECT_FALSE(items[1]->mFavorited);
            EXPECT_TRUE(items[2]->mFavorited);
            EXPECT_EQ(TextOf(page)->SelectionStart(), c.caret);
            continue;
        }
        EXPECT_EQ(TextOf(page)->SelectionStart(), c.caret) << "the caret stays where it was";
        EXPECT_EQ(host.Received().rfind(*c.request, 0), 0u) << host.Received();
        const bool nowFavorite = c.toggled == 1;
        EXPECT_EQ(items[c.toggled]->mFavorited, nowFavorite);
        // 67 and 98 are the star positions in the second and third entries; their colour shows
        // whether the entry is now a favourite.
        const int32_t star = c.toggled == 1 ? 67 : 98;
        EXPECT_EQ(ColorAt(*TextOf(page), star), nowFavorite ? kFavoriteStar : kHiddenStar);
    }
}

struct ReplyCase {
    int32_t caret;
    std::optional<int64_t> replyId;  // none: no dialog opens
    std::string text;
};

TEST_F(ActionsTest, ReplyOpensThePostDialogForTheEntryAtTheCaret) {
    // Caret 29 is still in the first entry; unlike the favourite, caret 100 at the text's end
    // replies to the last entry. The text starts with the screen name and a space.
    const ReplyCase cases[] = {
        {0, 1, "@alice "},  {29, 1, "@alice "},  {30, 2, "@bob "},
        {99, 3, "@carol "}, {100, 3, "@carol "},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "caret " << c.caret);
        CTabMain& page = PageWithEntries();
        TextOf(page)->Select(c.caret, 0);
        std::optional<int64_t> replyId;
        std::string text;
        // The zero timer has to fire while ReplyToSelected is waiting on the modal dialog; it
        // records the dialog's reply id and text, then rejects it so the call returns.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CDialogPost*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            replyId = dialog->ReplyId();
            text = dialog->TweetText();
            dialog->reject();
        });
        page.ReplyToSelected();
        EXPECT_EQ(replyId, c.replyId);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ActionsTest, ReplyOnAnEmptyPageOpensNothing) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    bool opened = false;
    // A repeating zero timer closes any modal widget that appears, so a dialog opened by mistake
    // cannot block the test, and notes that one did.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    timer.start(0);
    page.ReplyToSelected();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

}  // namespace
