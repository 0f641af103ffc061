/*
 * Runs the commands that talk to the service. RunServiceCommand builds one Service from the hosts
 * of the service file, with diagnostics on standard error, and picks a handler by command word.
 * Each handler parses its words, loads the stored credential from the settings, makes one request
 * and prints any result as one JSON line per item on standard output. It returns 0 when the
 * request succeeded and 1 after a failure message; usage errors are thrown up to main.
 */
#include <iostream>
#include <map>

#include "commands.h"
#include "common/diagnostics.h"
#include "json.h"
#include "settings/serviceconf.h"
#include "settings/settinginfo.h"
#include "twitter_api/conversions/number.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/exchange/serverroot.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/logstore/sidefiles.h"
#include "twitter_api/requests/conversation.h"
#include "twitter_api/requests/lists.h"
#include "twitter_api/requests/status.h"
#include "twitter_api/requests/timeline.h"

namespace {

using twitter_api::ContributionPtr;

// The library's diagnostic lines go to standard error; results alone to standard output.
twitter_api::Service ServiceFromEnvironment(DiagnosticSink& diagnostics) {
    twitter_api::Service service;
    service.hosts = settings::ServiceHosts();
    // service keeps a pointer to diagnostics, so the sink must outlive the Service;
    // RunServiceCommand keeps both on its stack for the whole call.
    service.diagnostics = &diagnostics;
    return service;
}

std::string StoredCredential() {
    // Loads the settings on each call; this also fills gSetting, which PrintContributions and
    // Delete read afterwards.
    settings::LoadSettingInfo();
    return gSetting->Credential();
}

// Positional words and "--name value" options, each option allowed once.
struct Words {
    Arguments positional;
    std::map<std::string, std::string> options;
};

// A word starting with "--" must be in known and takes the next word as its value, even one that
// starts with "--"; a repeated option overwrites the earlier value. Example: "a b --count 5" gives
// positional a and b and options {--count: 5}.
Words Parse(const Arguments& args, std::initializer_list<const char*> known) {
    Words words;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0) {
            words.positional.push_back(args[i]);
            continue;
        }
        bool isKnown = false;
        for (const char* option : known) {
            isKnown = isKnown || args[i] == option;
        }
        // Catches a known option as the last word, whose value would lie past the end.
        if (!isKnown || i + 1 == args.size()) {
            throw UsageError{"unknown option or missing value: " + args[i]};
        }
        words.options[args[i]] = args[i + 1];
        ++i;
    }
    return words;
}

int64_t Option64(const Words& words, const std::string& name, int64_t fallback) {
    const auto found = words.options.find(name);
    // The fallback applies only when the option is absent; a given value goes through ToInt64.
    return found == words.options.end() ? fallback : twitter_api::ToInt64(found->second);
}

int32_t Option32(const Words& words, const std::string& name, int32_t fallback) {
    const auto found = words.options.find(name);
    return found == words.options.end() ? fallback : twitter_api::ToInt32(found->second);
}

void RequirePositional(const Words& words, size_t count, const char* what) {
    if (words.positional.size() != count) {
        throw UsageError{what};
    }
}

// The status of a request that returned: 0, or 1 after its failure message on standard error.
int Outcome(bool success, const std::string& failure) {
    if (success) {
        return 0;
    }
    std::cerr << failure << '\n';
    return 1;
}

int PrintContributions(bool success, const std::string& failure,
                       const std::vector<ContributionPtr>& contributions) {
    for (const auto& c : contributions) {
        // Named as the account's choice says, as the window would show them.
        if (gSetting) {
            // The account's display choice replaces the status's own; without gSetting the status
            // keeps its value.
            c->mUserNameShowType = gSetting->mUserNameShowType;
        }
        // Print with no indent gives one compact line per status.
        std::cout << Print(ToJson(*c)) << '\n';
    }
    // Statuses are printed before any failure is reported, so results that came back still reach
    // standard output.
    return Outcome(success, failure);
}

