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

// Small pieces shared by the body editors. The templates take an editor's form, whose common
// fields carry the same object names in every editor.
class EditorSupport
{
public:
    // A 16 x 16 square of the colour, the icon of an editor's colour button.
    static QIcon colorIcon(const QColor& color);

    // Runs the standard colour dialog on initial. When a colour is chosen it becomes *pending and
    // the button's icon; a cancelled dialog changes nothing. Returns true when a colour was chosen.
    static bool chooseColor(const QColor& initial, QColor* pending, QAbstractButton* button);

    // "Apply" accepts and "Cancel" rejects the editor, and only an accepted editor changes its
    // body; the colour button opens the editor's colour choice.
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

    template <class Form> static void showCenter(Form& ui, const Point& c)
    {
        ui.x->setValue(Units::siToDisplayDistance(c.x));
        ui.y->setValue(Units::siToDisplayDistance(c.y));
        ui.z->setValue(Units::siToDisplayDistance(c.z));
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

    // The centre shown in the form, in SI.
    template <class Form> static Point centerOf(const Form& ui)
    {
        return Point(Units::displayToSiDistance(ui.x->value()),
            Units::displayToSiDistance(ui.y->value()), Units::displayToSiDistance(ui.z->value()));
    }
};
