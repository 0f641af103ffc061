/*
 * Shows search hits in a TimelineView a batch at a time, and lets the reader act on the hit under
 * the caret. Clear starts a new set and raises a generation count; Add queues hits in mWaiting.
 * PostRender schedules RenderSome through the event queue, and RenderSome moves up to kHitsPerTurn
 * hits into the box and into mShown, then schedules itself again. HitAtCaret maps the caret to a
 * shown hit by binary search on the entries' start and end positions. Opening links, replying and
 * toggling a favourite all start from that hit, and ApplyFavorite drops results that return after
 * a later Clear.
 */
#include "search/SearchResults.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "base/Guard.h"
#include "base/Palette.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "desktop/OpenLink.h"
#include "post/DialogPost.h"
#include "settings/settinginfo.h"
#include "textview/EntryText.h"
#include "textview/ShownTime.h"
#include "textview/TimelineView.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/requests/status.h"

using namespace twitter_api;

namespace {

// How many hits go into the box between two looks at the interface's other events: rendering
// them takes a few milliseconds.
constexpr size_t kHitsPerTurn = 40;

}  // namespace

CSearchResults::CSearchResults(const UiContext& context, QWidget* parent)
    : QWidget(parent), mContext(context) {
    setObjectName(QStringLiteral("searchResults"));
    txtResults = new TimelineView(this);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    // The colours of a page's box.
    SetColour(txtResults, QPalette::Base, kBoxBackground);
    SetColour(txtResults, QPalette::Text, kBoxText);
    // Keys arrive at the box itself but mouse double clicks at its viewport, so both are watched.
    txtResults->installEventFilter(this);
    txtResults->viewport()->installEventFilter(this);
    connect(txtResults, &TimelineView::LinkClicked, this, [this](const QString& link) {
        RunGuarded(this, [this, &link] { OpenLinkOrTell(this, link); });
    });
}

CSearchResults::~CSearchResults() = default;

void CSearchResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    txtResults->setGeometry(rect());
}

bool CSearchResults::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = watched == txtResults && event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    const bool doubleClick =
        watched == txtResults->viewport() && event->type() == QEvent::MouseButtonDblClick;
    // The first press of a double click has put the caret on the hit; the box goes on to select
    // the word under it.
    if (enter || doubleClick) {
        RunGuarded(this, [this] { OpenLinksAtCaret(); });
        // Only Enter is swallowed; the double click goes on to the box as well.
        return enter;
    }
    return QWidget::eventFilter(watched, event);
}

void CSearchResults::Clear(std::shared_ptr<const CQueryMatcher> matcher) {
    // Favourite changes started before this clear carry the old generation, and ApplyFavorite
    // ignores them.
    ++mGeneration;
    mMatcher = std::move(matcher);
    // A render already queued then finds nothing waiting and returns at a count of zero.
    mWaiting.clear();
    mShown.clear();
    txtResults->Clear();
}

void CSearchResults::Add(std::vector<SSearchHit>& hits) {
    for (SSearchHit& hit : hits) {
        // The hits are moved out, leaving the caller's elements moved-from.
        mWaiting.push_back(std::move(hit));
    }
    PostRender();
}

void CSearchResults::PostRender() {
    // mRenderPosted keeps at most one render queued, however many Adds come before it runs.
    if (!mRenderPosted && !mWaiting.empty()) {
        mRenderPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Reset before rendering, so the PostRender at the end of RenderSome can queue the
                // next batch.
                mRenderPosted = false;
                RunGuarded(this, [this] { RenderSome(); });
            },
            Qt::QueuedConnection);
    }
}

