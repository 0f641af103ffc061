/*
 * Gives a strip with a query field, a small day-progress bar and a count label for searching the
 * logs. Typing restarts a single-shot pause timer. When the timer runs out, or on Return,
 * QueryReady carries the field's text, so a query goes out once typing stops rather than on each
 * key. The owner reports back through ShowCount, ShowProgress and ShowProblem, and Reset empties
 * the field and the figures for a fresh start.
 */
#include "search/SearchBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "base/Guard.h"
#include "base/Palette.h"

CSearchBar::CSearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("searchBar"));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, kStripBackground);

    txtQuery = new QLineEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setPlaceholderText(tr("ログを検索: 語 \"句\" -語 from: in: since: until: is:"));
    txtQuery->setClearButtonEnabled(true);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setMinimumWidth(56);
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColour(lblCount, QPalette::WindowText, kCountText);

    progressDays = new QProgressBar(this);
    progressDays->setObjectName(QStringLiteral("progressDays"));
    progressDays->setMaximumWidth(64);
    progressDays->setMaximumHeight(10);
    progressDays->setTextVisible(false);
    progressDays->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->addWidget(txtQuery, 1);
    row->addWidget(progressDays);
    row->addWidget(lblCount);

    mPause = new QTimer(this);
    mPause->setSingleShot(true);
    mPause->setInterval(kTypingPauseMs);
    const auto handOn = [this] {
        // Return stops a pending pause, so the same query is not handed on a second time when the
        // timer would have fired.
        mPause->stop();
        RunGuarded(this, [this] { emit QueryReady(txtQuery->text()); });
    };
    // textEdited, unlike textChanged, is not raised by clear() in Reset, so resetting never starts
    // a search.
    connect(txtQuery, &QLineEdit::textEdited, mPause, qOverload<>(&QTimer::start));
    connect(txtQuery, &QLineEdit::returnPressed, this, handOn);
    connect(mPause, &QTimer::timeout, this, handOn);
}

void CSearchBar::Reset() {
    mPause->stop();
    txtQuery->clear();
    ClearFigures();
}

void CSearchBar::ClearFigures() {
    lblCount->clear();
    lblCount->setToolTip(QString());
    progressDays->hide();
}

void CSearchBar::ShowCount(size_t found, size_t shown, bool running) {
    QString text =
        found > shown ? tr("%1 件 (新しい %2 件)").arg(found).arg(shown) : tr("%1 件").arg(found);
    if (running) {
        // The trailing ellipsis marks a search still running; the day bar is visible only then.
        text += QStringLiteral("…");
    }
    lblCount->setText(text);
    lblCount->setToolTip(QString());
    SetColour(lblCount, QPalette::WindowText, kCountText);
    progressDays->setVisible(running);
}

void CSearchBar::ShowProgress(size_t daysRead, size_t daysInRange) {
    // Days read against days in the query's range, for example 3 of 10.
    progressDays->setRange(0, static_cast<int>(daysInRange));
    progressDays->setValue(static_cast<int>(daysRead));
    progressDays->setToolTip(tr("%1 / %2 日").arg(daysRead).arg(daysInRange));
}

void CSearchBar::ShowProblem(const QString& message) {
    // Half the bar at most, so that the query stays in sight; the whole text in the tooltip.
    lblCount->setText(lblCount->fontMetrics().elidedText(message, Qt::ElideRight, width() / 2));
    lblCount->setToolTip(message);
    SetColour(lblCount, QPalette::WindowText, kFailureText);
    progressDays->hide();
}
