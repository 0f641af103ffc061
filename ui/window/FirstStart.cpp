/*
 * Defers the modal settings dialog to the event loop's next turn, run under RunGuarded over the
 * window.
 */
#include "window/FirstStart.h"

#include <QTimer>

#include "base/Guard.h"
#include "window/DialogMain.h"

void OpenSettingsOnFirstStart(CDialogMain& window) {
    QTimer::singleShot(0, &window, [&window] {
        RunGuarded(&window, [&window] { window.MakeSettingsDialog(&window)->exec(); });
    });
}
