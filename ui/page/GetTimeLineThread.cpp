/*
 * Fetches one timeline off the interface thread and hands the result to a delivery callback. Fetch
 * chooses the request from the kind, and run turns every outcome into one delivery: contributions,
 * a failure the service reported, or a caught exception. The handed-over flag is set only after
 * the delivery, so an owner that checks it knows the result is already stored.
 */
#include "page/GetTimeLineThread.h"

#include "common/errors.h"
#include "twitter_api/requests/timeline.h"

using namespace twitter_api;

namespace {

// A search always asks for its first page; it takes no sinceId.
constexpr int32_t kSearchPage = 1;

}  // namespace

CGetTimeLineThread::CGetTimeLineThread(SFetchRequest request, FetchDelivery deliver)
    : mRequest(std::move(request)), mDeliver(std::move(deliver)) {
    // The kind is checked here, on the interface thread, before the thread can start.
    Enforce(IsTabKind(mRequest.kind), "CGetTimeLineThread mTabType error");
}

bool CGetTimeLineThread::Fetch(std::vector<ContributionPtr>& out, RequestFailure& failure) const {
    const SFetchRequest& r = mRequest;
    // The number of entries to ask for comes from the kind table, for every kind.
    const int32_t count = TabKind(r.kind).fetchCount;
    switch (r.kind) {
        case TIMELINE:
            return GetUserPrivateTimeLine(r.service, out, r.credential, r.sinceId, count, &failure);
        case MENTIONS:
            return GetUserMentions(r.service, out, r.credential, r.sinceId, count, &failure);
        case DIRECTMESSAGES:
            return GetUserDirectMessage(r.service, out, r.credential, r.sinceId, count, &failure);
        case LISTS:
            return GetListTimeLine(r.service, out, r.param1, r.param2, r.credential, r.sinceId,
                                   count, &failure);
        case SEARCH:
            return GetSearchTimeLine(r.service, out, r.credential, r.param1, count, kSearchPage,
                                     &failure);
    }
    // Reached only by a kind the switch does not list; run then delivers the generic failure.
    return false;
}

void CGetTimeLineThread::run() {
    std::vector<ContributionPtr> out;
    std::optional<SFailure> failed;
    try {
        RequestFailure failure;
        if (!Fetch(out, failure)) {
            // A refusal that gives no message is reported as an unreadable response.
            if (failure.message.empty()) {
                // Kept in English: the text also goes to the diagnostics, which never change with
                // the interface language.
                failure = {FailureKind::NotADocument, "The response could not be read"};
            }
            failed = FailureOf(failure);
        }
    } catch (...) {
        // A network or conversion failure: the page shows it and writes it to the diagnostics.
        failed = CurrentFailure();
    }
    // The generation is sent back as it was, so the receiver can drop a result of lists that were
    // replaced.
    mDeliver(mRequest.generation, std::move(out), std::move(failed));
    mHandedOver = true;
}
