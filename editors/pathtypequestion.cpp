/*
 * Builds a small modal dialog in code, runs it and turns the radio button's state into the answer.
 * Nothing is stored between calls, so each question starts again at the absolute path.
 */
#include "editors/pathtypequestion.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

bool PathTypeQuestion::askRelativePath(QWidget* parent, Subject subject)
{
    QString label
        = QStringLiteral("Refer to this source file by its absolute path or its relative path?");
    if (subject == CloudSource)
        label += QStringLiteral("\nRelative paths are with respect to your project file.");

    // Lives on the stack and owns the widgets through its layout, so they go when the function
    // returns, after the last line has read the button.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pathtypedialog"));
    dialog.setWindowTitle(QStringLiteral("Choose path type"));
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label));
    QRadioButton* absolute = new QRadioButton(QStringLiteral("Absolute path"));
    absolute->setObjectName(QStringLiteral("absolutepath"));
    absolute->setChecked(true);
    QRadioButton* relative = new QRadioButton(QStringLiteral("Relative path"));
    relative->setObjectName(QStringLiteral("relativepath"));
    layout->addWidget(absolute);
    layout->addWidget(relative);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal);
    buttons->setObjectName(QStringLiteral("buttonbox"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    dialog.exec();
    // The result of exec is ignored: closing the window untouched gives false, as the absolute
    // path was preselected.
    return relative->isChecked();
}
