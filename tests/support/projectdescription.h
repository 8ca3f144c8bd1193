#pragma once

#include <QStringList>

class Project;

namespace testsupport {

// Everything a project file keeps (display units, offset settings, bodies, observation sets,
// cross sections), one line per item with every number at full precision, so two models can be
// compared line by line.
QStringList describeProject(const Project& project);

}
