/*
 * Turns the window state kept beside a project into a WindowState and back into ini text. Reading
 * runs from readWindowState, which turns away files that cannot be such a state, through
 * parseWindowState to splitIni, which keeps the lines and maps the keys of [General] to them.
 * readKey then passes one key at a time to a small parser, so a bad value is logged and left out
 * while the reading goes on. writeWindowState uses splitIni too and merges its values into the
 * lines already there, so the texts it builds have to match what the parsers accept.
 */
#include "project/windowstatefile.h"
#include "model/filewriting.h"
#include "model/readresult.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

// A relative path is resolved against the current directory. For "/data/line.v2.gravproj" the
// result is "/data/line.ini".
QString windowStatePath(const QString& projectfile)
{
    const QFileInfo info(projectfile);
    return info.absoluteDir().filePath(info.baseName() + QStringLiteral(".ini"));
}

namespace {

// Far more than any window state this program writes; a larger file is not one.
constexpr qint64 windowstatelimit = 1 << 20;
// Qt's largest widget size (QWIDGETSIZE_MAX); nothing on a screen is bigger.
constexpr int largestsize = (1 << 24) - 1;

// The keys that older versions wrote: binary states of Qt's own, which are no longer read, and
// dropped when the file is written again.
bool isOldBinaryKey(const QString& key)
{
    // Both anchors matter: writeWindowState drops the keys that match, so a key in use now must
    // not. "crosssection0splitterstate" matches, "crosssection0splitter" does not.
    static const QRegularExpression old(
        QStringLiteral("^(mwstate|mwstatechecksum|crosssection\\d+(geometry|splitterstate|"
                       "splitterstatechecksum))$"));
    return old.match(key).hasMatch();
}

// sectionKey(0, "rect") gives "crosssection0rect". Reader and writer both build their keys here,
// so the two cannot drift apart.
QString sectionKey(int i, const char* what)
{
    return QStringLiteral("crosssection%1%2").arg(i).arg(QLatin1String(what));
}

QString tableKey(int i, const char* what)
{
    return QStringLiteral("table%1%2").arg(i).arg(QLatin1String(what));
}

// The keys of the [General] section with their text as written; the values stay undecoded.
struct IniLines
{
    QStringList lines; // the whole file, one entry a line
    // The values index into lines, so lines must not be inserted or removed while this map is in
    // use.
    QHash<QString, int> general; // key -> line
};

IniLines splitIni(const QByteArray& text)
{
    IniLines ini;
    bool general = false;
    bool any = false;
    for (const QByteArray& raw : text.split('\n')) {
        QString line = QString::fromUtf8(raw);
        // Files with CRLF line ends leave a carriage return after the split at the newline;
        // without this it would be kept in the stored line.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        ini.lines << line;
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            // Any other header ends the section, and a second [General] header opens it again.
            general = t == QLatin1String("[General]");
            any = true;
            continue;
        }
        // Keys before any section header belong to [General] too.
        if (!general && any)
            continue;
        // The first equals sign divides key and value. Lines without one (-1) or with nothing
        // before it (0) hold no key, but they stay in lines and so survive a rewrite.
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0 || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        // The line was appended just above, so its index is the size less one. With a repeated key
        // the last line replaces the earlier ones in the map.
        ini.general.insert(t.left(eq).trimmed(), ini.lines.size() - 1);
    }
    // Text that ends in a newline splits into one empty piece too many. It is removed because the
    // writer adds the final newline itself; otherwise the file would gain an empty line at each
    // writing.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return ini;
}

