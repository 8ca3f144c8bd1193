/*
 * Keeps the window's lists of bodies, observation sets and cross sections in step with the list
 * views, with the gravity columns that the sets hold for the bodies, and with everything drawn
 * from them. The position in massitems is the shared key: body i is row i of the mass index and
 * column i of every set, so each insertion, removal or swap is followed by the matching column
 * update. Then recalculate derives the offset and redraws, or calculateGravityOffset and
 * refreshAll do so where the measurements changed. Removals first detach an object from every list
 * and view and delete it last.
 */
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/massitem.h"
#include "observation/observationset.h"
#include <QMdiSubWindow>
#include <QMessageBox>
#include <algorithm>

// Index of a body by pointer identity, or -1.
static int indexOf(const std::vector<MassItem*>& items, MassItem* item)
{
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : int(it - items.begin());
}

ObservationSet* MainWindow::observationSetForItem(QListWidgetItem* item) const
{
    // A lookup with find gives nullptr for an entry that is not registered, and also for the null
    // that currentItem returns when no row is current, so callers test only the result.
    auto it = obslistitems.find(item);
    return it == obslistitems.end() ? nullptr : it->second;
}

void MainWindow::recalculate()
{
    // The offset comes first because the sections and tables refreshed below have to show the new
    // value.
    calculateGravityOffset();
    for (CrossSection* cs : crosssections)
        cs->updateCrossSection();
    // Tables were refreshed when their columns changed, before the new offset; show it now.
    for (ObservationSet* set : observationsets)
        set->updateTable();
}

// Redraws with the offset as it stands. A caller that changed the measurements has to run
// calculateGravityOffset before this, as addObservationSet does.
void MainWindow::refreshAll()
{
    for (CrossSection* cs : crosssections) {
        cs->updateCrossSection();
        cs->syncUI();
    }
    for (ObservationSet* set : observationsets)
        set->updateTable();
}

void MainWindow::addMassItem(MassItem* item)
{
    // Taken before the list grows, n is both the new row and the new column: with three bodies
    // present, the fourth gets index 3 in the list, in the index model and in every set.
    const int n = int(massitems.size());
    massindexmodel.beginInsertItems(n, 1);
    massitems.push_back(item);
    massindexmodel.endInsertItems();
    massindexmodel.setData(massindexmodel.index(n), item->getName(), Qt::EditRole);
    for (ObservationSet* set : observationsets)
        set->addMassItemGravityEffect(n);
    markUnsaved();
}

