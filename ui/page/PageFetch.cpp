/*
 * Keeps a page's fetch threads and a mailbox, guarded by a mutex, that those threads fill and the
 * interface thread empties. Start stamps each request with the current generation. The thread's
 * callback goes to Store, which keeps only results of that generation. Ended then arrives on the
 * interface thread, which calls Take and then Collect. Drop raises the generation, so anything
 * still on its way is ignored. mThreads is used without the lock, only from the owner's thread.
 */
#include "page/PageFetch.h"

#include <algorithm>

using namespace twitter_api;

PageFetch::~PageFetch() {
    // Each thread's delivery calls Store on this object, so no thread may outlive it.
    Wait(QDeadlineTimer(QDeadlineTimer::Forever));
}

void PageFetch::Start(SFetchRequest request) {
    // Overwrites any generation the caller set; the stamp is what Store later compares.
    request.generation = Generation();
    auto thread = std::make_unique<CGetTimeLineThread>(
        std::move(request), [this](uint64_t generation, std::vector<ContributionPtr> contributions,
                                   std::optional<SFailure> failure) {
            Store(generation, std::move(contributions), std::move(failure));
        });
    connect(
        thread.get(), &QThread::finished, this, [this] { emit Ended(); }, Qt::QueuedConnection);
    thread->start();
    mThreads.push_back(std::move(thread));
}

void PageFetch::Store(uint64_t generation, std::vector<ContributionPtr> contributions,
                      std::optional<SFailure> failure) {
    std::lock_guard lock(mLock);
    // Example: a fetch started at generation 3 and stored after Drop made it 4 is ignored.
    if (generation != mGeneration) {
        return;
    }
    // A failure keeps a result that still waits to be applied.
    if (!failure) {
        mContributions = std::move(contributions);
    }
    mFailure = std::move(failure);
    mState = COMPLETED;
}

std::optional<PageFetch::SResult> PageFetch::Take() {
    std::lock_guard lock(mLock);
    if (mState != COMPLETED) {
        return std::nullopt;
    }
    SResult result{std::move(mContributions), std::move(mFailure)};
    // Clearing after the move leaves the mailbox certainly empty for the next Store.
    mContributions.clear();
    mFailure.reset();
    mState = NOTHING;
    return result;
}

void PageFetch::Drop() {
    std::lock_guard lock(mLock);
    // Raising the generation here also turns away results that are still being fetched.
    ++mGeneration;
    mContributions.clear();
    mFailure.reset();
    mState = NOTHING;
}

void PageFetch::SetState(ELastGetState state) {
    std::lock_guard lock(mLock);
    mState = state;
}

PageFetch::ELastGetState PageFetch::State() const {
    std::lock_guard lock(mLock);
    return mState;
}

uint64_t PageFetch::Generation() const {
    std::lock_guard lock(mLock);
    return mGeneration;
}

size_t PageFetch::Waiting() const {
    std::lock_guard lock(mLock);
    return mContributions.size();
}

// Until the thread is collected, as the page's refresh picture shows.
bool PageFetch::IsFetching() const {
    const uint64_t generation = Generation();
    return std::any_of(mThreads.begin(), mThreads.end(),
                       [generation](const std::unique_ptr<CGetTimeLineThread>& thread) {
                           return thread->Request().generation == generation;
                       });
}

bool PageFetch::Running() const {
    return std::any_of(mThreads.begin(), mThreads.end(),
                       [](const std::unique_ptr<CGetTimeLineThread>& thread) {
                           // A thread that has delivered but not yet finished running no longer
                           // counts.
                           return thread->isRunning() && !thread->HandedOver();
                       });
}

bool PageFetch::Collect() {
    // This is taken before erasing, so it is true when any thread was held, even if none could be
    // let go.
    const bool held = !mThreads.empty();
    std::erase_if(mThreads, [](const std::unique_ptr<CGetTimeLineThread>& thread) {
        if (thread->isRunning() && !thread->HandedOver()) {
            return false;
        }
        // Returns at once: the thread is past its work, only Qt's own ending remains.
        thread->wait();
        return true;
    });
    return held;
}

bool PageFetch::Wait(QDeadlineTimer deadline) {
    bool allEnded = true;
    for (const std::unique_ptr<CGetTimeLineThread>& thread : mThreads) {
        // wait is called first so that every thread is waited on even after one has timed out.
        allEnded = thread->wait(deadline) && allEnded;
    }
    return allEnded;
}

const SFetchRequest& PageFetch::ThreadRequest(size_t index) const {
    // at() throws std::out_of_range for an index past ThreadCount.
    return mThreads.at(index)->Request();
}
