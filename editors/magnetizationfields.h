#pragma once

#include <QList>
#include <QString>

class MassItem;
class QGridLayout;
class QLabel;
class QLineEdit;

// The magnetic fields of a body editor, in rows below the others of its grid (label, field,
// unit): the susceptibility in the display unit, the remanence in A/m (left empty: none), its
// inclination and declination in degrees, and for a cloud the volume each point stands for in
// m^3. They are checked as the editor's other number fields are.
class MagnetizationFields
{
public:
    MagnetizationFields(QGridLayout* grid, bool pointvolume);

    void show(const MassItem* item);
    // The editor's number fields to check with the others.
    QList<QLineEdit*> fields() const;
    // Sets the body's magnetisation (and a cloud's point volume); the fields must have passed
    // NumberField::allValid.
    void apply(MassItem* item) const;

    QLineEdit* susceptibility = nullptr;
    QLabel* susceptibilityunit = nullptr;
    QLineEdit* remanence = nullptr;
    QLineEdit* inclination = nullptr;
    QLineEdit* declination = nullptr;
    QLineEdit* pointvolume = nullptr;
};
