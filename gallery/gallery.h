#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Each gallery/*.cpp registers the pictures it draws; the gallery program runs them all.
struct GalleryContext
{
    QString outdir; // where the PNG files go
    QString examplesdir; // the example project's folder
    void save(QWidget* widget, const QString& name) const;
};

struct GalleryEntry
{
    GalleryEntry(const char* name, std::function<void(const GalleryContext&)> draw);
};

std::vector<std::pair<QString, std::function<void(const GalleryContext&)>>>& galleryEntries();