// Takes over the set, which is later deleted by removeObservationSetSlot or clearApplication. No
// columns are computed here, so the set must arrive already computed against the bodies in the
// list.
void MainWindow::addObservationSet(ObservationSet* set)
{
    observationsets.push_back(set);
    QListWidgetItem* entry = new QListWidgetItem(&obsindexlist);
    // The link is kept in both directions: slots go from the current entry to its set through the
    // map, and removal goes from the set back to its entry.
    set->setListWidgetItem(entry);
    obslistitems[entry] = set;
    // The new measurements enter the best fit; every view shows the new offset at once.
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

CrossSection* MainWindow::addCrossSectionSlot()
{
    CrossSection* section = new CrossSection(this, nullptr);
    crosssections.push_back(section);
    QMdiSubWindow* window = workspace.addSubWindow(section);
    section->setWindow(window);
    const QRect g = window->geometry();
    // QRect's bottom edge is inclusive, so top + 599 makes the window 600 pixels high: a top of 20
    // gives a bottom of 619. Position and width stay as the workspace chose them.
    window->setGeometry(QRect(QPoint(g.left(), g.top()), QPoint(g.right(), g.top() + 599)));
    window->show();
    return section;
}

void MainWindow::removeCrossSection(CrossSection* section)
{
    auto it = std::find(crosssections.begin(), crosssections.end(), section);
    // A section that is no longer listed, for example after clearApplication emptied the list,
    // leaves the project's saved state untouched.
    if (it == crosssections.end())
        return;
    crosssections.erase(it);
    markUnsaved();
}

void MainWindow::massItemHasChanged(MassItem* item)
{
    const int i = indexOf(massitems, item);
    if (i >= 0) {
        // Only column i is renewed, since the other bodies' effects do not depend on this one. It
        // must be current before recalculate works out the offset and redraws.
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffect(i);
        recalculate();
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

void MainWindow::massItemNameHasChanged(MassItem* item)
{
    const int i = indexOf(massitems, item);
    if (i >= 0) {
        // A name has no influence on gravity, so the columns and the offset stay; only the
        // drawings and the row that show it are refreshed.
        for (CrossSection* cs : crosssections)
            cs->updateCrossSection();
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

void MainWindow::pushUiGravityUpdate()
{
    refreshAll();
}

void MainWindow::removeMassItemSlot()
{
    const QModelIndex current = massindexview.currentIndex();
    if (current.isValid() && current.row() < int(massitems.size())) {
        const int i = current.row();
        MassItem* item = massitems[i];
        massindexmodel.beginRemoveItems(i, 1);
        massitems.erase(massitems.begin() + i);
        massindexmodel.endRemoveItems();
        // The columns close up just as the list did: removing body 1 of four turns bodies 2 and 3
        // into 1 and 2, and without this step each set would credit them with their neighbours'
        // effects.
        for (ObservationSet* set : observationsets)
            set->removeMassItemGravityEffect(i);
        recalculate();
        // Every view now draws from the updated list, so nothing points to the body any more.
        delete item;
    }
    markUnsaved();
}

void MainWindow::sendMassItemUpSlot()
{
    const QModelIndex current = massindexview.currentIndex();
    if (current.isValid() && current.row() < int(massitems.size())) {
        const int i = current.row();
        // The top body cannot move further; returning here also leaves the saved state alone.
        if (i == 0)
            return;
        std::swap(massitems[i - 1], massitems[i]);
        // After the swap, columns i - 1 and i belong to the wrong bodies, so the sets compute
        // their effects afresh before the offset is derived.
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffects();
        recalculate();
        massindexmodel.refreshRow(i - 1);
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

void MainWindow::sendMassItemDownSlot()
{
    const QModelIndex current = massindexview.currentIndex();
    if (current.isValid() && current.row() < int(massitems.size())) {
        const int i = current.row();
        // The last body has no neighbour below to swap with: with three bodies, index 2 returns
        // here.
        if (i == int(massitems.size()) - 1)
            return;
        std::swap(massitems[i], massitems[i + 1]);
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffects();
        recalculate();
        massindexmodel.refreshRow(i);
        massindexmodel.refreshRow(i + 1);
    }
    markUnsaved();
}

void MainWindow::duplicateMassItemSlot()
{
    const QModelIndex current = massindexview.currentIndex();
    if (current.isValid() && current.row() < int(massitems.size())) {
        const int i = current.row();
        MassItem* copy = massitems[i]->clone();
        // The copy goes directly below its original: duplicating body 1 puts the copy at 2 and
        // moves the former body 2 to 3. The same i + 1 is used for the row, the list and the
        // column.
        massindexmodel.beginInsertItems(i + 1, 1);
        massitems.insert(massitems.begin() + i + 1, copy);
        massindexmodel.endInsertItems();
        massindexmodel.setData(massindexmodel.index(i + 1), copy->getName(), Qt::EditRole);
        // One new column is enough to keep every row aligned with the body list.
        for (ObservationSet* set : observationsets)
            set->addMassItemGravityEffect(i + 1);
        recalculate();
    }
    markUnsaved();
}

void MainWindow::reloadObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set)
        return;
    set->initializeFromFile(set->getSourceFile());
    // The file may now hold other measurement points, so the effects of the bodies are computed
    // again before the offset and the views follow.
    set->calculateGravityEffects();
    recalculate();
    markUnsaved();
}

void MainWindow::removeObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set) {
        markUnsaved();
        return;
    }
    if (set == offsetanchorset) {
        QMessageBox box;
        box.setText(QStringLiteral(
            "Your model's offset is currently anchored to this observation set. If you remove "
            "this observation set, a best-fit offset will be applied. (You can edit your offset "
            "parameters from Model->Offset options)"));
        box.setInformativeText(QStringLiteral("Remove this observation set?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            markUnsaved();
            return;
        }
        setOffsetType(BESTFIT);
        // The anchor has to let go of the set before it is deleted below, or it would point to
        // freed memory.
        offsetanchorset = nullptr;
    }
    // takeItem removes the entry from the widget without deleting it, so this function now owns
    // it. The set is needed to find the entry and the entry is the key into the map, which is why
    // both are deleted only after the last lookup.
    QListWidgetItem* entry = obsindexlist.takeItem(obsindexlist.row(set->listWidgetItem()));
    set->closeTable();
    // The result of find is erased unchecked: addObservationSet enters a set in both this list and
    // the map, so a set found through the map is in the list too.
    observationsets.erase(std::find(observationsets.begin(), observationsets.end(), set));
    for (CrossSection* cs : crosssections)
        cs->clearObservationSet(set);
    obslistitems.erase(entry);
    delete entry;
    delete set;
    // Without the set's measurements the best fit changes; nothing may show the old one.
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::calculateObservationSetGravityEffects()
{
    if (ObservationSet* set = observationSetForItem(obsindexlist.currentItem()))
        set->calculateGravityEffects();
}

void MainWindow::clearApplication()
{
    // Close the section windows now; they are destroyed later by the event loop and must not
    // reach back into sets and bodies that are already gone.
    const std::vector<CrossSection*> sections = crosssections;
    // The list is emptied before the loop runs over the copy, so a removeCrossSection call made
    // while a window closes finds nothing to erase and cannot disturb the iteration.
    crosssections.clear();
    for (CrossSection* cs : sections) {
        cs->clearObservationSet(cs->getObservationSet());
        cs->closeWindow();
    }
    for (ObservationSet* set : observationsets) {
        set->closeTable();
        delete set;
    }
    observationsets.clear();
    obslistitems.clear();
    // QListWidget::clear deletes the entries themselves; the map keyed by them has been emptied
    // just before.
    obsindexlist.clear();
    offsetanchorset = nullptr;
    const std::vector<MassItem*> items = massitems;
    if (!items.empty()) {
        massindexmodel.beginRemoveItems(0, int(items.size()));
        massitems.clear();
        massindexmodel.endRemoveItems();
    }
    // The bodies are deleted only once the index model has finished removing their rows, so no row
    // can lead to a deleted body.
    for (MassItem* item : items)
        delete item;
    saved = true;
    updateMainWindowTitle();
    // An empty name makes the next save ask for a file and leaves the current directory as it is.
    setCurrentProjectFile(QString());
}
