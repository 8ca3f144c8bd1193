#pragma once

#include <QString>

class QDialog;
class QWidget;

// The usage page of the Help window: how the canvas is driven with the mouse, the units and the
// offset modes.
namespace usagehelp {

// The page as rich text.
QString text();

// Puts the window's existing about text on a second tab behind the usage page and adds a Close
// button; the dialog's own layout holds both afterwards.
void addTo(QDialog* dialog);

// "Help/About": the usage page and the about text, modal.
void show(QWidget* parent);

}
