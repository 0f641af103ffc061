/*
 * Writes contributions and day lists as JSON text by appending to a std::string, with no JSON tree
 * in between. AppendJsonString escapes control characters, quotes and backslashes, copies valid
 * UTF-8 and replaces invalid bytes. AppendContributionJson writes the indented form of a
 * contribution and AppendContributionMembers the compact members without braces. WriteDayListJson
 * joins them into one document and hands the buffer to the stream in blocks, so memory stays
 * bounded for long lists.
 */
#include "jsonstream.h"

#include <array>
#include <charconv>

#include "twitter_api/model/usernameshowtype.h"
#include "utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// 24 characters hold any int64_t in decimal with its sign, so to_chars always fits.
void AppendNumber(std::string& out, int64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// Names the choices as UserNameShowTypeJson does, so both output paths agree and an unknown value
// prints as a number.
void AppendUserNameShowType(std::string& out, int32_t value) {
    switch (value) {
        case twitter_api::SCREENNAME:
            out += "\"SCREENNAME\"";
            return;
        case twitter_api::NICKNAME:
            out += "\"NICKNAME\"";
            return;
    }
    AppendNumber(out, value);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    size_t i = 0;
    // Each pass copies a run of plain ASCII in one append, then handles the byte or sequence that
    // stopped the run.
    while (i < text.size()) {
        size_t plain = i;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80 &&
               !NeedsEscape(static_cast<unsigned char>(text[plain]))) {
            ++plain;
        }
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            AppendEscaped(out, byte);
            ++i;
            continue;
        }
        // A byte at or above 0x80 starts a UTF-8 sequence: a valid one is copied whole; otherwise
        // kReplacement is written once and i skips valid bytes, or one byte when valid is 0, so
        // the loop always moves on.
        size_t valid = 0;
        const size_t length = Utf8SequenceLength(text.substr(i), &valid);
        if (length > 0) {
            out.append(text.data() + i, length);
            i += length;
        } else {
            out += kReplacement;
            i += valid > 0 ? valid : 1;
        }
    }
    out += '"';
}

void AppendContributionJson(std::string& out, const twitter_api::CContribution& c, int depth) {
    // depth sets the closing brace's indent at two blanks per level; members sit two blanks
    // deeper, and inner carries the comma that comes before each of them.
    const std::string outer(static_cast<size_t>(2 * depth), ' ');
    const std::string inner = ",\n" + outer + "  \"";
    out += "{\n";
    // The first member copies inner from offset 2, skipping its comma and newline.
    out.append(inner, 2);
    out += "id\": ";
    AppendNumber(out, c.mId);
    const auto text = [&](std::string_view name, std::string_view value) {
        out += inner;
        out += name;
        out += "\": ";
        AppendJsonString(out, value);
    };
    const auto literal = [&](std::string_view name, std::string_view value) {
        out += inner;
        out += name;
        out += "\": ";
        out += value;
    };
    text("created_at", c.mCreatedAt);
    text("screen_name", c.mScreenName);
    text("name", c.mName);
    text("text", c.mText);
    literal("favorited", c.mFavorited ? "true" : "false");
    text("source", c.mSource);
    literal("is_read", c.mIsRead ? "true" : "false");
    out += inner;
    out += "text_position\": ";
    AppendNumber(out, c.mTextPosition);
    out += inner;
    out += "user_name_show_type\": ";
    AppendUserNameShowType(out, c.mUserNameShowType);
    out += '\n';
    out += outer;
    out += '}';
}

void AppendContributionMembers(std::string& out, const twitter_api::CContribution& c) {
    out += "\"id\":";
    AppendNumber(out, c.mId);
    const auto text = [&out](std::string_view name, std::string_view value) {
        out += name;
        AppendJsonString(out, value);
    };
    text(",\"created_at\":", c.mCreatedAt);
    text(",\"screen_name\":", c.mScreenName);
    text(",\"name\":", c.mName);
    text(",\"text\":", c.mText);
    out += c.mFavorited ? ",\"favorited\":true" : ",\"favorited\":false";
    text(",\"source\":", c.mSource);
    out += c.mIsRead ? ",\"is_read\":true" : ",\"is_read\":false";
    out += ",\"text_position\":";
    AppendNumber(out, c.mTextPosition);
    out += ",\"user_name_show_type\":";
    AppendUserNameShowType(out, c.mUserNameShowType);
}

// An empty list gives "contributions": [] on one line; otherwise each contribution starts on its
// own line at depth 2, and the separator becomes a comma from the second one on.
void WriteDayListJson(const twitter_api::CContributionListOfDay& list, std::ostream& output) {
    constexpr size_t kFlushSize = size_t{1} << 16;
    std::string out = "{\n  \"date\": ";
    AppendJsonString(out, list.mDate);
    out += ",\n  \"contributions\": [";
    const char* separator = "\n    ";
    for (const auto& c : list.mContributions) {
        out += separator;
        separator = ",\n    ";
        AppendContributionJson(out, *c, 2);
        // At 64 KiB the buffer is written and cleared, so memory stays near one block plus one
        // contribution.
        if (out.size() >= kFlushSize) {
            output.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    // The tail is written even right after a flush; the stream itself is not flushed here.
    out += list.mContributions.empty() ? "]\n}\n" : "\n  ]\n}\n";
    output.write(out.data(), static_cast<std::streamsize>(out.size()));
}
