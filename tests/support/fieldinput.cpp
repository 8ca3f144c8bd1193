/*
 * Drives a line edit with key events as a user would, and reads its error mark back from the
 * rendered pixels and the tool tip.
 */
#include "tests/support/fieldinput.h"
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

namespace testsupport {

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Deletes the selection first, so an empty text still leaves the field empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

bool isMarkRed(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.red() > 180 && c.green() < 60 && c.blue() < 60;
}

bool isMarked(QLineEdit* edit)
{
    const QImage image = edit->grab().toImage();
    const bool red = isMarkRed(image, 0, image.height() / 2);
    const bool tip = !edit->toolTip().isEmpty();
    // A mark needs both signs; if only one is there, this warns and the result is false.
    if (red != tip)
        qWarning("frame and tool tip disagree on %s", qPrintable(edit->objectName()));
    return red && tip;
}

}
