/*
 * Carries what the program could not take from a project file through to the next save. Lines and
 * whole records are stored under the address of their body, set or section, or in file order for
 * unread bodies and sections. On saving, the order functions weave those unread records back
 * between the items still in the model, while unread sets are looked up one by one through their
 * placeholders.
 */
#include "project/keptlines.h"
#include "project/projectfile.h"

namespace {

// Setting an empty list also removes what an earlier call stored for the key.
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
    susceptibility = file.header.susceptibilitykept;
    offset = file.header.offsetkept;
    reference = file.header.referencekept;
    earthfield = file.header.earthfieldkept;
    mass = file.masskept;
    setlist = file.setskept;
    sectionlist = file.sectionskept;
}

// The version is overwritten too, with the one read, or 1 when no file was taken.
void KeptLines::putFileLines(ProjectFile& file) const
{
    file.header.formatversion = version;
    file.header.kept = header;
    file.header.unitskept = units;
    file.header.susceptibilitykept = susceptibility;
    file.header.offsetkept = offset;
    file.header.referencekept = reference;
    file.header.earthfieldkept = earthfield;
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

// The pointer leads into the map, so it holds only until the set is forgotten or everything is
// cleared.
const QString* KeptLines::unreadRecord(const ObservationSet* set) const
{
    const auto it = unreadsets.find(set);
    return it == unreadsets.end() ? nullptr : &it->second;
}

// With records A, B and places X = 0, Y = 1, the model order Y, X gives A, Y, X, B: Y first brings
// out A, X asks for none, and B follows at the end.
template <typename T>
KeptLines::Order<T> KeptLines::Unread<T>::order(const std::vector<const T*>& model) const
{
    // A record kept unread comes before the first item placed after it. Items placed out of the
    // file's order (moved, or new, which have no place) go where the list puts them, so every
    // record is written once and the list keeps its order.
    Order<T> result;
    // This count only grows, so an item with a lower place than an earlier one adds nothing.
    size_t written = 0;
    const auto unreadUpTo = [&](size_t n) {
        for (; written < n && written < records.size(); ++written) {
            // Each null in items stands for the next entry of unread, so the two must grow
            // together.
            result.items.push_back(nullptr);
            result.unread.push_back(records[written]);
        }
    };
    for (const T* item : model) {
        const auto it = places.find(item);
        if (it != places.end())
            unreadUpTo(size_t(it->second));
        result.items.push_back(item);
    }
    // Writes the records that came after the last placed item, or whose following items have left
    // the model.
    unreadUpTo(records.size());
    return result;
}

KeptLines::Order<MassItem> KeptLines::bodyOrder(const std::vector<MassItem*>& model) const
{
    return unreadbodies.order(std::vector<const MassItem*>(model.begin(), model.end()));
}

KeptLines::Order<SectionDefinition> KeptLines::sectionOrder(
    const std::vector<const SectionDefinition*>& model) const
{
    return unreadsections.order(model);
}

QString KeptLines::offsetLine(const OffsetSettings& offset) const
{
    const OffsetSettings& o = offsetline.offset;
    return offset.type == o.type && offset.anchorset == o.anchorset
            && offset.anchorindex == o.anchorindex && offset.manualoffset == o.manualoffset
        ? offsetline.line
        : QString();
}

int KeptLines::unreadCount() const
{
    // Forgetting a set lowers this count, but forgetting a body or section drops only its place
    // and keeps the records.
    return int(unreadbodies.records.size() + unreadsections.records.size() + unreadsets.size());
}

bool KeptLines::isFromNewerVersion() const
{
    return version > projectFormatVersion;
}

void KeptLines::clear()
{
    *this = KeptLines();
}
