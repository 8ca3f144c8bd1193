#include "app/iconcachingstyle.h"
#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

IconCachingStyle::IconCachingStyle(QStyle* base)
    : QProxyStyle(base)
{
}

QIcon IconCachingStyle::standardIcon(
    StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // An option can change the picture, and arrows follow the layout direction.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    const bool rightToLeft = widget ? widget->isRightToLeft() : QApplication::isRightToLeft();
    const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
    auto kept = icons.constFind(key);
    if (kept != icons.constEnd())
        return *kept;
    const QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    icons.insert(key, made);
    return made;
}

void IconCachingStyle::install()
{
    QStyle* present = QApplication::style();
    if (!present || qobject_cast<IconCachingStyle*>(present))
        return;
    // A fresh instance of the same style: the application owns and deletes the present one.
    QStyle* base = QStyleFactory::create(present->objectName());
    if (!base)
        return;
    QApplication::setStyle(new IconCachingStyle(base));
}
