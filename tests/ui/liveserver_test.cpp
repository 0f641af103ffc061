// The main window against a real GNU social server, run by tests/live/gnusocial_live.py, which
// starts the server and names it (and what it holds) in the environment; skipped without it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "post/DialogPost.h"
#include "support/uifixture.h"
#include "window/DialogMain.h"

using namespace ui_testing;

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<int64_t> IdsIn(const std::string& commaSeparated) {
    std::vector<int64_t> ids;
    std::istringstream words(commaSeparated);
    for (std::string word; std::getline(words, word, ',');) {
        ids.push_back(std::stoll(word));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int64_t> IdsShown(const CTabMain& page) {
    std::vector<int64_t> ids;
    for (const auto& list : {page.Yesterday(), page.Today()}) {
        for (const auto& entry : list->mContributions) {
            ids.push_back(entry->mId);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

using LiveServer = UiTest;

// A fresh data folder: the server typed in the settings, the account, OK; the timeline fetched
// holds what the server holds; a post written in the window reaches the server; a direct
// message cannot be made a favourite.
TEST_F(LiveServer, TheFirstFetchAfterOkAndOnePost) {
    const std::string apiRoot = Variable("WARBLET_LIVE_API_ROOT");
    if (apiRoot.empty()) {
        GTEST_SKIP() << "WARBLET_LIVE_API_ROOT names no server";
    }
    context.service.hosts = twitter_api::HostConfig();
    CDialogMain window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto dialog = window.MakeSettingsDialog(&window);
    dialog->show();
    dialog->findChild<QLineEdit*>("txtServer")->setText(QString::fromStdString(apiRoot));
    dialog->findChild<QLineEdit*>("txtId")->setText("alice");
    dialog->findChild<QLineEdit*>("txtPassword")->setText("alicepass1");
    dialog->findChild<QPushButton*>("btnOk")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 60'000))
        << "the server was not found";
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    // GNU social 1.20 refuses every request for the user's own lists: a note, not a failure.
    CTabMain& lists = *window.mTabPages[twitter_api::LISTS];
    ASSERT_TRUE(SettleCalls(lists, 60'000));
    EXPECT_FALSE(lists.LastFetchFailed()) << StatusOf(lists)->toolTip().toStdString();
    EXPECT_TRUE(ChooserOf(lists)->toolTip().contains("No such user."));

    CTabMain& home = *window.mTabPages[twitter_api::TIMELINE];
    ASSERT_TRUE(SettleCalls(home, 60'000));
    home.OnRefreshClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home.IsFetching(); }, 60'000));
    EXPECT_FALSE(home.LastFetchFailed()) << StatusOf(home)->toolTip().toStdString();
    EXPECT_EQ(IdsShown(home), IdsIn(Variable("WARBLET_LIVE_TIMELINE_IDS")));

    const std::string text = Variable("WARBLET_LIVE_POST_TEXT");
    QTimer::singleShot(0, [&text] {
        auto* post = qobject_cast<CDialogPost*>(QApplication::activeModalWidget());
        ASSERT_NE(post, nullptr);
        post->findChild<QPlainTextEdit*>("txtTweet")->setPlainText(QString::fromStdString(text));
        post->findChild<QPushButton*>("btnTweet")->click();
    });
    home.OpenNewPost();
    EXPECT_FALSE(home.LastFetchFailed());

    // The direct message's favourite key sends nothing: the suite sees the server's favourites
    // unchanged.
    CTabMain& messages = *window.mTabPages[twitter_api::DIRECTMESSAGES];
    ASSERT_TRUE(SettleCalls(messages, 60'000));
    messages.OnRefreshClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.IsFetching(); }, 60'000));
    ASSERT_FALSE(messages.Today()->mContributions.empty());
    TextOf(messages)->Select(1, 0);
    messages.ToggleFavorite();
    ASSERT_TRUE(SettleCalls(messages, 60'000));
    window.WaitForFetches(QDeadlineTimer(60'000));
}

}  // namespace
