/*
 * Builds the settings dialog from absolutely placed controls, fills them from gSetting and writes
 * them back on OK. Construction order matters: the server part comes first, the controls are made
 * and filled, the filled values are kept as mOpenedWith, and only then are the preferences part
 * added and the server part shifted down by kFieldsTop. OK may be deferred while the server part
 * looks for a newly named server; after that it writes gSetting, emits Applied, saves the settings
 * and preferences files, emits Saved and accepts. Cancel goes through reject, which compares the
 * current values with the snapshot and the two parts' own Changed before closing.
 */
#include "window/DialogSetting.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "base/DialogKeys.h"
#include "base/Guard.h"
#include "base/Palette.h"
#include "settings/settinginfo.h"
#include "twitter_api/exchange/credential.h"
#include "window/PreferencesPart.h"
#include "window/ServerPart.h"

namespace {

// The height of the line at the top that the layout's controls stand below.
constexpr int kFieldsTop = 44;

// Controls are placed by fixed rectangles, not by a layout, so bounds are in the parent's
// coordinates.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& bounds) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(bounds);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QRect& bounds) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    SetColour(box, QPalette::Base, kFieldBackground);
    SetColour(box, QPalette::Text, kFieldText);
    box->setGeometry(bounds);
    return box;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& text,
                        const QRect& bounds) {
    auto* group = new QGroupBox(text, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(bounds);
    return group;
}

// The radio button is a child of the group box, so its bounds are relative to the box, not the
// dialog.
QRadioButton* MakeRadioButton(QGroupBox* group, const char* name, const QString& text,
                              const QRect& bounds) {
    auto* radio = new QRadioButton(text, group);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(bounds);
    return radio;
}

// The two buttons of a group box exclude each other; the groups stay independent.
void MakeExclusiveGroup(QGroupBox* owner, QRadioButton* first, QRadioButton* second) {
    // The QButtonGroup is owned by the group box and is deleted with it.
    auto* group = new QButtonGroup(owner);
    group->addButton(first);
    group->addButton(second);
}

}  // namespace

// The request place is moved into the server part; the dialog keeps no copy of it.
CDialogSetting::CDialogSetting(QWidget* parent, std::optional<SRequestPlace> place)
    : QDialog(parent) {
    // Made first, so that the server comes first for the keyboard too.
    mServer = new ServerPart(*this, std::move(place));
    InitializeComponent();
    LoadFromSetting();
    // Taken after LoadFromSetting, so values loaded from gSetting do not count as an edit; the
    // preferences and server parts report their own changes in Changed.
    mOpenedWith = Values();
    // Made after the snapshot and offset by kFieldsTop, the same offset the server row is moved
    // down by next.
    mPreferences = new PreferencesPart(*this, kFieldsTop);
    mServer->MakeRoom(kFieldsTop);
    PressFocusedButtonsOnEnter(*this);
    connect(btnOk, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { OnOkClicked(); }); });
    // Cancel goes through the reject override, so it asks about unsaved edits just as Esc and the
    // frame do.
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { reject(); }); });
}

