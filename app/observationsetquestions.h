#pragma once

#include "model/units.h"
#include <QString>

class QWidget;

// What the user answers before a chosen observation file is read: how its path is recorded and
// in which units it is written.
struct ObservationSetAnswers
{
    bool accepted = false;
    // The path to record: the file as chosen, or relative to the current (project) folder.
    QString source;
    Units::GravityUnit gravity = Units::MPS2;
    Units::DistanceUnit distance = Units::METER;
};

// Asks "Choose path type" when askpath (the project has a folder a relative path would start
// from), then "Observation set units"; accepted is false when the units were not given.
ObservationSetAnswers askObservationSetQuestions(
    QWidget* parent, const QString& file, bool askpath);
