#pragma once

#include "project/projectfile.h"
#include <QDir>
#include <QStringList>
#include <vector>

class MassItem;
class ModelDocument;
class ObservationSet;
class Project;
struct SectionDefinition;

// Between a project and the records of its file: gathering records for saving, and making bodies
// and sections when a project is opened.

ProjectFile projectRecords(const Project& project, const QDir& target);
// A body of the record's kind with the record's values, reporting to document; logs the
// record's lines on the way.
MassItem* makeBody(const BodyRecord& record, ModelDocument* document);
// Links the prisms' shared vertices that the records name; made holds the body made from each
// record, null for one kept unread. A link that names no prism or vertex, or two points that
// are not the same, is logged and dropped.
void applyVertexLinks(const std::vector<BodyRecord>& records, const std::vector<MassItem*>& made);
// Fills a section from its record; the record's set is found by its position in sets.
void applyCrossSection(const CrossSectionRecord& record, const std::vector<ObservationSet*>& sets,
    SectionDefinition& cs);
void logLines(const QStringList& lines);
