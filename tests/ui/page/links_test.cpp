// Rendering and links on a real page: a leading U+FEFF keeps positions right, a link click reaches
// the launcher, the refresh picture keeps the cancel icon's colours, and a page shown again keeps
// the place its reader scrolled to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMessageBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/Palette.h"
#include "base/PictureBox.h"
#include "desktop/OpenUrl.h"
#include "support/searchpath.h"
#include "support/uifixture.h"
#include "twitter_api/conversions/text.h"
#include "window/DialogMain.h"

using namespace ui_testing;
namespace fs = std::filesystem;

namespace {

using testing_support::ScopedSearchPath;

class LinksTest : public PageTest {
  protected:
    // Every test here reads the names as the entries' screen names, so the setting is fixed before
    // any page is made.
    LinksTest() { gSetting->mUserNameShowType = twitter_api::SCREENNAME; }

    // Clicks the middle of the character at position of the shown page's box.
    void ClickAt(int32_t position) {
        TimelineView& view = *TextOf(*mPage);
        view.Select(position, 1);
        const QRect start = view.cursorRect(view.textCursor());
        view.Select(position + 1, 0);
        const QRect end = view.cursorRect(view.textCursor());
        // Taking x midway between the caret rects on either side of the character puts the click
        // inside it. A click near an edge could fall on the neighbouring character.
        const QPoint middle((start.left() + end.left()) / 2, start.center().y());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, middle);
        // This lets the click's handling, such as starting the opener, run before the test looks.
        QCoreApplication::processEvents();
    }

    int32_t PositionOf(const std::string& text) const {
        const std::string all = TextOf(*mPage)->Text();
        // GetTextLength measures in the view's positions, not bytes, so multibyte UTF-8 before the
        // match does not shift the result. If the text is missing, npos makes substr take
        // everything, which gives the end position.
        return twitter_api::GetTextLength(all.substr(0, all.find(text)));
    }
};

TEST(AddressForBrowser, GivesABareWwwLinkItsScheme) {
    EXPECT_EQ(AddressForBrowser("www.example.com/a"), "http://www.example.com/a");
    EXPECT_EQ(AddressForBrowser("WWW.example.com"), "http://WWW.example.com");
    EXPECT_EQ(AddressForBrowser("http://www.example.com"), "http://www.example.com");
    EXPECT_EQ(AddressForBrowser("https://a.example"), "https://a.example");
}

// A name and a text that begin with U+FEFF keep it, so every later entry, star included, is
// styled where it stands.
TEST_F(LinksTest, ALeadingByteOrderMarkKeepsThePositions) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    // These three bytes are U+FEFF in UTF-8. The trailing true marks the first entry as a
    // favourite, whose star is checked below.
    Render({{1,
             "\xEF\xBB\xBF"
             "ann",
             "\xEF\xBB\xBF"
             "hello",
             true},
            {2, "bob", "second"}});
    TimelineView& view = *TextOf(page);
    // rfind with a start of 0 works as a starts-with check. Both marks must survive into the
    // rendered first line.
    EXPECT_EQ(view.Text().rfind("\xEF\xBB\xBF"
                                "ann \xEF\xBB\xBF"
                                "hello\r\n",
                                0),
              0u);
    // Equal lengths show that the view counts the marks the same way the text measure does.
    EXPECT_EQ(view.TextLength(), twitter_api::GetTextLength(view.Text()));

    const auto& items = page.Today()->mContributions;
    const int32_t second = items[1]->mTextPosition;
    // Two positions before the second name is the first entry's star. With "bob", the name spans
    // second to second+2.
    EXPECT_EQ(ColorAt(view, second - 2), kFavoriteStar) << "the first entry's star";
    EXPECT_EQ(ColorAt(view, second), kUnreadName) << "the second name's first letter";
    EXPECT_EQ(ColorAt(view, second + 2), kUnreadName) << "the second name's last letter";
    // The last entry is not a favourite, so its star gets the hidden colour.
    EXPECT_EQ(ColorAt(view, view.TextLength() - 2), kHiddenStar);
}

