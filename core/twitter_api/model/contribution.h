#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "serialization/object.h"
#include "serialization/recordcursor.h"
#include "serialization/textfield.h"
#include "twitter_api/model/usernameshowtype.h"

namespace serialization {
class Serializer;
}

namespace twitter_api {

// One status, direct message or search result, with what the tab remembers of it: whether it has
// been read and where its entry starts in the rendered timeline.
class CContribution : public serialization::Object {
  public:
    int64_t mId = 0;
    serialization::TextField mCreatedAt;
    serialization::TextField mScreenName;
    serialization::TextField mName;
    serialization::TextField mText;
    bool mFavorited = false;
    serialization::TextField mSource;
    // Where the entry starts in its page's box and the name choice it was drawn with: view state,
    // kept here because the log record holds both; the page reads them back to recolour the entry.
    int32_t mTextPosition = 0;
    twitter_api::EUserNameShowType mUserNameShowType = twitter_api::SCREENNAME;
    bool mIsRead = false;
    // The status this one answers, 0 for none. Not part of the log record, whose fields are fixed:
    // the account's in_reply_to side file keeps it (logstore/sidefiles.h).
    int64_t mInReplyToStatusId = 0;

    // The name an entry shows under the choice: the screen name or the name.
    std::string_view ShownName(EUserNameShowType shown) const {
        return shown == SCREENNAME ? mScreenName.view() : mName.view();
    }

    // The log record: the read flag goes out twice, after mSource and at the end, as every existing
    // log file holds it; on reading, the second copy is the one that stays. Text fields read from a
    // log view its image, which the block the contribution was built in keeps alive.
    void transferFields(serialization::Serializer& archive);

    // Reads a record that bytes hold whole into this new object, in the order transferFields gives
    // the fields, its text fields viewing bytes: the bytes taken, or 0 for a record cut by their
    // end. For an object that keeps bytes alive, as one of a log's day list does.
    size_t readWhole(std::string_view bytes) {
        serialization::RecordCursor in(bytes);
        if (!(in.read(mId) && in.readView(mCreatedAt) && in.readView(mScreenName) &&
              in.readView(mName) && in.readView(mText) && in.read(mFavorited) &&
              in.readView(mSource) &&
              in.read(mIsRead, mTextPosition, mUserNameShowType, mIsRead))) {
            return 0;
        }
        return in.taken(bytes);
    }

  private:
    // Transfers the fields one by one, the archive's own way.
    void transferEach(serialization::Serializer& archive);
};

using ContributionPtr = std::shared_ptr<CContribution>;

}  // namespace twitter_api
