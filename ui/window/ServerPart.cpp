/*
 * Builds and drives the settings dialog's server row. Find runs FindServer on the ServiceCalls
 * with a copy of the current Service and the typed address. ApplyFound keeps the result with the
 * address it was found for and resumes an OK held by ReadyToApply. Apply then writes either the
 * found server or, for an empty field, the service's hosts into setting/service.conf and into
 * mService. mFinding, mFound, mFoundAt and mProceed carry the state between these steps.
 */
#include "window/ServerPart.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <string>

#include "base/Guard.h"
#include "base/Palette.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "settings/serviceconf.h"

using namespace twitter_api;

namespace {

// Where the requests go without a main window: the service file's hosts.
Service ServiceFromFile() {
    Service service;
    service.hosts = settings::ServiceHosts();
    service.diagnostics = &StandardOutputSink();
    return service;
}

// The kind of server, its version when known, and its text limit.
QString Description(Flavour flavour, const std::string& version, int32_t textLimit) {
    QString kind = QString::fromUtf8(FlavourTitle(flavour).data(),
                                     static_cast<qsizetype>(FlavourTitle(flavour).size()));
    if (!version.empty()) {
        kind += QStringLiteral(" ") + QString::fromStdString(version);
    }
    // A limit of 500 is shown after the kind; a limit of 0 or below is shown as no limit.
    return textLimit > 0 ? ServerPart::tr("%1、文字数の上限 %2").arg(kind).arg(textLimit)
                         : ServerPart::tr("%1、文字数の上限なし").arg(kind);
}

}  // namespace

// mCalls can take mOwnCalls.get() because mOwnCalls is declared before it; with a place the main
// window's calls are used and nothing is owned.
ServerPart::ServerPart(QDialog& dialog, std::optional<SRequestPlace> place)
    : QWidget(&dialog),
      mService(place ? place->service : ServiceFromFile()),
      mOwnCalls(place ? nullptr : std::make_unique<ServiceCalls>(&dialog)),
      mCalls(place ? place->calls : mOwnCalls.get()) {
    setObjectName(QStringLiteral("panelServer"));
    lblServer = new QLabel(QStringLiteral("Server"), this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblServer->setGeometry(8, 8, 88, 24);

    txtServer = new QLineEdit(this);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    SetColour(txtServer, QPalette::Base, kFieldBackground);
    SetColour(txtServer, QPalette::Text, kFieldText);
    txtServer->setPlaceholderText(QStringLiteral("https://social.example"));
    txtServer->setGeometry(104, 8, 296, 24);

    btnFindServer = new QPushButton(tr("確認"), this);
    btnFindServer->setObjectName(QStringLiteral("btnFindServer"));
    btnFindServer->setAutoDefault(false);
    btnFindServer->setGeometry(408, 8, 80, 24);

    lblServerFound = new QLabel(this);
    lblServerFound->setObjectName(QStringLiteral("lblServerFound"));
    lblServerFound->setGeometry(104, 36, 384, 20);

    const HostConfig& hosts = mService.hosts;
    // Empty when the hosts are not on a server, so an empty field then counts as unchanged.
    mOpenedWith = hosts.OnServer() ? QString::fromStdString(hosts.server) : QString();
    txtServer->setText(mOpenedWith);
    if (hosts.OnServer()) {
        ShowNote(Description(hosts.flavour, {}, hosts.textLimit), false);
    } else if (!hosts.main.empty() || !hosts.versioned.empty() || !hosts.search.empty()) {
        ShowNote(tr("サービスのホストを使います (setting/service.conf)"), false);
    } else {
        ShowNote(tr("サーバーのアドレスを入力してください"), false);
    }
    connect(btnFindServer, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { Find(); }); });
}

ServerPart::~ServerPart() = default;

void ServerPart::MakeRoom(int top) {
    QWidget& dialog = *parentWidget();
    for (QObject* child : dialog.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Controls above top stay put, and the row itself is left for setGeometry below.
        if (widget != nullptr && widget != this && widget->y() >= top) {
            widget->move(widget->x(), widget->y() + kHeight);
        }
    }
    setGeometry(0, top, dialog.width(), kHeight);
    dialog.setFixedSize(dialog.width(), dialog.height() + kHeight);
}

