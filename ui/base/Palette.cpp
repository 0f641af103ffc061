/*
 * Changes one role of a widget's palette and leaves its other colours as they were.
 */
#include "base/Palette.h"

#include <QWidget>

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
