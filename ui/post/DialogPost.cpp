/*
 * Gives a small window for writing a status, a reply or a direct message, and sends it through the
 * service off the interface thread. Both constructors build the same widgets in
 * InitializeComponent; the message form adds a recipient field. Both finish in Start, which fills
 * the box, connects the edit and send signals, and sets the counter and button state. Each edit
 * recounts what is left, relabels it and re-decides whether sending is allowed. A click hands
 * copies of the text to a background call, whose result comes back through ApplyPost, or through
 * mReport once the window is gone.
 */
#include "post/DialogPost.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <optional>

#include "base/DialogKeys.h"
#include "base/Guard.h"
#include "base/Palette.h"
#include "base/ServiceCalls.h"
#include "base/UiContext.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "settings/settinginfo.h"
#include "twitter_api/conversions/text.h"
#include "twitter_api/exchange/service.h"
#include "twitter_api/requests/status.h"

CDialogPost::CDialogPost(const UiContext& context, const std::string& text, int64_t replyId,
                         QWidget* parent, ServiceCalls* calls)
    : QDialog(parent),
      mService(context.service),
      mDraft(context.postDraft),
      mOwnCalls(calls != nullptr ? nullptr : std::make_unique<ServiceCalls>(this)),
      mCalls(calls != nullptr ? calls : mOwnCalls.get()),
      mMaxLength(twitter_api::TextLimit(context.service.hosts)),
      mRestCount(mMaxLength) {
    InitializeComponent();
    mReplyId = replyId;
    // Only a new status, marked by a negative reply id, reads and writes the shared draft; a reply
    // starts from its own text and leaves the draft as it was.
    mKeepsDraft = replyId < 0;
    Start(text);
}

CDialogPost::CDialogPost(const UiContext& context, const SMessageTo& message, QWidget* parent,
                         ServiceCalls* calls)
    : QDialog(parent),
      mService(context.service),
      mDraft(context.messageDraft),
      mOwnCalls(calls != nullptr ? nullptr : std::make_unique<ServiceCalls>(this)),
      mCalls(calls != nullptr ? calls : mOwnCalls.get()),
      mMaxLength(twitter_api::TextLimit(context.service.hosts)),
      mRestCount(mMaxLength) {
    InitializeComponent();
    AddRecipientField(message.recipient);
    // A message to a preset recipient leaves the message draft alone, as a reply does for
    // statuses.
    mKeepsDraft = message.recipient.empty();
    Start(std::string());
    // A message to a chosen name is written at once; otherwise the name comes first.
    if (message.recipient.empty()) {
        txtRecipient->setFocus();
    }
}

void CDialogPost::Start(const std::string& text) {
    // A new status starts from the draft left unsent; a reply from its own "@name ".
    const bool fromDraft = KeepsDraft() && text.empty() && mDraft && !mDraft->empty();
    // With a saved draft "abc" and no text passed, a new status opens on "abc"; a reply passes
    // "@name " and the draft is not looked at.
    txtTweet->setPlainText(QString::fromStdString(fromDraft ? *mDraft : text));
    // The writer starts in the box, after a reply's "@name ".
    txtTweet->moveCursor(QTextCursor::End);
    txtTweet->setFocus();
    // Connected only after the box is filled, so setting the first text does not run
    // OnTextChanged; the three updates at the end of Start do that work once.
    connect(txtTweet, &QPlainTextEdit::textChanged, this,
            [this] { RunGuarded(this, [this] { OnTextChanged(); }); });
    connect(btnTweet, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { OnTweetClicked(); }); });
    InstallSendShortcut(*this, *btnTweet);
    // The tooltip as it stands now is kept so that UpdateTweetButton can put it back once
    // over-long text has been shortened.
    mSendToolTip = btnTweet->toolTip();
    PressFocusedButtonsOnEnter(*this);
    // A reply opens with "@name " in the box; the counter shows what is left at once rather than
    // the whole limit until the first edit.
    UpdateRestCount();
    UpdateRestString();
    UpdateTweetButton();
}

CDialogPost::~CDialogPost() = default;

