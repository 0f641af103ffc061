// Construction, layout, icons and start-up of a timeline page.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "base/ElidedLabel.h"
#include "base/Guard.h"
#include "base/Palette.h"
#include "base/PictureBox.h"
#include "base/ThemeIcons.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "page/PageKinds.h"
#include "page/StatusText.h"
#include "page/TabMain.h"
#include "settings/settinginfo.h"
#include "textview/TimelineView.h"
#include "twitter_api/conversions/datetime.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/logstore/logstore.h"
#include "twitter_api/logstore/sidefiles.h"
#include "twitter_api/requests/lists.h"
#include "twitter_api/requests/routes.h"

using namespace twitter_api;

namespace {

// The height of the tool-bar strip; the text box starts directly below it.
constexpr int kPanelHeight = 28;
// The width the layout's places are made for; a wider page moves the right-hand controls.
constexpr int kLayoutWidth = 372;

// The 24-pixel picture sits 2 pixels down in the 28-pixel strip, centred in its height.
PictureBox* MakePictureBox(QWidget* parent, const char* name, int x) {
    auto* box = new PictureBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, 2, 24, 24);
    return box;
}

}  // namespace

// BuildControls has to come first, because the later steps set up widgets it creates. Loading logs
// and showing the chooser are left to StartUp.
CTabMain::CTabMain(const UiContext& context, ETabType kind, QWidget* parent)
    : QWidget(parent), mTabType(kind), mContext(context) {
    BuildControls();
    SetCaption(kind);
    LoadIcons();
    Subscribe();
    ReplaceDayLists();
}

CTabMain::~CTabMain() {
    // Tearing the widgets down moves the focus, and the text box reports that; the page is no
    // longer there to note it.
    txtTimeLine->disconnect(this);
    // Fetch threads deliver into mFetch, so they must end before the page's members are torn down.
    WaitForFetches(QDeadlineTimer(QDeadlineTimer::Forever));
}

void CTabMain::BuildControls() {
    setWindowTitle(QStringLiteral("Timeline"));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, kStripBackground);

    lblStatus = new ElidedLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(128, 2, 64, 20);
    lblStatus->setAlignment(Qt::AlignCenter);
    SetColour(lblStatus, QPalette::WindowText, kCountText);

    panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    // These are the starting sizes; resizeEvent sets the real geometry to the page's size.
    panelMain->setGeometry(0, 0, 424, kPanelHeight);
    panelMain->setAutoFillBackground(true);
    SetColour(panelMain, QPalette::Window, kStripBackground);

    pictRefresh = MakePictureBox(panelMain, "pictRefresh", 12);
    pictReaded = MakePictureBox(panelMain, "pictReaded", 40);
    pictReply = MakePictureBox(panelMain, "pictReply", 68);
    pictFavorite = MakePictureBox(panelMain, "pictFavorite", 96);
    pictPost = MakePictureBox(panelMain, "pictPost", 202);
    pictSetting = MakePictureBox(panelMain, "pictSetting", 230);
    pictRetweet = MakePictureBox(panelMain, "pictRetweet", 258);

    comboBox1 = new QComboBox(panelMain);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    comboBox1->setGeometry(200, 2, 152, 22);
    // Stays hidden unless StartUp finds a kind chosen from a list.
    comboBox1->hide();

    txtTimeLine = new TimelineView(this);
    txtTimeLine->setObjectName(QStringLiteral("txtTimeLine"));
    txtTimeLine->setGeometry(0, kPanelHeight, 424, 532);
    SetColour(txtTimeLine, QPalette::Base, kBoxBackground);
    SetColour(txtTimeLine, QPalette::Text, kBoxText);
    txtTimeLine->hide();

    btnNewEntries = new QPushButton(this);
    btnNewEntries->setObjectName(QStringLiteral("btnNewEntries"));
    btnNewEntries->setFocusPolicy(Qt::NoFocus);
    btnNewEntries->setCursor(Qt::PointingHandCursor);
    btnNewEntries->hide();

    // The label sits in the tool bar strip, in front of the panel created after it.
    lblStatus->raise();
}

void CTabMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel is docked to the top and the text box fills the rest.
    panelMain->setGeometry(0, 0, width(), kPanelHeight);
    // Example: a page 300 high gives the text box 272; anything under 28 gives it a height of 0,
    // never less.
    txtTimeLine->setGeometry(0, kPanelHeight, width(), std::max(height() - kPanelHeight, 0));
    // The controls and the new-entries button follow the new width and height.
    LayOutToolBar();
    PlaceNewEntriesMark();
}

