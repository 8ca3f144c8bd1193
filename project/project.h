#pragma once

#include "model/modeldocument.h"
#include "model/readresult.h"
#include "observation/regional.h"
#include "project/earthfield.h"
#include "project/keptlines.h"
#include "project/offsetsettings.h"
#include "project/profilerange.h"
#include "project/sectiondefinition.h"
#include <QDir>
#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BodyStateCommand;
class MassItem;
class ObservationSet;
struct OffsetRecord;
struct ProjectFile;

// The document: the bodies, the observation sets, the cross-section definitions, the offset, the
// project's file and saved state, and the undo stack. Every change of the model is made here,
// mostly through a command on the stack, and announced by a signal; the windows only listen and
// redraw. Nothing here creates a widget.
class Project : public QObject, public ModelDocument
{
    Q_OBJECT
public:
    using Offsettype = OffsetSettings::Type;
    static constexpr Offsettype MANUAL = OffsetSettings::MANUAL;
    static constexpr Offsettype ANCHOR = OffsetSettings::ANCHOR;
    static constexpr Offsettype BESTFIT = OffsetSettings::BESTFIT;

    explicit Project(QObject* parent = nullptr);
    ~Project() override;

    // The model.
    const std::vector<MassItem*>& bodies() const override { return massitems; }
    const std::vector<ObservationSet*>& observationSets() const { return observationsets; }
    const std::vector<std::shared_ptr<SectionDefinition>>& sections() const { return sectionlist; }
    int indexOfBody(const MassItem* body) const;
    int indexOfObservationSet(const ObservationSet* set) const;
    // The registered set read from the same file (same canonical path), or null.
    ObservationSet* observationSetForFile(const QString& file) const;

    // The file and its saved state. Relative source paths resolve in the project's folder, which
    // becomes the current folder when the path is set.
    QString path() const { return currentprojectfile; }
    void setPath(const QString& file);
    bool isSaved() const { return saved; }
    void setSaved(bool saved);
    void markUnsaved() { setSaved(false); }
    // Reads a project file into this document (which is normally empty) without any window: a
    // data file that cannot be read becomes a placeholder. False, with the reason in *error and
    // the document unchanged, when the file cannot be opened or is not a project (readFile).
    bool open(const QString& file, QString* error = nullptr);
    // The same with the records of file already read (readFile), so that a file checked before
    // the current project is cleared is not read a second time.
    bool open(const QString& file, ProjectFile records);
    // Writes the project; relative paths are rewritten for the file's folder. On failure, error
    // says why and nothing changed.
    bool save(const QString& file, QString* error = nullptr);
    // The model as the records of a project file, relative paths as seen from target.
    ProjectFile records(const QDir& target) const;
    // Reads a project file's records without changing any document: false, with the reason in
    // *error and the log, for a file that is not a project (or too large for the memory).
    static bool readFile(const QString& file, ProjectFile& records, QString* error = nullptr);
    // The records of the file opened that this version could not read, which saving writes back
    // unchanged in their places.
    int unreadRecordCount() const { return keptlines.unreadCount(); }
    // Whether the set is the placeholder of a record kept unread. It is not read again nor
    // located: its record is not known.
    bool isUnread(const ObservationSet* set) const { return keptlines.unreadRecord(set); }
    static QString unreadSetReason();
    // The lines of the file opened that this version does not take, kept where they were.
    const KeptLines& keptLines() const { return keptlines; }
    // Whether that file was written by a later version than this one.
    bool isFromNewerVersion() const { return keptlines.isFromNewerVersion(); }
    // Empties the document: no body, set or section, no history, no file.
    void clear();

    // The offset.
    double gravityOffset() const override { return gravityoffset; }
    Offsettype getOffsetType() const { return offsettype; }
    double getManualOffset() const { return manualoffset; }
    void setManualOffset(double offset) { manualoffset = offset; }
    ObservationSet* getOffsetAnchorSet() const { return offsetanchorset; }
    int getOffsetAnchorIndex() const { return offsetanchorindex; }
    OffsetSettings offsetSettings() const;
    // Recomputes the offset in use from the settings.
    void calculateGravityOffset();
    // A change of the settings as one undoable step, unless nothing changed (then the views only
    // redraw). anchor: the change only moves the anchor point.
    void changeOffsetSettings(const OffsetSettings& after, bool anchor);
    void setOffsetType(Offsettype type);
    void setOffsetAnchor(ObservationSet* set, int index);
    // Recomputes the offset and redraws; nothing changes that the file holds.
    void refreshOffset();

