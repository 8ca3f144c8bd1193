#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style with its standard icons kept once made. Every sub-window of the work
// area asks the style for its title-bar and menu icons, and the stock styles decode them from
// image files on each request: a project of a thousand sections spent a fifth of its opening
// there. The icons do not change while the style is in use, so the first of each is kept.
class IconCachingStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit IconCachingStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;

    // Wraps the application's present style once; later calls leave it as it is.
    static void install();

private:
    mutable QHash<int, QIcon> icons;
};
