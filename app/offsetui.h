#pragma once

#include "project/offsetsettings.h"
#include "project/project.h"
#include "ui_offsetui.h"
#include <QDialog>

// "Offset options": best fit, an anchor point, or a typed offset.
class OffsetUI : public QDialog
{
    Q_OBJECT
public:
    OffsetUI(QWidget* parent, Project* project);

    // Shows the settings: the mode, the anchor set and point, the manual offset in display units.
    void setSettings(const OffsetSettings& settings);
    // The settings as chosen. An anchor mode without a valid set falls back to best fit; an
    // anchor set without a chosen point keeps the previous point; a manual offset that is not a
    // number keeps the previous value (see manualOffsetParses()).
    OffsetSettings settings() const;
    // Whether the manual offset's text is a number (C locale, finite).
    bool manualOffsetParses() const;
    // The point index at the start of an anchor point entry ("3  (100, ...)"), or -1.
    static int leadingNumber(const QString& text);
    // The offset in force and where it comes from, in display units: "0.123 mGal (best fit)".
    static QString offsetInUseText(double offset, Project::Offsettype type);

public slots:
    void applySlot();
    // Shows d, in display units, as the manual offset.
    void setManualOffsetValue(double d);
    void bestfitClickedSlot();
    void anchorClickedSlot();
    void manualClickedSlot();
    void anchorsetChanged(int index);

private:
    OffsetSettings initial;
    Project* project;
    Ui_OffsetUIClass ui;
};
