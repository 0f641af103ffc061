/*
 * Turns an account, a tab kind, a date and an optional parameter into a day-log path under log/,
 * and saves, loads and adopts the day lists kept there. Every save goes through SavePath, which
 * makes the folders and turns away lists that have no file. The writer form of SaveLog asks the
 * LogWriter what it last left at that path and appends only the added entries, else encodes the
 * whole day. LoadDay records the file's identity, the archive's length and each entry's logged
 * place and name choice, which AdoptDay checks against the shown list before the writer takes the
 * file as its own.
 */
#include "twitter_api/logstore/logstore.h"

#include <cstdio>
#include <optional>

#include "platform/file.h"
#include "serialization/serializer.h"
#include "twitter_api/logstore/daylogencoding.h"
#include "twitter_api/logstore/logwriter.h"

namespace twitter_api {
namespace {

constexpr const char* kLogRoot = "log/";

// A name that cannot stand as one path component (a "/" in a saved search, an account called
// "..") must not lead out of its folder. Such a name gets a stable stand-in built from its safe
// characters and a hash of the whole; every valid name is kept exactly as given, so existing logs
// stay readable.
std::string SafeComponent(const std::string& name, const std::string& prefix,
                          const std::string& suffix) {
    // The check covers prefix, name and suffix together, but only the name is returned; callers
    // add the suffix themselves, as LogPath adds ".dat".
    if (platform::IsValidFileName(prefix + name + suffix)) {
        return name;
    }
    // The hash runs over every byte while kept stops at 64 bytes, so two long names with the same
    // start still get different digits after "~".
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    std::string kept;
    for (const unsigned char byte : name) {
        hash = (hash ^ byte) * 1099511628211ull;
        if (kept.size() < 64) {
            // Separators, dots and control bytes become "_", so the kept part cannot name a parent
            // folder or a subfolder.
            kept += byte == '/' || byte == '\\' || byte == '.' || byte < 0x20 ? '_' : char(byte);
        }
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return kept + "~" + digits;
}

std::string LogPath(const std::string& user, const std::string& server, ETabType kind,
                    const std::string& date, const std::string& param) {
    const std::string folder =
        GetAccountLogDirectory(user, server) + GetLogDirectoryByTabType(kind);
    if (param.empty()) {
        return folder + SafeComponent(date, "", ".dat") + ".dat";
    }
    // Date and param are checked as one component, so a param holding "/" cannot lead out of the
    // kind folder.
    return folder + SafeComponent(date + "_" + param, "", ".dat") + ".dat";
}

// Where SaveLog writes the list, or nothing where it writes nothing.
std::optional<std::string> SavePath(const ContributionListPtr& list, ETabType kind,
                                    const std::string& param, const std::string& user,
                                    const std::string& server) {
    // This comes first, so log/ is made even when the user is empty and nothing is saved.
    if (!CreateLogDirectories(user, server)) {
        return std::nullopt;
    }
    if (!list || list->mContributions.empty()) {
        return std::nullopt;
    }
    // Only kinds chosen by a parameter (lists, search) use param; for the others any param given
    // is dropped.
    const bool byParam = TabKind(kind).byChoice;
    // A list or saved search that the service named with an empty text has no file of its own.
    if (byParam && param.empty()) {
        return std::nullopt;
    }
    return LogPath(user, server, kind, list->mDate, byParam ? param : std::string());
}

}  // namespace

std::string GetLogDirectoryByTabType(ETabType kind) {
    // The guard comes before TabKind is indexed, so an out-of-range kind throws instead of reading
    // past the table.
    if (!IsTabKind(kind)) {
        throw AssertionError("GetLogDirectoryByTabType switch error");
    }
    return std::string(TabKind(kind).logFolder);
}

bool CreateLogDirectories(const std::string& user, const std::string& server) {
    platform::MakeDirectory(kLogRoot);
    if (user.empty()) {
        return false;
    }
    const std::string account = GetAccountLogDirectory(user, server);
    platform::MakeDirectory(account);
    // One folder for each row of kTabKinds, named as GetLogDirectoryByTabType names it.
    for (const STabKind& row : kTabKinds) {
        platform::MakeDirectory(account + GetLogDirectoryByTabType(row.kind));
    }
    return true;
}

void SaveLog(const ContributionListPtr& list, ETabType kind, const std::string& param,
             const std::string& user, const std::string& server) {
    if (const std::optional<std::string> path = SavePath(list, kind, param, user, server)) {
        // This form always encodes the whole day into a fresh buffer and replaces the file in one
        // commit.
        platform::AtomicFileWriter(*path).Commit(EncodeDay(list, std::string()).bytes);
    }
}

void SaveLog(const ContributionListPtr& list, ETabType kind, const std::string& param,
             LogWriter& writer, const std::string& user, const std::string& server) {
    std::optional<std::string> path = SavePath(list, kind, param, user, server);
    if (!path) {
        return;
    }
    // A save after a reload costs what the reload added, not what the day holds.
    if (const std::optional<SSavedDay> saved = writer.Saved(*path)) {
        // No value here means the entries cannot be appended, and a false Append also falls
        // through to the whole write below.
        if (std::optional<SEncodedDay> added = EncodeAddedEntries(list, *saved)) {
            // Empty bytes mean nothing was added since the last save, so nothing is written.
            if (added->bytes.empty() ||  // the file holds the list as it is
                writer.Append(*path, std::move(added->bytes), *saved, std::move(added->saved))) {
                return;
            }
        }
    }
    // The writer's buffer is reused for the encoding.
    SEncodedDay whole = EncodeDay(list, writer.TakeBuffer());
    writer.Write(std::move(*path), std::move(whole.bytes), std::move(whole.saved));
}

ContributionListPtr LoadLog(const std::string& date, ETabType kind, const std::string& param,
                            const std::string& user, const std::string& server) {
    // The list carries the date even when no file is read, so the caller always gets the day it
    // asked for.
    auto list = std::make_shared<CContributionListOfDay>(date);
    if (!CreateLogDirectories(user, server)) {
        return list;
    }
    const std::string path = LogPath(user, server, kind, date, param);
    if (!platform::PathExists(path)) {
        return list;
    }
    return ReadLogFile(path);
}

ContributionListPtr ReadLogFile(const std::string& path) {
    auto list = std::make_shared<CContributionListOfDay>();
    serialization::Serializer archive(path, serialization::FileMode::In);
    archive.transfer(list, serialization::Tracking::Tracked);
    return list;
}

std::string GetAccountLogDirectory(const std::string& user, const std::string& server) {
    const std::string account = server.empty() ? user : user + "@" + server;
    return kLogRoot + SafeComponent(account, "", "") + "/";
}

std::string EncodeQueryFileName(std::string_view query) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : query) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, "a/b%" becomes "a%2Fb%25": each high and low nibble picks one digit from
        // kHexDigits.
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == '/' || c == '\\') {
            encoded += '%';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

SLoadedDay LoadDay(const std::string& date, ETabType kind, const std::string& param,
                   const std::string& user, const std::string& server) {
    SLoadedDay day;
    day.list = std::make_shared<CContributionListOfDay>(date);
    if (!CreateLogDirectories(user, server)) {
        return day;
    }
    const std::string path = LogPath(user, server, kind, date, param);
    // The identity is taken before reading and again after it; a file replaced in between is left
    // without file, which makes AdoptDay refuse it.
    const std::optional<platform::FileIdentity> before = platform::IdentityOf(path);
    if (!before) {
        return day;
    }
    serialization::Serializer archive(path, serialization::FileMode::In);
    archive.transfer(day.list, serialization::Tracking::Tracked);
    day.path = path;
    // After the transfer, the position is the archive's length, which AdoptDay compares with the
    // file's size.
    day.bytes = archive.position();
    if (platform::IdentityOf(path) == before) {
        day.file = before;
    }
    // The values are copied now because showing the entries sets them anew.
    day.logged.reserve(day.list->mContributions.size());
    for (const ContributionPtr& entry : day.list->mContributions) {
        day.logged.emplace_back(entry->mTextPosition, entry->mUserNameShowType);
    }
    return day;
}

void AdoptDay(const ContributionListPtr& shown, const SLoadedDay& loaded, LogWriter& writer) {
    const auto& entries = shown->mContributions;
    const auto& read = loaded.list->mContributions;
    // A file with bytes past its archive (a save cut short) is better written whole once.
    if (!loaded.file || loaded.file->size != loaded.bytes || entries.empty() ||
        entries.size() != loaded.logged.size() || read.size() != entries.size() ||
        shown->mDate != loaded.list->mDate) {
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // The entries are compared as pointers, so shown must hold the very objects that were
        // loaded, not just equal ones.
        if (entries[i] != read[i] || entries[i]->mTextPosition != loaded.logged[i].first ||
            entries[i]->mUserNameShowType != loaded.logged[i].second) {
            return;
        }
    }
    writer.Adopt(loaded.path, WholeDay(shown, loaded.bytes), *loaded.file);
}

}  // namespace twitter_api
