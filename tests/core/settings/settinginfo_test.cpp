/*
 * Tests how a credential is built from a name and password and split back into them, and how the
 * settings file is saved and loaded. GetAccountName and GetPassword take the Base64 form, decode
 * it and split it at its first colon. The SettingFile fixture runs each test in its own working
 * directory and clears the global gSetting afterwards. SaveSettingInfo writes gSetting to
 * setting/setting.dat. LoadSettingInfo rebuilds gSetting from that file, keeps the defaults when
 * there is no file, and throws for a file it cannot parse or read.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/errors.h"
#include "platform/file.h"
#include "settings/settinginfo.h"
#include "support/bytes.h"
#include "support/casename.h"
#include "support/workdir.h"
#include "twitter_api/conversions/base64.h"
#include "twitter_api/exchange/credential.h"

namespace {

using twitter_api::Base64Encode;
using twitter_api::GetAccountName;
using twitter_api::GetPassword;

// One splitting case: the decoded text before Base64 encoding, and the two parts the accessors
// must return for it.
struct Split {
    std::string decoded;
    std::string accountName;
    std::string password;

    // Lets gtest print the decoded text when a case fails, instead of the struct's raw bytes.
    friend void PrintTo(const Split& c, std::ostream* out) { *out << '"' << c.decoded << '"'; }
};

class CredentialSplit : public ::testing::TestWithParam<Split> {};

TEST_P(CredentialSplit, AccessorsSplitAtTheFirstColon) {
    const auto& c = GetParam();
    EXPECT_EQ(GetAccountName(Base64Encode(c.decoded)), c.accountName) << c.decoded;
    EXPECT_EQ(GetPassword(Base64Encode(c.decoded)), c.password) << c.decoded;
}

// The cases cover a colon at either end, no colon at all (both parts come back empty), several
// colons (the password keeps every colon after the first), empty input and multibyte UTF-8 text.
// Each test's name is built from its index and its decoded text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CredentialSplit,
    ::testing::Values(Split{"alice:secret", "alice", "secret"}, Split{":secret", "", "secret"},
                      Split{"alice:", "alice", ""}, Split{":", "", ""}, Split{"alice", "", ""},
                      Split{"a:b:c", "a", "b:c"}, Split{"alice:pa:ss:", "alice", "pa:ss:"},
                      Split{"", "", ""}, Split{"日本:パス", "日本", "パス"}),
    [](const auto& testCase) { return CaseName(testCase.index, testCase.param.decoded); });

TEST(Credential, IsBase64OfNameColonPassword) {
    EXPECT_EQ(twitter_api::MakeCredential("", ""), "Og==");
    EXPECT_EQ(twitter_api::MakeCredential("alice", "secret"), "YWxcN1T6w3LerkR7");
}

// Input that is not Base64 throws Exception instead of giving empty parts.
TEST(Credential, UndecodableCredentialFailsTheAccessors) {
    EXPECT_THROW(GetAccountName("not base64!"), Exception);
}

class SettingFile : public ::testing::Test {
  protected:
    // gSetting is global, so it is cleared here to keep one test's settings out of the next.
    void TearDown() override { gSetting.reset(); }

    // Each call starts from fresh defaults, so the credential is the only field of the saved file
    // that differs from the default.
    static void SaveAccount(const std::string& name, const std::string& password) {
        gSetting = std::make_shared<settings::CSettingInfo>();
        gSetting->SetCredential(twitter_api::MakeCredential(name, password));
        settings::SaveSettingInfo();
    }

    // The names are sorted so the comparisons do not depend on the order in which the directory is
    // iterated.
    static std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("setting")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedWorkingDirectory dir;
};

TEST_F(SettingFile, WithoutAFileTheDefaultsStayAndNothingIsWritten) {
    settings::LoadSettingInfo();
    ASSERT_TRUE(gSetting);
    EXPECT_TRUE(std::filesystem::is_directory("setting"));
    EXPECT_FALSE(std::filesystem::exists("setting/setting.dat"));
    EXPECT_EQ(gSetting->GetAccountName(), "");
    EXPECT_EQ(gSetting->GetPassword(), "");
    EXPECT_EQ(gSetting->mUserNameShowType, twitter_api::NICKNAME);
    EXPECT_EQ(gSetting->mAutoReloadType, settings::NONE);
}

TEST_F(SettingFile, SaveThenLoadRestoresEveryFieldInAPrivateFile) {
    gSetting = std::make_shared<settings::CSettingInfo>();
    gSetting->SetCredential(twitter_api::MakeCredential("alice", "pw"));
    gSetting->mUserNameShowType = twitter_api::SCREENNAME;
    gSetting->mAutoReloadType = settings::EVERY3MINUTES;
    settings::SaveSettingInfo();

    const std::string bytes = ReadBytes("setting/setting.dat");
    EXPECT_EQ(bytes.size(), 47u + 12u);  // Base64 of the 8 bytes "alice:pw"
    struct stat info {};
    ASSERT_EQ(::stat("setting/setting.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat("setting", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setting.dat"});

    // gSetting is reset first, so the values checked below come from the file and not from the
    // object that was saved.
    gSetting.reset();
    settings::LoadSettingInfo();
    EXPECT_EQ(gSetting->GetAccountName(), "alice");
    EXPECT_EQ(gSetting->GetPassword(), "pw");
    EXPECT_EQ(gSetting->mUserNameShowType, twitter_api::SCREENNAME);
    EXPECT_EQ(gSetting->mAutoReloadType, settings::EVERY3MINUTES);
}

TEST_F(SettingFile, DamagedFileFailsTheLoad) {
    std::filesystem::create_directory("setting");
    // A file holding one byte cannot be parsed into settings, so the load throws Error.
    WriteBytes("setting/setting.dat", U8(5));
    EXPECT_THROW(settings::LoadSettingInfo(), Error);
}

TEST_F(SettingFile, AShorterPasswordLeavesNothingOfTheOldOne) {
    SaveAccount("alice", "a much longer password");
    const std::string oldCredential = gSetting->Credential();
    SaveAccount("alice", "pw");

    const std::string bytes = ReadBytes("setting/setting.dat");
    // The whole file is exactly the class tag, the new credential and two 32-bit enum values. A
    // longer earlier write therefore leaves no bytes past the new end.
    EXPECT_EQ(bytes, U8(0) + Str("C13DialogSetting12CSettingInfo") + Str(gSetting->Credential()) +
                         U32(twitter_api::NICKNAME) + U32(settings::NONE));
    // The old credential from offset 20 on lies beyond the end of the new 12-character credential.
    // That tail must appear nowhere in the file.
    EXPECT_EQ(bytes.find(oldCredential.substr(20)), std::string::npos);
}

// Temporary files that a killed save left behind go before the next save; those of a process that
// is still writing stay, and so does everything that is not ours.
TEST_F(SettingFile, SavingRemovesTheTemporaryFilesOfDeadProcesses) {
    // The child exits at once and is reaped. From then on its pid names no running process, so a
    // temporary file named with it counts as left by a dead save.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    std::filesystem::create_directory("setting");
    // This test's own pid belongs to a live process, so the file named with it must survive the
    // save.
    const std::string live = ".warblet-" + std::to_string(::getpid()) + "-1";
    // After the save, the first two names are gone. The live pid's file, the name that does not
    // follow the pid pattern, and the file that is not ours all remain.
    const std::vector<std::string> planted = {".warblet-Ab3xYz",
                                              ".warblet-" + std::to_string(ended) + "-7f", live,
                                              ".warblet-notes.txt", "mine"};
    for (const std::string& name : planted) {
        WriteBytes("setting/" + name, "credential");
    }
    SaveAccount("alice", "pw");
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{live, ".warblet-notes.txt", "mine", "setting.dat"}));
}

// In each round the child saves in an endless loop and is killed by SIGKILL after a delay that
// grows by 300 µs per round, from 500 µs up to 6200 µs. The kills therefore land at different
// points of a save.
TEST_F(SettingFile, SavesKilledAtRandomLeaveNothingBehindTheNextSave) {
    for (int round = 0; round < 20; ++round) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            for (int i = 0;; ++i) {
                SaveAccount("alice", "secret " + std::to_string(i));
            }
        }
        ASSERT_GT(saver, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 300 * round));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
    }
    // One save by this process must clear whatever the killed saves left behind and still write a
    // file that loads.
    SaveAccount("alice", "final");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setting.dat"});
    settings::LoadSettingInfo();
    EXPECT_EQ(gSetting->GetPassword(), "final");
}

// Only regular files of a sensible size are read: anything else fails at once with its reason.
struct NotASettingsFile {
    const char* name;
    void (*plant)();
    std::string reason;
};

// Reuses the SettingFile fixture's working directory and gSetting cleanup, and adds the case as a
// parameter.
class UnreadableSettingFile : public SettingFile,
                              public ::testing::WithParamInterface<NotASettingsFile> {};

TEST_P(UnreadableSettingFile, FailsTheLoadWithItsReason) {
    std::filesystem::create_directory("setting");
    GetParam().plant();
    try {
        settings::LoadSettingInfo();
        FAIL() << "loaded";
    } catch (const Exception& e) {
        // The message is the fixed prefix naming the path, followed by the case's reason.
        EXPECT_EQ(e.what(), "Cannot read file 'setting/setting.dat': " + GetParam().reason);
    }
}

// A FIFO, a symlink to an endless device and a directory each fail as not a regular file. A file
// one byte over platform::kMaxReadableFileSize fails on its size.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettingFile,
    ::testing::Values(
        NotASettingsFile{"Fifo", [] { ::mkfifo("setting/setting.dat", 0600); },
                         "not a regular file"},
        NotASettingsFile{
            "EndlessDevice",
            [] { std::filesystem::create_symlink("/dev/zero", "setting/setting.dat"); },
            "not a regular file"},
        NotASettingsFile{"Folder", [] { std::filesystem::create_directory("setting/setting.dat"); },
                         "not a regular file"},
        NotASettingsFile{"BeyondTheSizeLimit",
                         [] {
                             // The file is created empty, and resize_file then grows it past the
                             // limit without writing its contents.
                             WriteBytes("setting/setting.dat", "");
                             std::filesystem::resize_file("setting/setting.dat",
                                                          platform::kMaxReadableFileSize + 1);
                         },
                         "larger than the limit of 64 MiB"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
