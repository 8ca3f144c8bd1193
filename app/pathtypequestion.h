#pragma once

#include <QString>

class QWidget;

// Asks whether a chosen source file is to be recorded by its absolute path or relative to the
// project, under the given explanation. Returns true for "Relative path". The dialog has only OK;
// however it is closed, the choice showing at that moment counts.
bool askRelativePath(QWidget* parent, const QString& label);
