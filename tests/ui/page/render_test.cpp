/*
 * Checks how a page writes its entries into its text box: the text each entry adds, the position
 * where each entry starts, and the style of each piece. It also checks which fetched entries are
 * dropped because they are not newer than the last one held, and how times are shown in the
 * machine's zone or in Japan time while the stored text stays unchanged. Each test builds a page
 * with MakePage, then feeds it entries through Render or AddContributions and reads the box back.
 * ScopedTimeZone sets TZ for one test or one case and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "base/Palette.h"
#include "support/uifixture.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/logstore/logstore.h"

using namespace ui_testing;
using twitter_api::ContributionPtr;

namespace {

class RenderTest : public PageTest {
  protected:
    // Screen names make each name piece the bare name, such as "alice", so the expected texts and
    // positions below hold; one test switches to nicknames partway through.
    RenderTest() { gSetting->mUserNameShowType = twitter_api::SCREENNAME; }

    // Three entries: a plain one, one with a character outside the BMP and a CR LF line break
    // inside its text, and a favourite.
    const std::vector<Entry> kEntries = {
        {1, "alice", "hi"},
        {2, "bob", "\U0001D11E line1\r\nline2"},
        {3, "carol", "end", true},
    };
};

TEST_F(RenderTest, EntriesHaveTheirPiecesAtTheirPositions) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render(kEntries);

    // Each entry adds its name, a blank, its text and a line break, then a line with the date, a
    // blank and a star.
    EXPECT_EQ(TextOf(page)->Text(),
              "alice hi\r\n2024-3-10 21:00:01 \u2605\r\n"
              "bob \U0001D11E line1\r\nline2\r\n2024-3-10 21:00:02 \u2605\r\n"
              "carol end\r\n2024-3-10 21:00:03 \u2605\r\n");
    // Positions count a CR LF as one and the character outside the BMP as one. So "alice hi" is 8,
    // plus the break makes 9, and the date line is 18 + blank + star + break = 21, giving 30 for
    // the first entry.
    EXPECT_EQ(TextOf(page)->TextLength(), 100);
    EXPECT_EQ(twitter_api::GetTextLength(TextOf(page)->Text()), 100);
    const std::vector<int32_t> starts = {0, 30, 69};
    ASSERT_EQ(page.Today()->mContributions.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(page.Today()->mContributions[i]->mTextPosition, starts[i]) << "entry " << i;
    }
    // The caret rests on the last entry's star.
    EXPECT_EQ(TextOf(page)->SelectionStart(), 98);
    // 98 = 69 + "carol end" with its break (10) + date 18 + blank 1.
    EXPECT_EQ(TextOf(page)->SelectionLength(), 0);
}

// One position in the box, with the colour, size and weight expected there.
struct PieceCase {
    const char* what;
    int32_t position;
    // An invalid QColor means the piece has no colour of its own.
    QColor color;
    int pointSize;  // 0: the box's own size
    bool bold;
};

TEST_F(RenderTest, PiecesAreStyled) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render(kEntries);
    const QColor none;  // no colour of its own: the box's text colour
    // The positions follow the layout worked out in the test above. "alice" covers 0 to 4, the
    // date line starts at 9 = 8 + 1, the blank before the star is 9 + 18 = 27, "bob" covers 30 to
    // 32, the astral character is at 34, "line2" starts at 42, the second date line starts at 48,
    // and its star is at 48 + 19 = 67.
    const PieceCase cases[] = {
        {"first name, first letter", 0, kUnreadName, 10, true},
        {"first name, last letter", 4, kUnreadName, 10, true},
        {"blank after the name", 5, none, 0, false},
        {"text", 6, none, 0, false},
        {"date line", 9, kDateLine, 7, false},
        {"blank before the star", 27, kDateLine, 7, false},
        {"hidden star", 28, kHiddenStar, 7, false},
        {"second name, last letter", 32, kUnreadName, 10, true},
        {"astral character", 34, none, 0, false},
        {"second line of a multi-line text", 42, none, 0, false},
        {"second date line", 48, kDateLine, 7, false},
        {"second star", 67, kHiddenStar, 7, false},
        {"favourite star", 98, kFavoriteStar, 7, false},
    };
    for (const PieceCase& c : cases) {
        EXPECT_EQ(ColorAt(*TextOf(page), c.position), c.color) << c.what;
        const QTextCharFormat format = FormatAt(*TextOf(page), c.position);
        EXPECT_EQ(static_cast<int>(format.fontPointSize()), c.pointSize) << c.what;
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold) << c.what;
    }
    // The name piece carries the dark background as its own format.
    EXPECT_EQ(FormatAt(*TextOf(page), 0).background().color(), QColor(34, 34, 34));
    EXPECT_TRUE(FormatAt(*TextOf(page), 0).fontFamilies().toStringList().isEmpty())
        << "the name keeps the default face";
}

// An entry is kept only if its id is above the last id held. Here yesterday holds 5, so ids 4 and
// 5 are dropped and only 7 goes on.
TEST_F(RenderTest, ContributionsNotNewerThanTheLastHeldAreDropped) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    std::vector<ContributionPtr> yesterday = MakeContributions({{5, "old", "x"}});
    page.AddContributions(yesterday, page.Yesterday(), nullptr);
    // Today's first entry must start right where yesterday's text ends.
    const int32_t afterYesterday = TextOf(page)->TextLength();

    // Today is empty, so yesterday's last id is the bar.
    const std::vector<Entry> fetch = {{4, "a", "older"}, {5, "a", "same"}, {7, "b", "new"}};
    Render(fetch);
    ASSERT_EQ(page.Today()->mContributions.size(), 1u);
    EXPECT_EQ(page.Today()->mContributions[0]->mId, 7);
    EXPECT_EQ(page.Today()->mContributions[0]->mTextPosition, afterYesterday);

    // Applying the same fetch again shows it once.
    const std::string text = TextOf(page)->Text();
    // All three ids are now at or below 7, the last held, so nothing is added and the text stays
    // the same.
    Render(fetch);
    EXPECT_EQ(page.Today()->mContributions.size(), 1u);
    EXPECT_EQ(TextOf(page)->Text(), text);
}

TEST_F(RenderTest, TheLastHeldIdIsTheBarNotTheLargest) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{9, "a", "x"}});
    // Pushed straight onto today without rendering, so the last held id becomes 5 although 9 is
    // larger.
    page.Today()->mContributions.push_back(MakeContribution({5, "b", "y"}));
    // 6 is above the bar of 5 and is kept; 5 is not above it and is dropped. Had the largest id
    // (9) been the bar, neither would be kept.
    Render({{6, "c", "z"}, {5, "d", "w"}});
    ASSERT_EQ(page.Today()->mContributions.size(), 3u);
    EXPECT_EQ(page.Today()->mContributions[2]->mId, 6);
}

TEST_F(RenderTest, ReadEntriesUseTheReadColourAndMoveTheLastReadPosition) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    // The fifth field marks an entry as read.
    Render({{1, "a", "x", false, true}, {2, "b", "y", false, true}, {3, "c", "z"}});
    const auto& items = page.Today()->mContributions;
    EXPECT_EQ(ColorAt(*TextOf(page), items[0]->mTextPosition), kReadName);
    EXPECT_EQ(ColorAt(*TextOf(page), items[1]->mTextPosition), kReadName);
    EXPECT_EQ(ColorAt(*TextOf(page), items[2]->mTextPosition), kUnreadName);
    // The last read position is the start of the last read entry, the second one here.
    EXPECT_EQ(page.LastReadPosition(), items[1]->mTextPosition);
}

TEST_F(RenderTest, EachEntryRemembersTheNameChoiceItWasDrawnWith) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{1, "alice", "x"}});
    gSetting->mUserNameShowType = twitter_api::NICKNAME;
    Render({{2, "bob", "y"}});
    const auto& items = page.Today()->mContributions;
    EXPECT_EQ(items[0]->mUserNameShowType, twitter_api::SCREENNAME);
    EXPECT_EQ(items[1]->mUserNameShowType, twitter_api::NICKNAME);
    // In nickname form, bob's name piece reads "bob (display)".
    EXPECT_NE(TextOf(page)->Text().find("bob (display) y"), std::string::npos);
    // The display name's whole length is styled as the name, the blank after it is not.
    const int32_t start = items[1]->mTextPosition;
    // "bob (display)" takes positions 0 to 12 of the entry, so start + 12 is its closing bracket
    // and start + 13 is the blank.
    EXPECT_EQ(ColorAt(*TextOf(page), start + 12), kUnreadName);
    EXPECT_EQ(ColorAt(*TextOf(page), start + 13), QColor());
}

TEST_F(RenderTest, NothingNewLeavesTheBoxUntouched) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    Render({{3, "a", "x"}});
    // Puts the caret at 2 so the test can see whether a later render moves it.
    TextOf(page)->Select(2, 0);
    // Id 2 is not above the held 3, so it is dropped; the empty batch after it adds nothing
    // either.
    Render({{2, "a", "x"}});
    std::vector<ContributionPtr> none;
    page.AddContributions(none, page.Today(), page.Yesterday());
    EXPECT_EQ(TextOf(page)->SelectionStart(), 2);
    EXPECT_EQ(page.Today()->mContributions.size(), 1u);
}

// The machine's time zone for the length of a test.
class ScopedTimeZone {
  public:
    // Keeps a copy of the previous TZ because the string getenv returns may be overwritten by
    // setenv. tzset makes the C library's time conversions use the new zone.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            mPrevious = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the earlier zone, or unsets TZ if there was none, and calls tzset again so later
    // tests convert with it.
    ~ScopedTimeZone() {
        if (mPrevious) {
            ::setenv("TZ", mPrevious->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    // Empty when TZ was unset before, so the destructor unsets it rather than setting it to an
    // empty value.
    std::optional<std::string> mPrevious;
};

struct ZoneCase {
    const char* zone;  // as TZ takes it; "XXX-05:30" is 5:30 east of UTC
    // True shows times in Japan time instead of the machine's zone.
    bool japanTime;
    // The text put into the first entry's mCreatedAt.
    const char* stored;
    // The time the box is expected to show.
    const char* shown;
};

// Times are shown in the machine's zone, or in Japan time when asked for; the stored text stays
// as it came, and every entry keeps its pieces in place whatever the shown time's length.
TEST_F(RenderTest, TimesAreShownInTheChosenZoneAndStoredAsTheyCame) {
    // The stored form is Japan time, so 21:00:01 is 12:00:01 UTC and 17:30:01 at 5:30 east. At 10
    // hours west, 05:00 on 3-01 becomes 20:00 UTC on 2-29, and then 10:00 on 2-29 (2024 is a leap
    // year). The ISO form is UTC, so it shows as 09:50:20, or as 18:50:20 in Japan time. Text that
    // is not a time is shown unchanged.
    const ZoneCase cases[] = {
        {"UTC0", false, "2024-3-10 21:00:01", "2024-3-10 12:00:01"},
        {"XXX-05:30", false, "2024-3-10 21:00:01", "2024-3-10 17:30:01"},
        {"XXX+10", false, "2024-3-01 05:00:00", "2024-2-29 10:00:00"},
        {"XXX+10", true, "2024-3-01 05:00:00", "2024-3-01 05:00:00"},
        // The search's own form is shown as the others are.
        {"UTC0", false, "2026-12-10T09:50:20Z", "2026-12-10 09:50:20"},
        {"UTC0", true, "2026-12-10T09:50:20Z", "2026-12-10 18:50:20"},
        {"UTC0", false, "Invalid Datetime String.", "Invalid Datetime String."},
    };
    // Signing in gives MarkAsRead an account to save the log under, and LoadLog reads it back from
    // there.
    SignIn("alice");
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.stored << " japan " << c.japanTime);
        const ScopedTimeZone zone(c.zone);
        *context.japanTime = c.japanTime;
        CTabMain& page = MakePage(twitter_api::TIMELINE);
        std::vector<ContributionPtr> items =
            MakeContributions({{1, "ann", "x", true}, {2, "bob", "y"}});
        items[0]->mCreatedAt = c.stored;
        page.AddContributions(items, page.Today(), page.Yesterday());
        const std::string text = TextOf(page)->Text();
        // rfind with position 0 only matches at the start, so this checks that the text begins
        // with the expected lines.
        EXPECT_EQ(text.rfind(std::string("ann x\r\n") + c.shown + " \u2605\r\nbob y\r\n", 0), 0u)
            << text;
        EXPECT_EQ(page.Today()->mContributions[0]->mCreatedAt.view(), c.stored);
        const int32_t second = page.Today()->mContributions[1]->mTextPosition;
        // A line break counts as one position, so two places before the second entry's start is
        // the first entry's star. This holds even though the ISO form is one character longer than
        // what is shown.
        EXPECT_EQ(ColorAt(*TextOf(page), second - 2), kFavoriteStar);
        EXPECT_EQ(ColorAt(*TextOf(page), second), kUnreadName);
        // Saving the log here lets the test check that the stored text, not the shown one, is
        // written.
        page.MarkAsRead(false);
        const auto saved =
            twitter_api::LoadLog("20240310", twitter_api::TIMELINE, "", SignedInAccount());
        ASSERT_EQ(saved->mContributions.size(), 2u);
        EXPECT_EQ(saved->mContributions[0]->mCreatedAt.view(), c.stored)
            << "the log keeps the stored text";
        // Removes the saved log so the next case loads only its own.
        std::filesystem::remove_all("log");
    }
}

// One batch across the change to summer time shows each entry at its own offset, although the
// zone is asked once per quarter hour rather than once per entry.
TEST_F(RenderTest, ABatchAcrossTheChangeToSummerTimeShowsEachEntryAtItsOwnOffset) {
    SignIn("alice");
    const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // 2024-03-31 01:00 UTC: +1 to +2
    *context.japanTime = false;
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    std::vector<ContributionPtr> items =
        MakeContributions({{1, "ann", "x"}, {2, "bob", "y"}, {3, "cid", "z"}});
    items[0]->mCreatedAt = "2024-3-31 09:59:59";  // stored in Japan time: 00:59:59 UTC
    // 01:00:00 UTC, the moment of the change, so it is shown at +2.
    items[1]->mCreatedAt = "2024-3-31 10:00:00";
    // 01:14:00 UTC: still within the quarter hour that began with the change.
    items[2]->mCreatedAt = "2024-3-31 10:14:00";
    page.AddContributions(items, page.Today(), page.Yesterday());
    const std::string text = TextOf(page)->Text();
    // 00:59:59 UTC + 1 = 01:59:59; 01:00 UTC + 2 = 03:00:00; 01:14 UTC + 2 = 03:14:00.
    for (const char* shown : {"2024-3-31 01:59:59", "2024-3-31 03:00:00", "2024-3-31 03:14:00"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text;
    }
}

}  // namespace