// The list requests return an empty list for a failure too; only a message tells them apart.
int PrintStrings(const std::string& failure, const std::vector<std::string>& strings) {
    for (const auto& s : strings) {
        std::cout << Print(nlohmann::ordered_json(s)) << '\n';
    }
    // An empty failure means success, even when no names came back.
    return Outcome(failure.empty(), failure);
}

int Fetch(const twitter_api::Service& service, const Arguments& args) {
    if (args.empty()) {
        throw UsageError{"fetch needs a timeline kind"};
    }
    const std::string kind = args[0];
    // Every kind accepts all four options, and each reads only the ones it uses.
    const Words words =
        Parse(Arguments(args.begin() + 1, args.end()), {"--since", "--count", "--rpp", "--page"});
    std::vector<ContributionPtr> out;
    bool success = false;
    std::string failure;
    if (kind == "timeline" || kind == "mentions" || kind == "directmessages") {
        RequirePositional(words, 0, "fetch timeline|mentions|directmessages takes no names");
        const int64_t since = Option64(words, "--since", -1);
        const std::string credential = StoredCredential();
        if (kind == "timeline") {
            // Defaults: --count 200 for timeline and mentions, 20 for direct messages, and --since
            // -1.
            success = GetUserPrivateTimeLine(service, out, credential, since,
                                             Option32(words, "--count", 200), &failure);
        } else if (kind == "mentions") {
            success = GetUserMentions(service, out, credential, since,
                                      Option32(words, "--count", 200), &failure);
        } else {
            success = GetUserDirectMessage(service, out, credential, since,
                                           Option32(words, "--count", 20), &failure);
        }
    } else if (kind == "list") {
        RequirePositional(words, 2, "fetch list needs OWNER and NAME");
        success = GetListTimeLine(service, out, words.positional[0], words.positional[1],
                                  StoredCredential(), Option64(words, "--since", -1),
                                  Option32(words, "--count", 200), &failure);
    } else if (kind == "search") {
        RequirePositional(words, 1, "fetch search needs QUERY");
        // The query is URI-encoded before the request; --rpp defaults to 100 and --page to 1.
        success = GetSearchTimeLine(
            service, out, StoredCredential(), twitter_api::UriEncode(words.positional[0]),
            Option32(words, "--rpp", 100), Option32(words, "--page", 1), &failure);
    } else {
        throw UsageError{"unknown timeline kind " + kind};
    }
    return PrintContributions(success, failure, out);
}

int PostStatus(const twitter_api::Service& service, const Arguments& args) {
    const Words words = Parse(args, {"--reply"});
    RequirePositional(words, 1, "post needs TEXT");
    std::string failure;
    ContributionPtr posted;
    // On success posted may still be empty; then nothing is printed and the status is 0.
    const bool success = twitter_api::Post(service, StoredCredential(), words.positional[0],
                                           Option64(words, "--reply", -1), &failure, posted);
    // The new status, as fetch prints one, so that a script can act on it.
    return PrintContributions(success, failure,
                              posted ? std::vector{posted} : std::vector<ContributionPtr>());
}

// One template serves favorite and unfavorite: the request is a compile-time function pointer, so
// each instance calls its own request with the same checks.
template <bool (*Request)(const twitter_api::Service&, const std::string&, int64_t,
                          twitter_api::FailureOut)>
int Favorite(const twitter_api::Service& service, const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError{"favorite and unfavorite need one status ID"};
    }
    std::string failure;
    const bool success =
        Request(service, StoredCredential(), twitter_api::ToInt64(args[0]), &failure);
    return Outcome(success, failure);
}

// what is the usage message for any count other than one; the ID goes through ToInt64.
int64_t StatusIdArgument(const Arguments& args, const char* what) {
    if (args.size() != 1) {
        throw UsageError{what};
    }
    return twitter_api::ToInt64(args[0]);
}

