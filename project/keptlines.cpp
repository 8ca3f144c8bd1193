#include "project/keptlines.h"
#include "project/projectfile.h"

namespace {

template <typename Key>
void put(std::unordered_map<const Key*, QStringList>& map, const Key* key, const QStringList& lines)
{
    // Most records keep nothing; the map holds only those that do.
    if (lines.isEmpty())
        map.erase(key);
    else
        map[key] = lines;
}

template <typename Key>
QStringList find(const std::unordered_map<const Key*, QStringList>& map, const Key* key)
{
    const auto it = map.find(key);
    return it == map.end() ? QStringList() : it->second;
}

}

void KeptLines::setFileLines(const ProjectFile& file)
{
    version = file.header.formatversion;
    header = file.header.kept;
    units = file.header.unitskept;
    offset = file.header.offsetkept;
    mass = file.masskept;
    setlist = file.setskept;
    sectionlist = file.sectionskept;
}

void KeptLines::putFileLines(ProjectFile& file) const
{
    file.header.formatversion = version;
    file.header.kept = header;
    file.header.unitskept = units;
    file.header.offsetkept = offset;
    file.masskept = mass;
    file.setskept = setlist;
    file.sectionskept = sectionlist;
}

void KeptLines::setLines(const MassItem* body, const QStringList& lines)
{
    put(bodies, body, lines);
}

void KeptLines::setLines(const ObservationSet* set, const QStringList& lines)
{
    put(sets, set, lines);
}

void KeptLines::setLines(const SectionDefinition* section, const QStringList& lines)
{
    put(sections, section, lines);
}

QStringList KeptLines::lines(const MassItem* body) const
{
    return find(bodies, body);
}

QStringList KeptLines::lines(const ObservationSet* set) const
{
    return find(sets, set);
}

QStringList KeptLines::lines(const SectionDefinition* section) const
{
    return find(sections, section);
}

bool KeptLines::isFromNewerVersion() const
{
    return version > projectFormatVersion;
}

void KeptLines::clear()
{
    *this = KeptLines();
}
