#pragma once

#include "model/massitem.h"
#include "model/point.h"
#include "model/units.h"
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QAbstractButton;

// Small pieces shared by the body editors, the sphere's included. The templates take an editor's
// form, whose common fields carry the same object names in every editor. A solid is a body of one
// density (sphere, cylinder, polygon prism), as against the point masses of a cloud.
class EditorSupport
{
public:
    // A 16 x 16 square of the colour, the icon of an editor's colour button.
    static QIcon colorIcon(const QColor& color);

    // Runs the standard colour dialog on the body's stored colour (not on a colour chosen earlier
    // in this editor; on *pending when there is no body). When a colour is chosen it becomes
    // *pending and the button's icon; a cancelled dialog changes nothing. Returns true when a
    // colour was chosen.
    static bool chooseColor(const MassItem* item, QColor* pending, QAbstractButton* button);

    // "Apply" accepts and "Cancel" rejects the dialog.
    template <class Form> static void connectApplyCancel(QDialog* dialog, Form& ui)
    {
        QObject::connect(ui.applybutton, &QPushButton::clicked, dialog, &QDialog::accept);
        QObject::connect(ui.cancelbutton, &QPushButton::clicked, dialog, &QDialog::reject);
    }

    // As connectApplyCancel, and only an accepted editor changes its body; the colour button opens
    // the editor's colour choice.
    template <class Editor, class Form> static void connectButtons(Editor* editor, Form& ui)
    {
        connectApplyCancel(editor, ui);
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

    template <class Form> static void showCenter(Form& ui, const Point& c)
    {
        ui.x->setValue(Units::siToDisplayDistance(c.x));
        ui.y->setValue(Units::siToDisplayDistance(c.y));
        ui.z->setValue(Units::siToDisplayDistance(c.z));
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
        ui.density->setValue(Units::siToDisplayDensity(item->getDensity()));
        showCenter(ui, item->getCenter());
    }

    // Sets name, active, visible and colour, in this order.
    template <class Form>
    static void applyIdentity(const Form& ui, MassItem* item, const QColor& color)
    {
        item->setName(ui.name->text());
        item->setActive(ui.active->isChecked());
        item->setVisible(ui.visible->isChecked());
        item->setColor(color);
    }

    // Sets name, active, visible, colour, density and centre of a solid, in this order.
    template <class Form, class Body>
    static void applySolid(const Form& ui, Body* item, const QColor& color)
    {
        applyIdentity(ui, item, color);
        item->setDensity(Units::displayToSiDensity(ui.density->value()));
        item->setCenter(centerOf(ui));
    }

    // The centre shown in the form, in SI.
    template <class Form> static Point centerOf(const Form& ui)
    {
        return Point(Units::displayToSiDistance(ui.x->value()),
            Units::displayToSiDistance(ui.y->value()), Units::displayToSiDistance(ui.z->value()));
    }
};
