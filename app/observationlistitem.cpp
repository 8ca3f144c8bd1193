/*
 * Shows one observation set as a list entry. showSet() stores text, tip and colour in the entry,
 * while data() adds on request what depends on the model: the misfit and the best-fit state. The
 * set is held by a QPointer, so once it is deleted the entry falls back on its stored values.
 */
#include "app/observationlistitem.h"
#include "model/displayname.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include <QFileInfo>
#include <QFont>
#include <QPalette>

ObservationListItem::ObservationListItem(ObservationSet* set, QListWidget* list)
    : QListWidgetItem(list, QListWidgetItem::UserType)
    , set(set)
{
    showSet();
}

QVariant ObservationListItem::data(int role) const
{
    if (!set)
        return QListWidgetItem::data(role);
    switch (role) {
    case Qt::ToolTipRole: {
        // The set's own tip (a long name) comes first.
        QStringList lines;
        const QString own = QListWidgetItem::data(role).toString();
        if (!own.isEmpty())
            lines << own;
        // A missing set has nothing to compare; its tip says why.
        if (!set->isMissing())
            lines << misfitText(computeMisfit(*set));
        if (!set->isUsedInBestFit())
            lines << QStringLiteral("Not used in the best fit");
        return lines.join(QLatin1Char('\n'));
    }
    case Qt::FontRole: {
        if (set->isUsedInBestFit())
            return QListWidgetItem::data(role);
        // Without a stored font this is a default QFont with only the italic style set.
        QFont font = QListWidgetItem::data(role).value<QFont>();
        font.setItalic(true);
        return font;
    }
    default:
        return QListWidgetItem::data(role);
    }
}

// The stored value serves only as a trigger. QListWidgetItem ignores a value equal to the old one,
// so calling this without a change of the switch repaints nothing.
void ObservationListItem::refresh()
{
    // Any change of a stored value makes the list repaint the entry and ask for it anew.
    setData(Qt::UserRole, set ? set->isUsedInBestFit() : true);
}

void ObservationListItem::showSet()
{
    if (!set)
        return;
    const QString name = set->getName();
    setText(DisplayName::cut(set->isMissing() ? set->label() : name, DisplayName::listlimit));
    if (set->isMissing()) {
        setForeground(QPalette().brush(QPalette::Disabled, QPalette::Text));
        const QString source = set->getSourceFile();
        setToolTip(QFileInfo::exists(source) ? QStringLiteral("File could not be read: %1 (%2)")
                                                   .arg(source, set->lastRead().reason)
                                             : QStringLiteral("File not found: %1").arg(source));
        return;
    }
    // An empty value removes the grey left from a time when the set was missing.
    setData(Qt::ForegroundRole, QVariant());
    // A name that fits needs no tip of its own; data() then starts with the misfit line.
    setToolTip(name.size() > DisplayName::listlimit ? name : QString());
}
