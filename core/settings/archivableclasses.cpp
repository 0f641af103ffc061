#include "settings/archivableclasses.h"

#include "serialization/serializer.h"
#include "settings/settinginfo.h"
#include "twitter_api/model/contributionlistofday.h"

namespace settings {

void RegisterArchivableClasses() {
    // Each is created by its default constructor, which lets a reader build a day's
    // contributions side by side in one block.
    auto& classes = serialization::ClassRegister<serialization::Serializer>::ForThisThread();
    classes.registerDefault<CSettingInfo>(serialization::TypeTagOf<CSettingInfo>());
    classes.registerDefault<twitter_api::CContribution>("C11twitter_api13CContribution");
    classes.registerDefault<twitter_api::CContributionListOfDay>(
        "C11twitter_api22CContributionListOfDay");
}

}  // namespace settings
