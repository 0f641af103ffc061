#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/RequestFailure.h"
#include "twitter_api/exchange/failure.h"
#include "twitter_api/exchange/service.h"
#include "twitter_api/model/contribution.h"
#include "twitter_api/model/tabtype.h"

// Everything one fetch needs, read on the interface thread when it starts.
struct SFetchRequest {
    twitter_api::Service service;
    twitter_api::ETabType kind = twitter_api::TIMELINE;
    // The list's owner, or the search query already URL-encoded; param2: the list's name.
    std::string param1;
    std::string param2;
    int64_t sinceId = -1;  // the newest id the day lists hold
    std::string credential;
    uint64_t generation = 0;  // of the day lists the fetch was made for
};

// How a fetch hands its result over: the contributions or, for a request that failed, why.
using FetchDelivery =
    std::function<void(uint64_t generation, std::vector<twitter_api::ContributionPtr> contributions,
                       std::optional<SFailure> failure)>;

// One fetch of a timeline, off the interface thread. It knows nothing of the page: its request is
// made on the interface thread, and its only way back is the delivery, called once on this thread
// before it ends.
class CGetTimeLineThread : public QThread {
  public:
    CGetTimeLineThread(SFetchRequest request, FetchDelivery deliver);

    // True once the result has been handed over: the thread is about to end.
    bool HandedOver() const { return mHandedOver.load(); }
    const SFetchRequest& Request() const { return mRequest; }

  protected:
    void run() override;

  private:
    // False when the service refused the request or its answer was no document; failure says why.
    bool Fetch(std::vector<twitter_api::ContributionPtr>& out,
               twitter_api::RequestFailure& failure) const;

    const SFetchRequest mRequest;
    const FetchDelivery mDeliver;
    std::atomic<bool> mHandedOver{false};
};
