#include "model/massitem.h"
#include "app/mainwindow.h"

MassItem::MassItem(MainWindow* mainwindow)
    : mainwindow(mainwindow)
{
}

MassItem* MassItem::cloneDetached()
{
    MassItem* copy = clone();
    copy->mainwindow = nullptr;
    return copy;
}

void MassItem::setName(QString n)
{
    name = n;
    nameChanged();
}

void MassItem::setDensity(double d)
{
    density = d;
    effectChanged();
}

void MassItem::setActive(bool a)
{
    active = a;
    effectChanged();
}

void MassItem::setVisible(bool v)
{
    visible = v;
    effectChanged();
}

void MassItem::setColor(QColor c)
{
    color = c;
    nameChanged();
}

void MassItem::effectChanged()
{
    if (mainwindow)
        mainwindow->massItemHasChanged(this);
}

void MassItem::nameChanged()
{
    if (mainwindow)
        mainwindow->massItemNameHasChanged(this);
}
