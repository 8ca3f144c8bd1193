#pragma once

#include <QStringList>
#include <unordered_map>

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
    void forget(const MassItem* body) { bodies.erase(body); }
    void forget(const ObservationSet* set) { sets.erase(set); }
    void forget(const SectionDefinition* section) { sections.erase(section); }

    // Whether the file opened was written in a later format version than this program's.
    bool isFromNewerVersion() const;
    void clear();

private:
    int version = 1;
    QStringList header;
    QStringList units;
    QStringList offset;
    QStringList mass;
    QStringList setlist;
    QStringList sectionlist;
    std::unordered_map<const MassItem*, QStringList> bodies;
    std::unordered_map<const ObservationSet*, QStringList> sets;
    std::unordered_map<const SectionDefinition*, QStringList> sections;
};
