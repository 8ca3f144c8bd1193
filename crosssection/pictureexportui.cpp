/*
 * Asks which panes a picture shows, how large it is and which file it goes to; no picture is
 * written here. The constructor builds the widgets and their connections, and the three getters
 * read the answers straight from the widgets, so they give whatever the user last left there. Save
 * leads through acceptSlot, which closes the dialog only once picturewriter finds a format for the
 * file name. Cancel rejects without that check.
 */
#include "crosssection/pictureexportui.h"
#include "canvas/picturewriter.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

PictureExportUI::PictureExportUI(QSize windowsize, QWidget* parent)
    : QDialog(parent)
    , windowsize(windowsize)
{
    setWindowTitle(QStringLiteral("Save Picture"));
    content = new QComboBox(this);
    content->setObjectName(QStringLiteral("content"));
    content->addItems({ QStringLiteral("Profile and section"), QStringLiteral("Section only") });
    windowsized = new QRadioButton(QStringLiteral("As the window shows it (%1 x %2 pixels)")
                                       .arg(windowsize.width())
                                       .arg(windowsize.height()),
        this);
    windowsized->setObjectName(QStringLiteral("windowsize"));
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive: checking one
    // unchecks the other, and pictureSize needs to ask only one of them.
    windowsized->setChecked(true);
    customsized = new QRadioButton(QStringLiteral("Size in pixels:"), this);
    customsized->setObjectName(QStringLiteral("customsize"));
    width = new QSpinBox(this);
    width->setObjectName(QStringLiteral("width"));
    height = new QSpinBox(this);
    height->setObjectName(QStringLiteral("height"));
    for (QSpinBox* box : { width, height }) {
        // The range has to come before the values set below: a new spin box stops at 99 and would
        // cut a width of 1200 down to that.
        box->setRange(200, 10000);
        // The custom size starts unchecked and sends no toggled signal until the user picks it, so
        // the boxes must be disabled by hand to match.
        box->setEnabled(false);
        connect(customsized, &QRadioButton::toggled, box, &QSpinBox::setEnabled);
    }
    // Values outside the range are clamped: a window 150 pixels high starts the height box at 200,
    // while the window's own size stays 150 in pictureSize.
    width->setValue(windowsize.width());
    height->setValue(windowsize.height());
    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("file"));
    QPushButton* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &PictureExportUI::browseSlot);
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    message->setStyleSheet(QStringLiteral("color: #b00000"));
    message->hide();
    QDialogButtonBox* buttons
        = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("savebutton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelbutton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureExportUI::acceptSlot);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QHBoxLayout* custom = new QHBoxLayout;
    custom->addWidget(customsized);
    custom->addWidget(width);
    custom->addWidget(new QLabel(QStringLiteral("x"), this));
    custom->addWidget(height);
    custom->addStretch();
    QHBoxLayout* fileline = new QHBoxLayout;
    fileline->addWidget(file);
    fileline->addWidget(browse);
    QFormLayout* form = new QFormLayout;
    form->addRow(QStringLiteral("Show:"), content);
    QVBoxLayout* sizes = new QVBoxLayout;
    sizes->addWidget(windowsized);
    sizes->addLayout(custom);
    form->addRow(QStringLiteral("Size:"), sizes);
    form->addRow(QStringLiteral("File:"), fileline);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(
        QStringLiteral("PNG, JPEG and TIFF files are pictures in pixels; an SVG file is a "
                       "drawing that stays sharp at any size in a report."),
        this));
    // The last layout item is the label just added, so this must run before another widget follows
    // it.
    layout->itemAt(layout->count() - 1)->widget()->setProperty("wordWrap", true);
    layout->addWidget(message);
    layout->addWidget(buttons);
}

bool PictureExportUI::bothPanes() const
{
    // Index 0 is the first entry given to addItems in the constructor; reordering the entries
    // changes this answer.
    return content->currentIndex() == 0;
}

QSize PictureExportUI::pictureSize() const
{
    return customsized->isChecked() ? QSize(width->value(), height->value()) : windowsize;
}

QString PictureExportUI::fileName() const
{
    return file->text().trimmed();
}

void PictureExportUI::browseSlot()
{
    const QString chosen = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Picture"), fileName(), picturewriter::nameFilters());
    // A cancelled file dialog returns an empty string, and the name already typed then stays.
    if (!chosen.isEmpty())
        file->setText(chosen);
}

void PictureExportUI::acceptSlot()
{
    if (picturewriter::formatFor(fileName()).isEmpty()) {
        message->setText(QStringLiteral(
            "Name a file ending in .png, .jpg, .tif or .svg; the ending chooses the format."));
        message->show();
        return;
    }
    accept();
}
