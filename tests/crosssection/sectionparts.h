#pragma once

#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSplitter>
#include <QtGlobal>

// The parts of a cross-section window, found by the object names of its form (the canvas,
// built in code, by its class). Window is a CrossSection pointer, raw or owning.
namespace sectionparts {

template <class T, class Window> T* part(const Window& window, const char* name)
{
    T* w = window->template findChild<T*>(name ? QString::fromLatin1(name) : QString());
    if (!w)
        qFatal("the cross-section window has no %s", name ? name : "canvas");
    return w;
}

template <class Window> QCheckBox* boundsBox(const Window& window)
{
    return part<QCheckBox>(window, "automaticcrossbounds");
}

// "x1", "y1", "x2" or "y2".
template <class Window> QDoubleSpinBox* endPoint(const Window& window, const char* name)
{
    return part<QDoubleSpinBox>(window, name);
}

template <class Window> QComboBox* chooser(const Window& window)
{
    return part<QComboBox>(window, "obscombo");
}

template <class Window> QSplitter* splitter(const Window& window)
{
    return part<QSplitter>(window, "splitter");
}

template <class Window> ProfileGraph* graph(const Window& window)
{
    return part<ProfileGraph>(window, "profilegraph");
}

template <class Window> CrossSectionScene* canvas(const Window& window)
{
    return part<CrossSectionScene>(window, nullptr);
}

}
