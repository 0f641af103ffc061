/*
 * Checks how a tab page is built: where its tool bar controls sit at two sizes, its object names,
 * its colours and its text box settings, and that an unknown kind is refused. Each test makes a
 * page through the fixture's MakePage and reaches its children through the fixture's accessors.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "base/PictureBox.h"
#include "support/uifixture.h"

using namespace ui_testing;

namespace {

using LayoutTest = PageTest;

// At the layout's width the controls sit where the layout puts them; a wider page moves the
// pictures and the chooser on the right with its right edge and gives the status line the room.
TEST_F(LayoutTest, ControlsSitWhereTheyBelongAndTheDockingFollowsTheSize) {
    CTabMain& page = MakePage(twitter_api::TIMELINE);
    page.show();
    for (const int extra : {0, 228}) {
        // The first pass uses 372x480 and the second uses 600x300. At both widths the chooser ends
        // 20 pixels from the right edge: 200+152=352=372-20, and 428+152=580=600-20.
        const QSize size(372 + extra, extra == 0 ? 480 : 300);
        page.resize(size);
        // The status line's right edge sits 10 pixels left of pictPost at either width:
        // 128+64+extra, then 202+extra. So all of the extra width goes to the status line.
        const std::pair<QWidget*, QRect> placed[] = {
            {StatusOf(page), {128, 2, 64 + extra, 20}},
            {PictureOf(page, "pictRefresh"), {12, 2, 24, 24}},
            {PictureOf(page, "pictReaded"), {40, 2, 24, 24}},
            {PictureOf(page, "pictReply"), {68, 2, 24, 24}},
            {PictureOf(page, "pictFavorite"), {96, 2, 24, 24}},
            {PictureOf(page, "pictPost"), {202 + extra, 2, 24, 24}},
            {PictureOf(page, "pictSetting"), {230 + extra, 2, 24, 24}},
            {PictureOf(page, "pictRetweet"), {258 + extra, 2, 24, 24}},
            {ChooserOf(page), {200 + extra, 2, 152, 22}},
        };
        for (const auto& [control, bounds] : placed) {
            // The streamed object name tells which control a failure is about.
            EXPECT_EQ(control->geometry(), bounds) << control->objectName().toStdString();
        }
        EXPECT_EQ(PanelOf(page)->geometry(), QRect(0, 0, size.width(), 28));
        // The panel is a 28-pixel strip across the top, and the text box takes the rest. At
        // 600x300 the text box is 272 pixels high.
        EXPECT_EQ(TextOf(page)->geometry(), QRect(0, 28, size.width(), size.height() - 28));
    }
    // The status label belongs to the page itself, while the pictures belong to the panel.
    EXPECT_EQ(StatusOf(page)->parentWidget(), &page);
    EXPECT_EQ(PictureOf(page, "pictRefresh")->parentWidget(), PanelOf(page));
}

TEST_F(LayoutTest, NamesAndColoursAreThoseOfThePage) {
    CTabMain& page = MakePage(twitter_api::MENTIONS);
    EXPECT_EQ(page.windowTitle(), "Mentions");
    for (const char* name :
         {"lblStatus", "panelMain", "pictRefresh", "pictReaded", "pictPost", "pictSetting",
          "pictFavorite", "pictReply", "comboBox1", "txtTimeLine"}) {
        // findChild searches recursively, so names inside the panel are found too.
        EXPECT_NE(page.findChild<QWidget*>(name), nullptr) << name;
    }
    EXPECT_EQ(page.palette().color(QPalette::Window), QColor(20, 20, 20));
    EXPECT_EQ(PanelOf(page)->palette().color(QPalette::Window), QColor(20, 20, 20));
    EXPECT_EQ(StatusOf(page)->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(StatusOf(page)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(TextOf(page)->palette().color(QPalette::Base), QColor(34, 34, 34));
    EXPECT_EQ(TextOf(page)->palette().color(QPalette::Text), QColor(221, 221, 221));
    EXPECT_TRUE(TextOf(page)->isReadOnly());
    EXPECT_EQ(TextOf(page)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(LayoutTest, AKindOutsideTheFiveIsAProgrammingError) {
    // The value 5 is cast in because it has no enumerator, and the constructor must assert on it.
    EXPECT_THROW(CTabMain(context, static_cast<twitter_api::ETabType>(5)), AssertionError);
}

}  // namespace
