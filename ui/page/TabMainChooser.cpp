// The chooser of the lists and search pages: its lists or saved searches, asked of the server and
// shown, the choice changed, and a query typed on the search page.
#include <QComboBox>
#include <QLineEdit>

#include "base/Guard.h"
#include "common/diagnostics.h"
#include "page/TabMain.h"
#include "settings/settinginfo.h"
#include "textview/TimelineView.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/requests/lists.h"
#include "twitter_api/requests/routes.h"

using namespace twitter_api;

namespace {

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// What a server does not have is not asked for: the chooser says so instead.
QString CTabMain::AbsentChoices() const {
    const SRouteTable& routes = RoutesOf(mContext.service.hosts.flavour);
    if (mTabType == SEARCH && !routes.savedSearches.Available()) {
        return tr("このサーバーには保存した検索がありません");
    }
    if (mTabType == LISTS && !routes.listSubscriptions.Available()) {
        return tr("このサーバーにはリストの購読がありません");
    }
    return {};
}

void CTabMain::RequestChoices() {
    if (mTabType != LISTS && mTabType != SEARCH) {
        return;
    }
    const QString absent = AbsentChoices();
    comboBox1->setToolTip(absent);
    const bool noneToAskFor = mTabType == SEARCH && !absent.isEmpty();
    SetChooserPlaceholder(noneToAskFor ? absent : QString());
    if (noneToAskFor) {
        ++mChoiceRequest;  // an answer still on its way from another server does not count
        comboBox1->setEnabled(true);
        return;
    }
    // Without an account there are no lists or saved searches to ask for; saving one in the
    // settings dialog resets the page, which asks then.
    if (!HasAccount()) {
        return;
    }
    const std::string credential = gSetting->Credential();
    const uint64_t request = ++mChoiceRequest;
    comboBox1->setEnabled(false);
    SetChooserPlaceholder(tr("読み込み中"));
    const ETabType kind = mTabType;
    const Service service = mContext.service;
    mCalls.Start<SChoices>(
        this,
        [kind, service, credential] {
            // A refused request or an answer that is no document fails the whole choice.
            RequestFailure failure;
            const auto checked = [&failure](std::vector<std::string> entries) {
                if (!failure.message.empty()) {
                    throw RequestFailed(failure);
                }
                return entries;
            };
            if (kind == SEARCH) {
                return SChoices{checked(GetUserSavedSearches(service, credential, &failure)), {}};
            }
            RequestFailure own;
            SChoices choices{GetUserLists(service, credential, &own), {}};
            const std::vector<std::string> subscribed =
                checked(GetUserListSubscriptions(service, credential, &failure));
            // A server that refuses the own lists alone still has the subscriptions to offer.
            if (!own.message.empty()) {
                if (own.kind != FailureKind::Refused) {
                    throw RequestFailed(own);
                }
                choices.ownListsRefused = own.message;
            }
            choices.entries.insert(choices.entries.end(), subscribed.begin(), subscribed.end());
            return choices;
        },
        [this, request](CallOutcome<SChoices> outcome) {
            // A later reset asked again; only its answer counts.
            if (request == mChoiceRequest) {
                ApplyChoices(std::move(outcome));
            }
        });
}

void CTabMain::ApplyChoices(CallOutcome<SChoices> outcome) {
    comboBox1->setEnabled(true);
    SetChooserPlaceholder(QString());
    if (outcome.value && !outcome.value->ownListsRefused.empty()) {
        mContext.service.diagnostics->WriteLine("GetUserLists failed: " +
                                                outcome.value->ownListsRefused);
        const QString note = tr("このサーバーはあなたのリストを一覧できません (%1)")
                                 .arg(QString::fromStdString(outcome.value->ownListsRefused));
        comboBox1->setToolTip(note);
        SetChooserPlaceholder(note);
    }
    if (!outcome.value) {
        // The chooser, its choice and the page stay as they were.
        mContext.service.diagnostics->WriteLine("FillComboBox failed: " + outcome.failure.message);
        // The lists are asked of the versioned host, the saved searches of the main one.
        ShowFailure(outcome.failure, mTabType == LISTS ? HostKind::Versioned : HostKind::Main);
        SetFetchFailed(true);
        return;
    }
    const std::optional<SComboBoxValue> shown =
        mShownChoice >= 0 && static_cast<size_t>(mShownChoice) < mComboValues.size()
            ? std::optional(mComboValues[static_cast<size_t>(mShownChoice)])
            : std::nullopt;
    ReplaceChoices(outcome.value->entries);
    SetFetchFailed(false);
    // A query the user typed stays shown; the saved searches wait in the list.
    if (!mTypedQuery.empty()) {
        comboBox1->setCurrentIndex(-1);
        comboBox1->setEditText(QString::fromStdString(mTypedQuery));
        mShownChoice = -1;
        ShowUnreadCount();
        return;
    }
    const int chosen = comboBox1->currentIndex();
    if (shown && chosen >= 0 &&
        mComboValues[static_cast<size_t>(chosen)].mUserName == shown->mUserName &&
        mComboValues[static_cast<size_t>(chosen)].mListName == shown->mListName) {
        // Still the choice whose entries are shown.
        mShownChoice = chosen;
        ShowUnreadCount();
        return;
    }
    ReplaceDayLists();
    mFetch.Drop();
    txtTimeLine->Clear();
    LoadLogs();
    // The answer came while the page is not on screen: its text is built now, not when it is
    // first looked at.
    if (!isVisible()) {
        PrepareView();
    }
    emit ReloadDueChanged();
}

// An editable chooser shows its placeholder in its text field.
void CTabMain::SetChooserPlaceholder(const QString& text) {
    comboBox1->setPlaceholderText(text);
    if (comboBox1->lineEdit() != nullptr) {
        comboBox1->lineEdit()->setPlaceholderText(text);
    }
}

void CTabMain::ReplaceChoices(const std::vector<std::string>& entries) {
    const std::vector<SComboBoxValue> before = std::move(mComboValues);
    const int shown = mShownChoice;
    comboBox1->clear();
    mComboValues.clear();
    FillComboBox(entries);
    int chosen = 0;
    if (shown >= 0 && static_cast<size_t>(shown) < before.size()) {
        const SComboBoxValue& was = before[static_cast<size_t>(shown)];
        for (size_t item = 0; item < mComboValues.size(); ++item) {
            if (mComboValues[item].mUserName == was.mUserName &&
                mComboValues[item].mListName == was.mListName) {
                chosen = static_cast<int>(item);
                break;
            }
        }
    }
    comboBox1->setCurrentIndex(mComboValues.empty() ? -1 : chosen);
}

void CTabMain::FillComboBox(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (mTabType == SEARCH) {
            mComboValues.push_back({entry, entry});
            comboBox1->addItem(QString::fromStdString(DecodeCharacterReferences(entry)));
            continue;
        }
        // Every entry holds "name,owner"; one without a comma names no owner and is left out.
        const std::vector<std::string> parts = SplitAtCommas(entry);
        if (parts.size() < 2) {
            continue;
        }
        mComboValues.push_back({parts[1], parts[0]});
        comboBox1->addItem(QString::fromStdString(parts[0]));
    }
}

