/*
 * Reads and writes the small files that tests work on, and sets the display units. The writers
 * that return a path signal failure with an empty string, so a caller can test the path itself.
 * recordOf searches what readAll returns, so an unreadable file and a missing record look the same
 * to its caller. The display units are shared state that outlasts the call, so a test that changes
 * them also changes them for later code.
 */
#include "tests/support/fixtures.h"
#include "model/units.h"
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <sys/stat.h>

namespace testsupport {

QString dataPath(const QString& name)
{
    return QStringLiteral(TOLVANE_TEST_DATA "/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // The Qt Test macros return from this function only: the failure is recorded, but the calling
    // test runs on.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(content), qint64(content.size()));
}

QStringList recordOf(const QString& path, const QString& keyword)
{
    for (const QString& line :
        QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The whole first field must match, not just its beginning. split returns at least one
        // field even without a tab, so first() has an element to return.
        if (fields.first() == keyword)
            return fields;
    }
    return QStringList();
}

void setDisplayUnits(int gravity, int distance, int density, int mass)
{
    Units::displaygravunit = gravity;
    Units::displaydistanceunit = distance;
    Units::displaydensityunit = density;
    Units::displaymassunit = mass;
}

QString writeObservationFile(
    const QString& dir, const QString& filename, const QString& name, const QStringList& lines)
{
    const QString path = QDir(dir).filePath(filename);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // Declared after f and so destroyed before it: the stream flushes its buffer while the file is
    // still open.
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
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString makeNamedPipe(const QString& dir, const QString& filename)
{
    const QString path = QDir(dir).filePath(filename);
    // mkfifo fails when the path exists already, so the name must be new in dir.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return QString();
    return path;
}

bool isNamedPipe(const QString& path)
{
    struct stat s;
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 && S_ISFIFO(s.st_mode);
}

QByteArray withoutLines(const QByteArray& text, const QStringList& starts)
{
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        bool drop = false;
        for (const QString& start : starts)
            drop = drop || line.startsWith(start.toUtf8());
        // Each kept line gets its own line end: "a\n\nb" becomes "a\nb\n", whether or not the text
        // ended with one.
        if (!drop && !line.isEmpty())
            out += line + '\n';
    }
    return out;
}

}
