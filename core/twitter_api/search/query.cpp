/*
 * Parses search-box text into an SQuery. SplitTerms cuts the text into terms at ASCII blanks and
 * ideographic spaces, honouring a leading minus and double quotes. ParseQuery then sends each term
 * either to the word list or, when PrefixOf finds a letters-and-colon prefix, to AddPrefixed.
 * AddPrefixed checks the value and files it as an author, kind, flag or date bound. A malformed
 * term throws a QueryError that quotes the term as typed and adds a hint. KindName maps a kind
 * back to its search name.
 */
#include "twitter_api/search/query.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "common/escaped.h"

namespace twitter_api {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// One term as typed: its text without the leading "-" and quotes.
struct SRawTerm {
    std::string mText;
    bool mNegated = false;
    bool mQuoted = false;
    std::string mTyped;  // the whole term, for messages
};

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the blank at the start of text, or 0.
size_t BlankLength(std::string_view text) {
    // An ASCII blank is one byte, while the ideographic space is three bytes of UTF-8.
    if (!text.empty() && IsAsciiBlank(text[0])) {
        return 1;
    }
    return text.starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size()) {
        const size_t blank = BlankLength(text.substr(at));
        if (blank == 0) {
            break;
        }
        at += blank;
    }
    return at;
}

size_t NextBlank(std::string_view text, size_t at) {
    while (at < text.size() && BlankLength(text.substr(at)) == 0) {
        ++at;
    }
    return at;
}

