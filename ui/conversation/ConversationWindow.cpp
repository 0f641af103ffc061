/*
 * Builds a dialog that lists a conversation's statuses in a TimelineView, with a red line above it
 * when the chain stopped early. The constructor builds the widgets first, then shows the failure
 * text if there is one, then renders. Render writes every entry as one text. It then walks the
 * statuses again, selecting each name span and time span to colour it and set its font. Both loops
 * must therefore produce the same pieces in the same order.
 */
#include "conversation/ConversationWindow.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "base/Palette.h"
#include "textview/TimelineView.h"
#include "twitter_api/conversions/text.h"

using twitter_api::ContributionPtr;
using twitter_api::EUserNameShowType;

namespace {

QFont NameFont() {
    QFont font;
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

QFont TimeFont() {
    QFont font;
    font.setPointSize(7);
    return font;
}

}  // namespace

CConversationWindow::CConversationWindow(const std::vector<ContributionPtr>& statuses,
                                         const std::string& failure, EUserNameShowType shown,
                                         QWidget* parent)
    : QDialog(parent) {
    BuildControls();
    // An empty failure leaves the label hidden, as BuildControls left it.
    if (!failure.empty()) {
        lblConversationStatus->setText(
            tr("会話の途中までです: %1").arg(QString::fromStdString(failure)));
        lblConversationStatus->show();
    }
    Render(statuses, shown);
}

void CConversationWindow::BuildControls() {
    setWindowTitle(tr("会話"));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, kStripBackground);
    resize(372, 320);

    lblConversationStatus = new QLabel(this);
    lblConversationStatus->setObjectName(QStringLiteral("lblConversationStatus"));
    lblConversationStatus->setWordWrap(true);
    // The label is red and hidden from the start. Only a failure passed to the constructor shows
    // it.
    SetColour(lblConversationStatus, QPalette::WindowText, kFailureText);
    lblConversationStatus->hide();

    txtConversation = new TimelineView(this);
    txtConversation->setObjectName(QStringLiteral("txtConversation"));
    SetColour(txtConversation, QPalette::Base, kBoxBackground);
    SetColour(txtConversation, QPalette::Text, kBoxText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(lblConversationStatus);
    column->addWidget(txtConversation);
}

// The text goes in as one piece; each entry is styled afterwards, as on a page.
void CConversationWindow::Render(const std::vector<ContributionPtr>& statuses,
                                 EUserNameShowType shown) {
    // These fonts are built once, on the first render, and every window after that shares them.
    static const QFont nameFont = NameFont();
    static const QFont timeFont = TimeFont();
    std::string text;
    // Each entry becomes its name, a space, its text, a line break, its time and a line break.
    for (const ContributionPtr& status : statuses) {
        text += status->ShownName(shown);
        text += ' ';
        text += status->mText.view();
        text += '\n';
        text += status->mCreatedAt.view();
        text += '\n';
    }
    txtConversation->Append(text);
    // Example: the name "ab" and the text "hi" give timeLine 0+2+1+2+1 = 6. The time "12:00" gives
    // timeLength 6, so the next entry starts at 12, just as "ab hi\n12:00\n" is 12 characters
    // long.
    int32_t position = 0;
    for (const ContributionPtr& status : statuses) {
        const int32_t nameLength = twitter_api::GetTextLength(status->ShownName(shown));
        txtConversation->Select(position, nameLength);
        txtConversation->SetSelectionColor(kReadName);
        txtConversation->SetSelectionFont(nameFont);
        const std::string_view words = status->mText.view();
        // A text ending in '\r' adds no position for the line break after it; any other text adds
        // one.
        const int32_t lineBreak = !words.empty() && words.back() == '\r' ? 0 : 1;
        const int32_t timeLine =
            position + nameLength + 1 + twitter_api::GetTextLength(words) + lineBreak;
        // The +1 takes in the time's own line break, so position lands on the next entry's first
        // character.
        const int32_t timeLength = twitter_api::GetTextLength(status->mCreatedAt.view()) + 1;
        txtConversation->Select(timeLine, timeLength);
        txtConversation->SetSelectionColor(kDateLine);
        txtConversation->SetSelectionFont(timeFont);
        position = timeLine + timeLength;
    }
    // An empty selection at the start leaves no span still selected.
    txtConversation->Select(0, 0);
}