void CTabMain::LayOutToolBar() {
    // Example: a width of 500 gives a shift of 128, which puts pictPost at 330 and pictSetting at
    // 358 and widens the label to 192. Widths below 372 give no shift at all.
    const int shift = std::max(width() - kLayoutWidth, 0);
    pictPost->move(202 + shift, 2);
    pictSetting->move(230 + shift, 2);
    // Beside a chooser the repeat picture takes the post picture's place, the chooser after it.
    const bool chooser = TabKind(mTabType).byChoice;
    pictRetweet->move((chooser ? 200 : 258) + shift, 2);
    // Only a chooser page is given a new width and height for the combo box; on other pages it
    // just moves, and it stays hidden.
    if (chooser) {
        comboBox1->setGeometry(228 + shift, 2, 140, 22);
    } else {
        comboBox1->move(200 + shift, 2);
    }
    lblStatus->setGeometry(128, 2, 64 + shift, 20);
}

void CTabMain::PlaceNewEntriesMark() {
    const QSize size = btnNewEntries->sizeHint();
    const QRect text = txtTimeLine->geometry();
    const int scrollBar = txtTimeLine->verticalScrollBar()->isVisible()
                              ? txtTimeLine->verticalScrollBar()->width()
                              : 0;
    // The button sits 8 pixels inside the text box's bottom-right corner, left of the scroll bar
    // only while that bar is visible.
    btnNewEntries->setGeometry(text.right() - scrollBar - size.width() - 8,
                               text.bottom() - size.height() - 8, size.width(), size.height());
    // Raised so that it draws above the text box it overlaps.
    btnNewEntries->raise();
}

void CTabMain::SetCaption(ETabType kind) {
    setWindowTitle(PageCaption(kind));
}

void CTabMain::LoadIcons() {
    // Each picture gets "dat/<name>.ico" for its normal state and "dat/<name>_h.ico" for hover,
    // both backed by the theme icon.
    const auto icon = [this](const std::string& name, const char* theme, bool hover) {
        return WithThemeSizes(mContext.icons->Load("dat/" + name + ".ico"), QLatin1String(theme),
                              hover);
    };
    // Each picture with the name of its like in the desktop's icon theme.
    const std::tuple<PictureBox*, const char*, const char*> buttons[] = {
        {pictRefresh, "arrow_refresh", "view-refresh"},
        {pictReaded, "accept", "mail-mark-read"},
        {pictPost, "pencil", "accessories-text-editor"},
        {pictSetting, "wrench", "preferences-system"},
        {pictReply, "arrow_redo", "mail-reply-sender"},
        {pictFavorite, "star", "starred"},
        {pictRetweet, "arrow_rotate_clockwise", "media-playlist-repeat"},
    };
    for (const auto& [box, name, theme] : buttons) {
        box->SetImages(icon(name, theme, false), icon(std::string(name) + "_h", theme, true));
    }
    // The cancel picture has only a normal state, with no hover image.
    mCancelIcon = icon("cancel", "process-stop", false);
}

void CTabMain::Subscribe() {
    const auto guarded = [this](void (CTabMain::*handler)()) {
        // Every handler runs through RunGuarded, with this page passed to it.
        return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(pictRefresh, &PictureBox::clicked, this, guarded(&CTabMain::OnRefreshClick));
    // Ended, a fetch thread has stored its result; the page applies it at once.
    connect(&mFetch, &PageFetch::Ended, this, guarded(&CTabMain::OnFetchEnded));
    connect(pictReaded, &PictureBox::clicked, this, guarded(&CTabMain::MarkAsRead));
    connect(pictPost, &PictureBox::clicked, this, guarded(&CTabMain::OpenNewPost));
    connect(pictSetting, &PictureBox::clicked, this, guarded(&CTabMain::OpenSettings));
    connect(pictReply, &PictureBox::clicked, this, guarded(&CTabMain::ReplyToSelected));
    connect(pictFavorite, &PictureBox::clicked, this, guarded(&CTabMain::ToggleFavorite));
    // Without an account the status line says so, and a click on it opens the settings.
    connect(lblStatus, &ElidedLabel::clicked, this, [this] {
        RunGuarded(this, [this] { HasAccount() ? ScrollToLastRead() : OpenSettings(); });
    });
    connect(lblStatus, &QLabel::linkActivated, this, guarded(&CTabMain::OpenSettings));
    connect(pictRetweet, &PictureBox::clicked, this, guarded(&CTabMain::RetweetSelected));
    txtTimeLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtTimeLine, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        RunGuarded(this, [this, point] { OpenEntryMenu(point); });
    });
    connect(txtTimeLine, &TimelineView::LinkClicked, this,
            [this](const QString& text) { RunGuarded(this, [this, &text] { OpenLink(text); }); });
    connect(btnNewEntries, &QPushButton::clicked, this, guarded(&CTabMain::ShowNewEntries));
    connect(txtTimeLine->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Reaching the end of a visible text box clears the count of new entries and updates the
        // button.
        if (mNewEntries > 0 && txtTimeLine->isVisible() && txtTimeLine->AtEnd()) {
            mNewEntries = 0;
            UpdateNewEntriesMark();
        }
    });
    // Only a choice of the user's: the program's own index changes do not reload the page.
    connect(comboBox1, &QComboBox::activated, this, guarded(&CTabMain::OnComboSelectionChanged));
}

