#pragma once

#include <cstdint>

namespace twitter_api {

// How a contribution's author is named: stored in the settings file and in every log record, so
// the values never change, 1 is the default, and a reader tells 0 from everything else.
enum EUserNameShowType : int32_t {
    SCREENNAME = 0,
    NICKNAME = 1,
};

}  // namespace twitter_api
