#pragma once

#include "model/readresult.h"
#include <QtGlobal>

// How much memory a reading may take: what the system says is available now (MemAvailable), or a
// limit set in its place. A file whose reading would need more is refused before it is read, so
// that a file of gigabytes is a message and not the end of the program with unsaved work.
class MemoryBudget
{
public:
    // Bytes available for a reading; 0 when the system does not say (then nothing is refused).
    static qint64 available();
    // A fixed figure in place of the system's (tests); 0 gives the system's back.
    static void setLimit(qint64 bytes);
    // Refused (not notreadable) when a reading that needs about `needed` bytes does not fit.
    static ReadResult check(qint64 needed);
    // What reading a text file of `filebytes` would hold when each line of it becomes
    // `bytesperline` bytes of memory. The estimate takes lines of 16 bytes, a short data line
    // ("100\t250\t-12\t3.2\n"): a file of longer lines needs less.
    static qint64 estimate(qint64 filebytes, qint64 bytesperline);
};
