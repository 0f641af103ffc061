#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/RequestFailure.h"
#include "page/GetTimeLineThread.h"
#include "twitter_api/model/contribution.h"

// A page's fetches: their threads, the generation of the day lists they were made for, and the
// mailbox where a thread leaves its result for the interface thread. Every replacement of the day
// lists, and a fetch cancelled, starts a new generation; a result of an earlier one is dropped.
class PageFetch : public QObject {
    Q_OBJECT

  public:
    enum ELastGetState : uint8_t {
        NOTHING = 0,
        COMPLETED = 1,
    };

    // What a fetch brought: the contributions, or why it failed.
    struct SResult {
        std::vector<twitter_api::ContributionPtr> contributions;
        std::optional<SFailure> failure;
    };

    PageFetch() = default;
    ~PageFetch() override;

    // Starts a thread for the request, made for the current generation; Ended follows once it
    // has handed its result over.
    void Start(SFetchRequest request);

    // The one way a fetch hands its result over: the result (or the failure), then COMPLETED,
    // under the lock. A result of another generation than the current one is dropped: the lists
    // it was asked for have been replaced, or the fetch was cancelled.
    void Store(uint64_t generation, std::vector<twitter_api::ContributionPtr> contributions,
               std::optional<SFailure> failure = std::nullopt);
    // The waiting result, taken in one step with resetting the state to NOTHING: a fetch that
    // ends meanwhile leaves its result for the next time. None unless the state is COMPLETED.
    std::optional<SResult> Take();
    // The day lists are being replaced: a result waiting or still on its way belongs to the old
    // ones.
    void Drop();

    void SetState(ELastGetState state);
    ELastGetState State() const;
    uint64_t Generation() const;
    // Contributions stored and not yet taken.
    size_t Waiting() const;

    // A fetch of the current generation is held, until it is collected.
    bool IsFetching() const;
    // A thread is still at its work.
    bool Running() const;
    // Lets go of the threads that have handed their result over; true when any was held.
    bool Collect();
    // Waits until every thread has ended or the deadline has passed; true when none still runs.
    bool Wait(QDeadlineTimer deadline);

    // The threads held, oldest first, for those who look at what was asked for.
    size_t ThreadCount() const { return mThreads.size(); }
    const SFetchRequest& ThreadRequest(size_t index) const;

  signals:
    // A thread has ended, with its result stored; on the interface thread.
    void Ended();

  private:
    std::vector<std::unique_ptr<CGetTimeLineThread>> mThreads;
    mutable std::mutex mLock;
    uint64_t mGeneration = 0;                                  // under mLock
    ELastGetState mState = NOTHING;                            // under mLock
    std::vector<twitter_api::ContributionPtr> mContributions;  // under mLock
    std::optional<SFailure> mFailure;                          // under mLock: why the fetch failed
};
