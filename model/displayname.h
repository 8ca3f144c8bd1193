#pragma once

#include <QString>

// Names come from files and may be of any length; a list that shows them measures and draws the
// text, which for megabytes of name stalls the program. Names are cut once on reading and again,
// shorter, for display.
namespace DisplayName {

// The longest name a reader keeps.
constexpr int readlimit = 1000;
// The longest text a list row shows; the whole (read) name goes into its tool tip.
constexpr int listlimit = 200;
// The longest name a log message shows: the message names its body or set, it does not repeat a
// name that may be long enough to make the log itself slow.
constexpr int loglimit = 100;

// text unchanged when it has at most limit characters, else its first limit - 1 characters and
// an ellipsis.
QString cut(const QString& text, int limit);
// name unchanged when it has at most readlimit characters, else its first readlimit characters
// (one fewer rather than half a surrogate pair), without an ellipsis: what a reader keeps.
QString capped(const QString& name);
// A body's or a set's name as a log message gives it: cut to loglimit.
QString inLog(const QString& name);

}
