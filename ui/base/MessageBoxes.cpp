/*
 * Gives every QMessageBox the dark colours of the settings dialog by setting an application
 * palette for that class name. Other widgets keep the palette they already have.
 */
#include "base/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "base/Palette.h"

void UseDarkMessageBoxes() {
    // The settings dialog's colours, with buttons a step lighter than the background.
    QPalette colours = QApplication::palette();
    // Only the Active and Inactive groups are recoloured, so a disabled box keeps the
    // application's colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Window, kBoxBackground);
        colours.setColor(group, QPalette::WindowText, kDialogText);
        colours.setColor(group, QPalette::Base, kFieldBackground);
        colours.setColor(group, QPalette::Text, kFieldText);
        colours.setColor(group, QPalette::Button, kButtonBackground);
        colours.setColor(group, QPalette::ButtonText, kDialogText);
    }
    QApplication::setPalette(colours, "QMessageBox");
}
