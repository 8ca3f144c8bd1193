#pragma once

class QWidget;

// "Display units": the units in which values are shown and typed; the model stays in SI.
namespace unitsdialog {

// Asks for the four display units and sets them; false when cancelled.
bool ask(QWidget* parent);

}
