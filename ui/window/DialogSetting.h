#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "twitter_api/exchange/service.h"
#include "window/ServerPart.h"

class QGroupBox;
class PreferencesPart;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal window for the server, the account name, the password and the two display choices. A
// line at the top says what is needed; the server's row and the layout's controls stand below it.
// It shows gSetting; OK (also Enter in a field) writes the new values into it (once a newly named
// server has been found), says what it applied (the main window then resets every timeline tab
// when the account name or the server has changed), saves the settings file and closes. Cancel,
// the frame or Esc discard the edits, after asking when something was changed.
class CDialogSetting : public QDialog {
    Q_OBJECT

  public:
    // What OK has put in use, for the window that shows it.
    struct SApplied {
        bool accountChanged = false;
        bool serverChanged = false;
        bool hostsApplied = false;  // the server row was changed and hosts now hold it
        twitter_api::HostConfig hosts;
    };

    // Throws the decoder's Exception when gSetting's credential cannot be decoded. place: where
    // the main window's requests go, when the dialog is opened over one.
    explicit CDialogSetting(QWidget* parent = nullptr,
                            std::optional<SRequestPlace> place = std::nullopt);

    // True when a value differs from what the window opened with.
    bool Changed() const;

    void reject() override;

  signals:
    // OK has put the account, the choices and the server in use; the files are written next.
    void Applied(const SApplied& applied);
    // OK has written the settings and the preferences files; the dialog closes next.
    void Saved();

  private:
    struct SValues {
        QString id;
        QString password;
        bool nickName;
        bool autoReloadNone;
        bool operator==(const SValues&) const = default;
    };

    void InitializeComponent();
    void LoadFromSetting();
    void OnOkClicked();
    SValues Values() const;

    QLabel* lblIntro = nullptr;
    QLabel* lblId = nullptr;
    QLineEdit* txtId = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* grpUserNameSelectRadio = nullptr;
    QRadioButton* radioNickName = nullptr;
    QRadioButton* radioScreenName = nullptr;
    QGroupBox* grpAutoReload = nullptr;
    QRadioButton* radioAutoReloadNone = nullptr;
    QRadioButton* radioAutoReload3Minutes = nullptr;
    SValues mOpenedWith;
    PreferencesPart* mPreferences = nullptr;
    ServerPart* mServer = nullptr;
};
