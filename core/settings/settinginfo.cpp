/*
 * Holds the program-wide settings record, gSetting, and moves it to and from the settings file.
 * The credential is only read or replaced whole under mLock, so the account name and the password
 * are always decoded from one copy. transferFields copies the credential out, lets the archive
 * read or write it, then stores it back. LoadSettingInfo has to run before gSetting is used,
 * because it is what creates the record; SaveSettingInfo writes whatever gSetting holds.
 */
#include "settings/settinginfo.h"

#include "serialization/serializer.h"
#include "settings/datafolder.h"
#include "twitter_api/exchange/credential.h"

std::shared_ptr<settings::CSettingInfo> gSetting;

namespace settings {

std::string CSettingInfo::GetAccountName() const {
    return twitter_api::GetAccountName(Credential());
}

std::string CSettingInfo::GetPassword() const {
    return twitter_api::GetPassword(Credential());
}

std::string CSettingInfo::Credential() const {
    std::lock_guard lock(mLock);
    return mCredential;
}

void CSettingInfo::SetCredential(std::string credential) {
    std::lock_guard lock(mLock);
    mCredential = std::move(credential);
}

// Reading and writing both use this one field order, so any change here must change both sides of
// the settings file format together.
void CSettingInfo::transferFields(serialization::Serializer& archive) {
    std::string credential = Credential();
    archive.transfer(credential, serialization::Tracking::Tracked);
    SetCredential(std::move(credential));
    archive.transfer(mUserNameShowType, serialization::Tracking::Tracked);
    archive.transfer(mAutoReloadType, serialization::Tracking::Tracked);
}

void LoadSettingInfo() {
    gSetting = std::make_shared<CSettingInfo>();
    CreateSettingDirectory();
    // With no settings file, gSetting keeps the default record that was just created and nothing
    // fails.
    if (!platform::PathExists(kSettingFile)) {
        return;
    }
    serialization::Serializer archive(kSettingFile, serialization::FileMode::In);
    archive.transfer(gSetting, serialization::Tracking::Tracked);
}

void SaveSettingInfo() {
    CreateSettingDirectory();
    serialization::Serializer archive(kSettingFile, serialization::FileMode::Out);
    archive.transfer(gSetting, serialization::Tracking::Tracked);
    archive.close();
}

}  // namespace settings
