#include "twitter_api/model/contribution.h"

#include "serialization/serializer.h"

namespace twitter_api {

void CContribution::transferFields(serialization::Serializer& archive) {
    // A day's records are read by the thousand: each whole one straight from the image.
    if (archive.isReading() && archive.fieldsViewImage()) {
        if (const size_t taken = readWhole(archive.unread())) {
            archive.seekTo(archive.position() + taken);
            return;
        }
    }
    transferEach(archive);
}

// Out of line, so that the reading of a whole record saves and restores no registers for it.
[[gnu::noinline]] void CContribution::transferEach(serialization::Serializer& archive) {
    using serialization::Tracking;
    archive.transfer(mId, Tracking::Tracked);
    archive.transfer(mCreatedAt, Tracking::Tracked);
    archive.transfer(mScreenName, Tracking::Tracked);
    archive.transfer(mName, Tracking::Tracked);
    archive.transfer(mText, Tracking::Tracked);
    archive.transfer(mFavorited, Tracking::Tracked);
    archive.transfer(mSource, Tracking::Tracked);
    archive.transfer(mIsRead, Tracking::Tracked);
    archive.transfer(mTextPosition, Tracking::Tracked);
    archive.transfer(mUserNameShowType, Tracking::Tracked);
    archive.transfer(mIsRead, Tracking::Tracked);
}

}  // namespace twitter_api