void CSearchResults::RenderSome() {
    // With 100 hits waiting, three turns render 40, 40 and 20.
    const size_t count = std::min(kHitsPerTurn, mWaiting.size());
    if (count == 0) {
        return;
    }
    // Hidden, the box gathers the text and its styles and takes them in at once when shown; the
    // reader's caret, place and focus stay as they were.
    const int32_t caret = txtResults->SelectionStart();
    const int32_t selected = txtResults->SelectionLength();
    const int scrolled = txtResults->verticalScrollBar()->value();
    const bool focused = txtResults->hasFocus();
    const bool visible = txtResults->isVisibleTo(this);
    txtResults->hide();
    std::string text;
    std::vector<std::string> times;
    LocalOffsets offsets;
    // Read once, so every entry in the batch names its author the same way.
    const EUserNameShowType shown = gSetting->mUserNameShowType;
    for (size_t i = 0; i < count; ++i) {
        // The times are kept because StyleEntry needs the same strings again to measure each entry
        // after the whole batch has been appended.
        times.push_back(
            ShownTime(mWaiting[i].mEntry->mCreatedAt.view(), *mContext.japanTime, offsets));
        AppendEntryText(*mWaiting[i].mEntry, shown, times.back(), text);
    }
    // Positions count an astral character once, not as its two UTF-16 units.
    int32_t position = txtResults->TextLength();
    txtResults->Append(text);
    for (size_t i = 0; i < count; ++i) {
        // Always the front: each pass pops it, so i keeps step with the times built above.
        SSearchHit& hit = mWaiting.front();
        const int32_t start = position;
        hit.mEntry->mTextPosition = start;
        txtResults->MarkEntryStart(start);
        // StyleEntry returns where the next entry starts, so entries follow each other without
        // gaps and mShown stays sorted by start, which HitAtCaret relies on.
        position = StyleEntry(*txtResults, *hit.mEntry, shown, times[i], start);
        Highlight(*hit.mEntry, shown, start);
        mShown.push_back({std::move(hit), start, position});
        mWaiting.pop_front();
    }
    // Styling moved the selection from entry to entry; the reader's own selection comes back here.
    txtResults->Select(caret, selected);
    // setVisible with the saved state rather than show, so a box that was already hidden stays
    // hidden.
    txtResults->setVisible(visible);
    txtResults->verticalScrollBar()->setValue(scrolled);
    if (focused) {
        txtResults->setFocus();
    }
    emit Rendered();
    // Hits left over go in on a later turn, after other events.
    PostRender();
}

void CSearchResults::Highlight(const CContribution& entry, EUserNameShowType shown, int32_t start) {
    if (!mMatcher) {
        return;
    }
    const std::string_view text = entry.mText.view();
    const int32_t textStart = EntryTextStart(entry, shown, start);
    for (const STextRange& range : mMatcher->FindWords(text)) {
        // The matcher's ranges are offsets into the UTF-8 text; measuring each prefix with
        // GetTextLength turns them into box positions.
        const int32_t from = GetTextLength(text.substr(0, range.mStart));
        const int32_t to = GetTextLength(text.substr(0, range.mStart + range.mLength));
        txtResults->Select(textStart + from, to - from);
        txtResults->SetSelectionBackColor(kMatchedWord);
    }
}

std::optional<size_t> CSearchResults::HitAtCaret() const {
    const int32_t caret = txtResults->SelectionStart();
    // upper_bound finds the first hit that starts after the caret; the one before it is the only
    // one that can hold it.
    const auto after = std::upper_bound(mShown.begin(), mShown.end(), caret,
                                        [](int32_t at, const SShown& s) { return at < s.start; });
    // With hits at [0,30) and [30,55), a caret at 30 lands in the second; a caret before 0 or at
    // 55 or beyond lands in none.
    if (after == mShown.begin() || caret >= std::prev(after)->end) {
        return std::nullopt;
    }
    return static_cast<size_t>(std::prev(after) - mShown.begin());
}

void CSearchResults::OpenLinksAtCaret() {
    if (const std::optional<size_t> index = HitAtCaret()) {
        const SShown& shown = mShown[*index];
        // Every link in the hit opens, not only one under the caret.
        for (const QString& link : txtResults->LinksIn(shown.start, shown.end)) {
            OpenLinkOrTell(this, link);
        }
    }
}

