// Repeating, deleting the user's own status and following a conversation, each through the real
// page against the fake service: what is asked, what is sent, and what the page shows when the
// service agrees, refuses or cannot be reached.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "base/PictureBox.h"
#include "conversation/ConversationWindow.h"
#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "textview/TimelineView.h"
#include "twitter_api/logstore/logstore.h"

using namespace ui_testing;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// A success answer; its status id is not checked.
const std::string kOk =
    HttpResponse("HTTP/1.0 200 OK", kDeclaration + "<status><id>9</id></status>\n");

// An error body whose message the page is expected to show at the end of the status label's
// tooltip.
std::string Refusal(const std::string& statusLine, const std::string& message) {
    return HttpResponse(statusLine, kDeclaration + "<hash>\n  <error>" + message +
                                        "</error>\n  <request>/x</request>\n</hash>\n");
}

// A status as statuses/show answers it; 0 answers nothing.
std::string Shown(int64_t id, int64_t answered) {
    // The created_at seconds are id % 10, so ids 40 and 30 both give 10:00:00 UTC, which the
    // expected texts show as 19:00:00. An empty in_reply_to_status_id means the status answers
    // nothing, which ends a chain.
    return HttpResponse(
        "HTTP/1.0 200 OK",
        kDeclaration + "<status>\n<created_at>Sun Mar 10 10:00:0" + std::to_string(id % 10) +
            " +0000 2024</created_at>\n<id>" + std::to_string(id) + "</id>\n<text>status " +
            std::to_string(id) + "</text>\n<in_reply_to_status_id>" +
            (answered > 0 ? std::to_string(answered) : std::string()) +
            "</in_reply_to_status_id>\n<user><name>U" + std::to_string(id) +
            "</name><screen_name>u" + std::to_string(id) + "</screen_name></user>\n</status>\n");
}

// How the service answers: agreeing, refusing with its message, or resetting the connection.
struct Answer {
    // Used as the trace label for each case.
    const char* name;
    std::optional<std::string> response;  // none: the connection is reset
    // Whether the action succeeds with this answer.
    bool done;
    std::string failure;  // the status label's tooltip when it failed; empty: any text
    const char* saying;   // what the status line says after the action's name when it failed
};

// Index 1 and 2 are the two failures; the conversation test takes them by these positions.
const Answer kAnswers[] = {
    {"agreed", kOk, true, "", ""},
    {"refused", Refusal("HTTP/1.0 403 Forbidden", "Not yours."), false, "Not yours.",
     "サーバーのエラー: Not yours."},
    {"unreachable", std::nullopt, false, "", "に接続できません"},
};

class StatusActions : public PageTest {
  protected:
    StatusActions() {
        SignIn("alice");
        gSetting->mUserNameShowType = twitter_api::SCREENNAME;
        // Every host starts at the shared fake service; some tests point one host at a service of
        // their own for each case.
        context.service.hosts = {mService.Address(), mService.Address(), mService.Address()};
    }

    // No response means the connection is reset instead of answered.
    void Route(const std::string& request, const std::optional<std::string>& response) {
        if (response) {
            mService.Route(request, *response);
        } else {
            mService.Broken(request);
        }
    }

    // The entries as a fetch brings them: applied by a tick and saved in today's log.
    CTabMain& PageWith(twitter_api::ETabType kind,
                       const std::vector<twitter_api::ContributionPtr>& entries) {
        // Storing under the current generation and ticking applies the entries, saves today's log,
        // and notes replies in the side file.
        CTabMain& page = MakePage(kind);
        page.Fetch().Store(page.Fetch().Generation(), entries);
        page.OnTimerTick();
        return page;
    }

