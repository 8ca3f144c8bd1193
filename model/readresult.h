#pragma once

#include <QString>

// What one reading of an outside file gave. The reader logs every problem, one line each; this
// is the tally its callers show the user: a short summary in the status bar, and a message when
// the file was refused as a whole.
struct ReadResult
{
    // Data lines that gave a point.
    int linesread = 0;
    // Bad lines: logged and left out, the reading went on after them.
    int linesskipped = 0;
    // Nothing was taken from the file; reason says why, in words that fit after a colon
    // ("... was not added: the file does not exist").
    bool refused = false;
    // Refused because the file itself could not be read (missing, not a regular file, not
    // permitted), as opposed to a readable file whose content is not what the reader expects.
    bool notreadable = false;
    // Refused because the user stopped the reading.
    bool cancelled = false;
    QString reason;

    bool hasProblem() const { return refused || linesskipped > 0; }
    // "Line A: 3 lines skipped, see Log"; what names the set or body read.
    QString summary(const QString& what) const;
    // The log's line on a reading that was taken: "line_a.txt: 41 points read, 0 lines skipped".
    QString note(const QString& file) const;

    static ReadResult refusal(const QString& reason, bool notreadable);
    // Refused (notreadable) unless file is a regular file that this process may read. Decided
    // from the file's metadata alone: a named pipe would block the program inside open() until
    // some other program writes to it, and a device such as /dev/zero never ends.
    static ReadResult checkFile(const QString& file);
    // "the reading was cancelled".
    static ReadResult cancellation();
};
