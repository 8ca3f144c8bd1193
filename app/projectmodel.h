#pragma once

#include "app/projectfile.h"
#include <QByteArray>
#include <QDir>
#include <QStringList>

class CrossSection;
class MainWindow;
class MassItem;

// Between a main window's model and the records of its project file: gathering records for
// saving, and making bodies and applying section values when a project is opened.

ProjectFile projectRecords(const MainWindow& w, const QDir& target);
WindowState savedWindowState(const MainWindow& w);
// A body of the record's kind with the record's values; logs the record's lines on the way.
MassItem* makeBody(const BodyRecord& record, MainWindow* w);
void applyCrossSection(const CrossSectionRecord& record, CrossSection* cs);
// Restores a splitter state only when it decodes as one this program wrote; logs otherwise.
void restoreSplitterChecked(CrossSection* cs, const QByteArray& state, int i);
void logLines(const QStringList& lines);
