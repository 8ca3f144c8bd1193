#include "model/displayname.h"

QString DisplayName::cut(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    if (limit <= 0)
        return QString();
    int keep = limit - 1;
    // Never split a character outside the basic plane into half a surrogate pair.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QString DisplayName::capped(const QString& name)
{
    if (name.size() <= readlimit)
        return name;
    return name.left(readlimit - (name.at(readlimit - 1).isHighSurrogate() ? 1 : 0));
}

QString DisplayName::inLog(const QString& name)
{
    return cut(name, loglimit);
}
