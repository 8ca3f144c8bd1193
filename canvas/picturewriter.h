#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// Pictures of a view as files: PNG, JPEG and TIFF images, and SVG drawings, chosen by the
// file's suffix.
namespace picturewriter {

// The format a file name asks for ("png", "jpg", "tif" or "svg"); empty for any other.
QString formatFor(const QString& file);
// The quality argument of QImage::save for a format: PNG compressed as zlib does by default
// (for PNG the number is a compression level, and 100 means none), the others at their best.
int qualityFor(const QString& format);
// The name filters of a file dialog that offers the four formats.
QString nameFilters();
// Writes a picture of the given size that paint draws, in the format the file's suffix asks for
// (a name without one of the four suffixes: PNG). title names an SVG drawing. False when the
// file cannot be written.
bool write(const QString& file, QSize size, const QString& title,
    const std::function<void(QPainter&)>& paint);

}
