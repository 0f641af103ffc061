// Starting a fetch, the periodic tick, and applying what a fetch brought.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cctype>

#include "base/ElidedLabel.h"
#include "base/Guard.h"
#include "base/PendingResize.h"
#include "base/PictureBox.h"
#include "common/diagnostics.h"
#include "page/GetTimeLineThread.h"
#include "page/TabMain.h"
#include "platform/memory.h"
#include "settings/settinginfo.h"
#include "textview/TimelineView.h"
#include "twitter_api/conversions/datetime.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/exchange/serverroot.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/logstore/sidefiles.h"

using namespace twitter_api;

namespace {

// 180,000 ms is three minutes, the spacing of automatic reloads under the EVERY3MINUTES setting.
// OnTimerTick and NextReloadDue both count it from mLastAutoReloadTime.
constexpr int64_t kAutoReloadIntervalMs = 180'000;

}  // namespace

void CTabMain::SetLastGetState(ELastGetState state) {
    mFetch.SetState(state);
}

CTabMain::ELastGetState CTabMain::GetLastGetState() {
    return mFetch.State();
}

// Until the tick that collects it, as the picture shows.
bool CTabMain::IsFetching() const {
    return mFetch.IsFetching();
}

void CTabMain::CancelFetch() {
    // The request itself cannot be called back; what it brings is dropped.
    mFetch.Drop();
    // While a fetch ran, the picture showed the cancel icon. It goes back to normal here, because
    // the dropped fetch will not reach CollectFinishedThreads with a result.
    pictRefresh->ShowNormalImage();
    ShowStatus(tr("取得を中止しました"));
}

void CTabMain::StartGetTimeLine() {
    // Without an account there is nothing to ask for; the status line says so.
    if (!HasAccount()) {
        ShowUnreadCount();
        return;
    }
    SFetchRequest request;
    request.service = mContext.service;
    request.kind = mTabType;
    const int selected = comboBox1->currentIndex();
    if (mTabType == LISTS) {
        // A list page with no list chosen has nothing to ask for, so no fetch starts and the
        // picture and status line stay as they are.
        if (selected < 0) {
            return;
        }
        // at() throws std::out_of_range if the chooser holds more items than mComboValues;
        // OnRefreshClick catches and logs such exceptions.
        const SComboBoxValue& value = mComboValues.at(static_cast<size_t>(selected));
        request.param1 = value.mUserName;
        request.param2 = value.mListName;
    } else if (mTabType == SEARCH) {
        if (selected < 0 && mTypedQuery.empty()) {
            return;
        }
        // A typed query wins over the chooser's item. Whichever is used is URI-encoded before it
        // goes into the request.
        const std::string query =
            !mTypedQuery.empty() ? mTypedQuery : comboBox1->itemText(selected).toStdString();
        request.param1 = UriEncode(query);
    }
    // Only entries newer than both days' newest are asked for. For example, if yesterday's last id
    // is 120 and today's is 150, sinceId is 150.
    request.sinceId = std::max(mYesterdayList->GetLastId(), mTodayList->GetLastId());
    request.credential = gSetting->Credential();
    mFetch.Start(std::move(request));
    ShowStatus(tr("取得中"));
    // While the fetch runs the picture cancels it.
    pictRefresh->ShowImage(mCancelIcon);
    // NextReloadDue gives no time while a fetch runs, so listeners are told that the due time has
    // changed.
    emit ReloadDueChanged();
}

void CTabMain::OnFetchEnded() {
    // Collecting first lets the picture return to normal before the result is applied and the new
    // due time is announced.
    CollectFinishedThreads();
    ApplyGetResult();
    emit ReloadDueChanged();
}

void CTabMain::OnRefreshClick() {
    if (IsFetching()) {
        CancelFetch();
        return;
    }
    // Any exception from the reload path, including at() in StartGetTimeLine, is logged here and
    // does not leave the click handler.
    try {
        Reload();
    } catch (const std::exception& error) {
        mContext.service.diagnostics->WriteLine("pictRefresh.click exeption!!");
        mContext.service.diagnostics->WriteLine(error.what());
    } catch (...) {
        mContext.service.diagnostics->WriteLine("pictRefresh.click exeption!!");
        mContext.service.diagnostics->WriteLine("Unknown error");
    }
}

bool CTabMain::Reload() {
    // A chooser left empty (its lists failed to come) asks for them again; one still waiting for
    // them starts nothing.
    if (TabKind(mTabType).byChoice && comboBox1->count() == 0 && mTypedQuery.empty()) {
        if (!comboBox1->isEnabled() || !HasAccount()) {
            return false;
        }
        RequestChoices();
        return true;
    }
    // StartGetTimeLine can return without starting anything (no account, or no choice), so a fetch
    // counts as started only if the thread count grew. OnTimerTick relies on this result before it
    // notes an automatic reload.
    const size_t started = mFetch.ThreadCount();
    StartGetTimeLine();
    return mFetch.ThreadCount() > started;
}

