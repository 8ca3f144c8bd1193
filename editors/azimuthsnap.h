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
    // The same direction in -180 to 180 degrees (a finite angle).
    static double reduced(double azimuth);
    // Watches an editor's azimuth field: any finite angle is taken, and one typed outside -180
    // to 180 is shown reduced into that range once the user leaves the field or applies.
    static void watchField(QLineEdit* azimuth);
    // Shows the typed angle reduced, when it was typed outside -180 to 180.
    static void reduceTyped(QLineEdit* azimuth);

    // Asks for one of the project's observation sets and, when the user accepts with a set chosen,
    // puts the azimuth across its line into the field, as the fields show numbers. A value that
    // rounds up to 360 is shown as 0, the same direction. Returns true when the field was set.
    static bool snap(QWidget* parent, Project* project, QLineEdit* azimuth);
};
