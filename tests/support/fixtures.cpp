/*
 * Creates small input files in a directory the caller names and hands back their paths, with an
 * empty string standing for a failed open, write or pipe creation.
 */
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <sys/stat.h>

namespace testsupport {

QString writeObservationFile(
    const QString& dir, const QString& filename, const QString& name, const QStringList& lines)
{
    const QString path = QDir(dir).filePath(filename);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // Declared after f, so it is destroyed first and flushes its buffer while the file is still
    // open.
    QTextStream out(&f);
    out << name << "\n";
    for (const QString& line : lines)
        out << line << "\n";
    return path;
}

QString writeBytes(const QString& dir, const QString& filename, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(filename);
    QFile f(path);
    // A short write counts as failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString makeNamedPipe(const QString& dir, const QString& filename)
{
    const QString path = QDir(dir).filePath(filename);
    // Fails when the path already exists.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return QString();
    return path;
}

}
