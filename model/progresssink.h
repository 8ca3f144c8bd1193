#pragma once

#include <QString>
#include <QtGlobal>

// Where a long operation (a reading, an opening, a fit) says how far it is. The window's status
// bar installs one; with none installed (the command line, most tests) nothing is shown and
// nothing can be cancelled.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    // An operation starts; what names it ("Reading line_a.txt"). Only the outermost operation
    // of nested ones is begun and ended.
    virtual void begin(const QString& what, bool cancellable) = 0;
    // done of total units (bytes, records, rows). False asks the operation to stop; a sink only
    // asks that of an operation that can be cancelled.
    virtual bool step(qint64 done, qint64 total) = 0;
    virtual void end() = 0;

    static ProgressSink* installed() { return current; }
    static void install(ProgressSink* sink) { current = sink; }
    // Passes a step to the installed sink; false when the operation is to stop. True without a
    // sink, outside an operation and in an operation that cannot be cancelled.
    static bool report(qint64 done, qint64 total);

    // One operation, begun on construction and ended on destruction. A nested one reports its
    // steps within the outer one and can be cancelled only if the outer one can.
    class Operation
    {
    public:
        Operation(const QString& what, bool cancellable);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
    };

    // Lines between two reports in the readers: checking the file's position every few thousand
    // lines costs nothing next to the reading.
    static constexpr qint64 linesperstep = 4096;

private:
    static ProgressSink* current;
    static int depth;
    static bool cancellable;
};
