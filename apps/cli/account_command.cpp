/*
 * Handles the account command: set builds a credential from NAME and a password, picks the
 * name-display and auto-reload choices, and saves all three to the settings file; show prints
 * those three values. Both paths call settings::LoadSettingInfo before they touch gSetting, and
 * set calls SaveSettingInfo only after every field is assigned.
 */
#include <iostream>

#include "commands.h"
#include "json.h"
#include "password.h"
#include "settings/settinginfo.h"
#include "twitter_api/exchange/credential.h"

namespace {

// Returns true when flag appears anywhere at or after index from, so a flag given twice still
// counts once.
bool Has(const Arguments& args, size_t from, const std::string& flag) {
    for (size_t i = from; i < args.size(); ++i) {
        if (args[i] == flag) {
            return true;
        }
    }
    return false;
}

// The only two options account set accepts; any other word after NAME and the password is a usage
// error.
bool IsFlag(const std::string& word) {
    return word == "--screen-names" || word == "--auto-reload";
}

// Stores the account and both choices exactly as the settings dialog's OK does. The password is
// the word after NAME, or read as ReadPassword says when the next word is a flag or none follows.
int SetAccount(const Arguments& args) {
    if (args.size() < 2 || IsFlag(args[1])) {
        throw UsageError{"account set needs NAME"};
    }
    // Example: "set bob --auto-reload" gives passwordGiven false and flags from index 2, so the
    // password is read; "set bob pw --auto-reload" takes pw and starts flags at 3.
    const bool passwordGiven = args.size() > 2 && !IsFlag(args[2]);
    const size_t flagsFrom = passwordGiven ? 3 : 2;
    for (size_t i = flagsFrom; i < args.size(); ++i) {
        if (!IsFlag(args[i])) {
            throw UsageError{"unknown option " + args[i]};
        }
    }
    // Every word is checked before this line, so a bad option fails before any password prompt.
    const std::string password = passwordGiven ? args[2] : ReadPassword();
    settings::LoadSettingInfo();
    gSetting->SetCredential(twitter_api::MakeCredential(args[1], password));
    // An absent flag sets NICKNAME or NONE, so each set rewrites both choices instead of keeping
    // the stored ones.
    gSetting->mUserNameShowType =
        Has(args, flagsFrom, "--screen-names") ? twitter_api::SCREENNAME : twitter_api::NICKNAME;
    gSetting->mAutoReloadType =
        Has(args, flagsFrom, "--auto-reload") ? settings::EVERY3MINUTES : settings::NONE;
    settings::SaveSettingInfo();
    return 0;
}

// Strings print bare, without JSON quotes; an unknown stored value prints as its number.
std::string Plain(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : Print(value);
}

int ShowAccount() {
    settings::LoadSettingInfo();
    std::cout << "account: " << gSetting->GetAccountName() << '\n'
              << "user_name_show_type: " << Plain(UserNameShowTypeJson(gSetting->mUserNameShowType))
              << '\n'
              << "auto_reload_type: " << Plain(AutoReloadTypeJson(gSetting->mAutoReloadType))
              << '\n';
    return 0;
}

}  // namespace

int RunAccountCommand(const Arguments& args) {
    // set gets the whole args, its own word included, so SetAccount finds NAME at index 1; show
    // must be the only word.
    if (!args.empty() && args[0] == "set") {
        return SetAccount(args);
    }
    if (args.size() == 1 && args[0] == "show") {
        return ShowAccount();
    }
    throw UsageError{"account takes set or show"};
}