std::optional<std::string> CTabMain::LogParam() const {
    if (mTabType != LISTS && mTabType != SEARCH) {
        return std::string();
    }
    if (mTabType == SEARCH && !mTypedQuery.empty()) {
        return EncodeQueryFileName(mTypedQuery);
    }
    if (comboBox1->currentIndex() < 0) {
        return std::nullopt;
    }
    // The item's text: an editable chooser's field may hold what is being typed.
    return comboBox1->itemText(comboBox1->currentIndex()).toStdString();
}

int32_t CTabMain::UnreadCount() const {
    return mYesterdayList->GetUnreadCount() + mTodayList->GetUnreadCount();
}

void CTabMain::OnComboSelectionChanged() {
    // Choosing what is already shown keeps the page as it is, unsaved stars and a waiting result
    // included.
    if (comboBox1->currentIndex() == mShownChoice && mTypedQuery.empty()) {
        return;
    }
    mTypedQuery.clear();
    mShownChoice = comboBox1->currentIndex();
    ShowChosenLogs();
}

void CTabMain::OnQueryEntered() {
    const QString text = comboBox1->currentText().trimmed();
    // The name of a saved search chooses that search.
    if (const int saved = comboBox1->findText(text); saved >= 0) {
        comboBox1->setCurrentIndex(saved);
        OnComboSelectionChanged();
        return;
    }
    if (text.isEmpty() || text.toStdString() == mTypedQuery) {
        return;
    }
    mTypedQuery = text.toStdString();
    mShownChoice = -1;
    comboBox1->setCurrentIndex(-1);
    comboBox1->setEditText(text);
    ShowChosenLogs();
}

void CTabMain::ShowChosenLogs() {
    ReplaceDayLists();
    mFetch.Drop();
    txtTimeLine->Clear();
    txtTimeLine->hide();
    const std::optional<std::string> name = LogParam();
    if (name) {
        LoadDays(*name, 10);
    }
    txtTimeLine->show();
    ShowUnreadCount();
    mNewEntries = 0;
    UpdateNewEntriesMark();
    if (name) {
        SaveDayLog(mTodayList, *name);
        // What the logs do not hold yet is asked for at once.
        StartGetTimeLine();
    }
}
