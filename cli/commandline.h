#pragma once

#include <QStringList>

// tolvane-cli: the project on the command line, without a display. Data goes to standard output
// (or to the file of -o, written whole or not at all), every message to standard error as one
// line that starts with the program's name.
namespace commandline {

// The exit statuses.
enum Status : int {
    Success = 0,
    Usage = 1, // bad arguments
    Unreadable = 2, // a file that cannot be read, or a project with missing data files
    FitRefused = 3, // the density fit cannot be made
};

// Runs the program on its arguments (the program's name left out); returns the exit status.
int run(const QStringList& arguments);

}