    // Answers the next question with button, and notes which one was asked.
    void AnswerNextQuestion(QMessageBox::StandardButton button) {
        // The zero-delay timer fires inside the event loop that the action's question runs, so the
        // box is then the active modal widget. If no question comes, the assert fails inside this
        // callback.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The box's object name tells which question was asked.
            asked.push_back(box->objectName().toStdString());
            box->button(button)->click();
        });
    }

    // Drops the page's own list requests so that only the action's requests are left to compare.
    std::vector<std::string> RequestsAfterLists() const {
        std::vector<std::string> requests = mService.Requests();
        std::erase_if(requests, [](const std::string& line) {
            return line.find("/lists") != std::string::npos;
        });
        return requests;
    }

    static twitter_api::ContributionPtr Entry(int64_t id, const std::string& name,
                                              const std::string& text, int64_t answered = 0) {
        twitter_api::ContributionPtr entry = MakeContribution({id, name, text});
        // Sets the id of the status this entry answers; 0 means it answers nothing.
        entry->mInReplyToStatusId = answered;
        return entry;
    }

    // Probes the entry's start and 7 positions in. For the names used here, the second probe lands
    // in the text, so both the name and the text must be struck.
    static bool StruckThrough(CTabMain& page, const twitter_api::CContribution& entry) {
        return FormatAt(*TextOf(page), entry.mTextPosition).fontStrikeOut() &&
               FormatAt(*TextOf(page), entry.mTextPosition + 7).fontStrikeOut();
    }

    // The status line names the action, then why it failed.
    static ::testing::AssertionResult SaysFailure(CTabMain& page, const char* action,
                                                  const Answer& answer) {
        // Passes when the label begins with "<action>: " and contains the expected reason;
        // otherwise the failure message shows what was said.
        const QString said = StatusOf(page)->FullText();
        if (said.startsWith(QString::fromUtf8(action) + ": ") &&
            said.contains(QString::fromUtf8(answer.saying))) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << said.toStdString();
    }

    FakeService mService;
    // Object names of the questions answered, in the order they were asked.
    std::vector<std::string> asked;
};

TEST_F(StatusActions, RepeatAsksFirstThenSaysHowItWent) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        FakeService service;
        // A new service for each case takes the repeat request, so only this case's request is
        // seen.
        context.service.hosts.versioned = service.Address();
        if (answer.response) {
            service.Route("POST /statuses/retweet/2.xml", *answer.response);
        } else {
            service.Broken("POST /statuses/retweet/2.xml");
        }
        CTabMain& page =
            PageWith(twitter_api::TIMELINE, {Entry(1, "alice", "mine"), Entry(2, "bob", "theirs")});
        // A caret inside bob's entry chooses it; two positions in is within his name.
        TextOf(page)->Select(page.Today()->mContributions[1]->mTextPosition + 2, 0);
        asked.clear();
        AnswerNextQuestion(QMessageBox::Yes);
        page.RetweetSelected();
        EXPECT_EQ(asked, std::vector<std::string>{"msgConfirmRetweet"});
        // The repeat picture stays disabled until the request has settled.
        EXPECT_FALSE(PictureOf(page, "pictRetweet")->isEnabled()) << "busy while the request runs";
        ASSERT_TRUE(SettleCalls(page));
        EXPECT_TRUE(PictureOf(page, "pictRetweet")->isEnabled());
        EXPECT_EQ(service.Requests(), std::vector<std::string>{"POST /statuses/retweet/2.xml"});
        if (answer.done) {
            EXPECT_EQ(StatusOf(page)->FullText(), QString::fromUtf8("リツイートしました"));
            // On success there is no failure text to check.
            continue;
        }
        EXPECT_TRUE(SaysFailure(page, "リツイート", answer));
        EXPECT_FALSE(StatusOf(page)->toolTip().isEmpty());
        if (!answer.failure.empty()) {
            EXPECT_TRUE(StatusOf(page)->toolTip().endsWith(QString::fromStdString(answer.failure)))
                << StatusOf(page)->toolTip().toStdString();
        }
    }
}

