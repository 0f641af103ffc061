#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "serialization/object.h"
#include "settings/datafolder.h"
#include "twitter_api/model/usernameshowtype.h"

namespace serialization {
class Serializer;
}

namespace settings {

// The one account's credential and the two display choices. The credential is read by fetch
// threads while the settings dialog may replace it, so it is only ever copied whole under a lock.
// Stored in the settings file: the values never change, 1 is the default, and a reader tells 0
// from everything else.
enum EAutoReloadType : int32_t {
    EVERY3MINUTES = 0,
    NONE = 1,
};

class CSettingInfo : public serialization::Object {
  public:
    // The tag every settings file carries, from the namespace the class was first declared in.
    static constexpr std::string_view kArchiveTag = "C13DialogSetting12CSettingInfo";

    virtual std::string GetAccountName() const;
    virtual std::string GetPassword() const;

    // Base64 of account name, ":" and password, as sent after "Authorization: Basic ".
    std::string Credential() const;
    void SetCredential(std::string credential);

    void transferFields(serialization::Serializer& archive);

    twitter_api::EUserNameShowType mUserNameShowType = twitter_api::NICKNAME;
    EAutoReloadType mAutoReloadType = NONE;

  private:
    mutable std::mutex mLock;
    std::string mCredential;
};

// gSetting = the record in "setting/setting.dat", or a default record when there is none.
void LoadSettingInfo();
// Writes gSetting to "setting/setting.dat", readable by its owner only.
void SaveSettingInfo();

}  // namespace settings

// The program's one settings record; never null once start-up has loaded it.
extern std::shared_ptr<settings::CSettingInfo> gSetting;