// No value means that the key is absent; "key=" gives an empty text instead, which readKey passes
// on to the parser. One outer pair of quotes is taken off, and escapes inside are left as they
// stand.
std::optional<QString> rawValue(const IniLines& ini, const QString& key)
{
    const auto it = ini.general.constFind(key);
    if (it == ini.general.constEnd())
        return std::nullopt;
    const QString& line = ini.lines[*it];
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Whole numbers separated by blanks, or by the commas of QSettings' lists, in the given range.
std::optional<QList<int>> parseNumbers(QString text, int count, int low, int high)
{
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A negative count takes any number of entries, as the splitter sizes need. The checks below
    // still refuse an empty list and more than 64 entries.
    if (parts.size() != count && count >= 0)
        return std::nullopt;
    if (parts.isEmpty() || parts.size() > 64)
        return std::nullopt;
    QList<int> numbers;
    for (const QString& p : parts) {
        bool ok = false;
        // toInt also fails on fractions and on numbers too large for an int. One bad entry refuses
        // the whole list, so no caller gets a shortened one.
        const int v = p.toInt(&ok);
        if (!ok || v < low || v > high)
            return std::nullopt;
        numbers << v;
    }
    return numbers;
}

// "@Size(w h)" and "@Point(x y)", as QSettings writes them, or the two numbers alone.
std::optional<QList<int>> parsePair(QString text, const QString& tag, int low, int high)
{
    const QString open = QLatin1Char('@') + tag + QLatin1Char('(');
    // For "@Size(800 600)" the opening has 6 of the 14 characters, so 14 - 6 - 1 = 7 are kept:
    // "800 600". Text with another tag is left whole and then fails as a number.
    if (text.startsWith(open) && text.endsWith(QLatin1Char(')')))
        text = text.mid(open.size(), text.size() - open.size() - 1);
    return parseNumbers(text, 2, low, high);
}

// An absent key leaves value as it was and logs nothing, since a file need not hold every key. A
// key that is there but does not parse clears value and adds a log line. The parser has to return
// an optional of the same type.
template <typename T, typename Parse>
void readKey(
    const IniLines& ini, const QString& key, std::optional<T>& value, QStringList& log, Parse parse)
{
    const std::optional<QString> raw = rawValue(ini, key);
    if (!raw)
        return;
    value = parse(*raw);
    if (!value)
        log << QStringLiteral("Window state: \"%1\" is not a value this program writes and is not "
                              "restored.")
                   .arg(key);
}

std::optional<QRect> parseRect(const QString& text)
{
    // The bounds also keep QRect's arithmetic within int: its right edge is x + width - 1, here at
    // most about 33.5 million. The position may be negative, while width and height must be
    // positive.
    const auto n = parseNumbers(text, 4, -largestsize, largestsize);
    if (!n || (*n)[2] <= 0 || (*n)[3] <= 0)
        return std::nullopt;
    return QRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<bool> parseBool(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<int> parseArea(const QString& text)
{
    static const QStringList names = { QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("top"), QStringLiteral("bottom") };
    const int i = names.indexOf(text);
    if (i < 0)
        return std::nullopt;
    // The order of names carries the values: "left" at 0 gives 1, "right" 2, "top" 4 and "bottom"
    // at 3 gives 8. areaName is the way back, so both change together.
    return 1 << i;
}

QString areaName(int area)
{
    switch (area) {
    case 1:
        return QStringLiteral("left");
    case 2:
        return QStringLiteral("right");
    case 4:
        return QStringLiteral("top");
    default:
        return QStringLiteral("bottom");
    }
}

// The map's view: its middle's x and y (m, within the range a coordinate may have) and its
// pixels per metre (positive).
std::optional<std::array<double, 3>> parseMapView(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    std::array<double, 3> v {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[size_t(i)]))
            return std::nullopt;
    }
    // Written as !(v[2] > 0) to refuse zero along with negative scales.
    if (std::abs(v[0]) > 1e12 || std::abs(v[1]) > 1e12 || !(v[2] > 0) || v[2] > 1e9)
        return std::nullopt;
    return v;
}

QString joinNumbers(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

// Width and height are written, not the lower right corner, in the order that parseRect reads.
QString rectText(const QRect& r)
{
    return joinNumbers({ r.x(), r.y(), r.width(), r.height() });
}

}

WindowState parseWindowState(const QByteArray& text, int sections, const QStringList& docks)
{
    WindowState state;
    // Each section asked for gets an entry, found in the file or not, so that positions agree with
    // the section list. A negative count is taken as 0.
    state.sections.resize(size_t(std::max(sections, 0)));
    const IniLines ini = splitIni(text);
    QStringList& log = state.log;
    // The lower bound of 1 refuses empty sizes; the position further down may be negative, as on a
    // screen to the left of the main one.
    const auto size = [](const QString& t, const QString& tag) -> std::optional<QSize> {
        const auto n = parsePair(t, tag, 1, largestsize);
        return n ? std::optional<QSize>(QSize((*n)[0], (*n)[1])) : std::nullopt;
    };
    readKey(ini, QStringLiteral("mwsize"), state.size, log,
        [&](const QString& t) { return size(t, QStringLiteral("Size")); });
    readKey(ini, QStringLiteral("mwpos"), state.pos, log, [](const QString& t) {
        const auto n = parsePair(t, QStringLiteral("Point"), -largestsize, largestsize);
        return n ? std::optional<QPoint>(QPoint((*n)[0], (*n)[1])) : std::nullopt;
    });
    for (const QString& name : docks) {
        DockWindowState dock;
        dock.name = name;
        readKey(ini, name + QStringLiteral("area"), dock.area, log, parseArea);
        readKey(ini, name + QStringLiteral("visible"), dock.visible, log, parseBool);
        readKey(ini, name + QStringLiteral("size"), dock.size, log,
            [&](const QString& t) { return size(t, QStringLiteral("Size")); });
        // Added even when none of its keys was found, which keeps the entries in step with the
        // names asked for.
        state.docks.push_back(dock);
    }
    for (int i = 0; i < int(state.sections.size()); ++i) {
        SectionWindowState& section = state.sections[size_t(i)];
        readKey(ini, sectionKey(i, "rect"), section.geometry, log, parseRect);
        // A pane may have size 0, as a collapsed one does, and the number of panes is not checked
        // here.
        readKey(ini, sectionKey(i, "splitter"), section.splitter, log,
            [](const QString& t) { return parseNumbers(t, -1, 0, largestsize); });
    }
    std::optional<int> tables;
    readKey(ini, QStringLiteral("tablecount"), tables, log, [](const QString& t) {
        const auto n = parseNumbers(t, 1, 0, 1000);
        return n ? std::optional<int>(n->first()) : std::nullopt;
    });
    // The count decides whether there is a list at all: no valid count leaves tables unset, a
    // count of 0 gives an empty list. Its limit of 1000 also bounds this loop.
    if (tables) {
        state.tables.emplace();
        for (int i = 0; i < *tables; ++i) {
            std::optional<int> set;
            std::optional<QRect> geometry;
            readKey(ini, tableKey(i, "set"), set, log, [](const QString& t) {
                const auto n = parseNumbers(t, 1, 0, std::numeric_limits<int>::max());
                return n ? std::optional<int>(n->first()) : std::nullopt;
            });
            readKey(ini, tableKey(i, "rect"), geometry, log, parseRect);
            // A table needs both its set and its place. One that lacks either is left out and the
            // following ones move up, so an index in the result can differ from the number in the
            // key.
            if (set && geometry)
                state.tables->push_back({ *set, *geometry });
        }
    }
    MapWindowState map;
    readKey(ini, QStringLiteral("maprect"), map.geometry, log, parseRect);
    readKey(ini, QStringLiteral("mapview"), map.view, log, parseMapView);
    // A view without a valid rectangle is dropped with it, though it has been parsed and a bad one
    // is logged.
    if (map.geometry)
        state.map = map;
    QStringList old;
    for (auto it = ini.general.constBegin(); it != ini.general.constEnd(); ++it) {
        // The checksum keys belong to a state reported on its own, so they get no line of their
        // own.
        if (isOldBinaryKey(it.key()) && !it.key().endsWith(QLatin1String("checksum")))
            old << it.key();
    }
    // QHash has no fixed order; sorting gives the same log for the same file.
    std::sort(old.begin(), old.end());
    for (const QString& key : old)
        log << QStringLiteral("Window state: \"%1\" is a binary state of an older version and is "
                              "not restored.")
                   .arg(key);
    return state;
}

WindowState readWindowState(const QString& path, int sections, const QStringList& docks)
{
    WindowState none;
    none.sections.resize(size_t(std::max(sections, 0)));
    if (!QFileInfo::exists(path))
        return none;
    // Checked before opening, because opening a named pipe for reading can wait without end for a
    // writer.
    const ReadResult check = ReadResult::checkFile(path);
    if (check.refused) {
        none.log << QStringLiteral("Window state: %1 is not read: %2.").arg(path, check.reason);
        return none;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        none.log
            << QStringLiteral("Window state: %1 is not read: %2.").arg(path, file.errorString());
        return none;
    }
    if (file.size() > windowstatelimit) {
        none.log << QStringLiteral("Window state: %1 is not read: at %2 bytes it is too large for "
                                   "a window state.")
                        .arg(path)
                        .arg(file.size());
        return none;
    }
    // The bound on the read holds even if the file has grown since its size was taken.
    return parseWindowState(file.read(windowstatelimit), sections, docks);
}

bool writeWindowState(const QString& path, const WindowState& state)
{
    // The keys already in the file are kept as written, without decoding them; a file that is not
    // a regular one, or too large to be ours, is replaced.
    IniLines ini;
    if (!ReadResult::checkFile(path).refused) {
        QFile old(path);
        if (old.size() <= windowstatelimit && old.open(QIODevice::ReadOnly))
            ini = splitIni(old.readAll());
    }
    // Values that are not set are not listed, so their keys keep the text they have in the file.
    // The map's keys are the exception and are dropped further down.
    QList<QPair<QString, QString>> values;
    if (state.size)
        values.append({ QStringLiteral("mwsize"),
            QStringLiteral("@Size(%1 %2)").arg(state.size->width()).arg(state.size->height()) });
    if (state.pos)
        values.append({ QStringLiteral("mwpos"),
            QStringLiteral("@Point(%1 %2)").arg(state.pos->x()).arg(state.pos->y()) });
    for (const DockWindowState& dock : state.docks) {
        if (dock.area)
            values.append({ dock.name + QStringLiteral("area"), areaName(*dock.area) });
        if (dock.visible)
            values.append({ dock.name + QStringLiteral("visible"),
                *dock.visible ? QStringLiteral("true") : QStringLiteral("false") });
        if (dock.size)
            values.append({ dock.name + QStringLiteral("size"),
                QStringLiteral("@Size(%1 %2)").arg(dock.size->width()).arg(dock.size->height()) });
    }
    for (int i = 0; i < int(state.sections.size()); ++i) {
        const SectionWindowState& section = state.sections[size_t(i)];
        if (section.geometry)
            values.append({ sectionKey(i, "rect"), rectText(*section.geometry) });
        if (section.splitter)
            values.append({ sectionKey(i, "splitter"), joinNumbers(*section.splitter) });
    }
    if (state.tables) {
        // When fewer tables are open than before, the keys of the higher numbers stay in the file.
        // The reader passes over them because it stops at this count.
        values.append({ QStringLiteral("tablecount"), QString::number(state.tables->size()) });
        for (int i = 0; i < int(state.tables->size()); ++i) {
            const TableWindowState& table = (*state.tables)[size_t(i)];
            values.append({ tableKey(i, "set"), QString::number(table.set) });
            values.append({ tableKey(i, "rect"), rectText(table.geometry) });
        }
    }

    if (state.map && state.map->geometry) {
        values.append({ QStringLiteral("maprect"), rectText(*state.map->geometry) });
        if (state.map->view) {
            const std::array<double, 3>& v = *state.map->view;
            // 17 significant digits are enough to read back exactly the same double.
            values.append({ QStringLiteral("mapview"),
                QStringLiteral("%1 %2 %3")
                    .arg(QString::number(v[0], 'g', 17), QString::number(v[1], 'g', 17),
                        QString::number(v[2], 'g', 17)) });
        }
    }
    // Exactly the opposite of the condition under which mapview is listed above, so the key is
    // either written or dropped and not both.
    const bool dropview = !state.map || !state.map->geometry || !state.map->view;

    // Lines of [General] are replaced in place; new keys go at the end of that section.
    QStringList lines = ini.lines;
    // Lines are marked rather than removed, since the indexes in ini.general must stay valid until
    // the output is put together.
    std::vector<bool> dropped(size_t(lines.size()), false);
    for (auto it = ini.general.constBegin(); it != ini.general.constEnd(); ++it) {
        // A map closed since, or one back to showing everything, leaves no place behind.
        const bool mapgone
            = (!state.map || !state.map->geometry) && it.key() == QLatin1String("maprect");
        const bool viewgone = dropview && it.key() == QLatin1String("mapview");
        if (isOldBinaryKey(it.key()) || mapgone || viewgone)
            dropped[size_t(*it)] = true;
    }
    QStringList added;
    for (const auto& kv : values) {
        const QString line = kv.first + QLatin1Char('=') + kv.second;
        const auto it = ini.general.constFind(kv.first);
        if (it != ini.general.constEnd())
            lines[*it] = line;
        else
            added << line;
    }
    int general = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == QLatin1String("[General]"))
            general = i;
    }
    QStringList out;
    // Without a header the new one goes first, so old keys that stood before any section come to
    // lie under it and still count as [General].
    if (general < 0)
        out << QStringLiteral("[General]") << added;
    for (int i = 0; i < lines.size(); ++i) {
        if (!dropped[size_t(i)])
            out << lines[i];
        if (i == general) {
            // After the section's last key, before the next header.
            int end = i + 1;
            while (end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')))
                ++end;
            for (int j = i + 1; j < end; ++j) {
                if (!dropped[size_t(j)])
                    out << lines[j];
            }
            out << added;
            // The section has been copied already, so the loop resumes at its end. With [General]
            // at 0, one key at 1 and another header at 2, end is 2, i becomes 1 and the loop's
            // step takes it to 2.
            i = end - 1;
        }
    }
    return writeWholeFile(path, (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}
