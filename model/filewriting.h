#pragma once

#include <QByteArray>
#include <QString>

// Why path may not be saved to, or an empty text when it may: a regular file (or a link to one)
// or a name not yet taken. A named pipe, a device or a folder is refused from its metadata alone:
// writing through a temporary file and renaming it over such an entry would replace the pipe or
// the device with a plain file (or, as root, /dev/null itself), and writing into it directly would
// block or lose the text.
QString saveTargetProblem(const QString& path);

// Writes text to path whole or not at all: beside the old file, renamed over it only when complete,
// so a failed save leaves the previous version intact. On failure error holds the reason, in words
// that fit after a colon.
bool writeWholeFile(const QString& path, const QByteArray& text, QString* error = nullptr);
