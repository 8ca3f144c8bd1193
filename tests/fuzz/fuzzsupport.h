#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Starts an offscreen application with a log view, so that the readers' logging runs too.
void initialize(int* argc, char*** argv);
// Writes the input to this process's scratch file and returns its path.
QString writeInput(const uint8_t* data, std::size_t size);
// Empties the log, so that a long run keeps a bounded memory and each input frees what it took.
void trimLog();

}
