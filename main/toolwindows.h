#pragma once

// The tool windows of the main window (Details, Tooth Root, Root Strength,
// Profile Shift): where each opens, its place and size kept in the settings
// file for the next run, and Esc and Ctrl+W to close it.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// What a tool window is placed among, in screen coordinates, frames included.
struct TToolWindowScene
{
    // The available area of the main window's screen.
    QRect Area;
    // The main window, and the part of it that must stay in view (its buttons).
    QRect Owner;
    QRect KeepClear;
    // The other tool windows open.
    QList<QRect> Others;
};

// The frame of a tool window whose frame would be outer, at least minimum:
// wholly inside the area, never over KeepClear where that can be had, beside
// the main window where there is room (right, else left, else below or
// above), off the other tool windows where there is room for that; shrunk
// to the area, and where that keeps KeepClear in view.
QRect PlaceToolWindow(const TToolWindowScene &scene, QSize outer, QSize minimum);

// Shows window, a tool window of the main window kept under name (a settings
// key), raised and active. The first time: Esc and Ctrl+W close it from then
// on, and it opens at the place and size kept from an earlier run when that
// lies wholly on a screen, otherwise as PlaceToolWindow says, keeping the
// widgets of keepClear in view. Its place and size are kept whenever it is
// hidden, also when the main window closes.
void ShowToolWindow(QWidget *window, const QString &name, const QList<const QWidget *> &keepClear);
