#pragma once

#include <QAction>
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CrossSection;
class Project;
class QMdiArea;
class QMdiSubWindow;
struct SectionDefinition;

// The section windows of the work area, one for each section of the project, in the project's
// order. A section that leaves the project takes its window with it; the window's place and
// panes are remembered for when the section comes back.
class SectionWindows : public QObject
{
    Q_OBJECT

public:
    SectionWindows(Project* document, QMdiArea* workspace);

    const std::vector<CrossSection*>& crossSections() const { return crosssections; }
    // The window showing section, or null.
    CrossSection* crossSectionOf(const SectionDefinition* section) const;

    // A window for a section that joined the project.
    void open(SectionDefinition* section);
    // Forgets the window of a section about to leave the project, remembering where it was.
    void drop(SectionDefinition* section);

    // Around the opening of a project, whose many windows are made faster with the work area
    // hidden (see open); the end shows them and activates the last.
    void beginOpening();
    void endOpening();
    // Around the emptying of the project, whose windows then close without retitling the
    // others or measuring them for the work area's scroll bars at each.
    void beginClearing();
    void endClearing();

signals:
    // What a section window says of the point under the pointer; empty when it leaves.
    void pointerTextChanged(const QString& text);

private:
    // Titles every window after its section, its set or the list changed.
    void retitle();
    // A section's change retitles only when it changed the label its title shows: a pan or a
    // turn of the wheel changes the section at every step.
    void sectionChanged(const SectionDefinition* section);

    Project* document;
    QMdiArea* workspace;
    std::vector<CrossSection*> crosssections;
    // The label each section's title was made from.
    std::unordered_map<const SectionDefinition*, QString> titledlabels;
    bool openingproject = false;
    bool clearing = false;
    bool scrollbarsheld = false;
    Qt::ScrollBarPolicy horizontalbeforeclearing = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy verticalbeforeclearing = Qt::ScrollBarAsNeeded;
    std::vector<QPointer<QMdiSubWindow>> heldwindows;
    // The held windows' menu shortcuts, given back by endOpening. Each window made registers its
    // own in one list of the application's, and looks for them there past those of every
    // window before it; with the others out of that list it finds them at once.
    std::vector<std::pair<QPointer<QAction>, QList<QKeySequence>>> heldshortcuts;
    struct ClosedWindow
    {
        std::weak_ptr<SectionDefinition> section;
        QRect geometry;
        QByteArray splitter;
    };
    std::vector<ClosedWindow> closedwindows;
};