TEST_F(StatusActions, RepeatSendsNothingWhenDeclinedOrOnTheMessagesPage) {
    CTabMain& page = PageWith(twitter_api::TIMELINE, {Entry(2, "bob", "theirs")});
    // The caret at 0 chooses bob's only entry.
    TextOf(page)->Select(0, 0);
    AnswerNextQuestion(QMessageBox::No);
    page.RetweetSelected();
    ASSERT_TRUE(SettleCalls(page));
    EXPECT_EQ(asked, std::vector<std::string>{"msgConfirmRetweet"});

    CTabMain& messages = PageWith(twitter_api::DIRECTMESSAGES, {Entry(3, "bob", "psst")});
    TextOf(messages)->Select(0, 0);
    messages.RetweetSelected();
    // The messages page hides the repeat picture, and a repeat there asks nothing and sends
    // nothing.
    EXPECT_TRUE(PictureOf(messages, "pictRetweet")->isHidden());
    EXPECT_EQ(asked.size(), 1U) << "no question on the messages page";
    EXPECT_TRUE(RequestsAfterLists().empty());
}

TEST_F(StatusActions, DeleteIsForTheUsersOwnAndStrikesTheEntryThroughOnceDone) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        // Each case starts with no logs and a fresh notes shelf, so nothing from the previous case
        // carries over.
        std::filesystem::remove_all("log");
        context.statusNotes = std::make_shared<twitter_api::StatusNotesShelf>();
        Route("POST /statuses/destroy/1.xml", answer.response);
        // "Alice" differs from the signed-in "alice" only in case and still counts as the user's
        // own.
        CTabMain& page =
            PageWith(twitter_api::TIMELINE, {Entry(1, "Alice", "mine"), Entry(2, "bob", "theirs")});
        const auto& entries = page.Today()->mContributions;

        // Not on another's status: no question, nothing sent.
        asked.clear();
        TextOf(page)->Select(entries[1]->mTextPosition, 0);
        page.DeleteSelected();
        EXPECT_TRUE(asked.empty());

        // Three positions in lies within the user's own entry.
        TextOf(page)->Select(entries[0]->mTextPosition + 3, 0);
        AnswerNextQuestion(QMessageBox::Yes);
        page.DeleteSelected();
        EXPECT_EQ(asked, std::vector<std::string>{"msgConfirmDelete"});
        ASSERT_TRUE(SettleCalls(page));
        // The last request is checked, since the page may also have asked for its lists before.
        EXPECT_EQ(RequestsAfterLists().back(), "POST /statuses/destroy/1.xml");
        EXPECT_EQ(StruckThrough(page, *entries[0]), answer.done);
        EXPECT_FALSE(StruckThrough(page, *entries[1]));
        // The side file of deleted ids is written only when the service agrees.
        EXPECT_EQ(std::filesystem::exists("log/alice/deleted.txt"), answer.done);
        if (!answer.done) {
            EXPECT_TRUE(SaysFailure(page, "削除", answer));
            if (!answer.failure.empty()) {
                EXPECT_TRUE(
                    StatusOf(page)->toolTip().endsWith(QString::fromStdString(answer.failure)))
                    << StatusOf(page)->toolTip().toStdString();
            }
            continue;
        }
        EXPECT_EQ(StatusOf(page)->FullText(), QString::fromUtf8("削除しました"));
        EXPECT_EQ(ReadBytes("log/alice/deleted.txt"), "1\n");
        // The log keeps its fields; the page shown anew reads the side file.
        context.statusNotes = std::make_shared<twitter_api::StatusNotesShelf>();
        CTabMain& again = MakePage(twitter_api::TIMELINE);
        ASSERT_EQ(again.Today()->mContributions.size(), 2U);
        EXPECT_TRUE(StruckThrough(again, *again.Today()->mContributions[0]));
        EXPECT_FALSE(StruckThrough(again, *again.Today()->mContributions[1]));
    }
}

