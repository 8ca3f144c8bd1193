#pragma once

#include <QColor>
#include <vector>

// Colours for new bodies: a qualitative palette whose colours tell bodies apart in the lists and
// the sections.
namespace bodypalette {

const std::vector<QColor>& colors();
// The first colour of the palette that no body uses yet; when all are taken, the palette again
// from the start, by the number of bodies.
QColor next(const std::vector<QColor>& used);

}
