#pragma once

#include <QString>

class ObservationSet;
class Project;
class QIODevice;
class QWidget;

// "Add > Observation Set" and a set's "Locate...", from the file dialog to the project's step,
// with a message that says why whenever a file is not taken. A file in the program's own format
// is read before its units are asked, so that only a file that will be taken is asked about; any
// other delimited text goes through "Import Observation Set". The chosen file is read once: its
// format, the recipe's guess, the dialog's preview and every set come from the same bytes, so
// what is added is what was looked at.
class AddObservationSetFlow
{
public:
    // The dialogs open over parent; the sets go to document.
    AddObservationSetFlow(Project* document, QWidget* parent);

    // Asks for a file and adds what it gives.
    void run();
    // The same for a file already chosen.
    void addFile(const QString& file);
    // Asks for a file to read set from in place of its own; nothing without a set.
    void locate(ObservationSet* set);

private:
    // A file in the program's own format: the units questions, then one set.
    void addNative(const QString& file, QIODevice& content);
    // Any other delimited text: the import dialog, then its sets as one step.
    void importDelimited(const QString& file, QIODevice& content);
    void refuse(const QString& file, const QString& reason) const;

    Project* document;
    QWidget* parent;
};
