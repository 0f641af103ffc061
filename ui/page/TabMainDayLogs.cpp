// The day logs: showing the last days, saving a day, resetting the page, drawing it again.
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

constexpr int kDaysBackForDayKinds = 10;
constexpr int kDaysBackForChosenKinds = 100;  // lists and saved searches are seldom looked at

}  // namespace

void CTabMain::LoadDays(const std::string& param, int daysBack) {
    // A save still on its way would otherwise be read as the older file, and lost with the
    // next save of what was read.
    if (mContext.logWriter) {
        mContext.logWriter->Flush();
    }
    const int64_t now = mContext.clock->NowMs();
    for (int day = 1; day <= daysBack; ++day) {
        const ContributionListPtr earlier =
            LoadLog(GetDateKey(now - day * kOneDayMs), mTabType, param, LogUser(), LogServer());
        if (!earlier->mContributions.empty()) {
            AddContributions(earlier->mContributions, mYesterdayList, nullptr);
            break;
        }
    }
    mCurrentDate = GetDateKey(now);
    SLoadedDay today = LoadDay(mCurrentDate, mTabType, param, LogUser(), LogServer());
    AddContributions(today.list->mContributions, mTodayList, mYesterdayList);
    // Shown as logged, today's file can take the next reload's entries as they come.
    if (mContext.logWriter) {
        AdoptDay(mTodayList, today, *mContext.logWriter);
    }
}

void CTabMain::SaveDayLog(const ContributionListPtr& list, const std::string& param) {
    if (mContext.logWriter) {
        SaveLog(list, mTabType, param, *mContext.logWriter, LogUser(), LogServer());
    } else {
        SaveLog(list, mTabType, param, LogUser(), LogServer());
    }
}

std::string CTabMain::LogServer() const {
    return ServerHost(mContext.service.hosts);
}

std::string CTabMain::LogUser() const {
    return gSetting ? gSetting->GetAccountName() : std::string();
}

StatusNotes* CTabMain::Notes() {
    const std::string user = LogUser();
    if (user.empty()) {
        return nullptr;
    }
    return &mContext.statusNotes->For(GetAccountLogDirectory(user, LogServer()),
                                      mContext.service.diagnostics);
}

void CTabMain::PrepareView() {
    // The tab control sizes only the page it shows, to the size of the stack of pages; this one
    // takes that size now, so that its box has its real size before the text goes in.
    const QSize size = parentWidget() ? parentWidget()->size() : this->size();
    resize(size);
    DeliverPendingResize(*this);
    txtTimeLine->Prepare();
    // The text gathered while the page was off screen is in the document now; its buffers go back.
    platform::ReleaseFreedMemory();
}

void CTabMain::LoadLogs() {
    mShownChoice = comboBox1->currentIndex();
    txtTimeLine->hide();
    if (const std::optional<std::string> param = LogParam()) {
        const bool chosen = TabKind(mTabType).byChoice;
        LoadDays(*param, chosen ? kDaysBackForChosenKinds : kDaysBackForDayKinds);
    }
    txtTimeLine->show();
    ShowUnreadCount();
}

void CTabMain::ResetTab() {
    mStarted = true;
    ReplaceDayLists();
    mFetch.Drop();
    txtTimeLine->Clear();
    mNewEntries = 0;
    UpdateNewEntriesMark();
    // The chooser keeps its items and its choice until the new ones have come, so that a failure
    // to get them leaves the page as it was; its logs are shown meanwhile.
    RequestChoices();
    LoadLogs();
    emit ReloadDueChanged();
}

void CTabMain::RenderAgain() {
    std::vector<ContributionPtr> yesterday = mYesterdayList->mContributions;
    std::vector<ContributionPtr> today = mTodayList->mContributions;
    mYesterdayList = std::make_shared<CContributionListOfDay>(mYesterdayList->mDate);
    mTodayList = std::make_shared<CContributionListOfDay>(mTodayList->mDate);
    txtTimeLine->Clear();
    mNewEntries = 0;
    UpdateNewEntriesMark();
    AddContributions(yesterday, mYesterdayList, nullptr);
    AddContributions(today, mTodayList, mYesterdayList);
}
