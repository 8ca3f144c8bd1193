#pragma once

#include <QColor>
#include <QIcon>

class QAbstractButton;

// Small pieces shared by the body editors.
class EditorSupport
{
public:
    // A 16 x 16 square of the colour, the icon of an editor's colour button.
    static QIcon colorIcon(const QColor& color);

    // Runs the standard colour dialog on initial. When a colour is chosen it becomes *pending and
    // the button's icon; a cancelled dialog changes nothing. Returns true when a colour was chosen.
    static bool chooseColor(const QColor& initial, QColor* pending, QAbstractButton* button);
};