    // The reference density (kg/m^3): the density of the rock around the bodies. With one, a
    // sphere's, cylinder's or prism's density is a rock density and its effect comes from the
    // contrast, density less reference; without one (none) the densities are contrasts. A
    // cloud's point mass is what it is either way.
    std::optional<double> getReferenceDensity() const { return referencedensity; }
    // The density a body's effect is computed from.
    static double densityContrast(const MassItem& body);
    // A change of the reference (none clears it) as one undoable step, unless it is the same.
    void setReferenceDensity(std::optional<double> reference);

    // The Earth's field the bodies are magnetised in: the project's own once set, the default
    // (50 000 nT, inclination 60, declination 0) before; only a set one is saved.
    EarthField getEarthField() const { return earthfield.value_or(EarthField()); }
    bool hasEarthField() const { return earthfield.has_value(); }
    // Sets the field as one undoable step ("Set Earth's Field"), unless it is the one in force.
    void setEarthField(const EarthField& field);

    // Undoable steps on bodies.
    // Adds a new body; edit runs inside the same step (an editor filling it in). When edit
    // answers false (the editor was cancelled) the body is taken out and deleted again, no step
    // is recorded and the saved state is as before; the answer is then false.
    bool createBody(MassItem* body, const std::function<bool()>& edit = {});
    void removeBody(int index);
    // Moves the body at index one place up (towards 0) or down.
    void moveBodyUp(int index);
    void moveBodyDown(int index);
    void duplicateBody(int index);
    void setBodyActive(MassItem* body, bool active);
    void setBodyVisible(MassItem* body, bool visible);
    void setBodyColor(MassItem* body, const QColor& color);
    // Gives the bodies the fitted values (density, or point mass for clouds; SI) and recomputes
    // the model once. With an offset, the offset becomes that manual offset; without one, the
    // offset settings stay and the offset follows its mode. One undoable step, "Fit Densities".
    void applyFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values,
        std::optional<double> offset);
    // The same with the fitted regionals of sets (their coefficients, SI), in the same step.
    struct FittedRegional
    {
        ObservationSet* set = nullptr;
        std::vector<double> coefficients;
    };
    void applyFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values,
        std::optional<double> offset, const std::vector<FittedRegional>& regionals);

    // Undoable steps on observation sets.
    // Adds a set that was read already (its effects are computed here) as one step.
    void addObservationSetStep(ObservationSet* set);
    // Several sets read from one file, added as one step.
    void addObservationSetsStep(const std::vector<ObservationSet*>& sets, const QString& text);
    void removeObservationSet(ObservationSet* set);
    // Switches a set's measurements into or out of the best-fit offset as one undoable step.
    void setUsedInBestFit(ObservationSet* set, bool use);
    // Gives a set a regional field, or takes it away (none), as one undoable step; nothing
    // happens when it is the same.
    void setRegional(ObservationSet* set, const std::optional<Regional>& regional);

    // Changes outside the undo stack.
    // Reads the set's file again.
    void reloadObservationSet(ObservationSet* set);
    // Reads a set (typically a missing one) from another path; when the file is taken, the
    // offset is recomputed, every view refreshed and the project marked unsaved.
    ReadResult locateObservationSet(ObservationSet* set, const QString& file);
    // The same for a body's data file (a cloud's points): a file that is refused leaves the body
    // as it was, path included.
    ReadResult locateDataFile(MassItem* body, const QString& file);
    // A new cross section with the given settings (the defaults unless given), without a step;
    // the views open a window for it.
    SectionDefinition* addSection(const SectionDefinition& settings = SectionDefinition());
    // A section of a window's own, which no project file holds: the document keeps its values
    // that follow the data and changes it without a step. It goes when the last owner lets go.
    std::shared_ptr<const SectionDefinition> detachedSection();
    // The section leaves the project without a step (the project is emptied, or its window
    // went with the main window).
    void removeSection(const SectionDefinition* section);
    std::shared_ptr<SectionDefinition> sectionShared(const SectionDefinition* section) const;
    int indexOfSection(const SectionDefinition* section) const;
    // The user closed the section's window: the section leaves the project as one undoable step,
    // "Close Section X", and is kept among the closed sections.
    void closeSection(const SectionDefinition* section);
    // A closed section comes back, appended to the list, as one undoable step, "Reopen Section
    // X"; nothing happens for a section in the model or one never closed.
    void reopenSection(const SectionDefinition* section);
    // The sections closed since the project was opened or emptied that are not in the model, the
    // last closed first.
    std::vector<std::shared_ptr<SectionDefinition>> closedSections() const;
    // How a section is named in a step and a menu: the name of the set it shows, or "(no set)".
    static QString sectionLabel(const SectionDefinition& section);
    // A section whose bounds or y axis were set by hand, which a new section would not bring back.
    static bool isSetUpByHand(const SectionDefinition& section);
    // A section's settings change only here. Each change is one undoable step and is announced
    // by sectionChanged; within an interactive edit a section's changes become one step at its
    // end. The values that follow the data (the ends with automatic bounds, the distance range,
    // an automatic y axis) are worked out again after every change.
    // The line between two map points (m); with automatic bounds on, the set's stations keep
    // their place at its ends.
    void setSectionLine(
        const SectionDefinition* section, double x1, double y1, double x2, double y2);
    // Automatic bounds (the line from the set's first station to its last) on or off.
    void setSectionRange(const SectionDefinition* section, bool automatic);
    // Zoom, pan, vertical placement and exaggeration.
    void setSectionView(const SectionDefinition* section, const SectionView& view);
    void setSectionYAxis(const SectionDefinition* section, const ProfileYAxis& axis);
    // How the section's canvas fills and labels the bodies.
    void setSectionColouring(const SectionDefinition* section, BodyColouring colouring);
    void setSectionLabels(const SectionDefinition* section, BodyLabels labels);
    void setSectionObservationSet(const SectionDefinition* section, ObservationSet* set);
    // Every setting of a section at once, as a command's undo and redo give them back.
    void applySection(SectionDefinition* section, const SectionDefinition& settings);
    // The distance along the section of each station of the set it shows (none without a set),
    // kept until the set, its points or the line change.
    const std::vector<double>& sectionDistances(const SectionDefinition* section) const;
    // The display units changed: every view redraws, and the project has a change to save.
    void displayUnitsChanged();
    // Every view redraws from the model as it is.
    void refreshViews();

    // The model operations that commands undo and redo, and that opening a project uses. Each
    // keeps the columns and the offset up to date and tells the views.
    // Appends a body, computing its columns.
    void addMassItem(MassItem* item);
    // Puts item into the body list at index with its effect columns; the list owns it again.
    void insertMassItem(int index, MassItem* item);
    // Takes the body at index out of the list; the caller owns it.
    MassItem* takeMassItem(int index);
    // Exchanges the bodies at index and index + 1.
    void swapMassItems(int index);
    // Puts a section into the list at index (appended when index is out of the list).
    void insertSection(int index, const std::shared_ptr<SectionDefinition>& section);
    // Takes a section out of the list and keeps it among the closed sections.
    void takeSection(const SectionDefinition* section);
    // Appends a set read already; its measurements enter the best fit.
    void addObservationSet(ObservationSet* set);
    // Puts set back into the set list at index.
    void insertObservationSet(int index, ObservationSet* set);
    // Takes set out of the set list and the sections; the caller owns it.
    void takeObservationSet(ObservationSet* set);
    void applyOffsetSettings(const OffsetSettings& settings);
    // Gives every body the reference and recomputes their effects.
    void applyReferenceDensity(std::optional<double> reference);
    void applyEarthField(const std::optional<EarthField>& field);
    void applyUsedInBestFit(ObservationSet* set, bool use);
    // A set with a regional leaves the best-fit offset, which it no longer sits on.
    void applyRegional(ObservationSet* set, const std::optional<Regional>& regional);
    // Gives a section that lost its set while the set was out of the model the set again.
    void restoreSectionSet(SectionDefinition* section, ObservationSet* set);
    void calculateObservationSetGravityEffects(ObservationSet* set);

    // ModelDocument: the bodies report their changes here.
    void massItemChanged(MassItem* item) override;
    void massItemNameChanged(MassItem* item) override;
    // A body that another one's change reaches (a vertex they share) joins the step being
    // recorded.
    void massItemAboutToChange(MassItem* item) override;

    // A drag on a canvas: between the first begin and the matching end (calls nest), a body
    // change is only previewed in the section windows at their resolution; the end computes
    // every set, the offset and the tables exactly, as the same change made at once would.
    void beginInteractiveEdit();
    void endInteractiveEdit();
    bool isInteractiveEdit() const { return interactiveedits > 0; }
    // The bodies changed since the edit began, whose stored columns are not yet recomputed.
    const std::vector<MassItem*>& previewedBodies() const { return previewedbodies; }
    // The offset the preview estimates for the changed bodies.
    double getPreviewOffset() const { return previewoffset; }

    // Every model edit made through the interface is one command on this stack; its clean state
    // is the saved project.
    QUndoStack* undoStack() { return &undostack; }
    // The memory the history may keep (the bodies and sets that steps hold, the copies of bodies
    // they give back), 256 MB unless set: the oldest steps done beyond it are dropped, and the log
    // says so. They stay listed, marked "(dropped)", until an undo reaches them; then they do
    // nothing and leave the list.
    void setHistoryBudget(qint64 bytes);
    qint64 historyBudget() const { return historybudget; }

    // A change of bodies made through the interface (an editor, the list's switches, the canvas,
    // a fit) becomes one undoable step: each body named is kept as it is at its first begin, and
    // when the outermost end comes, the bodies that changed are pushed as one command. text names
    // the step; "%1" in it stands for the body's name. The first non-empty text of the nested
    // calls is the one used; body may be null to open a step before its body is known (a press
    // on the canvas). Inside a command (a body being created, an undo) nothing is recorded.
    void beginBodyEdit(MassItem* body, const QString& text);
    void endBodyEdit();
    // beginBodyEdit and endBodyEdit for one scope; a null project records nothing.
    class BodyEdit
    {
    public:
        BodyEdit(Project* project, MassItem* body, const QString& text);
        ~BodyEdit();
        BodyEdit(const BodyEdit&) = delete;
        BodyEdit& operator=(const BodyEdit&) = delete;

    private:
        Project* project;
    };
    // Changes several bodies as one undoable step named text (a fit of their densities).
    void editBodies(
        const QList<MassItem*>& bodies, const QString& text, const std::function<void()>& change);
    // How a body is named in the text of a step: its name, or its kind when it has none.
    static QString bodyLabel(const MassItem* body);

    // Marks a command's own work: while one runs, changes are part of it, not changes outside
    // the stack that would make the saved state unreachable by undoing.
    class CommandScope
    {
    public:
        explicit CommandScope(Project* project);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        Project* project;
    };