TEST_F(StatusActions, DeleteSendsNothingWhenDeclined) {
    CTabMain& page = PageWith(twitter_api::TIMELINE, {Entry(1, "alice", "mine")});
    TextOf(page)->Select(0, 0);
    AnswerNextQuestion(QMessageBox::No);
    page.DeleteSelected();
    ASSERT_TRUE(SettleCalls(page));
    EXPECT_EQ(asked, std::vector<std::string>{"msgConfirmDelete"});
    EXPECT_TRUE(RequestsAfterLists().empty());
    EXPECT_FALSE(StruckThrough(page, *page.Today()->mContributions[0]));
}

// Null when the page opened no conversation window.
CConversationWindow* ConversationOf(CTabMain& page) {
    return page.findChild<CConversationWindow*>("dlgConversation");
}

TEST_F(StatusActions, AConversationIsShownOldestFirstWithTheReplyLast) {
    // Status 40 answers 30, and 30 answers nothing, so the chain stops there.
    mService.Route("GET /statuses/show/40.xml", Shown(40, 30));
    mService.Route("GET /statuses/show/30.xml", Shown(30, 0));
    CTabMain& page = PageWith(twitter_api::MENTIONS, {Entry(5, "bob", "@alice so?", 40)});
    // Each line of the side file is an id and the id it answers.
    EXPECT_EQ(ReadBytes("log/alice/in_reply_to.txt"), "5 40\n") << "the fetch noted the reply";
    TextOf(page)->Select(0, 0);
    page.ShowConversation();
    ASSERT_TRUE(SettleCalls(page));
    // The chain is followed one request at a time, from the reply back to the oldest.
    EXPECT_EQ(RequestsAfterLists(),
              (std::vector<std::string>{"GET /statuses/show/40.xml", "GET /statuses/show/30.xml"}));
    CConversationWindow* window = ConversationOf(page);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->lblConversationStatus->isHidden());
    EXPECT_EQ(window->txtConversation->Text(),
              "u30 status 30\r\n2024-3-10 19:00:00\r\n"
              "u40 status 40\r\n2024-3-10 19:00:00\r\n"
              "bob @alice so?\r\n2024-3-10 21:00:05\r\n");
    // Following the chain also noted that 40 answers 30.
    EXPECT_EQ(ReadBytes("log/alice/in_reply_to.txt"), "5 40\n40 30\n");
    window->close();

    // Shown again from the logs, the entry has lost what it answers; the side file still knows.
    context.statusNotes = std::make_shared<twitter_api::StatusNotesShelf>();
    CTabMain& again = MakePage(twitter_api::MENTIONS);
    TextOf(again)->Select(0, 0);
    again.ShowConversation();
    ASSERT_TRUE(SettleCalls(again));
    EXPECT_NE(ConversationOf(again), nullptr);
}

TEST_F(StatusActions, AConversationThatCannotBeFetchedIsAFailureOfThePage) {
    const Answer failures[] = {kAnswers[1], kAnswers[2]};
    for (const Answer& answer : failures) {
        SCOPED_TRACE(answer.name);
        FakeService service;
        // A service of its own for each case takes the show request.
        context.service.hosts.main = service.Address();
        if (answer.response) {
            service.Route("GET /statuses/show/40.xml", *answer.response);
        } else {
            service.Broken("GET /statuses/show/40.xml");
        }
        CTabMain& page = MakePage(twitter_api::TIMELINE);
        Render({{5, "bob", "@alice so?"}});
        // Set after rendering, because Render takes no reply id.
        page.Today()->mContributions[0]->mInReplyToStatusId = 40;
        TextOf(page)->Select(0, 0);
        page.ShowConversation();
        ASSERT_TRUE(SettleCalls(page));
        // A failed first fetch opens no window; the page's status line reports the failure.
        EXPECT_EQ(ConversationOf(page), nullptr);
        EXPECT_TRUE(SaysFailure(page, "会話", answer));
        if (!answer.failure.empty()) {
            EXPECT_TRUE(StatusOf(page)->toolTip().endsWith(QString::fromStdString(answer.failure)))
                << StatusOf(page)->toolTip().toStdString();
        }
    }
}

