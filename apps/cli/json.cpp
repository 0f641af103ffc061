/*
 * Builds the ordered JSON values the tool prints for a contribution and for the two stored
 * choices, and turns JSON into text. ordered_json keeps keys in insertion order, so fields print
 * in the order written here.
 */
#include "json.h"

nlohmann::ordered_json ToJson(const twitter_api::CContribution& c) {
    return {{"id", c.mId},
            {"created_at", c.mCreatedAt},
            {"screen_name", c.mScreenName},
            {"name", c.mName},
            {"text", c.mText},
            {"favorited", c.mFavorited},
            {"source", c.mSource},
            {"is_read", c.mIsRead},
            {"text_position", c.mTextPosition},
            {"user_name_show_type", UserNameShowTypeJson(c.mUserNameShowType)}};
}

// Stored choices are named; a value the program never writes is shown as the number it is.
nlohmann::ordered_json UserNameShowTypeJson(int32_t value) {
    // A value that matches neither case falls out of the switch and is returned as a JSON number.
    switch (value) {
        case twitter_api::SCREENNAME:
            return "SCREENNAME";
        case twitter_api::NICKNAME:
            return "NICKNAME";
    }
    return value;
}

nlohmann::ordered_json AutoReloadTypeJson(int32_t value) {
    switch (value) {
        case settings::EVERY3MINUTES:
            return "EVERY3MINUTES";
        case settings::NONE:
            return "NONE";
    }
    return value;
}

std::string Print(const nlohmann::ordered_json& value, int indent) {
    // An indent of -1 gives one compact line; replace turns invalid UTF-8 into U+FFFD instead of
    // throwing, and ensure_ascii false leaves other non-ASCII text unescaped.
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