void CTabMain::ReplaceDayLists() {
    const int64_t now = mContext.clock->NowMs();
    // Example: the yesterday list is keyed by the date one day before now, taken from the same
    // clock reading as today's key, so the two keys never come from two different moments.
    mYesterdayList = std::make_shared<CContributionListOfDay>(GetDateKey(now - kOneDayMs));
    mTodayList = std::make_shared<CContributionListOfDay>(GetDateKey(now));
}

void CTabMain::StartUp() {
    mStarted = true;
    // On a chooser page the combo box takes the right-hand place, so the post and settings
    // pictures are hidden.
    if (TabKind(mTabType).byChoice) {
        comboBox1->show();
        if (mTabType == SEARCH) {
            // The search box is editable, and NoInsert keeps typed queries out of its list; Return
            // sends the query.
            comboBox1->setEditable(true);
            comboBox1->setInsertPolicy(QComboBox::NoInsert);
            connect(comboBox1->lineEdit(), &QLineEdit::returnPressed, this,
                    [this] { RunGuarded(this, [this] { OnQueryEntered(); }); });
        }
        RequestChoices();
        pictPost->hide();
        pictSetting->hide();
    }
    // A direct message can be neither repeated nor a favourite.
    pictRetweet->setVisible(mTabType != DIRECTMESSAGES);
    pictFavorite->setVisible(mTabType != DIRECTMESSAGES);
    // Set before LoadLogs; a change made by code does not emit activated, so nothing reloads here.
    comboBox1->setCurrentIndex(0);
    LoadLogs();
}

void CTabMain::SetHosts(const HostConfig& hosts) {
    // Only the page's own context changes; ShowFailure reads these hosts when it names where a
    // request went.
    mContext.service.hosts = hosts;
}

bool CTabMain::HasAccount() {
    try {
        return !gSetting->GetAccountName().empty();
    } catch (const Exception&) {
        // A credential that does not decode is still sent as it is, as it always was.
        return true;
    }
}

void CTabMain::ShowStatus(const QString& text) {
    // Resets the colour, because ShowFailure may have left the label red.
    SetColour(lblStatus, QPalette::WindowText, kCountText);
    lblStatus->SetFullText(text);
}

void CTabMain::DescribeButtons(const SButtonHints& hints) {
    pictRefresh->setToolTip(hints.refresh);
    pictReaded->setToolTip(hints.markRead);
    pictReply->setToolTip(hints.reply);
    pictFavorite->setToolTip(hints.favorite);
    pictRetweet->setToolTip(hints.retweet);
    pictPost->setToolTip(hints.post);
    pictSetting->setToolTip(hints.settings);
    // Tab then moves the focus out of the text box instead of typing a tab.
    txtTimeLine->setTabChangesFocus(true);
}

void CTabMain::FocusTimeline() {
    txtTimeLine->setFocus();
}

void CTabMain::ShowUnreadCount() {
    const int32_t unread = UnreadCount();
    // Without an account the label shows the no-account text, and the count signal is still
    // emitted.
    ShowStatus(HasAccount() ? tr("未読 %1 件").arg(unread) : NoAccountStatus());
    emit UnreadCountChanged(unread);
}

void CTabMain::ShowFailure(const SFailure& failure, HostKind host, const QString& what) {
    // The host named in the failure text is the one the page's context holds for that kind.
    const SStatusText status = FailureStatus(failure, mContext.service.hosts.For(host), what);
    SetColour(lblStatus, QPalette::WindowText, kFailureText);
    lblStatus->SetFullText(status.text, status.detail, status.settingsLink);
}

void CTabMain::SetFetchFailed(bool failed) {
    // The signal is emitted only when the state changes, so repeated failures are reported once.
    if (failed != mLastFetchFailed) {
        mLastFetchFailed = failed;
        emit FetchFailedChanged(failed);
    }
}

HostKind CTabMain::FetchHost() const {
    // The host comes from the core's kind table, never from the page itself.
    return TabKind(mTabType).host;
}