TEST_F(StatusActions, AChainThatBreaksOffShowsWhatCameAndWhy) {
    mService.Route("GET /statuses/show/40.xml", Shown(40, 30));
    // The second link of the chain is refused, so the window keeps the part that came.
    mService.Route("GET /statuses/show/30.xml",
                   Refusal("HTTP/1.0 404 Not Found", "No status found with that ID."));
    CTabMain& page = PageWith(twitter_api::TIMELINE, {Entry(5, "bob", "@alice so?", 40)});
    TextOf(page)->Select(0, 0);
    page.ShowConversation();
    ASSERT_TRUE(SettleCalls(page));
    CConversationWindow* window = ConversationOf(page);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->lblConversationStatus->isHidden());
    EXPECT_TRUE(window->lblConversationStatus->text().contains("No status found with that ID."));
    EXPECT_EQ(window->txtConversation->Text(),
              "u40 status 40\r\n2024-3-10 19:00:00\r\n"
              "bob @alice so?\r\n2024-3-10 21:00:05\r\n");
}

TEST_F(StatusActions, AnEntryThatAnswersNothingHasNoConversation) {
    CTabMain& page = PageWith(twitter_api::TIMELINE, {Entry(5, "bob", "hello")});
    TextOf(page)->Select(0, 0);
    page.ShowConversation();
    ASSERT_TRUE(SettleCalls(page));
    EXPECT_EQ(StatusOf(page)->FullText(), QString::fromUtf8("返信ではありません"));
    // An entry that answers nothing sends no request.
    EXPECT_TRUE(RequestsAfterLists().empty());
    EXPECT_EQ(ConversationOf(page), nullptr);
}

// The menu of an entry offers what applies to it: deleting only the user's own, and on the
// messages page only replying and favouring.
TEST_F(StatusActions, TheEntryMenuOffersWhatAppliesToTheEntryUnderThePointer) {
    // Uses the caret to find the point on screen of a position. It then moves the caret back to 0
    // so that the caret check proves the menu moved it. The menu is deleted so that the next
    // call's findChild cannot find the old one.
    const auto menuOf = [](CTabMain& page, int32_t position) {
        page.show();
        TextOf(page)->Select(position, 0);
        const QPoint point = TextOf(page)->cursorRect(TextOf(page)->textCursor()).center();
        TextOf(page)->Select(0, 0);
        page.OpenEntryMenu(point);
        QStringList texts;
        auto* menu = page.findChild<QMenu*>("menuEntry");
        if (menu != nullptr) {
            for (const QAction* action : menu->actions()) {
                texts.push_back(action->text());
            }
            delete menu;
        }
        return texts;
    };
    CTabMain& page =
        PageWith(twitter_api::TIMELINE, {Entry(1, "alice", "mine"), Entry(2, "bob", "theirs")});
    const int32_t theirs = page.Today()->mContributions[1]->mTextPosition;
    // Bob's entry has no delete item.
    EXPECT_EQ(menuOf(page, theirs + 2).join(u'|'),
              QString::fromUtf8("返信|お気に入りの切り替え|リツイート|会話を表示"));
    EXPECT_EQ(TextOf(page)->SelectionStart(), theirs + 2) << "the caret went to the pointer";
    // Position 2 is within the user's own entry, so delete is offered.
    EXPECT_EQ(menuOf(page, 2).join(u'|'),
              QString::fromUtf8("返信|お気に入りの切り替え|リツイート|会話を表示|削除"));
    CTabMain& messages = PageWith(twitter_api::DIRECTMESSAGES, {Entry(3, "alice", "note")});
    // A message is numbered apart from statuses, so it cannot be a favourite.
    EXPECT_EQ(menuOf(messages, 2).join(u'|'), QString::fromUtf8("返信"));
}

}  // namespace