QString ServerPart::Address() const {
    return txtServer->text().trimmed();
}

bool ServerPart::Changed() const {
    return Address() != mOpenedWith;
}

bool ServerPart::ReadyToApply(std::function<void()> proceed) {
    // OK goes on at once when nothing changed, when the field is cleared back to the service's
    // hosts, or when this exact address already has a found server.
    if (!Changed() || Address().isEmpty() || (mFound && mFoundAt == Address())) {
        return true;
    }
    mProceed = std::move(proceed);
    // A find already running is not restarted; its ApplyFound picks up the newest mProceed.
    if (!mFinding) {
        Find();
    }
    return false;
}

void ServerPart::Find() {
    const QString address = Address();
    if (address.isEmpty()) {
        ShowNote(tr("サーバーのアドレスを入力してください"), false);
        return;
    }
    mFinding = true;
    btnFindServer->setEnabled(false);
    ShowNote(tr("確認中…"), false);
    const Service service = mService;
    const std::string typed = address.toStdString();
    mCalls->Start<SServerFound>(
        this, [service, typed] { return FindServer(service, typed); },
        [this, address](CallOutcome<SServerFound> outcome) {
            // The address as it was when the find began goes along, so the result is tied to it
            // even if the field is edited meanwhile.
            ApplyFound(address, std::move(outcome));
        });
}

void ServerPart::ApplyFound(const QString& address, CallOutcome<SServerFound> outcome) {
    mFinding = false;
    btnFindServer->setEnabled(true);
    // On failure the found server is dropped and a waiting OK is abandoned, so OK has to be
    // pressed again.
    if (!outcome.value) {
        mFound.reset();
        mProceed = nullptr;
        mService.diagnostics->WriteLine("Finding the server failed: " + outcome.failure.message);
        ShowNote(QString::fromStdString(outcome.failure.message), true);
        return;
    }
    mFound = std::move(outcome.value);
    mFoundAt = address;
    ShowNote(Description(mFound->flavour, mFound->version, mFound->textLimit), false);
    // An OK that waited goes on, unless the address was changed or the dialog closed meanwhile.
    std::function<void()> proceed = std::move(mProceed);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly before
    // proceed runs.
    mProceed = nullptr;
    if (proceed && mFoundAt == Address() && parentWidget()->isVisible()) {
        proceed();
    }
}

bool ServerPart::Apply() {
    if (!Changed()) {
        return false;
    }
    // Kept to tell afterwards whether the requests now go elsewhere.
    const HostConfig before = mService.hosts;
    HostConfig stored = settings::LoadServiceConf();
    // An empty field returns to the service's hosts: the flavour becomes Service, and the server
    // and text limit are cleared.
    if (Address().isEmpty()) {
        stored.flavour = Flavour::Service;
        stored.server.clear();
        stored.textLimit = 0;
        settings::SaveServiceConf(stored);
        mService.hosts = settings::ServiceHosts();
    } else {
        // ReadyToApply lets a changed, non-empty address through only once it has been found at
        // that address, which Enforce checks here.
        Enforce(mFound && mFoundAt == Address(), "A server is applied once it has been found");
        settings::SaveServiceConf(WithServer(stored, *mFound));
        mService.hosts = WithServer(mService.hosts, *mFound);
    }
    // Reset so that Changed is false after a successful Apply.
    mOpenedWith =
        mService.hosts.OnServer() ? QString::fromStdString(mService.hosts.server) : QString();
    // A changed text limit alone does not count as the requests going elsewhere.
    return before.flavour != mService.hosts.flavour || before.server != mService.hosts.server;
}

void ServerPart::ShowNote(const QString& text, bool failure) {
    lblServerFound->setText(text);
    // Failures also go into the tooltip, so a message longer than the label can be read whole.
    lblServerFound->setToolTip(failure ? text : QString());
    SetColour(lblServerFound, QPalette::WindowText, failure ? kFailureText : kDialogText);
}
