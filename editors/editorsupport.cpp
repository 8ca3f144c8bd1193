/*
 * Makes the icon of a colour button and runs the colour choice, which stays pending until the
 * editor applies it.
 */
#include "editors/editorsupport.h"
#include <QAbstractButton>
#include <QColorDialog>
#include <QPixmap>

QIcon EditorSupport::colorIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

bool EditorSupport::chooseColor(const MassItem* item, QColor* pending, QAbstractButton* button)
{
    const QColor initial = item ? item->getColor() : *pending;
    const QColor chosen = QColorDialog::getColor(initial, nullptr, QString());
    // Cancelling makes QColorDialog return an invalid colour.
    if (!chosen.isValid())
        return false;
    *pending = chosen;
    button->setIcon(colorIcon(chosen));
    return true;
}
