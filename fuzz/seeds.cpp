// Writes seed archives for the day-log and settings fuzz targets with the program's own saving
// code, so that the seeds are exactly what the program writes. Usage: warblet_fuzz_seeds FOLDER
// (writes FOLDER/daylist/*.dat and FOLDER/settings/*.dat).
#include <cstdio>
#include <filesystem>

#include "settings/archivableclasses.h"
#include "settings/settinginfo.h"
#include "support.h"
#include "twitter_api/exchange/credential.h"
#include "twitter_api/logstore/logstore.h"

namespace {

namespace fs = std::filesystem;
using namespace twitter_api;

// Builds a record whose fields vary with id and read, so the seeds cover both values of each flag.
// Even ids are favourites and read records show the nickname. The text position is id % 1000 * 40:
// 7 gives 280, and -3 gives -120 because C++ keeps the sign of the dividend.
ContributionPtr Contribution(int64_t id, std::string text, bool read) {
    auto c = std::make_shared<CContribution>();
    c->mId = id;
    c->mCreatedAt = "2010-4-06 05:00:00";
    c->mScreenName = "alice";
    c->mName = "Alice \xE3\x81\x82";
    c->mText = std::move(text);
    c->mFavorited = id % 2 == 0;
    c->mSource = "<a href=\"http://example.com/\">web</a>";
    c->mIsRead = read;
    c->mTextPosition = static_cast<int32_t>(id % 1000 * 40);
    c->mUserNameShowType = read ? twitter_api::NICKNAME : twitter_api::SCREENNAME;
    return c;
}

void SaveDay(const fs::path& out, const std::string& name,
             std::vector<ContributionPtr> contributions) {
    // Every seed is saved under the same day and account, so each save overwrites the one log
    // file, which must be copied before the next save.
    auto list = std::make_shared<CContributionListOfDay>("20100405");
    list->mContributions = std::move(contributions);
    SaveLog(list, TIMELINE, "", "seed");
    fs::copy_file("log/seed/timeline/20100405.dat", out / "daylist" / (name + ".dat"),
                  fs::copy_options::overwrite_existing);
}

void SaveSettings(const fs::path& out, const std::string& name, const std::string& credential,
                  twitter_api::EUserNameShowType showType, settings::EAutoReloadType reload) {
    // The values go into the global settings object and are saved from there; each call leaves
    // them set for the next.
    gSetting->SetCredential(credential);
    gSetting->mUserNameShowType = showType;
    gSetting->mAutoReloadType = reload;
    settings::SaveSettingInfo();
    fs::copy_file(settings::kSettingFile, out / "settings" / (name + ".dat"),
                  fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: warblet_fuzz_seeds FOLDER\n");
        return 2;
    }
    // Resolved before entering the scratch folder, where the relative log and settings paths used
    // below are written.
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out / "daylist");
    fs::create_directories(out / "settings");
    fuzzing::EnterScratchFolder();
    // Registered before any save, as start-up and both fuzz targets do.
    settings::RegisterArchivableClasses();
    gSetting = std::make_shared<settings::CSettingInfo>();
    gSetting->SetCredential(twitter_api::MakeCredential("seed", "pw"));

    SaveDay(out, "one", {Contribution(1, "hello", false)});
    const auto repeated = Contribution(7, "twice", true);
    // The same object appears twice, so this seed holds a list that repeats a record; the day-log
    // target checks that the repeat survives a save and load.
    SaveDay(out, "repeated",
            {Contribution(5, "", true), repeated, Contribution(6, "x", false), repeated});
    SaveDay(out, "unicode",
            {Contribution(-3, "\xE6\x97\xA5\xE6\x9C\xAC\r\n\xF0\x9F\x98\x80", false),
             Contribution(INT64_MAX, std::string(300, 'z'), true)});

    const std::string account = twitter_api::MakeCredential("seed", "pw");
    SaveSettings(out, "defaults", "", twitter_api::NICKNAME, settings::NONE);
    SaveSettings(out, "account", account, twitter_api::SCREENNAME, settings::EVERY3MINUTES);
    // An account name that holds a colon, with an empty password.
    SaveSettings(out, "colons", twitter_api::MakeCredential("a:b", ""), twitter_api::NICKNAME,
                 settings::EVERY3MINUTES);
    return 0;
}
