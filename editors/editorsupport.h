#pragma once

#include "editors/numberfield.h"
#include "model/massitem.h"
#include "model/point.h"
#include "model/units.h"
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

class QAbstractButton;

// Small pieces shared by the body editors, the sphere's included. The templates take an editor's
// form, whose common fields carry the same object names in every editor. A solid is a body of one
// density (sphere, cylinder, polygon prism), as against the point masses of a cloud.
class EditorSupport
{
public:
    // The range of the editors' number fields, in display units (degrees for an azimuth).
    static constexpr double fieldlimit = 1e9;

    // A 16 x 16 square of the colour, the icon of an editor's colour button.
    static QIcon colorIcon(const QColor& color);

    // Runs the standard colour dialog on the body's stored colour (not on a colour chosen earlier
    // in this editor; on *pending when there is no body). When a colour is chosen it becomes
    // *pending and the button's icon; a cancelled dialog changes nothing. Returns true when a
    // colour was chosen.
    static bool chooseColor(const MassItem* item, QColor* pending, QAbstractButton* button);

    // "Apply" asks the editor to accept (its accept() checks the fields first), "Cancel" rejects,
    // and only an accepted editor changes its body; the colour button opens the editor's colour
    // choice.
    template <class Editor, class Form> static void connectButtons(Editor* editor, Form& ui)
    {
        QObject::connect(ui.applybutton, &QPushButton::clicked, editor, &QDialog::accept);
        QObject::connect(ui.cancelbutton, &QPushButton::clicked, editor, &QDialog::reject);
        QObject::connect(editor, &QDialog::accepted, editor, &Editor::applySlot);
        QObject::connect(ui.color, &QPushButton::clicked, editor, &Editor::selectColorSlot);
    }

    template <class Form> static void showCenterUnits(Form& ui)
    {
        ui.xu->setText(Units::distanceSuffix());
        ui.yu->setText(Units::distanceSuffix());
        ui.zu->setText(Units::distanceSuffix());
    }

    // Name, state and colour of the body; the colour also becomes *pending, the one applied.
    template <class Form> static void showIdentity(Form& ui, const MassItem* item, QColor* pending)
    {
        ui.name->setText(item->getName());
        ui.active->setChecked(item->isActive());
        ui.visible->setChecked(item->isVisible());
        *pending = item->getColor();
        ui.color->setIcon(colorIcon(*pending));
    }

    // Watches the centre's number fields, named by their labels.
    template <class Form> static void watchCenter(Form& ui)
    {
        NumberField::watch(ui.x, QStringLiteral("x"), -fieldlimit, fieldlimit);
        NumberField::watch(ui.y, QStringLiteral("y"), -fieldlimit, fieldlimit);
        NumberField::watch(ui.z, QStringLiteral("z"), -fieldlimit, fieldlimit);
    }

    // Watches the density and the centre of a solid.
    template <class Form> static void watchSolid(Form& ui)
    {
        NumberField::watch(ui.density, QStringLiteral("density"), -fieldlimit, fieldlimit);
        watchCenter(ui);
    }

    // The number fields of a solid, in the order of the form.
    template <class Form> static QList<QLineEdit*> solidFields(const Form& ui)
    {
        return { ui.density, ui.x, ui.y, ui.z };
    }

    // A value without a unit to convert (an azimuth in degrees).
    static double unconverted(double v) { return v; }

    // Shows a distance in display units; the field gives the stored one back while untouched.
    static void showDistance(QLineEdit* edit, double si)
    {
        NumberField::show(edit, si, Units::siToDisplayDistance(si), &Units::displayToSiDistance);
    }
    // The distance in a field, in SI.
    static double distanceOf(const QLineEdit* edit)
    {
        return NumberField::storedValue(edit, &Units::displayToSiDistance);
    }

    template <class Form> static void showCenter(Form& ui, const Point& c)
    {
        showDistance(ui.x, c.x);
        showDistance(ui.y, c.y);
        showDistance(ui.z, c.z);
    }

    template <class Form> static void showSolidUnits(Form& ui)
    {
        ui.densityu->setText(Units::densitySuffix());
        showCenterUnits(ui);
    }

    // Name, state, colour (which also becomes *pending), density and centre of a solid.
    template <class Form, class Body> static void showSolid(Form& ui, Body* item, QColor* pending)
    {
        showIdentity(ui, item, pending);
        NumberField::show(ui.density, item->getDensity(),
            Units::siToDisplayDensity(item->getDensity()), &Units::displayToSiDensity);
        showCenter(ui, item->getCenter());
        showContrast(ui.density, ui.densityu, item);
    }

    // Under a reference density the density typed is a rock density: the unit label says what
    // contrast it gives, "kg/m^3 (contrast +330 against 2670)", and follows the typing. Without
    // a reference the label is the unit alone, as it always was.
    static void showContrast(QLineEdit* density, QLabel* unit, const MassItem* item);
    // The label's text for a density typed (display units, none when it is not a number).
    static QString contrastText(std::optional<double> typed, double reference);

    // Sets name, active, visible and colour, in this order.
    template <class Form>
    static void applyIdentity(const Form& ui, MassItem* item, const QColor& color)
    {
        item->setName(ui.name->text());
        item->setActive(ui.active->isChecked());
        item->setVisible(ui.visible->isChecked());
        item->setColor(color);
    }

    // Sets name, active, visible, colour, density and centre of a solid, in this order. The
    // number fields must have passed NumberField::allValid.
    template <class Form, class Body>
    static void applySolid(const Form& ui, Body* item, const QColor& color)
    {
        applyIdentity(ui, item, color);
        item->setDensity(NumberField::storedValue(ui.density, &Units::displayToSiDensity));
        item->setCenter(centerOf(ui));
    }

    // The centre in the form, in SI; its fields must have passed NumberField::allValid. A field
    // left as shown gives back the stored coordinate exactly.
    template <class Form> static Point centerOf(const Form& ui)
    {
        return Point(distanceOf(ui.x), distanceOf(ui.y), distanceOf(ui.z));
    }
};
