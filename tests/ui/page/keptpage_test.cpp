// A failure only ever changes the status line: whatever fails (the connection, the account, the
// server, the answer) and whatever asked (a refresh by hand, the automatic reload, the day's end
// asking for the choices again), every page keeps its chooser, its choice, its entries and its
// counts, and its caption only gains the failure mark.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "twitter_api/logstore/logstore.h"
#include "window/DialogMain.h"
#include "window/TabCaptions.h"

using namespace ui_testing;

namespace {

// XML declaration that starts every document the fake service sends.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A 200 response listing the given lists, each owned by alice.
std::string Lists(const std::vector<std::string>& names) {
    std::string document = kDeclaration + "<lists_list><lists type=\"array\">";
    for (const std::string& name : names) {
        document += "<list><name>" + name +
                    "</name><user><screen_name>alice</screen_name>"
                    "</user></list>";
    }
    return HttpResponse("HTTP/1.0 200 OK", document + "</lists></lists_list>\n");
}

// A 200 response with the given saved searches; every one has id 1.
std::string SavedSearches(const std::vector<std::string>& queries) {
    std::string document = kDeclaration + "<saved_searches type=\"array\">";
    for (const std::string& query : queries) {
        document += "<saved_search><id>1</id><name>" + query + "</name></saved_search>";
    }
    return HttpResponse("HTTP/1.0 200 OK", document + "</saved_searches>\n");
}

// Empty but well-formed answers for statuses, direct messages and search, so fetches succeed
// before the failures start.
const std::string kNoStatuses =
    HttpResponse("HTTP/1.0 200 OK", kDeclaration + "<statuses type=\"array\">\n</statuses>\n");
const std::string kNoMessages = HttpResponse(
    "HTTP/1.0 200 OK", kDeclaration + "<direct-messages type=\"array\">\n</direct-messages>\n");
const std::string kNoResults = HttpResponse(
    "HTTP/1.0 200 OK", kDeclaration + "<feed xmlns=\"http://www.w3.org/2005/Atom\"></feed>\n");

// What a user sees of a page.
struct SShown {
    std::vector<QString> choices;
    int choice;
    std::string text;
    int32_t unread;
    QString caption;

    bool operator==(const SShown&) const = default;
};

struct FailureKindCase {
    const char* name;
    std::optional<std::string> response;  // none: the connection is reset
};

class FailureKeepsThePage : public UiTest, public ::testing::WithParamInterface<FailureKindCase> {
  protected:
    // Route keys such as "GET /statuses/" and "GET /1/alice/lists/" cover each path under them,
    // which serves the fetches of every page kind.
    FailureKeepsThePage() {
        SignIn("alice");
        context.service.hosts = {mService.Address(), mService.Address(), mService.Address()};
        mService.Route("GET /1/alice/lists.xml", Lists({"first", "second"}));
        mService.Route("GET /1/alice/lists/subscriptions.xml", Lists({}));
        mService.Route("GET /saved_searches.xml", SavedSearches({"one", "two"}));
        mService.Route("GET /statuses/", kNoStatuses);
        mService.Route("GET /1/alice/lists/", kNoStatuses);
        mService.Route("GET /direct_messages.xml", kNoMessages);
        mService.Route("GET /search.atom", kNoResults);
        // Each page holds two entries of today, one of them read; the lists and search pages
        // under their second choice.
        const std::pair<twitter_api::ETabType, std::string> logs[] = {
            {twitter_api::TIMELINE, ""},       {twitter_api::MENTIONS, ""},
            {twitter_api::DIRECTMESSAGES, ""}, {twitter_api::LISTS, "second"},
            {twitter_api::SEARCH, "two"},
        };
        // Ids 10+kind and 20+kind keep each page's entries distinct; the first is saved read, so
        // each page starts with 1 unread.
        for (const auto& [kind, param] : logs) {
            auto today = std::make_shared<twitter_api::CContributionListOfDay>("20240310");
            today->mContributions = MakeContributions(
                {{10 + kind, "ann", "kept", false, true}, {20 + kind, "bob", "kept too"}});
            twitter_api::SaveLog(today, kind, param, SignedInAccount());
        }
    }

    CTabMain& Page(twitter_api::ETabType kind) { return *mWindow->mTabPages[kind]; }