void CDialogSetting::InitializeComponent() {
    SetColour(this, QPalette::Window, kBoxBackground);
    SetColour(this, QPalette::WindowText, kDialogText);
    setAutoFillBackground(true);
    setWindowTitle(tr("SettingDialog"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Height 279 plus kFieldsTop 44 gives 323, the layout's height plus the line at the top.
    setFixedSize(294, 279 + kFieldsTop);

    lblIntro = MakeLabel(this, "lblIntro",
                         tr("サーバーのアドレス、アカウント名とパスワードを入力してください。"),
                         {8, 4, 480, kFieldsTop - 8});
    lblIntro->setWordWrap(true);

    // The layout's controls, below the line at the top.
    const auto below = [](int x, int y, int w, int h) { return QRect(x, y + kFieldsTop, w, h); };
    // below(8, 8, ...) places the label at y = 8 + 44 = 52 in the dialog.
    lblId = MakeLabel(this, "lblId", tr("TwitterID"), below(8, 8, 88, 24));
    txtId = MakeTextBox(this, "txtId", below(104, 8, 176, 24));
    lblPassword = MakeLabel(this, "lblPassword", tr("Password"), below(8, 40, 88, 24));
    // Someone looking over the shoulder sees dots, not the password.
    txtPassword = MakeTextBox(this, "txtPassword", below(104, 40, 176, 24));
    txtPassword->setEchoMode(QLineEdit::Password);

    // Enter in a field presses OK; on a focused button it presses that button.
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAutoDefault(false);
    btnOk->setDefault(true);
    btnOk->setGeometry(below(112, 248, 80, 24));

    grpUserNameSelectRadio =
        MakeGroupBox(this, "grpUserNameSelectRadio", tr("ユーザ名表示方式"), below(8, 72, 272, 72));
    radioNickName = MakeRadioButton(grpUserNameSelectRadio, "radioNickName", tr("ニックネーム表示"),
                                    {20, 24, 192, 16});
    // Nickname is the default choice, kept when the stored value is neither of the two known ones.
    radioNickName->setChecked(true);
    radioScreenName = MakeRadioButton(grpUserNameSelectRadio, "radioScreenName",
                                      tr("スクリーンネーム表示"), {20, 48, 192, 16});

    grpAutoReload = MakeGroupBox(this, "grpAutoReload", tr("自動更新"), below(8, 160, 272, 72));
    radioAutoReloadNone =
        MakeRadioButton(grpAutoReload, "radioAutoReloadNone", tr("しない"), {20, 24, 184, 16});
    // Likewise no automatic reload is the default when the stored value is unknown.
    radioAutoReloadNone->setChecked(true);
    radioAutoReload3Minutes = MakeRadioButton(grpAutoReload, "radioAutoReload3Minutes",
                                              tr("する(3分毎)"), {20, 48, 184, 16});

    MakeExclusiveGroup(grpUserNameSelectRadio, radioNickName, radioScreenName);
    MakeExclusiveGroup(grpAutoReload, radioAutoReloadNone, radioAutoReload3Minutes);

    btnCancel = new QPushButton(tr("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->setGeometry(below(200, 248, 80, 24));
}

// Only the two stored values are told apart; any other stored value keeps the layout's choice.
void CDialogSetting::LoadFromSetting() {
    txtId->setText(QString::fromStdString(gSetting->GetAccountName()));
    txtPassword->setText(QString::fromStdString(gSetting->GetPassword()));

    if (gSetting->mUserNameShowType == twitter_api::SCREENNAME) {
        radioScreenName->setChecked(true);
    } else if (gSetting->mUserNameShowType == twitter_api::NICKNAME) {
        radioNickName->setChecked(true);
    }
    if (gSetting->mAutoReloadType == settings::NONE) {
        radioAutoReloadNone->setChecked(true);
    } else if (gSetting->mAutoReloadType == settings::EVERY3MINUTES) {
        radioAutoReload3Minutes->setChecked(true);
    }
}

void CDialogSetting::OnOkClicked() {
    // A server named anew is looked for first; OK goes on once it has been found.
    if (!mServer->ReadyToApply([this] { RunGuarded(this, [this] { OnOkClicked(); }); })) {
        return;
    }
    const std::string accountName = txtId->text().toStdString();
    // Compared before SetCredential, since afterwards gSetting would already hold the new name.
    const bool accountChanged = accountName != gSetting->GetAccountName();
    gSetting->SetCredential(
        twitter_api::MakeCredential(accountName, txtPassword->text().toStdString()));
    gSetting->mUserNameShowType =
        radioNickName->isChecked() ? twitter_api::NICKNAME : twitter_api::SCREENNAME;
    gSetting->mAutoReloadType =
        radioAutoReloadNone->isChecked() ? settings::NONE : settings::EVERY3MINUTES;
    SApplied applied;
    applied.accountChanged = accountChanged;
    // Changed is read before Apply, so hostsApplied reflects the row as edited.
    applied.hostsApplied = mServer->Changed();
    applied.serverChanged = mServer->Apply();
    applied.hosts = mServer->Hosts();
    // A window that fails to take them keeps the dialog open and the settings file as it was.
    emit Applied(applied);
    settings::SaveSettingInfo();
    mPreferences->Save();
    emit Saved();
    accept();
}

CDialogSetting::SValues CDialogSetting::Values() const {
    return {txtId->text(), txtPassword->text(), radioNickName->isChecked(),
            radioAutoReloadNone->isChecked()};
}

bool CDialogSetting::Changed() const {
    // True when any one of the three holds: the dialog's own four values, the preferences part or
    // the server row.
    return !(Values() == mOpenedWith) || mPreferences->Changed() || mServer->Changed();
}

void CDialogSetting::reject() {
    // Only Discard closes the dialog; Cancel, the default button, returns and leaves the dialog
    // open with its edits. Nothing is asked when nothing changed.
    if (Changed() && QMessageBox::question(this, windowTitle(), tr("変更を保存せずに閉じますか?"),
                                           QMessageBox::Discard | QMessageBox::Cancel,
                                           QMessageBox::Cancel) != QMessageBox::Discard) {
        return;
    }
    QDialog::reject();
}
