#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Every colour the windows use, light text on dark ground, in one place.

// The windows' and the tool-bar strip's ground.
inline const QColor kStripBackground(20, 20, 20);
// Text boxes and the settings dialog.
inline const QColor kBoxBackground(34, 34, 34);
inline const QColor kBoxText(221, 221, 221);
inline const QColor kDialogText(211, 211, 211);
// Entry fields of the dialogs and message boxes.
inline const QColor kFieldBackground(102, 102, 102);
inline const QColor kFieldText(255, 255, 255);
inline const QColor kButtonBackground(60, 60, 60);
// Counts and the text being written, white on the dark strip.
inline const QColor kCountText(255, 255, 255);
// Stands out from the white count on the dark strip.
inline const QColor kFailureText(255, 110, 110);
inline const QColor kOverLimitText(255, 90, 90);
// The unread count's badge on the tray icon.
inline const QColor kTrayBadge(204, 0, 0);

// A timeline entry, shared by rendering and by the actions that recolour names and stars later.
inline const QColor kUnreadName(246, 140, 31);
inline const QColor kReadName(156, 191, 225);
inline const QColor kDateLine(128, 128, 128);
inline const QColor kFavoriteStar(255, 215, 0);
inline const QColor kHiddenStar = kBoxBackground;  // the box's ground, so the star disappears
// Behind the entry that holds the caret, across the box's width: the entry the actions act on.
inline const QColor kCurrentEntryBand(58, 64, 76);
// Behind a word the history search matched: a dark amber behind the light text.
inline const QColor kMatchedWord(96, 80, 16);

// Sets one colour of the widget's palette.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