void CTabMain::OnTimerTick() {
    const std::string today = GetDateKey(mContext.clock->NowMs());
    // A new date key, as on the first tick after midnight, rebuilds the page from the logs so that
    // entries are split into the new yesterday and today.
    if (today != mCurrentDate) {
        mCurrentDate = today;
        ResetTab();
    }
    mCurrentDate = today;
    if (gSetting->mAutoReloadType == settings::EVERY3MINUTES) {
        const int64_t now = mContext.clock->NowMs();
        // One fetch per page at a time: a page whose fetch still runs reloads once it has ended.
        if (mLastAutoReloadTime + kAutoReloadIntervalMs <= now && !mFetch.Running()) {
            // A chooser still waiting for its lists starts nothing; its reload stays due.
            if (Reload()) {
                // The fetch just started has nothing to collect yet, so the tick ends here.
                NoteAutoReload(now);
                return;
            }
        }
    }
    // On ticks that start no fetch, a fetch that has ended is picked up here.
    CollectFinishedThreads();
    ApplyGetResult();
}

void CTabMain::CollectFinishedThreads() {
    // The picture becomes normal only when Collect reported something and no fetch is left
    // running.
    if (mFetch.Collect() && !IsFetching()) {
        pictRefresh->ShowNormalImage();
    }
}

std::optional<int64_t> CTabMain::NextReloadDue() const {
    // There is no due time when automatic reload is off, while a fetch runs, or on a chooser page
    // with nothing chosen. Otherwise the due time is three minutes after the last automatic
    // reload.
    if (gSetting->mAutoReloadType != settings::EVERY3MINUTES || mFetch.Running() ||
        (TabKind(mTabType).byChoice && comboBox1->currentIndex() < 0)) {
        return std::nullopt;
    }
    return mLastAutoReloadTime + kAutoReloadIntervalMs;
}

bool CTabMain::WaitForFetches(QDeadlineTimer deadline) {
    // The calls are waited for on their own line, so a timeout there cannot skip waiting on the
    // fetch; both share one deadline.
    const bool callsEnded = mCalls.WaitForAll(deadline);
    return mFetch.Wait(deadline) && callsEnded;
}

void CTabMain::ApplyGetResult() {
    // Take gives nothing while no fetch has finished, so most ticks return here.
    std::optional<PageFetch::SResult> taken = mFetch.Take();
    if (!taken) {
        return;
    }
    std::vector<ContributionPtr>& result = taken->contributions;
    const std::optional<SFailure>& failure = taken->failure;
    if (!result.empty()) {
        // AtEnd is read before anything is added, since appending moves the end.
        const bool atEnd = txtTimeLine->AtEnd();
        // Own entries are marked read before rendering, because RenderEntry moves
        // mLastReadPosition from each entry's mIsRead.
        MarkOwnAsRead(result);
        // result is a reference, and AddContributions erases from it every entry whose id is not
        // above the last one held. Everything below therefore sees only the entries that were
        // really added, and result may now be empty.
        AddContributions(result, mTodayList, mYesterdayList);
        NoteNewEntries(result, atEnd);
        if (const std::optional<std::string> param = LogParam()) {
            SaveDayLog(mTodayList, *param);
        }
        if (StatusNotes* notes = Notes()) {
            notes->AddReplies(result, mContext.logWriter.get());
        }
    }
    if (failure) {
        // The entries, the chooser and the count stay; only the status line tells.
        mContext.service.diagnostics->WriteLine("GetTimeLine failed: " + failure->message);
        ShowFailure(*failure, FetchHost());
    } else {
        ShowUnreadCount();
    }
    // The failed flag follows only the latest fetch, so a success clears an earlier failure.
    SetFetchFailed(failure.has_value());
    if (!result.empty()) {
        emit ContributionsArrived(result);
    }
}

void CTabMain::MarkOwnAsRead(const std::vector<ContributionPtr>& items) {
    std::string own;
    // If the account name cannot be read, nothing is marked.
    try {
        own = gSetting->GetAccountName();
    } catch (const Exception&) {
        return;
    }
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::string ownLower = lower(own);
    for (const ContributionPtr& item : items) {
        // Names are compared byte by byte after tolower. An empty account name marks nothing.
        if (!own.empty() && lower(item->mScreenName) == ownLower) {
            item->mIsRead = true;
        }
    }
}

void CTabMain::NoteNewEntries(const std::vector<ContributionPtr>& appended, bool atEnd) {
    if (appended.empty()) {
        return;
    }
    // A reader already at the end sees the entries, so nothing counts as new. Otherwise the count
    // grows across batches while the position of the first batch is kept: a batch of 3 and then
    // one of 2 give 5, with the position of the first of the 3.
    if (atEnd) {
        mNewEntries = 0;
    } else {
        if (mNewEntries == 0) {
            mFirstNewPosition = appended.front()->mTextPosition;
        }
        mNewEntries += static_cast<int>(appended.size());
    }
    UpdateNewEntriesMark();
}

void CTabMain::UpdateNewEntriesMark() {
    btnNewEntries->setText(tr("新着 %1 件 ▼").arg(mNewEntries));
    btnNewEntries->setVisible(mNewEntries > 0);
    PlaceNewEntriesMark();
}

void CTabMain::ShowNewEntries() {
    if (mNewEntries == 0) {
        return;
    }
    // The first new entry is scrolled to the top, and then the mark is cleared.
    txtTimeLine->ShowAtTop(mFirstNewPosition);
    mNewEntries = 0;
    UpdateNewEntriesMark();
}
