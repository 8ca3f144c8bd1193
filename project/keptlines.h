#pragma once

#include "project/offsetsettings.h"
#include <QStringList>
#include <array>
#include <unordered_map>
#include <vector>

class MassItem;
class ObservationSet;
struct ProjectFile;
struct SectionDefinition;

// What an opened project file held that this version does not take, kept on the document so that
// saving writes it back where it was: the lines after each body, set and section (the option
// lines of a later version, or any line of a file from one), those after the header's lines and
// after the section lines, and the format version of the file they came from.
//
// Bodies, sets and sections are known by address and not owned: one that leaves the model takes
// its lines out of the file written, and one that an undo brings back finds them again. A new one
// made where a deleted one was must be forgotten first, so that it does not inherit the lines.
class KeptLines
{
public:
    // Takes the version and the lines of the header and after the section lines from the file
    // read, and gives them back to the records of a file to be written.
    void setFileLines(const ProjectFile& file);
    void putFileLines(ProjectFile& file) const;

    void setLines(const MassItem* body, const QStringList& lines);
    void setLines(const ObservationSet* set, const QStringList& lines);
    void setLines(const SectionDefinition* section, const QStringList& lines);
    QStringList lines(const MassItem* body) const;
    QStringList lines(const ObservationSet* set) const;
    QStringList lines(const SectionDefinition* section) const;
    void forget(const MassItem* body)
    {
        bodies.erase(body);
        unreadbodies.places.erase(body);
    }
    void forget(const ObservationSet* set)
    {
        sets.erase(set);
        unreadsets.erase(set);
    }
    void forget(const SectionDefinition* section)
    {
        sections.erase(section);
        unreadsections.places.erase(section);
    }

    // The records of the file that this version could not read. Those of bodies and sections
    // are kept in file order, with the number of them that came before each body and section
    // read: a body that leaves the model and comes back by an undo finds its place among them
    // again, and one that leaves for good leaves them where they were.
    void addUnreadBody(const QString& lines) { unreadbodies.records.push_back(lines); }
    void addUnreadSection(const QString& lines) { unreadsections.records.push_back(lines); }
    // Places the body or section read last after every record kept unread so far.
    void placeAfterUnread(const MassItem* body) { unreadbodies.placeLast(body); }
    void placeAfterUnread(const SectionDefinition* section) { unreadsections.placeLast(section); }
    // A set kept unread is a placeholder in the set list (so that the positions that sections
    // and the anchor give stay right) with its lines.
    void setUnreadRecord(const ObservationSet* set, const QString& lines)
    {
        unreadsets[set] = lines;
    }
    // The lines of a set kept unread, or null.
    const QString* unreadRecord(const ObservationSet* set) const;
    // The records of a list in the order they are written: those read (as given by the model,
    // null for a place of one kept unread) and those kept unread.
    template <typename T> struct Order
    {
        std::vector<const T*> items;
        std::vector<QString> unread;
    };
    Order<MassItem> bodyOrder(const std::vector<MassItem*>& model) const;
    Order<SectionDefinition> sectionOrder(const std::vector<const SectionDefinition*>& model) const;
    int unreadCount() const;
    // The header's records as read, when they could not be taken whole (a value that does not
    // read, an anchor on no point of the sets), with the settings they gave: while the settings
    // are those, saving writes the line back as it was.
    struct HeaderLine
    {
        QString line;
        std::array<int, 4> units {};
        OffsetSettings offset;
    };
    void setHeaderLines(const HeaderLine& units, const HeaderLine& offset)
    {
        unitsline = units;
        offsetline = offset;
    }
    QString unitsLine(const std::array<int, 4>& units) const
    {
        return units == unitsline.units ? unitsline.line : QString();
    }
    QString offsetLine(const OffsetSettings& offset) const;

    // Whether the file opened was written in a later format version than this program's.
    bool isFromNewerVersion() const;
    void clear();

private:
    template <typename T> struct Unread
    {
        std::vector<QString> records;
        // How many of them come before each one read.
        std::unordered_map<const T*, int> places;

        void placeLast(const T* item) { places[item] = int(records.size()); }
        Order<T> order(const std::vector<const T*>& model) const;
    };

    int version = 1;
    QStringList header;
    QStringList units;
    QStringList susceptibility;
    QStringList offset;
    QStringList reference;
    QStringList earthfield;
    QStringList mass;
    QStringList setlist;
    QStringList sectionlist;
    std::unordered_map<const MassItem*, QStringList> bodies;
    std::unordered_map<const ObservationSet*, QStringList> sets;
    std::unordered_map<const SectionDefinition*, QStringList> sections;
    Unread<MassItem> unreadbodies;
    Unread<SectionDefinition> unreadsections;
    std::unordered_map<const ObservationSet*, QString> unreadsets;
    HeaderLine unitsline;
    HeaderLine offsetline;
};