// The terms of text in order. A phrase runs to its closing quote, or to the end of the text while
// it is still being typed.
std::vector<SRawTerm> SplitTerms(std::string_view text) {
    std::vector<SRawTerm> terms;
    size_t at = SkipBlanks(text, 0);
    while (at < text.size()) {
        const size_t start = at;
        SRawTerm term;
        // A lone "-" leaves empty text and the term is dropped below; "-word" and a minus before a
        // quote both give a negated term.
        if (text[at] == '-') {
            term.mNegated = true;
            ++at;
        }
        if (at < text.size() && text[at] == '"') {
            // An unclosed quote takes the rest of the text, so a phrase still being typed is
            // searched as it stands.
            const size_t close = text.find('"', at + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close;
            term.mText = text.substr(at + 1, end - at - 1);
            term.mQuoted = true;
            // After a closing quote, the next term may start at once: "a"b gives the phrase a,
            // then the word b.
            at = end == text.size() ? end : end + 1;
        } else {
            const size_t end = NextBlank(text, at);
            term.mText = text.substr(at, end - at);
            at = end;
        }
        term.mTyped = text.substr(start, at - start);
        // Empty terms, such as a bare pair of quotes, are dropped and never reach the prefix
        // checks.
        if (!term.mText.empty()) {
            terms.push_back(std::move(term));
        }
        at = SkipBlanks(text, at);
    }
    return terms;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

// The prefix of an unquoted term led by letters and a colon ("from" of "from:alice"), or
// nothing: "12:30" and ":)" are plain words.
std::optional<std::string> PrefixOf(const SRawTerm& term) {
    if (term.mQuoted) {
        return std::nullopt;
    }
    const size_t colon = term.mText.find(':');
    if (colon == 0 || colon == std::string::npos ||
        !std::all_of(term.mText.begin(), term.mText.begin() + static_cast<ptrdiff_t>(colon),
                     IsAsciiLetter)) {
        return std::nullopt;
    }
    return AsciiLower(std::string_view(term.mText).substr(0, colon));
}

[[noreturn]] void Fail(const std::string& what, const SRawTerm& term, const std::string& hint) {
    throw QueryError(what + " in the search term \"" + EscapeControls(term.mTyped) + "\"" + hint);
}

ETabType ParseKind(std::string_view value, const SRawTerm& term) {
    // Each tab kind's search name is matched case-insensitively. Fail never returns, so the end of
    // the function needs no return.
    for (const STabKind& row : kTabKinds) {
        if (AsciiLower(value) == row.searchName) {
            return row.kind;
        }
    }
    Fail("Unknown timeline", term, ": use home, mentions, dm, list or search");
}

EEntryFlag ParseFlag(std::string_view value, const SRawTerm& term) {
    const std::string lower = AsciiLower(value);
    if (lower == "fav") {
        return EEntryFlag::FAVOURITE;
    }
    if (lower == "unread") {
        return EEntryFlag::UNREAD;
    }
    Fail("Unknown flag", term, ": use is:fav or is:unread");
}

// "2010-04-05" as the day key "20100405"; a day that no calendar has is malformed too.
std::string ParseDay(std::string_view value, const SRawTerm& term) {
    const auto digits = [&](size_t from, size_t count) {
        return std::all_of(value.begin() + static_cast<ptrdiff_t>(from),
                           value.begin() + static_cast<ptrdiff_t>(from + count),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto number = [&](size_t from, size_t count) {
        int result = 0;
        for (size_t i = from; i < from + count; ++i) {
            result = result * 10 + (value[i] - '0');
        }
        return result;
    };
    // The size test comes first, so the digit checks only index within ten characters. The
    // short-circuit || below runs number only on a value of that shape.
    const bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-' && digits(0, 4) &&
                        digits(5, 2) && digits(8, 2);
    // year_month_day::ok rejects month 0 or 13, day 0, day 31 of a 30-day month, and February 29
    // in a non-leap year.
    if (!shaped ||
        !std::chrono::year_month_day(std::chrono::year(number(0, 4)),
                                     std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                     std::chrono::day(static_cast<unsigned>(number(8, 2))))
             .ok()) {
        Fail("Malformed date", term, ": use YYYY-MM-DD");
    }
    return std::string(value.substr(0, 4)) + std::string(value.substr(5, 2)) +
           std::string(value.substr(8, 2));
}

void AddPrefixed(SQuery& query, const std::string& prefix, const SRawTerm& term) {
    // The prefix is a lowercased copy of the same length, so its size plus one also skips the
    // typed prefix and colon: "FROM:x" leaves x.
    const std::string_view value = std::string_view(term.mText).substr(prefix.size() + 1);
    const bool known = prefix == "from" || prefix == "in" || prefix == "since" ||
                       prefix == "until" || prefix == "is";
    if (!known) {
        Fail("Unknown prefix \"" + prefix + ":\"", term,
             ": use from:, in:, since:, until: or is:, or put the word in quotes");
    }
    if (value.empty()) {
        Fail("Missing value", term, "");
    }
    if (prefix == "from") {
        query.mAuthors.push_back({std::string(value), term.mNegated});
    } else if (prefix == "in") {
        query.mKinds.push_back({ParseKind(value, term), term.mNegated});
    } else if (prefix == "is") {
        query.mFlags.push_back({ParseFlag(value, term), term.mNegated});
    } else {
        // Only dates refuse the minus; the other prefixes store it alongside their value.
        if (term.mNegated) {
            Fail("A date cannot be negated", term, "");
        }
        std::string day = ParseDay(value, term);
        std::optional<std::string>& bound = prefix == "since" ? query.mSince : query.mUntil;
        // Repeated bounds narrow the range: the latest since and the earliest until win. They are
        // compared as day keys, whose string order is calendar order.
        const bool tighter = !bound || (prefix == "since" ? day > *bound : day < *bound);
        if (tighter) {
            bound = std::move(day);
        }
    }
}

}  // namespace

SQuery ParseQuery(std::string_view text) {
    SQuery query;
    // Terms are handled in typed order, so the first malformed one throws and no query is
    // returned.
    for (SRawTerm& term : SplitTerms(text)) {
        if (const std::optional<std::string> prefix = PrefixOf(term)) {
            AddPrefixed(query, *prefix, term);
        } else {
            // Any term without a prefix is a word, quoted phrases included, and keeps its minus.
            query.mWords.push_back({std::move(term.mText), term.mNegated});
        }
    }
    return query;
}

std::string_view KindName(ETabType kind) {
    // A value outside the tab kinds points to a mistake in the calling code, not in the user's
    // query.
    if (!IsTabKind(kind)) {
        throw AssertionError("KindName switch error");
    }
    return TabKind(kind).searchName;
}

}  // namespace twitter_api