signals:
    void bodyAboutToBeInserted(int index);
    void bodyInserted(int index);
    void bodyAboutToBeRemoved(int index);
    void bodyRemoved(int index);
    // The body's row shows something new (its state, or another body after a move).
    void bodyChanged(int index);
    void observationSetInserted(ObservationSet* set, int index);
    // The set is about to leave the model: every view drops its pointer to it.
    void observationSetAboutToBeRemoved(ObservationSet* set);
    // The set left the model; the undo stack may still bring it back.
    void observationSetTaken(ObservationSet* set);
    // The set's points or switches changed (read again, located, best-fit switch).
    void observationSetChanged(ObservationSet* set);
    void sectionInserted(SectionDefinition* section);
    // A section's settings changed (through the setters above, an undo or a redo).
    void sectionChanged(SectionDefinition* section);
    void sectionAboutToBeRemoved(SectionDefinition* section);
    // The section shows its set again after the set came back into the model.
    void sectionSetRestored(SectionDefinition* section);
    // Some columns were recomputed without a new offset (a body appended, a set recomputed).
    void columnsChanged();
    // The columns and the offset are recomputed: sections and tables redraw.
    void effectsChanged();
    // Everything redraws and the controls follow the model (units, sets, offset settings).
    void viewsChanged();
    // A drag changed a body: the sections redraw their preview.
    void previewChanged();
    // A body's name or colour changed: the sections redraw.
    void appearanceChanged();
    void offsetChanged(double offset);
    // The Earth's field changed (set, undone or read).
    void earthFieldChanged();
    void savedChanged(bool saved);
    void pathChanged(const QString& path);
    // A body edit is being recorded (true) or ended (false).
    void bodyEditRecording(bool recording);

