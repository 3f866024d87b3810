#pragma once

#include <QString>

// The user's settings file, $XDG_CONFIG_HOME/Kelvo/Kelvo Calculator.ini (by
// default under ~/.config), where the recent files and the places of the tool
// windows are kept. Empty when it must not be touched: QSettings opens its
// file without looking at what it is, so a named pipe there would block the
// window, and a link to a device would have the device replaced by the
// settings (for root the device node itself). It is used when it does not
// exist yet or is a regular file (links to one followed) of a settings
// file's size; otherwise nothing is read from it and nothing written.
// Looked at afresh on each call: another copy of the program may have
// changed it.
QString SettingsPath();