void CSearchResults::ReplyToSelected() {
    const std::optional<size_t> index = HitAtCaret();
    if (!index) {
        return;
    }
    const SSearchHit& hit = mShown[*index].hit;
    const CContribution& entry = *hit.mEntry;
    // As on the direct-messages page: the answer to a message is a message to its sender.
    if (hit.mKinds[0] == DIRECTMESSAGES) {
        // Passing mCalls runs the send through this widget's calls, which outlive the dialog
        // closed by exec.
        CDialogPost dialog(mContext, SMessageTo{entry.mScreenName}, this, &mCalls);
        dialog.exec();
        return;
    }
    // The entry's id as reply id makes the dialog a reply, so it neither reads nor saves the
    // status draft.
    CDialogPost dialog(mContext, "@" + entry.mScreenName + " ", entry.mId, this, &mCalls);
    dialog.exec();
}

// As on a page: the request runs off the interface thread, and the star and the flag change once
// the service has accepted the change.
void CSearchResults::ToggleFavorite() {
    const std::optional<size_t> index = HitAtCaret();
    // A second toggle while one runs is ignored, not queued.
    if (!index || mFavoriteRunning) {
        return;
    }
    const SSearchHit& hit = mShown[*index].hit;
    // Messages are numbered apart from statuses: the id would name some unrelated status.
    if (hit.mKinds[0] == DIRECTMESSAGES) {
        emit ActionFailed(tr("ダイレクトメッセージはお気に入りにできません"));
        return;
    }
    mFavoriteRunning = true;
    const Service service = mContext.service;
    const std::string credential = gSetting->Credential();
    const int64_t id = hit.mEntry->mId;
    // The flag as it is now decides the request: a favourite is removed, anything else is added.
    const bool favorited = hit.mEntry->mFavorited;
    mCalls.Start<bool>(
        this,
        [service, credential, id, favorited] {
            std::string failure;
            const bool done = favorited ? DestroyFavorite(service, credential, id, &failure)
                                        : CreateFavorite(service, credential, id, &failure);
            if (!done && !failure.empty()) {
                throw Exception(failure);
            }
            return done;
        },
        [this, id, generation = mGeneration](CallOutcome<bool> outcome) {
            ApplyFavorite(id, generation, std::move(outcome));
        });
}

void CSearchResults::ApplyFavorite(int64_t id, uint64_t generation, CallOutcome<bool> outcome) {
    // Cleared first, on failure as well, so a failed change does not block the next one.
    mFavoriteRunning = false;
    if (!outcome.value || !*outcome.value) {
        // A false return has no message of its own, so one is made; a thrown failure brings its
        // own.
        const std::string failure = outcome.value
                                        ? tr("お気に入りを変更できませんでした").toStdString()
                                        : outcome.failure.message;
        mContext.service.diagnostics->WriteLine("ToggleFavorite failed: " + failure);
        emit ActionFailed(QString::fromStdString(failure));
        return;
    }
    // The results of another query no longer hold the entry.
    if (generation != mGeneration) {
        return;
    }
    // Every shown hit with this status id is updated, in case the status appears more than once.
    for (SShown& shown : mShown) {
        CContribution& entry = *shown.hit.mEntry;
        // A message of the same number is another thing.
        if (entry.mId == id && shown.hit.mKinds[0] != DIRECTMESSAGES) {
            entry.mFavorited = !entry.mFavorited;
            const int32_t caret = txtResults->SelectionStart();
            // The star sits two before the entry's end; the caret goes back to where it was, with
            // nothing selected.
            txtResults->Select(EntryStarPosition(shown.end), 1);
            txtResults->SetSelectionColor(entry.mFavorited ? kFavoriteStar : kHiddenStar);
            txtResults->Select(caret, 0);
        }
    }
}