    // Two rounds, each waiting on every page's pending calls and fetches, then moving the clock
    // 3000 ms and ticking each page. The second round collects work that a first-round tick has
    // started.
    void Settle() {
        for (CTabMain* page : mWindow->mTabPages) {
            ASSERT_TRUE(SettleCalls(*page));
            ASSERT_TRUE(page->WaitForFetches(QDeadlineTimer(10'000)));
        }
        clock.now += 3000;
        for (CTabMain* page : mWindow->mTabPages) {
            page->OnTimerTick();
        }
        for (CTabMain* page : mWindow->mTabPages) {
            ASSERT_TRUE(SettleCalls(*page));
            ASSERT_TRUE(page->WaitForFetches(QDeadlineTimer(10'000)));
        }
        clock.now += 3000;
        for (CTabMain* page : mWindow->mTabPages) {
            page->OnTimerTick();
        }
    }

    SShown Shown(twitter_api::ETabType kind) {
        CTabMain& page = Page(kind);
        SShown shown{{},
                     ChooserOf(page)->currentIndex(),
                     TextOf(page)->Text(),
                     page.UnreadCount(),
                     mWindow->tabMain->tabText(kind)};
        for (int item = 0; item < ChooserOf(page)->count(); ++item) {
            shown.choices.push_back(ChooserOf(page)->itemText(item));
        }
        return shown;
    }

    // Only the caption may differ, recomputed from the title and unread count with the failure
    // flag set. The status line must be in the failure colour.
    void ExpectKept(const std::array<SShown, 5>& before, const char* trigger) {
        for (int kind = twitter_api::TIMELINE; kind <= twitter_api::SEARCH; ++kind) {
            SCOPED_TRACE(testing::Message() << trigger << ", page " << kind);
            const auto index = static_cast<size_t>(kind);
            CTabMain& page = Page(static_cast<twitter_api::ETabType>(kind));
            SShown expected = before[index];
            // The expected caption is the kept unread count with the failure mark added.
            expected.caption = CaptionWithUnread(page.windowTitle(), expected.unread, true);
            EXPECT_EQ(Shown(static_cast<twitter_api::ETabType>(kind)), expected);
            EXPECT_TRUE(page.LastFetchFailed());
            EXPECT_EQ(StatusOf(page)->palette().color(QPalette::WindowText), QColor(255, 110, 110));
        }
    }

    FakeService mService;
    std::unique_ptr<CDialogMain> mWindow;
};

TEST_P(FailureKeepsThePage, OnEveryPageWhateverAsked) {
    // Showing the window starts every page, and the first Settle lets its requests for choices and
    // fetches finish.
    mWindow = std::make_unique<CDialogMain>(context);
    mWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
    Settle();
    // The user chooses the second list and the second search.
    for (const auto kind : {twitter_api::LISTS, twitter_api::SEARCH}) {
        QComboBox& chooser = *ChooserOf(Page(kind));
        ASSERT_EQ(chooser.count(), 2);
        chooser.setCurrentIndex(1);
        // Emits activated as a user's pick would, since setCurrentIndex alone does not emit it.
        emit chooser.activated(1);
    }
    Settle();
    std::array<SShown, 5> before;
    for (int kind = twitter_api::TIMELINE; kind <= twitter_api::SEARCH; ++kind) {
        before[static_cast<size_t>(kind)] = Shown(static_cast<twitter_api::ETabType>(kind));
        ASSERT_NE(before[static_cast<size_t>(kind)].text.find("kept too"), std::string::npos);
        ASSERT_EQ(before[static_cast<size_t>(kind)].unread, 1);
        ASSERT_FALSE(Page(static_cast<twitter_api::ETabType>(kind)).LastFetchFailed());
    }

    // From now on every request fails.
    if (GetParam().response) {
        mService.Route("GET /", *GetParam().response);
    } else {
        mService.Broken("GET /");
    }

    for (CTabMain* page : mWindow->mTabPages) {
        page->OnRefreshClick();
    }
    Settle();
    ExpectKept(before, "by hand");

    gSetting->mAutoReloadType = settings::EVERY3MINUTES;
    // Reloads are now due every 180'000 ms, and the clock moves exactly that far, so the next
    // ticks start reloads.
    clock.now += 180'000;
    Settle();
    ExpectKept(before, "automatic reload");

    // The day ends: the pages are built again from the logs, yesterday's entries being the same,
    // and the lists and saved searches asked for again fail.
    clock.now += twitter_api::kOneDayMs;
    Settle();
    ExpectKept(before, "the day's end");
    // The date moved on, which shows the day's rebuild did happen even though everything shown is
    // kept.
    EXPECT_EQ(Page(twitter_api::LISTS).CurrentDate(), "20240311");
}

// Each failure kind runs under its own name, taken from the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureKeepsThePage,
    ::testing::Values(
        FailureKindCase{"ConnectionReset", std::nullopt},
        FailureKindCase{"WrongPassword",
                        HttpResponse("HTTP/1.0 401 Unauthorized",
                                     kDeclaration + "<hash><error>Could not authenticate you."
                                                    "</error></hash>\n")},
        FailureKindCase{"ServerError", HttpResponse("HTTP/1.0 500 Internal Server Error", "")},
        FailureKindCase{"NotADocument", HttpResponse("HTTP/1.0 200 OK", "<html><p>hi</html>")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