void CDialogPost::InitializeComponent() {
    SetColour(this, QPalette::Window, kStripBackground);
    setAutoFillBackground(true);
    setWindowTitle(tr("Tweet Form"));
    resize(256, 133);

    btnTweet = new QPushButton(tr("書き込む"), this);
    btnTweet->setObjectName(QStringLiteral("btnTweet"));
    btnTweet->setAutoDefault(false);
    btnTweet->setGeometry(136, 104, 104, 24);

    // The full limit is only a first label; Start replaces it with the count for the opening text.
    lblRestString = new QLabel(QString::number(mMaxLength), this);
    lblRestString->setObjectName(QStringLiteral("lblRestString"));
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSize(12);
    lblRestString->setFont(font);
    SetColour(lblRestString, QPalette::WindowText, kCountText);
    lblRestString->setAlignment(Qt::AlignCenter);
    lblRestString->setGeometry(32, 104, 88, 24);

    txtTweet = new QPlainTextEdit(this);
    txtTweet->setObjectName(QStringLiteral("txtTweet"));
    SetColour(txtTweet, QPalette::Base, kBoxBackground);
    SetColour(txtTweet, QPalette::Text, kFieldText);
    // Tab moves the focus instead of typing a tab, so the recipient field, the box and the button
    // can be reached by keyboard.
    txtTweet->setTabChangesFocus(true);
    txtTweet->setGeometry(8, 8, 240, 88);
}

// The name field sits above a shorter text box; the button sends rather than posts.
void CDialogPost::AddRecipientField(const std::string& recipient) {
    setWindowTitle(tr("ダイレクトメッセージ"));
    btnTweet->setText(tr("送信"));
    txtRecipient = new QLineEdit(QString::fromStdString(recipient), this);
    txtRecipient->setObjectName(QStringLiteral("txtRecipient"));
    txtRecipient->setPlaceholderText(tr("宛先のスクリーンネーム"));
    SetColour(txtRecipient, QPalette::Base, kBoxBackground);
    SetColour(txtRecipient, QPalette::Text, kFieldText);
    txtRecipient->setGeometry(8, 8, 240, 22);
    // The box moves down and loses 26 pixels of height, making room for the 22-pixel field above
    // it and its gap.
    txtTweet->setGeometry(8, 34, 240, 62);
    setTabOrder(txtRecipient, txtTweet);
    // A recipient edit changes only whether sending is allowed, not the character count.
    connect(txtRecipient, &QLineEdit::textChanged, this,
            [this] { RunGuarded(this, [this] { UpdateTweetButton(); }); });
}

// Empty for a status form; otherwise the trimmed name with one leading '@' dropped, so " @name "
// gives "name".
std::string CDialogPost::Recipient() const {
    if (txtRecipient == nullptr) {
        return {};
    }
    QString name = txtRecipient->text().trimmed();
    if (name.startsWith(u'@')) {
        name.remove(0, 1);
    }
    return name.toStdString();
}

std::string CDialogPost::TweetText() const {
    QString text = txtTweet->toPlainText();
    // Both the text sent and the length counted in UpdateRestCount use this CR LF form, so the
    // counter measures what the service receives.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toStdString();
}

void CDialogPost::OnTextChanged() {
    UpdateRestCount();
    UpdateRestString();
    UpdateTweetButton();
}

// Empty or blank-only text is nothing to post, a text over the limit is refused by the service,
// and a message needs someone to go to.
bool CDialogPost::Sendable() const {
    return Fits() && !txtTweet->toPlainText().trimmed().isEmpty() &&
           (!IsMessage() || !Recipient().empty());
}

void CDialogPost::UpdateTweetButton() {
    const bool fits = Fits();
    // Also disabled while a send runs, so the button cannot start a second one before ApplyPost
    // clears mSending.
    btnTweet->setEnabled(!mSending && Sendable());
    // When over, -mRestCount is how far over: a limit of 140 with 150 counted leaves mRestCount at
    // -10, and the tooltip is built from 140 and 10.
    btnTweet->setToolTip(fits ? mSendToolTip
                              : tr("%1 文字を %2 文字超えています。送る前に短くしてください。")
                                    .arg(mMaxLength)
                                    .arg(-mRestCount));
}