int Repeat(const twitter_api::Service& service, const Arguments& args) {
    const int64_t id = StatusIdArgument(args, "repeat needs one status ID");
    std::string failure;
    ContributionPtr repeat;
    // repeat gets the new status when the service returns one, printed as fetch prints statuses.
    const bool success = twitter_api::Retweet(service, StoredCredential(), id, &failure, repeat);
    return PrintContributions(success, failure,
                              repeat ? std::vector{repeat} : std::vector<ContributionPtr>());
}

int Message(const twitter_api::Service& service, const Arguments& args) {
    // NAME and TEXT must be exactly two words, so a text with blanks has to be quoted in the
    // shell.
    if (args.size() != 2) {
        throw UsageError{"message needs NAME and TEXT"};
    }
    std::string failure;
    const bool success =
        twitter_api::NewDirectMessage(service, StoredCredential(), args[0], args[1], &failure);
    return Outcome(success, failure);
}

// A deletion the service carried out goes into the account's deleted.txt, which the window's
// pages read to strike the status through.
int Delete(const twitter_api::Service& service, const Arguments& args) {
    const int64_t id = StatusIdArgument(args, "delete needs one status ID");
    const std::string credential = StoredCredential();
    std::string failure;
    // The note is written only after the service reports the deletion done; a failure leaves
    // deleted.txt as it was.
    if (!twitter_api::DestroyStatus(service, credential, id, &failure)) {
        return Outcome(false, failure);
    }
    // StoredCredential loaded gSetting above, so the account name comes from the same settings as
    // the credential; the server comes from the hosts this Service uses.
    const std::string folder = twitter_api::GetAccountLogDirectory(
        gSetting->GetAccountName(), twitter_api::ServerHost(service.hosts));
    // StatusNotes gets the service's sink, so its messages also go to standard error.
    twitter_api::StatusNotes(folder, service.diagnostics).AddDeleted(id);
    return 0;
}

// The status and those it answers, oldest first: one line each, as fetch prints them.
int Conversation(const twitter_api::Service& service, const Arguments& args) {
    const int64_t id = StatusIdArgument(args, "conversation needs one status ID");
    const twitter_api::SConversation conversation = twitter_api::GetConversation(
        service, StoredCredential(), id, twitter_api::kMaxConversationSteps + 1);
    // Success is an empty failure; statuses gathered before a failure are still printed.
    return PrintContributions(conversation.failure.empty(), conversation.failure,
                              conversation.statuses);
}

// The same template form for the three name-list requests, which take only the credential.
template <std::vector<std::string> (*Request)(const twitter_api::Service&, const std::string&,
                                              twitter_api::FailureOut)>
int Names(const twitter_api::Service& service, const Arguments& args) {
    if (!args.empty()) {
        throw UsageError{"this command takes no arguments"};
    }
    std::string failure;
    const std::vector<std::string> names = Request(service, StoredCredential(), &failure);
    return PrintStrings(failure, names);
}

}  // namespace

int RunServiceCommand(const std::string& command, const Arguments& args) {
    // diagnostics lives until the handler returns, as the Service's pointer to it requires.
    StreamSink diagnostics(std::cerr);
    const twitter_api::Service service = ServiceFromEnvironment(diagnostics);
    using Handler = int (*)(const twitter_api::Service&, const Arguments&);
    const std::map<std::string, Handler> handlers = {
        {"fetch", Fetch},
        {"lists", Names<twitter_api::GetUserLists>},
        {"subscriptions", Names<twitter_api::GetUserListSubscriptions>},
        {"saved-searches", Names<twitter_api::GetUserSavedSearches>},
        {"post", PostStatus},
        {"favorite", Favorite<twitter_api::CreateFavorite>},
        {"unfavorite", Favorite<twitter_api::DestroyFavorite>},
        {"repeat", Repeat},
        {"message", Message},
        {"delete", Delete},
        {"conversation", Conversation},
    };
    // at() throws std::out_of_range for a word missing from the table; main calls this only with
    // these eleven words.
    return handlers.at(command)(service, args);
}
