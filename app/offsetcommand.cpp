/*
 * Makes offset changes undoable, with each command holding what both directions need so that
 * nothing is read back from the window. QUndoStack::push() calls redo(), so pushing a command is
 * what makes its change.
 */
#include "app/offsetcommand.h"
#include "app/mainwindow.h"
#include <cmath>

OffsetCommand::OffsetCommand(MainWindow* window, const OffsetSettings& before,
    const OffsetSettings& after, bool anchor, const QString& text)
    : QUndoCommand(text)
    , window(window)
    , before(before)
    , after(after)
    , anchor(anchor)
{
}

void OffsetCommand::undo()
{
    MainWindow::CommandScope scope(window);
    window->applyOffsetSettings(before);
}

void OffsetCommand::redo()
{
    MainWindow::CommandScope scope(window);
    window->applyOffsetSettings(after);
}

int OffsetCommand::id() const
{
    // Qt calls mergeWith() only for equal ids, and its cast relies on no other command class
    // returning 1.
    return 1;
}

bool OffsetCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const OffsetCommand*>(other);
    // Only a change into the anchor mode that kept the point takes the point chosen next.
    const bool modeonly = !anchor && after.type == MainWindow::ANCHOR
        && before.type != MainWindow::ANCHOR && before.anchorset == after.anchorset
        && before.anchorindex == after.anchorindex;
    // Best fit to anchor at point 3, then point 3 to 7, becomes one step from best fit to point 7,
    // because before is left alone.
    if (!modeonly || !next->anchor || !same(after, next->before))
        return false;
    after = next->after;
    // Ends the merging: a further point choice stays a separate undo step.
    anchor = true;
    setText(next->text());
    return true;
}

bool OffsetCommand::same(const OffsetSettings& a, const OffsetSettings& b)
{
    const bool manual = a.manualoffset == b.manualoffset
        || (std::isnan(a.manualoffset) && std::isnan(b.manualoffset));
    return a.type == b.type && a.anchorset == b.anchorset && a.anchorindex == b.anchorindex
        && manual;
}

BestFitSwitchCommand::BestFitSwitchCommand(
    MainWindow* window, ObservationSet* set, bool use, const QString& text)
    : QUndoCommand(text)
    , window(window)
    , set(set)
    , use(use)
{
}

void BestFitSwitchCommand::undo()
{
    MainWindow::CommandScope scope(window);
    // Assumes the set held the opposite value before, so push this command only for a real change.
    window->applyUsedInBestFit(set, !use);
}

void BestFitSwitchCommand::redo()
{
    MainWindow::CommandScope scope(window);
    window->applyUsedInBestFit(set, use);
}