// A click on a link reaches the desktop's opener; a bare "www." link gets its scheme first.
TEST_F(LinksTest, AClickOnALinkStartsTheBrowserWithTheAddress) {
    const fs::path bin = mWorkDir.path() / "bin";
    fs::create_directories(bin);
    const fs::path opened = mWorkDir.path() / "opened";
    // The script writes to a .part file and renames it, so the polling loop never reads a
    // half-written file.
    WriteBytes((bin / "xdg-open").string(),
               "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + opened.string() + ".part'\n/bin/mv '" +
                   opened.string() + ".part' '" + opened.string() + "'\n");
    // Without execute permission the script could not run as the launcher.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    ScopedSearchPath path(bin.string());

    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{1, "ann", "see www.example.com/x now"}});
    page.show();
    // Waiting for exposure gives cursorRect real geometry and a viewport that receives the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ClickAt(PositionOf("example"));

    std::optional<std::string> recorded;
    // The opener runs as its own process, so the file is polled for up to 500 times 10 ms, about
    // five seconds.
    for (int wait = 0; wait < 500 && !recorded; ++wait) {
        if (fs::exists(opened)) {
            recorded = ReadBytes(opened.string());
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(recorded.has_value()) << "the opener did not run";
    // printf adds the newline, and the scheme comes from AddressForBrowser.
    EXPECT_EQ(*recorded, "http://www.example.com/x\n");
    EXPECT_EQ(page.findChild<QMessageBox*>("msgOpenUrl"), nullptr);
}

TEST_F(LinksTest, WithoutABrowserTheUserIsTold) {
    const fs::path empty = mWorkDir.path() / "empty";
    fs::create_directories(empty);
    // An empty directory as the search path leaves no launcher to find.
    ScopedSearchPath path(empty.string());

    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{1, "ann", "see http://example.com/x"}});
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ClickAt(PositionOf("example"));

    // On failure the page shows a box named msgOpenUrl that holds the address.
    const auto* message = page.findChild<QMessageBox*>("msgOpenUrl");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains("http://example.com/x"));
}

// While a fetch runs the refresh picture shows the cancel icon as it is, not greyed.
TEST_F(LinksTest, TheCancelIconKeepsItsColoursWhileTheFetchRuns) {
    SignIn("alice");
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.StartGetTimeLine();
    ASSERT_TRUE(page.IsFetching());

    // While fetching, the refresh picture's pixmap is the cancel icon.
    const QPixmap expected = PictureOf(page, "pictRefresh")->pixmap();
    const QImage icon = expected.toImage().convertToFormat(QImage::Format_ARGB32);
    // Both images are converted to ARGB32 so pixelColor compares like with like.
    const QImage shown =
        PictureOf(page, "pictRefresh")->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The icon is drawn centred in the picture. For example, a 16-pixel icon in the 24-pixel
    // picture would sit at (4,4).
    const QPoint offset((shown.width() - icon.width()) / 2, (shown.height() - icon.height()) / 2);
    int compared = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor colour = icon.pixelColor(x, y);
            // Only opaque, strongly saturated pixels are compared. Greying would lower their
            // saturation, while transparent or edge pixels blend with the background.
            if (colour.alpha() == 255 && colour.hsvSaturation() > 100) {
                EXPECT_EQ(shown.pixelColor(offset + QPoint(x, y)), colour) << x << "," << y;
                ++compared;
            }
        }
    }
    // This keeps the loop from passing with nothing compared.
    EXPECT_GT(compared, 0) << "the cancel icon has coloured pixels";
    // The fetch is allowed to finish so its threads do not outlive the page.
    ASSERT_TRUE(page.WaitForFetches(QDeadlineTimer(10'000)));
}

// Switching to another tab and back keeps the place reached with the scroll bar.
TEST_F(LinksTest, ATabShownAgainKeepsItsScrollPosition) {
    CDialogMain window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CTabMain& home = *window.mTabPages[twitter_api::TIMELINE];
    std::vector<Entry> entries;
    // Eighty entries give the text enough height to need a scroll bar range above 20.
    for (int64_t id = 1; id <= 80; ++id) {
        entries.push_back({id, "ann", "entry " + std::to_string(id)});
    }
    std::vector<twitter_api::ContributionPtr> items = MakeContributions(entries);
    home.AddContributions(items, home.Today(), home.Yesterday());
    home.ScrollToLastRead();
    // Processing events lets the layout set the bar's range before it is read.
    QCoreApplication::processEvents();
    QScrollBar* bar = TextOf(home)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();

    window.tabMain->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // Showing tab 1 and then tab 0 again must bring back the same bar value.
    window.tabMain->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), place);
}

}  // namespace
