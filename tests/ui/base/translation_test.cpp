/*
 * Checks how the interface language is picked from environment variables, and that an installed
 * translation reaches every text the user can see. The parameterised suite gives InterfaceLanguage
 * a lookup over each case's map of variables. The fixture tests install a translation first, then
 * build the signed-in main window against FakeService and gather texts from the window, its tray
 * and both dialogs through VisibleTexts. Those texts are checked with HasJapanese or against
 * expected strings. The fixture's destructor removes the translation, so each test starts from
 * none.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <map>

#include "base/Translation.h"
#include "desktop/Notifier.h"
#include "desktop/TrayIcon.h"
#include "page/TabMain.h"
#include "post/DialogPost.h"
#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "window/Comforts.h"
#include "window/DialogMain.h"
#include "window/DialogSetting.h"

using namespace ui_testing;

namespace {

// name becomes the test's suffix, environment maps variable names to their values, and language is
// the code InterfaceLanguage must return.
struct LanguageCase {
    const char* name;
    std::map<std::string, QString> environment;
    QString language;
};

class InterfaceLanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(InterfaceLanguageChoice, FollowsLanguageThenTheMessageLocale) {
    const LanguageCase& c = GetParam();
    // A variable missing from the map comes back as an empty QString, so unset and empty look the
    // same to InterfaceLanguage.
    const auto environment = [&c](const char* name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? QString() : found->second;
    };
    EXPECT_EQ(InterfaceLanguage(environment), c.language);
}

// The cases trace the order of lookup. LANG=ja_JP.UTF-8 alone gives ja. LC_MESSAGES=de_DE
// overrides that LANG and yields en, since de is not a result. LANGUAGE "en:ja" takes en first.
// ":ja:en" passes the empty entry and gives ja over LANG. LC_ALL=C makes LANGUAGE count for
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceLanguageChoice,
    ::testing::Values(
        LanguageCase{"Nothing", {}, "en"}, LanguageCase{"Lang", {{"LANG", "ja_JP.UTF-8"}}, "ja"},
        LanguageCase{
            "LcMessagesOverLang", {{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "en"},
        LanguageCase{"LcAllOverLcMessages", {{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "en_US"}}, "ja"},
        LanguageCase{"LanguageFirst", {{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, "en"},
        LanguageCase{"LanguageJapanese", {{"LANGUAGE", ":ja:en"}, {"LANG", "en_GB.UTF-8"}}, "ja"},
        LanguageCase{"LanguageIgnoredInTheCLocale", {{"LANGUAGE", "ja"}, {"LC_ALL", "C"}}, "en"},
        LanguageCase{"OtherLanguage", {{"LANG", "fr_FR.UTF-8"}}, "en"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every text a user can see on a window: captions, labels, buttons, group titles, tab captions,
// tooltips and menu entries.
QStringList VisibleTexts(QWidget& window) {
    // The window title is not a widget text, so it is added by hand before the walk.
    QStringList texts{window.windowTitle()};
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren returns only descendants, so the window itself is prepended to include its own
    // tooltip.
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        // Every widget contributes its tooltip, whatever its type, before the type-specific text.
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            // Tab captions and tab tooltips belong to the QTabWidget, not to any child widget's
            // text, so they are read by index.
            for (int index = 0; index < tabs->count(); ++index) {
                texts << tabs->tabText(index) << tabs->tabToolTip(index);
            }
        }
    }
    // Unset tooltips and empty labels give empty strings; dropping them keeps only real texts, so
    // the checks never match on blanks.
    texts.removeAll(QString());
    return texts;
}

// Returns true at the first character in the Hiragana, Katakana or Han script. "Fetching…" gives
// false; "取得中" gives true on its first character.
bool HasJapanese(const QString& text) {
    for (const QChar character : text) {
        const QChar::Script script = character.script();
        if (script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
            script == QChar::Script_Han) {
            return true;
        }
    }
    return false;
}

// The main window, started and with one fetch running, and both dialogs, as the user sees them.
class TranslationTest : public UiTest {
  protected:
    // Without this, a translation installed by one test would carry into the next one.
    ~TranslationTest() override { RemoveTranslation(*qApp); }

    QStringList RenderEverything() {
        QStringList texts;
        // Signed in: the pages count and fetch instead of asking for an account; the lists and
        // saved searches come, empty.
        SignIn("alice");
        // All three hosts name the one fake service, so every request the window makes reaches its
        // routes.
        FakeService service;
        context.service.hosts = {service.Address(), service.Address(), service.Address()};
        const std::string lists =
            "<?xml version=\"1.0\"?>\n<lists_list><lists type=\"array\"/></lists_list>\n";
        // Lists and saved searches answer with empty arrays, so the pages settle without failures
        // and the choosers stay empty.
        service.Route("GET /1/alice/lists", HttpResponse("HTTP/1.0 200 OK", lists));
        service.Route("GET /saved_searches.xml",
                      HttpResponse("HTTP/1.0 200 OK",
                                   "<?xml version=\"1.0\"?>\n<saved_searches type=\"array\"/>\n"));
        {
            // The window is scoped so that it is destroyed before returning; texts were already
            // copied into the list.
            CDialogMain window(context);
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Each page's start-up calls must finish before texts are read, or the list would hold
            // the texts of pages still starting.
            for (CTabMain* page : window.mTabPages) {
                EXPECT_TRUE(SettleCalls(*page));
            }
            // A fetch is started on the mentions page, so its fetching status ("Fetching…" or
            // "取得中") is among the texts.
            window.mTabPages[twitter_api::MENTIONS]->StartGetTimeLine();
            texts << VisibleTexts(window);
            TrayIcon& tray = *window.mComforts->tray;
            texts << tray.icon->toolTip();
            for (QAction* action : tray.menu->actions()) {
                texts << action->text();
            }
            // The settings dialog is owned by this unique_ptr and lives only until the scope ends.
            const std::unique_ptr<CDialogSetting> opened = window.MakeSettingsDialog(&window);
            CDialogSetting& settings = *opened;
            texts << VisibleTexts(settings);
            CDialogPost post(context, "", -1, &window);
            texts << VisibleTexts(post);
            // Waits for the mentions fetch to end before the window is destroyed at the closing
            // brace.
            window.WaitForFetches(QDeadlineTimer(QDeadlineTimer::Forever));
        }
        // The tray tooltip and action texts are added unfiltered, so empty ones are removed here.
        texts.removeAll(QString());
        return texts;
    }
};

// Under English, no text may contain Japanese characters, and each listed English text must appear
// somewhere in the window, tray or dialogs.
TEST_F(TranslationTest, EnglishTranslatesEveryVisibleText) {
    ASSERT_TRUE(InstallTranslation(*qApp, "en"));
    const QStringList texts = RenderEverything();
    for (const QString& text : texts) {
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
    }
    for (const char* english :
         {"0 unread", "Fetching…", "User names", "Show nicknames", "Show screen names",
          "Automatic reload", "Off", "Every 3 minutes", "Post", "New Post", "Settings",
          "Preferences", "Reload (F5)", "Warblet: 0 unread", "Show/Hide", "Reload all", "Quit"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(english))) << english;
    }
}

// Some of the expected texts here are in English; only their presence is checked, not that English
// is absent.
TEST_F(TranslationTest, JapaneseShowsTheInterfacesOwnTexts) {
    ASSERT_TRUE(InstallTranslation(*qApp, "ja"));
    const QStringList texts = RenderEverything();
    for (const char* own :
         {"未読 0 件", "取得中", "ユーザ名表示方式", "ニックネーム表示", "スクリーンネーム表示",
          "自動更新", "しない", "する(3分毎)", "書き込む", "Tweet Form", "SettingDialog",
          "TwitterID", "Password", "Timeline", "Mentions", "DirectMessages", "Lists", "Search"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(own))) << own;
    }
}

// A notification for two mentions is worded in the installed language ("2 new mentions"). The
// Ctrl+A diagnostic line is expected unchanged.
TEST_F(TranslationTest, TheNotificationsAndDiagnosticsFollowOrIgnoreTheLanguage) {
    ASSERT_TRUE(InstallTranslation(*qApp, "en"));
    const auto text = ComposeNotification(
        twitter_api::MENTIONS, MakeContributions({{1, "bob", "a"}, {2, "eve", "b"}}), "");
    // ComposeNotification's result is checked before it is dereferenced for its summary.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->summary, "2 new mentions");
    CDialogMain window(context);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(diagnostics.lines.empty());
    EXPECT_EQ(diagnostics.lines.front(), "keyDown CTRL = 1") << "diagnostics stay as they are";
}

}  // namespace
