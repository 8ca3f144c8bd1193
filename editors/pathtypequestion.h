#pragma once

class QWidget;

// The question "Choose path type": whether a chosen source file is to be recorded by its absolute
// path or relative to the project. Asked for observation files and for point-cloud sources.
class PathTypeQuestion
{
public:
    // What the file is; a point-cloud source's question also says where relative paths start.
    enum Subject { ObservationFile, CloudSource };

    // Returns true for "Relative path". The dialog has only OK; however it is closed, the choice
    // showing at that moment counts.
    static bool askRelativePath(QWidget* parent, Subject subject);
};
