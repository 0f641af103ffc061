// The settings file loaded from any bytes: it loads or fails with the program's own failures, and
// a record that loads saves and loads again to the same values.
#include "common/errors.h"
#include "settings/archivableclasses.h"
#include "settings/settinginfo.h"
#include "support.h"
#include "twitter_api/exchange/credential.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::MakeArgumentsAbsolute(argc, argv);
    fuzzing::EnterScratchFolder();
    settings::RegisterArchivableClasses();  // as start-up does
    std::filesystem::create_directory("setting");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteFile(settings::kSettingFile, fuzzing::Bytes(data, size));
    try {
        settings::LoadSettingInfo();
    } catch (const Exception&) {
        return 0;
    } catch (const Error&) {
        return 0;
    }
    const auto loaded = gSetting;
    FUZZ_CHECK(loaded != nullptr);
    try {
        // A hand-edited credential need not be Base64; the accessors say so with an Exception.
        const std::string name = loaded->GetAccountName();
        const std::string password = loaded->GetPassword();
        if (!name.empty() || !password.empty()) {
            FUZZ_CHECK(twitter_api::MakeCredential(name, password) == loaded->Credential());
        }
    } catch (const Exception&) {
    }
    settings::SaveSettingInfo();
    FUZZ_CHECK(std::filesystem::file_size(settings::kSettingFile) ==
               47 + loaded->Credential().size());
    settings::LoadSettingInfo();
    FUZZ_CHECK(gSetting != loaded);
    FUZZ_CHECK(gSetting->Credential() == loaded->Credential());
    FUZZ_CHECK(gSetting->mUserNameShowType == loaded->mUserNameShowType);
    FUZZ_CHECK(gSetting->mAutoReloadType == loaded->mAutoReloadType);
    return 0;
}
