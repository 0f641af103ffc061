/*
 * Tests where SaveLog puts day files and how LoadLog finds them, by account, optional host, tab
 * kind, date and parameter. They also cover the permissions of those files, how names that could
 * leave their folder or hold control bytes are turned into file names, and what loading gives for
 * a missing day or an unknown kind. All paths are relative to the working folder, and user is the
 * account that both calls take.
 */
#include <gtest/gtest.h>

#include "common/errors.h"
#include "support/workdir.h"
#include "twitter_api/logstore/logstore.h"

namespace {

using namespace twitter_api;
namespace fs = std::filesystem;

// Entries keep the order given and carry only an id and "text N". An empty id list gives an empty
// list.
ContributionListPtr ListOf(const std::string& date, std::initializer_list<int64_t> ids) {
    auto list = std::make_shared<CContributionListOfDay>(date);
    for (const int64_t id : ids) {
        auto c = std::make_shared<CContribution>();
        c->mId = id;
        c->mText = "text " + std::to_string(id);
        list->mContributions.push_back(c);
    }
    return list;
}

class LogStore : public ::testing::Test {
  protected:
    std::string user = "U";
    ScopedWorkingDirectory dir;
};

// Timeline, mentions and direct messages ignore the parameter, while lists and searches append
// "_param" to the date. The list folder is "list", not "lists".
TEST_F(LogStore, FilesAreNamedByAccountKindDateAndParam) {
    struct Case {
        ETabType kind;
        std::string param;
        std::string path;
    };
    const Case cases[] = {
        {TIMELINE, "", "log/U/timeline/20100405.dat"},
        {MENTIONS, "ignored", "log/U/mentions/20100405.dat"},
        {DIRECTMESSAGES, "", "log/U/directmessages/20100405.dat"},
        {LISTS, "friends", "log/U/list/20100405_friends.dat"},
        {SEARCH, "日本 語", "log/U/search/20100405_日本 語.dat"},
    };
    for (const auto& c : cases) {
        SaveLog(ListOf("20100405", {1}), c.kind, c.param, user);
        EXPECT_TRUE(fs::exists(c.path)) << c.path;
    }
}

// A host makes the folder user@host, with any port kept. With no host given, the plain user folder
// is used.
TEST_F(LogStore, AServerAccountsLogsLiveUnderItsNameAndHost) {
    const ContributionListPtr list = ListOf("20100405", {7});
    SaveLog(list, TIMELINE, "", user, "social.example");
    SaveLog(list, LISTS, "friends", user, "friendica.example:8443");
    SaveLog(list, TIMELINE, "", user);
    EXPECT_TRUE(fs::exists("log/U@social.example/timeline/20100405.dat"));
    EXPECT_TRUE(fs::exists("log/U@friendica.example:8443/list/20100405_friends.dat"));
    EXPECT_TRUE(fs::exists("log/U/timeline/20100405.dat")) << "the service keeps log/U/";
    // The same account name on another server is another folder.
    EXPECT_TRUE(LoadLog("20100405", TIMELINE, "", user, "other.example")->mContributions.empty());
    EXPECT_TRUE(fs::is_directory("log/U@other.example/timeline"));
    const ContributionListPtr read = LoadLog("20100405", TIMELINE, "", user, "social.example");
    ASSERT_EQ(read->mContributions.size(), 1U);
    EXPECT_EQ(read->mContributions[0]->mId, 7);
    // A host that cannot stand in a folder's name still keeps to its own folder below log/.
    SaveLog(list, TIMELINE, "", user, "../x");
    EXPECT_FALSE(fs::exists("x"));
    EXPECT_FALSE(fs::exists("log/U@../x"));
}

// The names of accounts, lists and searches are the user's own: only the owner may list them.
TEST_F(LogStore, FoldersAndFilesAreTheOwnersAlone) {
    SaveLog(ListOf("20100405", {1}), SEARCH, "q", user);
    for (const char* folder : {"log", "log/U", "log/U/timeline", "log/U/search"}) {
        // Folders are 0700 and the day file 0600.
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    EXPECT_EQ(fs::status("log/U/search/20100405_q.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Exactly one entry in the search folder: the day file itself.
    EXPECT_EQ(std::distance(fs::directory_iterator("log/U/search"), fs::directory_iterator()), 1);
}

TEST_F(LogStore, SaveAndLoadRoundTripInOrder) {
    // Entries come back in file order, and GetLastId is the id of the last entry (7), not the
    // largest one (9).
    SaveLog(ListOf("20100405", {9, 5, 7}), SEARCH, "q", user);
    const auto back = LoadLog("20100405", SEARCH, "q", user);
    ASSERT_EQ(back->mContributions.size(), 3u);
    EXPECT_EQ(back->mDate, "20100405");
    EXPECT_EQ(back->GetLastId(), 7);
    EXPECT_EQ(back->mContributions[1]->mText, "text 5");
}

// Saving an empty list leaves the earlier file untouched, so the count stays 1. A list or search
// save with no parameter writes nothing.
TEST_F(LogStore, EmptyListOrEmptyParamWritesNothing) {
    SaveLog(ListOf("20100405", {1}), TIMELINE, "", user);
    SaveLog(ListOf("20100405", {}), TIMELINE, "", user);
    EXPECT_EQ(LoadLog("20100405", TIMELINE, "", user)->GetCount(), 1);
    SaveLog(ListOf("20100405", {1}), LISTS, "", user);
    SaveLog(ListOf("20100405", {1}), SEARCH, "", user);
    EXPECT_TRUE(fs::is_empty("log/U/list"));
    EXPECT_TRUE(fs::is_empty("log/U/search"));
}

// The parameter alone picks the file, even for a timeline. "p" finds nothing until a file named
// with "_p" exists.
TEST_F(LogStore, LoadPicksTheFileByParamAlone) {
    SaveLog(ListOf("20100405", {1}), LISTS, "l", user);
    EXPECT_EQ(LoadLog("20100405", LISTS, "", user)->GetCount(), 0);
    SaveLog(ListOf("20100405", {1}), TIMELINE, "", user);
    EXPECT_EQ(LoadLog("20100405", TIMELINE, "p", user)->GetCount(), 0);
    fs::copy_file("log/U/timeline/20100405.dat", "log/U/timeline/20100405_p.dat");
    EXPECT_EQ(LoadLog("20100405", TIMELINE, "p", user)->GetCount(), 1);
}

TEST_F(LogStore, MissingDayGivesAnEmptyListForThatDate) {
    const auto list = LoadLog("20991231", MENTIONS, "", user);
    EXPECT_EQ(list->mDate, "20991231");
    EXPECT_EQ(list->GetCount(), 0);
    // An empty day reports -1 as its last id.
    EXPECT_EQ(list->GetLastId(), -1);
}

TEST_F(LogStore, WithoutAnAccountOnlyTheRootIsMade) {
    user = "";
    // With no account, no account folders are made. The save writes nothing, and the load still
    // returns an empty list carrying its date.
    EXPECT_FALSE(CreateLogDirectories(user));
    SaveLog(ListOf("20100405", {1}), TIMELINE, "", user);
    EXPECT_EQ(LoadLog("20100405", TIMELINE, "", user)->mDate, "20100405");
    EXPECT_TRUE(fs::is_directory("log"));
    EXPECT_TRUE(fs::is_empty("log"));
}

// Parameters holding slashes or parent references stay below log/U/search, give two distinct
// files, and each loads back by the same parameter. A user named ".." is kept inside log/ as well.
TEST_F(LogStore, NamesThatWouldLeaveTheirFolderGetASafeStableName) {
    SaveLog(ListOf("20100405", {1}), SEARCH, "../../escape", user);
    SaveLog(ListOf("20100405", {2}), SEARCH, "a/b", user);
    EXPECT_FALSE(fs::exists("escape.dat"));
    EXPECT_EQ(LoadLog("20100405", SEARCH, "../../escape", user)->GetLastId(), 1);
    EXPECT_EQ(LoadLog("20100405", SEARCH, "a/b", user)->GetLastId(), 2);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator("log")) {
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(entry.path().string().find("log/U/search/"), 0u) << entry.path();
        }
    }
    EXPECT_EQ(files, 2u);

    user = "..";
    SaveLog(ListOf("20100405", {3}), TIMELINE, "", user);
    EXPECT_FALSE(fs::exists("timeline"));
    EXPECT_FALSE(fs::exists("log/timeline"));
    EXPECT_EQ(LoadLog("20100405", TIMELINE, "", user)->GetLastId(), 3);
}

// A query the user types goes into its files' names so that no separator or control byte reaches
// the file system and no two queries share their logs; a plain query keeps its own name.
TEST_F(LogStore, ATypedQueryIsEncodedIntoItsFileName) {
    // '/', '\\', '%', control bytes and 0x7F become %XX in upper-case hex, and other punctuation
    // and non-ASCII text are kept. '%' is itself encoded, so "a%2Fb" and "a/b" never share a file.
    // ".." is left unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"ラーメン", "ラーメン"},
        {"C++ & #tag ?*\"<>|:", "C++ & #tag ?*\"<>|:"},
        {"a/b", "a%2Fb"},
        {"a%2Fb", "a%252Fb"},
        {"100%", "100%25"},
        {"..\\x", "..%5Cx"},
        {"line\nbreak\ttab\r", "line%0Abreak%09tab%0D"},
        {std::string("nul\0\x1F\x7F", 6), "nul%00%1F%7F"},
        {"..", ".."},
        {"", ""},
    };
    for (const auto& [query, encoded] : cases) {
        EXPECT_EQ(EncodeQueryFileName(query), encoded) << query;
    }
    // The encoded name is passed as the parameter, so the file name holds the escapes literally.
    SaveLog(ListOf("20100405", {1}), SEARCH, EncodeQueryFileName("a/b\n"), user);
    EXPECT_TRUE(fs::exists("log/U/search/20100405_a%2Fb%0A.dat"));
    EXPECT_EQ(LoadLog("20100405", SEARCH, EncodeQueryFileName("a/b\n"), user)->GetLastId(), 1);
}

TEST_F(LogStore, UnknownKindIsAProgrammingError) {
    try {
        // 7 lies outside the tab kinds, so the lookup of the folder must throw AssertionError with
        // this message, not return.
        LoadLog("20100405", static_cast<ETabType>(7), "", user);
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "GetLogDirectoryByTabType switch error");
    }
}

}  // namespace
