#pragma once

class Project;
class QLineEdit;
class QWidget;

// Turns a body's azimuth so that its axis lies across the line of an observation set; shared by
// the cylinder and prism editors.
class AzimuthSnap
{
public:
    // The azimuth 90 degrees anticlockwise of a set's line azimuth (degrees, -180 to 180), in
    // the range [0, 360).
    static double acrossLine(double setazimuth);

    // Asks for one of the project's observation sets and, when the user accepts with a set chosen,
    // puts the azimuth across its line into the field, as the fields show numbers. A value that
    // rounds up to 360 is shown as 0, the same direction. Returns true when the field was set.
    static bool snap(QWidget* parent, Project* project, QLineEdit* azimuth);
};
