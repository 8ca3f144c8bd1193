#pragma once

#include <QString>

class QImage;
class QLineEdit;

// Typing into line edits as a user does, and telling whether a field is marked as holding no
// number (a red frame and a tool tip).
namespace testsupport {

// Replaces the text of a line edit key by key.
void typeInto(QLineEdit* edit, const QString& text);
// Whether the pixel at (x, y) of the picture is the red of a marked field.
bool isMarkRed(const QImage& image, int x, int y);
// Whether the user sees the field marked: a red frame (the middle of its left edge) and a tool
// tip. Both or neither must show; a field with one of them only counts as not marked and is
// reported with a warning.
bool isMarked(QLineEdit* edit);

}