private:
    void showSaved(bool saved);
    void recalculate();
    // Logs how many modelled values that the offset would use are not finite, when that changed.
    void reportNotFinite(int points);
    // Drops the oldest steps done beyond the history's budget.
    void boundHistory();
    void applyOffsetRecord(const OffsetRecord& offset);
    void previewMassItemChange(MassItem* item);
    double estimatePreviewOffset() const;
    void setFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values);
    // The section the document may change: one of its list, a closed one or a detached one;
    // with the shared pointer that keeps it, null when it is none of these.
    std::shared_ptr<SectionDefinition> editableSection(const SectionDefinition* section) const;
    // Changes a section as one step named text ("%1" the section's label).
    void changeSection(const SectionDefinition* section, int kind, const QString& text,
        const std::function<void(SectionDefinition&)>& change);
    // Works out a section's values that follow the data; the automatic y axis only with yaxis.
    void updateSection(SectionDefinition& section, bool yaxis = true) const;
    // The same for every section of the list and every detached one, before the views redraw.
    void updateSections();
    // No section shows the set any more.
    void releaseSet(const ObservationSet* set);
    void pushPendingSections();

    std::vector<MassItem*> massitems;
    // Row of each body; holds every body or, after a change in the middle of the list, is
    // rebuilt at the next question.
    mutable std::unordered_map<const MassItem*, int> bodyindex;
    std::vector<ObservationSet*> observationsets;
    std::vector<std::shared_ptr<SectionDefinition>> sectionlist;
    // Every section closed since the project was opened or emptied, in the order they were
    // last closed; those back in the list are skipped when asked for.
    std::vector<std::shared_ptr<SectionDefinition>> closedsections;
    std::vector<std::weak_ptr<SectionDefinition>> detachedsections;
    // The stations' distances along each section, and what they were worked out from.
    struct SectionDistances
    {
        const ObservationSet* set = nullptr;
        std::uint64_t version = 0;
        std::array<double, 4> line {};
        std::vector<double> distances;
    };
    mutable std::unordered_map<const SectionDefinition*, SectionDistances> sectiondistances;
    mutable std::vector<double> modelledscratch;
    // Sections changed during the interactive edit, as they were at its start.
    struct PendingSection
    {
        std::shared_ptr<SectionDefinition> section;
        SectionDefinition before;
        int kind = 0;
        QString text;
    };
    std::vector<PendingSection> pendingsections;
    QString currentprojectfile;
    KeptLines keptlines;
    bool saved = true;
    Offsettype offsettype = BESTFIT;
    ObservationSet* offsetanchorset = nullptr;
    int offsetanchorindex = 0;
    double manualoffset = 0;
    double gravityoffset = 0;
    std::optional<double> referencedensity;
    std::optional<EarthField> earthfield;
    int notfinitereported = 0;
    int interactiveedits = 0;
    std::vector<MassItem*> previewedbodies;
    double previewoffset = 0;
    // While fitted values are applied, body changes are collected and recomputed together.
    bool holdrecalculation = false;
    std::vector<MassItem*> heldchanges;
    // While many sets are added at once (a file of many lines, a project opening), the offset
    // and the views are brought up to date once, after the last.
    bool addingsets = false;
    // Declared after the model: commands it still holds are deleted while the model exists.
    QUndoStack undostack;
    int commanddepth = 0;
    qint64 historybudget = qint64(256) * 1024 * 1024;
    int bodyeditdepth = 0;
    // The body edit being recorded, or null; it becomes a command when the outermost edit ends.
    BodyStateCommand* pendingedit = nullptr;
};
