/*
 * Tests the settings dialog through its widgets: its layout and colours, how OK saves the account
 * record, when OK resets the main window's pages, how Esc, the frame and Cancel discard edits, and
 * how the server row checks a new server before OK goes on. The SettingDialog fixture replaces the
 * main window's pages with CountingTab objects that append their kind to the shared resets vector.
 * Each test can then see which pages OK reset, and in what order. Open builds the dialog from a
 * main window and caches its child widgets by object name, Confirm wraps open, edit and OK, and
 * Reload rereads the record from disk. ServerRow adds a FakeService that answers the two
 * configuration requests a server check sends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "page/TabMain.h"
#include "settings/serviceconf.h"
#include "support/bytes.h"
#include "support/fakeservice.h"
#include "support/uifixture.h"
#include "twitter_api/exchange/credential.h"
#include "window/DialogMain.h"
#include "window/DialogSetting.h"

namespace {

using twitter_api::ETabType;

// A page that only records its resets, in the order they come; one kind may be made to fail.
class CountingTab final : public CTabMain {
  public:
    // The vector is held by reference, so it must outlive the tab; in the fixture, resets is
    // declared before mPages and is therefore destroyed after it.
    CountingTab(const UiContext& context, ETabType kind, std::vector<ETabType>& resets)
        : CTabMain(context, kind), mResets(resets) {}

    void ResetTab() override {
        // The kind is recorded before the throw, so a failing page still appears in resets. The
        // failure test relies on this: LISTS is listed, and the pages after it are not.
        mResets.push_back(Kind());
        if (mFail) {
            throw Exception("Cannot connect to the service");
        }
    }

    // Public so a test can pick the one kind that throws, as Page(LISTS).mFail does.
    bool mFail = false;

  private:
    std::vector<ETabType>& mResets;
};

// The settings file the dialog writes: one archive of the settings record.
std::string SettingArchive(const std::string& credential, int32_t showType, int32_t reloadType) {
    // The record is a zero byte, the class name, the credential, then both choices as 32-bit
    // values. For example, SettingArchive(c, 1, 1) is what OK writes when the choices were left
    // untouched.
    return U8(0) + Str("C13DialogSetting12CSettingInfo") + Str(credential) +
           U32(static_cast<uint32_t>(showType)) + U32(static_cast<uint32_t>(reloadType));
}

// A main window whose five pages are counting stand-ins, so that OK's resets can be seen.
class SettingDialog : public ui_testing::UiTest {
  protected:
    // Each slot's real page is kept in mRealPages before the counting page replaces it. The
    // indices are the enum values cast to size_t, so the loop covers every kind from TIMELINE to
    // SEARCH.
    SettingDialog() : mMain(std::make_unique<CDialogMain>(context)) {
        for (int kind = twitter_api::TIMELINE; kind <= twitter_api::SEARCH; ++kind) {
            const auto index = static_cast<size_t>(kind);
            mRealPages[index] = mMain->mTabPages[index];
            mPages[index] =
                std::make_unique<CountingTab>(context, static_cast<ETabType>(kind), resets);
            mMain->mTabPages[index] = mPages[index].get();
        }
    }
    // mPages is declared after mMain, so it is destroyed first. Putting the real pages back keeps
    // the main window from holding pointers to counting pages that have already been freed when
    // its own destruction runs.
    ~SettingDialog() override { mMain->mTabPages = mRealPages; }

    // Each call overwrites the cached widget pointers. They point into the returned dialog, so
    // they dangle once that dialog is destroyed, which happens at the end of Confirm.
    std::unique_ptr<CDialogSetting> Open(CDialogMain* over = nullptr) {
        // With no window given, the fixture's own main window builds the dialog. Passing one lets
        // a test use a window made with a different context.
        auto dialog = (over != nullptr ? over : mMain.get())->MakeSettingsDialog(nullptr);
        txtId = dialog->findChild<QLineEdit*>("txtId");
        txtPassword = dialog->findChild<QLineEdit*>("txtPassword");
        btnOk = dialog->findChild<QPushButton*>("btnOk");
        radioNickName = dialog->findChild<QRadioButton*>("radioNickName");
        radioScreenName = dialog->findChild<QRadioButton*>("radioScreenName");
        radioAutoReloadNone = dialog->findChild<QRadioButton*>("radioAutoReloadNone");
        radioAutoReload3Minutes = dialog->findChild<QRadioButton*>("radioAutoReload3Minutes");
        return dialog;
    }

    // Opens the dialog, lets edit change it, presses OK and returns whether the dialog closed.
    template <typename Edit>
    bool Confirm(Edit edit) {
        const auto dialog = Open();
        dialog->show();
        edit();
        btnOk->click();
        // A failure that keeps the dialog open yields false, even though OK was clicked.
        return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    }

    // The record as start-up would read it back from the file.
    void Reload() {
        // Dropping the record first makes LoadSettingInfo start from nothing. Without a file the
        // boxes come out empty, as the WithoutASettingsFile test checks.
        gSetting.reset();
        settings::LoadSettingInfo();
    }

    // Gives a test the counting page of a kind so it can set mFail on it.
    CountingTab& Page(ETabType kind) { return *mPages[static_cast<size_t>(kind)]; }

    // The order the tests expect resets in: the tab order of the pages.
    const std::vector<ETabType> kAllPages{twitter_api::TIMELINE, twitter_api::MENTIONS,
                                          twitter_api::DIRECTMESSAGES, twitter_api::LISTS,
                                          twitter_api::SEARCH};
    // Each CountingTab appends here; tests compare it with kAllPages or check that it is empty.
    std::vector<ETabType> resets;
    QLineEdit* txtId = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* btnOk = nullptr;
    QRadioButton* radioNickName = nullptr;
    QRadioButton* radioScreenName = nullptr;
    QRadioButton* radioAutoReloadNone = nullptr;
    QRadioButton* radioAutoReload3Minutes = nullptr;

    CDialogMain& Main() { return *mMain; }

  private:
    std::unique_ptr<CDialogMain> mMain;
    std::array<CTabMain*, twitter_api::kTabTypeCount> mRealPages{};
    // Owns the counting pages while mMain's mTabPages points at them.
    std::array<std::unique_ptr<CountingTab>, twitter_api::kTabTypeCount> mPages;
};

TEST_F(SettingDialog, HasTheLayoutControlsInOrder) {
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "SettingDialog");
    // The layout's 294 x 279 below the line that says what is needed and the server's row, widened
    // to the right by the preferences group.
    EXPECT_EQ(dialog->size(), QSize(496, 279 + 44 + 60));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the frame is fixed";
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(34, 34, 34));
    EXPECT_EQ(dialog->palette().color(QPalette::WindowText), QColor(211, 211, 211));

    struct Control {
        QString name;
        QString parent;
        QRect bounds;
        QString text;
    };
    // The layout's controls stand below the server's row.
    const std::vector<Control> expected{
        {"lblIntro",
         "",
         {8, 4, 480, 36},
         QString::fromUtf8("サーバーのアドレス、アカウント名とパスワードを入力してください。")},
        {"lblId", "", {8, 112, 88, 24}, "TwitterID"},
        {"txtId", "", {104, 112, 176, 24}, ""},
        {"lblPassword", "", {8, 144, 88, 24}, "Password"},
        {"txtPassword", "", {104, 144, 176, 24}, ""},
        {"btnOk", "", {112, 352, 80, 24}, "OK"},
        {"grpUserNameSelectRadio", "", {8, 176, 272, 72}, QString::fromUtf8("ユーザ名表示方式")},
        {"radioNickName",
         "grpUserNameSelectRadio",
         {20, 24, 192, 16},
         QString::fromUtf8("ニックネーム表示")},
        {"radioScreenName",
         "grpUserNameSelectRadio",
         {20, 48, 192, 16},
         QString::fromUtf8("スクリーンネーム表示")},
        {"grpAutoReload", "", {8, 264, 272, 72}, QString::fromUtf8("自動更新")},
        {"radioAutoReloadNone", "grpAutoReload", {20, 24, 184, 16}, QString::fromUtf8("しない")},
        {"radioAutoReload3Minutes",
         "grpAutoReload",
         {20, 48, 184, 16},
         QString::fromUtf8("する(3分毎)")},
        {"btnCancel", "", {200, 352, 80, 24}, QString::fromUtf8("キャンセル")},
    };
    std::vector<QString> order;
    // findChildren returns the children in creation order, which is also the keyboard order this
    // test checks.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        order.push_back(widget->objectName());
    }
    // The server's row comes first, for the keyboard too.
    std::vector<QString> expectedOrder{"panelServer", "lblServer", "txtServer", "btnFindServer",
                                       "lblServerFound"};
    for (const Control& control : expected) {
        expectedOrder.push_back(control.name);
        const auto* widget = dialog->findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr) << control.name.toStdString();
        // Direct children of the dialog get an empty parent name, which matches the empty parent
        // field in the table; only radio buttons name their group box.
        const QString parent =
            widget->parent() == dialog.get() ? "" : widget->parent()->objectName();
        EXPECT_EQ(parent, control.parent) << control.name.toStdString();
        EXPECT_EQ(widget->geometry(), control.bounds) << control.name.toStdString();
        QString text;
        // Labels, buttons and group boxes each give their text differently. Line edits have no
        // expected text, so text stays empty and must match the table's empty string.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
            EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            text = group->title();
        } else if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
            EXPECT_EQ(box->echoMode(),
                      control.name == "txtPassword" ? QLineEdit::Password : QLineEdit::Normal)
                << "the password shows as dots";
            EXPECT_EQ(box->palette().color(QPalette::Base), QColor(102, 102, 102));
            EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 255, 255));
        }
        EXPECT_EQ(text, control.text) << control.name.toStdString();
    }
    // The preferences group comes after the layout's controls and beside them, clear of them.
    for (const char* name :
         {"grpPreferences", "chkNotify", "chkShowTray", "chkCloseToTray", "chkJapanTime"}) {
        expectedOrder.push_back(name);
    }
    // The server row comes first, then the table's controls in order, then the preferences group
    // and its check boxes.
    EXPECT_EQ(order, expectedOrder);
    const auto* preferences = dialog->findChild<QWidget*>("grpPreferences");
    // The group starts at x 288, which is 8 past the 280 right edge of the layout's groups, so it
    // overlaps none of them.
    EXPECT_EQ(preferences->geometry(), QRect(288, 112, 200, 224));
}

// Enter in a field presses OK; Cancel discards as Esc does.
TEST_F(SettingDialog, EnterInAFieldPressesOkAndCancelDiscards) {
    SignIn("alice");
    {
        const auto dialog = Open();
        dialog->show();
        dialog->activateWindow();
        // The key event is only sent once the dialog is active, so it reaches the focused field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        txtPassword->setFocus();
        txtPassword->setText("changed");
        // Return in the password field accepts the dialog, and the new password is already in
        // gSetting when this block ends.
        QTest::keyClick(txtPassword, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(gSetting->GetPassword(), "changed");
    }
    const auto dialog = Open();
    dialog->show();
    // Cancel must reject the dialog and close it, like Esc does.
    dialog->findChild<QPushButton*>("btnCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Each click checks its own group only. The other group keeps its earlier state, which the
// alternating checks show after every click.
TEST_F(SettingDialog, RadioButtonsExcludeEachOtherOnlyWithinTheirGroup) {
    const auto dialog = Open();
    radioScreenName->click();
    EXPECT_FALSE(radioNickName->isChecked());
    EXPECT_TRUE(radioAutoReloadNone->isChecked());
    radioAutoReload3Minutes->click();
    EXPECT_FALSE(radioAutoReloadNone->isChecked());
    EXPECT_TRUE(radioScreenName->isChecked());
    radioNickName->click();
    EXPECT_FALSE(radioScreenName->isChecked());
    EXPECT_TRUE(radioAutoReload3Minutes->isChecked());
}

TEST_F(SettingDialog, WithoutASettingsFileBothBoxesAreEmpty) {
    // Without a settings file, loading leaves the boxes empty and the layout's default radio
    // buttons checked.
    Reload();
    const auto dialog = Open();
    EXPECT_EQ(txtId->text(), "");
    EXPECT_EQ(txtPassword->text(), "");
    EXPECT_TRUE(radioNickName->isChecked());
    EXPECT_TRUE(radioAutoReloadNone->isChecked());
}

TEST_F(SettingDialog, OkWithoutAnEditRewritesTheFileAndResetsNoPage) {
    SignIn("alice");
    // The credential is taken before OK, so the test can show that OK writes the same value back
    // unchanged.
    const std::string credential = gSetting->Credential();

    EXPECT_TRUE(Confirm([] {}));

    // The 1, 1 here is what OK writes when both choices were left at the layout's defaults.
    EXPECT_EQ(ReadBytes("setting/setting.dat"), SettingArchive(credential, 1, 1));
    EXPECT_TRUE(resets.empty());
}

TEST_F(SettingDialog, AChangedAccountNameResetsEveryPageInTabOrder) {
    SignIn("alice");

    // A change of letter case alone is a change.
    EXPECT_TRUE(Confirm([this] { txtId->setText("Alice"); }));

    // A changed name resets every page, in tab order.
    EXPECT_EQ(resets, kAllPages);
    EXPECT_EQ(ReadBytes("setting/setting.dat"),
              SettingArchive(twitter_api::MakeCredential("Alice", "secret"), 1, 1));
}

TEST_F(SettingDialog, APasswordChangeAloneResetsNoPage) {
    SignIn("alice");

    // The surrounding spaces are deliberate; reading the record back shows they are kept.
    EXPECT_TRUE(Confirm([this] { txtPassword->setText(" new pass "); }));

    // A new password alone does not count as a change that needs the pages refetched.
    EXPECT_TRUE(resets.empty());
    Reload();
    EXPECT_EQ(gSetting->GetAccountName(), "alice");
    EXPECT_EQ(gSetting->GetPassword(), " new pass ");
}

TEST_F(SettingDialog, TheChoicesSurviveTheNextOpening) {
    EXPECT_TRUE(Confirm([this] {
        radioScreenName->click();
        radioAutoReload3Minutes->click();
    }));
    EXPECT_EQ(gSetting->mUserNameShowType, twitter_api::SCREENNAME);
    EXPECT_EQ(gSetting->mAutoReloadType, settings::EVERY3MINUTES);
    // Choosing screen name and every three minutes stores 0 and 0, the opposite of the 1, 1 an
    // untouched dialog writes.
    EXPECT_EQ(ReadBytes("setting/setting.dat"), SettingArchive("Og==", 0, 0));

    Reload();
    // A fresh dialog after Reload must show the stored choices, not the layout's defaults.
    const auto dialog = Open();
    EXPECT_TRUE(radioScreenName->isChecked());
    EXPECT_FALSE(radioNickName->isChecked());
    EXPECT_TRUE(radioAutoReload3Minutes->isChecked());
    EXPECT_FALSE(radioAutoReloadNone->isChecked());
}

TEST_F(SettingDialog, StoredValuesOtherThanZeroOrOneKeepTheLayoutsChoice) {
    // A value of 2 matches neither radio button, so the dialog leaves its layout defaults checked.
    gSetting->mUserNameShowType = static_cast<twitter_api::EUserNameShowType>(2);
    gSetting->mAutoReloadType = static_cast<settings::EAutoReloadType>(2);
    const auto dialog = Open();
    EXPECT_TRUE(radioNickName->isChecked());
    EXPECT_TRUE(radioAutoReloadNone->isChecked());
}

TEST_F(SettingDialog, ANameWithAColonIsStoredAndSplitAtTheFirstColonNextTime) {
    EXPECT_TRUE(Confirm([this] {
        txtId->setText("a:b");
        txtPassword->setText("pw");
    }));
    // A new name resets every page.
    EXPECT_EQ(resets, kAllPages);
    EXPECT_EQ(ReadBytes("setting/setting.dat"),
              SettingArchive(twitter_api::MakeCredential("a:b", "pw"), 1, 1));

    resets.clear();
    Reload();
    // Account names hold no colon, so the first one ends the name and the rest is the password.
    EXPECT_TRUE(Confirm([this] {
        EXPECT_EQ(txtId->text(), "a");
        EXPECT_EQ(txtPassword->text(), "b:pw");
    }));
    // After reloading, the name "a" and the password "b:pw" rebuild the same credential, so OK
    // resets nothing. The file then holds that rebuilt credential.
    EXPECT_TRUE(resets.empty()) << "the split shows the same credential again";
    EXPECT_EQ(ReadBytes("setting/setting.dat"),
              SettingArchive(twitter_api::MakeCredential("a", "b:pw"), 1, 1));
}

TEST_F(SettingDialog, AFailingResetIsShownAndLeavesTheDialogOpenAndTheFileUnwritten) {
    std::vector<std::string> shown;
    // The test's error window records the text and answers Continue, so no real message box blocks
    // the test.
    const ErrorWindow previous = ReplaceErrorWindow([&](QWidget*, const std::string& text) {
        shown.push_back(text);
        return ErrorChoice::Continue;
    });
    Page(twitter_api::LISTS).mFail = true;

    // The name change makes OK reset the pages; the LISTS page throws on its reset.
    const bool closed = Confirm([this] { txtId->setText("bob"); });

    // The original error window is restored before the checks, so later tests see the usual one.
    ReplaceErrorWindow(previous);
    EXPECT_FALSE(closed);
    EXPECT_EQ(shown, std::vector<std::string>{"Cannot connect to the service"});
    // The resets stop at the page that threw, so SEARCH is never reset.
    EXPECT_EQ(resets, (std::vector<ETabType>{twitter_api::TIMELINE, twitter_api::MENTIONS,
                                             twitter_api::DIRECTMESSAGES, twitter_api::LISTS}));
    // gSetting already holds the new name while the file is not written. The record is updated
    // before the resets, and the file is written only after they all succeed.
    EXPECT_EQ(gSetting->GetAccountName(), "bob");
    EXPECT_FALSE(std::filesystem::exists("setting/setting.dat"));
}

// Esc and the frame close a dialog without changes at once; with changes they ask first, and
// only discarding closes it. Nothing reaches gSetting or the file either way.
enum class Edit { None, Account, Preference };

struct CloseCase {
    const char* name;
    Edit edit;
    // If a question appears anyway, the timer answers Discard so the test cannot hang, and the
    // check on asked then fails.
    std::optional<QMessageBox::StandardButton> answer;  // none: no question may come
    bool closes;
};

// Lets gtest name a failing case by its label.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingDialogClose : public SettingDialog, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SettingDialogClose, AsksBeforeDiscardingChanges) {
    const CloseCase& c = GetParam();
    SignIn("alice");
    const auto dialog = Open();
    dialog->show();
    if (c.edit == Edit::Account) {
        txtId->setText("bob");
    }
    auto* notify = dialog->findChild<QCheckBox*>("chkNotify");
    ASSERT_NE(notify, nullptr);
    const bool notifyBefore = notify->isChecked();
    if (c.edit == Edit::Preference) {
        notify->toggle();
    }
    bool asked = false;
    QColor background;
    // The zero timer is queued before the key press. Esc opens the question in its own event loop,
    // the timer runs inside that loop and answers it. Without a question the timer runs in
    // processEvents below and finds no message box.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            background = box->palette().color(QPalette::Window);
            box->button(c.answer.value_or(QMessageBox::Discard))->click();
        }
    });
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    EXPECT_EQ(asked, c.answer.has_value());
    if (asked) {
        EXPECT_EQ(background, QColor(34, 34, 34)) << "the question in the window's dark colours";
    }
    // Keeping an edit after Cancel leaves the dialog open with the edit still in place; discarding
    // closes it. Either way nothing is saved or reset.
    EXPECT_EQ(dialog->isVisible(), !c.closes);
    if (!c.closes && c.edit == Edit::Account) {
        EXPECT_EQ(txtId->text(), "bob") << "the edit stays";
    }
    if (!c.closes && c.edit == Edit::Preference) {
        EXPECT_NE(notify->isChecked(), notifyBefore) << "the choice stays";
    }
    EXPECT_FALSE(std::filesystem::exists("setting/preferences.ini"));
    EXPECT_EQ(gSetting->GetAccountName(), "alice");
    EXPECT_FALSE(std::filesystem::exists("setting/setting.dat"));
    EXPECT_TRUE(resets.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingDialogClose,
    ::testing::Values(CloseCase{"Unchanged", Edit::None, std::nullopt, true},
                      CloseCase{"ChangedAndDiscarded", Edit::Account, QMessageBox::Discard, true},
                      CloseCase{"ChangedAndKept", Edit::Account, QMessageBox::Cancel, false},
                      CloseCase{"PreferenceDiscarded", Edit::Preference, QMessageBox::Discard,
                                true},
                      CloseCase{"PreferenceKept", Edit::Preference, QMessageBox::Cancel, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SettingDialog, AnUndecodableCredentialFailsTheConstruction) {
    // The setter stores the text as it is; only building the dialog, which decodes it, throws.
    gSetting->SetCredential("not base64!");
    EXPECT_THROW(Open(), Exception);
}

// GNU social's configuration and version documents, as its serialiser writes them.
const char* const kGnuSocialConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n <site>\n  <name>Social</name>\n"
    "  <textlimit>1000</textlimit>\n </site>\n <notice>\n  <contentlimit></contentlimit>\n"
    " </notice>\n</config>\n";
const char* const kGnuSocialVersion =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<version>1.20.9</version>\n";

class ServerRow : public SettingDialog {
  protected:
    // The exact routes also count the requests. Tests check that a check sends just these two, in
    // this order.
    ServerRow() {
        SignIn("alice");
        mServer.Route("GET /api/statusnet/config.xml",
                      HttpResponse("HTTP/1.1 200 OK", kGnuSocialConfig));
        mServer.Route("GET /api/statusnet/version.xml",
                      HttpResponse("HTTP/1.1 200 OK", kGnuSocialVersion));
    }

    std::unique_ptr<CDialogSetting> OpenWithServerRow(CDialogMain* over = nullptr) {
        auto dialog = Open(over);
        txtServer = dialog->findChild<QLineEdit*>("txtServer");
        btnFindServer = dialog->findChild<QPushButton*>("btnFindServer");
        lblServerFound = dialog->findChild<QLabel*>("lblServerFound");
        return dialog;
    }

    // The stored server address is this address with "/api" appended, as the service file checks
    // show.
    std::string Address() const { return "http://" + mServer.Address(); }

    FakeService mServer;
    QLineEdit* txtServer = nullptr;
    QPushButton* btnFindServer = nullptr;
    QLabel* lblServerFound = nullptr;
};

TEST_F(ServerRow, TheServerComesFirstAndAFreshInstallationAsksForIt) {
    // An empty host configuration stands for a fresh installation. The window is built from it, so
    // the server field is empty and has the focus.
    context.service.hosts = twitter_api::HostConfig();
    CDialogMain main(context);
    const auto dialog = OpenWithServerRow(&main);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(dialog->focusWidget(), txtServer);
    EXPECT_EQ(txtServer->text(), "");
    EXPECT_EQ(lblServerFound->text(), QString::fromUtf8("サーバーのアドレスを入力してください"));
}

TEST_F(ServerRow, OkFindsANewServerFirstThenPutsItInUseAndResetsEveryPage) {
    const auto dialog = OpenWithServerRow();
    EXPECT_EQ(lblServerFound->text(),
              QString::fromUtf8("サービスのホストを使います (setting/service.conf)"));
    dialog->show();
    txtServer->setText(QString::fromStdString(Address()));
    btnOk->click();
    // The first OK only starts the check. The dialog closes once the server is found, so the test
    // waits up to 10 seconds for that.
    EXPECT_TRUE(dialog->isVisible()) << "OK waits for the server to be found";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10'000));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(lblServerFound->text(), QString::fromUtf8("GNU social 1.20.9、文字数の上限 1000"));
    EXPECT_EQ(mServer.Requests(), (std::vector<std::string>{"GET /api/statusnet/config.xml",
                                                            "GET /api/statusnet/version.xml"}));
    // The saved file names the server, its flavour and its text limit, and the same values are put
    // in use at once.
    EXPECT_EQ(ReadBytes("setting/service.conf"),
              "server=" + Address() + "/api\nflavour=gnusocial\ntext_limit=1000\n");
    const twitter_api::HostConfig& inUse = Main().Context().service.hosts;
    EXPECT_EQ(inUse.server, Address() + "/api");
    EXPECT_EQ(inUse.flavour, twitter_api::Flavour::GnuSocial);
    EXPECT_EQ(twitter_api::TextLimit(inUse), 1000);
    EXPECT_EQ(resets, kAllPages);

    // The next opening shows the server in use; OK without an edit asks nothing and resets
    // nothing.
    resets.clear();
    // The reopened dialog shows the server in use, so OK without an edit sends no request; the
    // count stays at 2.
    EXPECT_TRUE(Confirm([] {}));
    EXPECT_TRUE(resets.empty());
    EXPECT_EQ(mServer.Requests().size(), 2U);
}

TEST_F(ServerRow, TheCheckShowsWhatWasFoundAndOkUsesIt) {
    const auto dialog = OpenWithServerRow();
    dialog->show();
    txtServer->setText(QString::fromStdString(Address()));
    btnFindServer->click();
    // The find button is disabled while the check runs, so its being enabled again means the check
    // is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return btnFindServer->isEnabled(); }, 10'000));
    EXPECT_EQ(lblServerFound->text(), QString::fromUtf8("GNU social 1.20.9、文字数の上限 1000"));
    // The found server counts as a change even though nothing else was edited.
    EXPECT_TRUE(dialog->Changed());
    btnOk->click();
    EXPECT_FALSE(dialog->isVisible()) << "found already: OK goes on at once";
    // OK reuses the result of the check and sends no request of its own.
    EXPECT_EQ(mServer.Requests().size(), 2U);
}

TEST_F(ServerRow, AnAddressWithoutAServerKeepsTheDialogOpenWithTheReason) {
    // A second service with no routes stands for an address where no server answers.
    FakeService nothing;
    const auto dialog = OpenWithServerRow();
    dialog->show();
    txtServer->setText(QString::fromStdString("http://" + nothing.Address()));
    btnOk->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return btnFindServer->isEnabled(); }, 10'000));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(lblServerFound->text().startsWith(QString::fromStdString(
        "No GNU social or Friendica server at http://" + nothing.Address() + ": /api: ")))
        << lblServerFound->text().toStdString();
    // The tooltip repeats the reason, which can be longer than the label shows.
    EXPECT_EQ(lblServerFound->toolTip(), lblServerFound->text());
    EXPECT_FALSE(std::filesystem::exists("setting/service.conf"));
    EXPECT_FALSE(std::filesystem::exists("setting/setting.dat"));
    EXPECT_TRUE(resets.empty());
}

TEST_F(ServerRow, AnEmptyFieldGoesBackToTheServicesHosts) {
    twitter_api::HostConfig stored("main.example", "api.example", "search.example");
    stored.flavour = twitter_api::Flavour::Friendica;
    stored.server = Address() + "/api";
    stored.textLimit = 200000;
    settings::SaveServiceConf(stored);
    // The window is put on the stored server first, so the dialog opens showing it and its limit
    // of 200000.
    Main().ChangeHosts(stored);
    const auto dialog = OpenWithServerRow();
    EXPECT_EQ(txtServer->text(), QString::fromStdString(stored.server));
    EXPECT_EQ(lblServerFound->text(), QString::fromUtf8("Friendica、文字数の上限 200000"));
    dialog->show();
    txtServer->clear();
    btnOk->click();
    EXPECT_FALSE(dialog->isVisible()) << "no server to find: OK goes on at once";
    // With the field emptied, the file keeps only the three host lines and no server, and OK goes
    // on without sending any request.
    EXPECT_EQ(ReadBytes("setting/service.conf"),
              "main_host=main.example\napi_host=api.example\nsearch_host=search.example\n");
    EXPECT_FALSE(Main().Context().service.hosts.OnServer());
    EXPECT_EQ(Main().Context().service.hosts.main, "main.example");
    EXPECT_EQ(resets, kAllPages);
    EXPECT_TRUE(mServer.Requests().empty());
}

}  // namespace
