#pragma once

#include "model/magnetization.h"
#include <QString>

// A body's magnetisation as the lists and the command line describe it, the susceptibility in the
// display unit: "Susceptibility 0.01 SI, remanence 2 A/m at I 30°, D 90°". Without remanence the
// susceptibility alone; an empty text for a body without magnetisation.
QString magnetizationText(const Magnetization& m);
