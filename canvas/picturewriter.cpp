/*
 * Saves what a paint callback draws either as an image or as an SVG drawing, with the file's
 * suffix deciding which. write asks formatFor for the format, then hands the same callback a
 * painter on an SVG generator or on an image in memory, which is encoded only once the drawing is
 * done.
 */
#include "canvas/picturewriter.h"
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSvgGenerator>

namespace picturewriter {

QString formatFor(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return suffix;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return QStringLiteral("tif");
    return QString();
}

int qualityFor(const QString& format)
{
    return format == QLatin1String("png") ? -1 : 100;
}

QString nameFilters()
{
    return QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg *.jpeg);;TIFF picture (*.tif "
                          "*.tiff);;SVG drawing (*.svg)");
}

bool write(const QString& file, QSize size, const QString& title,
    const std::function<void(QPainter&)>& paint)
{
    QString format = formatFor(file);
    if (format == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        paint(painter);
        return painter.end();
    }
    if (format.isEmpty())
        format = QStringLiteral("png");
    // A new QImage holds uninitialised pixels, so paint has to cover the whole background itself.
    // The inner block ends the painter before the image is saved.
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint(painter);
    }
    return image.save(file, format.toLatin1().constData(), qualityFor(format));
}

}