void CDialogPost::OnTweetClicked() {
    // Checked here too, not only through the button's enabled state, so the send shortcut cannot
    // start a second send or send text that does not fit.
    if (mSending || !Sendable()) {
        return;
    }
    mSending = true;
    // The box is frozen so that the text sent stays what is shown; ApplyPost makes it editable
    // again after a failure.
    txtTweet->setReadOnly(true);
    UpdateTweetButton();
    setCursor(Qt::BusyCursor);

    // Everything the background work needs is copied now, since that lambda captures only values
    // and must not reach into the dialog.
    const twitter_api::Service service = mService;
    const std::string credential = gSetting->Credential();
    const std::string status = TweetText();
    const int64_t replyId = mReplyId;
    const bool isNew = KeepsDraft();
    const std::optional<std::string> recipient =
        IsMessage() ? std::optional(Recipient()) : std::nullopt;
    mCalls->Start<bool>(
        mCalls->Owner(),
        [service, credential, status, replyId, recipient] {
            twitter_api::RequestFailure failure;
            const bool posted =
                recipient ? twitter_api::NewDirectMessage(service, credential, *recipient, status,
                                                          &failure)
                          : twitter_api::Post(service, credential, status, replyId, &failure);
            // A false result with no message is returned as it is, and the completion below
            // reports it as a response that could not be read.
            if (!posted && !failure.message.empty()) {
                throw RequestFailed(failure);
            }
            return posted;
        },
        [dialog = QPointer<CDialogPost>(this), draft = mDraft, sent = txtTweet->toPlainText(),
         isNew, report = mReport](CallOutcome<bool> outcome) {
            const bool posted = outcome.value && *outcome.value;
            // A window closed while posting left its text as the draft; it is sent now.
            if (posted && isNew && (dialog || QString::fromStdString(*draft) == sent)) {
                draft->clear();
            }
            SFailure failure = outcome.failure;
            // The call returned false without throwing: a failure kind is made here, since
            // outcome.failure has nothing to say.
            if (outcome.value && !posted) {
                failure = {SFailure::Kind::NotUnderstood,
                           tr("応答を読めませんでした").toStdString()};
            }
            // A live dialog shows the result itself; once it is gone the result goes to mReport if
            // one was set, and is otherwise dropped.
            if (dialog) {
                dialog->ApplyPost(posted, failure);
            } else if (report) {
                report(posted, failure);
            }
        });
}

void CDialogPost::ApplyPost(bool posted, const SFailure& failure) {
    mSending = false;
    unsetCursor();
    if (posted) {
        // accept does not pass through reject, so the box text is not saved back over the draft
        // that the completion has just cleared.
        accept();
        return;
    }
    txtTweet->setReadOnly(false);
    UpdateTweetButton();
    const QString message = QString::fromStdString(failure.message);
    mService.diagnostics->WriteLine((IsMessage() ? "Message failed: " : "Post failed: ") +
                                    failure.message);
    const QString text = IsMessage() ? tr("送信できませんでした。\n%1").arg(message)
                                     : tr("書き込めませんでした。\n%1").arg(message);
    // open() rather than exec(): no nested event loop runs inside the completion, and the box
    // deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgPostFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CDialogPost::reject() {
    // Cancel, Escape and closing the window all come here; an empty box saves an empty draft,
    // which Start then ignores.
    if (KeepsDraft() && mDraft) {
        *mDraft = txtTweet->toPlainText().toStdString();
    }
    QDialog::reject();
}

// What is left of the limit; without one, what has been written.
void CDialogPost::UpdateRestCount() {
    const int32_t length = twitter_api::GetTextLength(TweetText());
    // Limit 140 with 12 counted gives 128 left; with no limit the label counts up instead and
    // shows 12.
    mRestCount = mMaxLength > 0 ? mMaxLength - length : length;
}

bool CDialogPost::Fits() const {
    // Exactly zero left still fits.
    return mMaxLength <= 0 || mRestCount >= 0;
}

void CDialogPost::UpdateRestString() {
    lblRestString->setText(QString::number(mRestCount));
    // The colour follows the sign alone, so with no limit the count is never shown as over.
    SetColour(lblRestString, QPalette::WindowText, mRestCount < 0 ? kOverLimitText : kCountText);
}
