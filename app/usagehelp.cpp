/*
 * Shows the help dialog: a usage guide, held in the code as rich text, on one tab and the contents
 * of a ready-made form on another. The form is set up first, then its layout is taken apart and
 * the dialog rebuilt around the tabs, and only then is the height checked, because it depends on
 * the new layout. The widgets end up as children of the dialog, which lives on the stack, so they
 * go when the call returns.
 */
#include "app/usagehelp.h"
#include "ui_infoui.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace usagehelp {

// Returns one literal written as many adjacent pieces. The compiler joins them with nothing in
// between, so a piece that stops in mid-sentence carries its own trailing space, as "a dark " does
// before "grey line". The text is HTML: the greater-than sign in a menu path is written as an
// entity, and a tag opened in one piece may be closed in a later one, so pieces can't be moved or
// removed singly without checking their neighbours.
QString text()
{
    // Menu names, keys, limits and file formats are typed out here and not read from anywhere, so
    // when one of them changes in the program this text has to be edited by hand.
    return QStringLiteral(
        "<h3>Cross sections</h3>"
        "<p>A cross-section window shows the profile of an observation set (measured: a dark "
        "grey line with black points, modelled: a blue line with blue points, drawn over the "
        "measured one; with the RMS misfit) above a vertical section through the model along "
        "the set's line. Points are marked only where they stand a few pixels apart, so a long "
        "line shows its curves alone. Both share the distance axis.</p>"
        "<h4>Mouse actions on the section canvas</h4>"
        "<ul>"
        "<li><b>Move a body:</b> drag it from anywhere on it (its handles show while the "
        "pointer is over it); it moves as far as the pointer does. Where bodies overlap, the "
        "one on top is taken; click again without moving to pass to the one behind it.</li>"
        "<li><b>Resize a sphere or cylinder:</b> drag the two-way arrows on its right edge.</li>"
        "<li><b>Move a prism vertex:</b> where the section crosses the prism's strike, its "
        "vertices are marked with small squares; drag one.</li>"
        "<li><b>Share a vertex:</b> drop a dragged vertex within a few pixels of another "
        "prism's vertex or edge and it snaps there and is linked (hold Shift to drop it "
        "freely); a linked vertex, a magenta diamond, moves in every prism that holds it. "
        "Right-click it for Unlink Vertex.</li>"
        "<li><b>Vertex menu:</b> right-click near a vertex or an edge to add a vertex there, "
        "remove one, or send one far left or right; the menu also offers Save Picture.</li>"
        "<li><b>Insert or delete a vertex:</b> Ctrl and a press by a prism's edge put a vertex "
        "there, which follows the pointer until the release; Delete removes the vertex under "
        "the pointer. A prism keeps three vertices.</li>"
        "<li><b>Draw a prism:</b> choose <i>Draw Prism</i> (beside the window's buttons or in "
        "the canvas menu) and click its vertices; Backspace takes the last one back, Enter, a "
        "double click or a click on the first vertex closes the outline, Escape gives up. The "
        "new prism is cut squarely by the section, and its editor opens to name it and set "
        "its density. A click near another prism's vertex or edge snaps there, and the new "
        "prism shares that vertex (Shift held places the point freely).</li>"
        "<li><b>Scroll up and down:</b> drag in the grey margin left of the canvas to move the "
        "section's elevations.</li>"
        "<li><b>Zoom:</b> turn the wheel over the canvas to look closer or farther about the "
        "pointer; the profile above shows the same stretch of the line.</li>"
        "<li><b>Pan:</b> drag empty space, or drag anywhere with the middle button or with the "
        "left one while Space is held.</li>"
        "<li><b>Fit All</b> in the canvas menu shows the whole line again; <b>Vertical "
        "Exaggeration</b> stretches elevations (1:1 is true scale). Both are saved with the "
        "section.</li>"
        "<li><b>Colour by Density</b> in the canvas menu fills the bodies with the colour of their "
        "density (blue below zero, red above) and shows the scale's legend; <b>Labels</b> writes "
        "each body's density beside its name or instead of it. <i>Model &gt; Bodies</i> lists "
        "every body in a table to sort and edit.</li>"
        "<li>The status bar reads out the pointer: distance along the section, elevation and "
        "map position.</li>"
        "</ul>"
        "<h4>Profile</h4>"
        "<p>Rest the pointer on the profile to read values; right-click a measured point and "
        "choose <i>Anchor profile here</i> to fix the offset there. <i>y-axis options</i> sets "
        "the gravity range by hand.</p>"
        "<h3>The map</h3>"
        "<p><i>Window &gt; Map</i> shows the project in plan, north up: the stations of every "
        "set, every section's line and every body's footprint (a cylinder or prism as a band "
        "along its strike).</p>"
        "<ul>"
        "<li><b>Move a body in plan:</b> drag the square at its centre; its depth stays.</li>"
        "<li><b>Turn a cylinder or prism:</b> drag the round handle on its axis.</li>"
        "<li><b>Move a section's end:</b> drag the square at the end; the section's bounds "
        "are then its own, as if typed.</li>"
        "<li><b>Select and edit:</b> click a body to select it in the Mass Index, double-click "
        "it to edit it; double-click a section's line to bring its window forward.</li>"
        "<li><b>Zoom and pan:</b> the wheel zooms about the pointer; drag empty space, or drag "
        "anywhere with the middle button or with the left one while Space is held, to pan. The "
        "context menu offers Fit All, New Section (draw its line; Escape gives it up), "
        "colouring the stations by residual or measured value, and Save Picture (PNG, JPEG, "
        "TIFF or SVG).</li>"
        "</ul>"
        "<h3>Units</h3>"
        "<p><i>Model &gt; Display units</i> chooses metres or feet, mGal or m/s<sup>2</sup>, "
        "and the density and mass units. Values are stored in SI units, so changing the "
        "display changes no model.</p>"
        "<h3>Offset modes</h3>"
        "<ul>"
        "<li><b>Best fit:</b> the least-squares offset over the measured points of all sets "
        "(the mean of measured minus modelled).</li>"
        "<li><b>Anchor:</b> modelled equals measured at one chosen point.</li>"
        "<li><b>Manual:</b> a value you type.</li>"
        "</ul>"
        "<h3>Files</h3>"
        "<p><b>Observation sets</b> (<i>Add &gt; Observation Set</i>) are text files: the first "
        "line is the set's name, then one line per station with x, y, z and the measured "
        "gravity, separated by tabs, with \".\" as the decimal point; -999999 stands for a "
        "station without a measured value. The units of the file (m or ft, mGal or "
        "m/s<sup>2</sup>) are asked when the set is added. A line that cannot be read is "
        "skipped and named in the Log with its line number.</p>"
        "<p><b>Point clouds</b> read their points from a text file named in the cloud's "
        "editor: one point a line, x, y and z relative to the cloud's centre, separated by "
        "tabs, in the cloud's distance unit.</p>"
        "<p><b>Projects</b> (<i>File &gt; Save Project</i>) are text files ending in "
        ".gravproj that name their data files; the window layout is kept beside them in a "
        ".ini file. <i>File &gt; Open Recent</i> lists the last projects. A project whose data "
        "files are missing lists them to locate or skip.</p>"
        "<h3>Fitting</h3>"
        "<p><i>Model &gt; Fit Densities</i> fits the densities (a cloud's point mass) of the "
        "checked bodies, and the offset, by least squares over the measured stations of the "
        "chosen sets. Lower and upper bounds may be given; a value held at its bound shows "
        "<i>at bound</i> instead of a standard error. <i>Apply</i> changes the model in one "
        "step.</p>"
        "<p><i>Model &gt; Reference Density</i> names the density of the rock around the "
        "bodies (leave it empty for none). With one, spheres, cylinders and prisms hold rock "
        "densities and pull with their contrast, density less reference; the fit then bounds "
        "the contrast and finds rock densities. A cloud's point mass takes no reference.</p>"
        "<p><i>Model &gt; Earth's Field</i> sets the field the bodies are magnetised in: typed "
        "as intensity (nT), inclination (degrees, positive down) and declination (degrees east "
        "of the map's north), or computed from IGRF-14 at a latitude, longitude, height above "
        "the WGS84 ellipsoid and a date from 1900-01-01 to 2030-01-01.</p>"
        "<h3>Undo</h3>"
        "<p>Every change is a step of <i>Edit &gt; Undo</i> (Ctrl+Z) and <i>Edit &gt; Redo</i> "
        "(Ctrl+Shift+Z or Ctrl+Y), a whole drag on the canvas included. The <i>Undo "
        "History</i> dock lists the steps.</p>"
        "<h3>Results and pictures</h3>"
        "<p><i>Save results as...</i> in an observation set's context menu writes its "
        "stations with the measured and modelled gravity as delimited text, in the display "
        "units. <i>Save Picture...</i> in the canvas's context menu writes both panes or the "
        "section alone as PNG, JPEG, TIFF or SVG.</p>"
        "<h3>Log</h3>"
        "<p>The <i>Log</i> dock lists the problems found while reading files and shows the "
        "first one when a reading reports any. Its context menu saves the log and, with "
        "<i>Log every line read</i>, logs every line of the files read as well.</p>"
        "<p><i>Window</i> tiles or cascades the open windows and moves between them.</p>");
}

// Expects a dialog already filled by its form. The order of steps matters: the old layout is
// emptied and deleted, the form's widgets change parent, and only then do the tabs and the button
// box join the dialog. Had they joined it earlier, the loop over its children would have moved
// them onto the About tab as well. For the same reason this is to be called once per dialog: a
// second call would put the first set of tabs inside a new About tab.
void addTo(QDialog* dialog)
{
    QLayout* old = dialog->layout();
    // Without a layout there is nothing to take over, and the dialog stays as it was, with no
    // tabs.
    if (!old)
        return;
    // The form's widgets move onto the About tab, under a layout of their own.
    QWidget* about = new QWidget;
    // The object names set in this function let the widgets be found by findChild or matched in a
    // style sheet; they are not shown to the user.
    about->setObjectName(QStringLiteral("about"));
    QVBoxLayout* aboutlayout = new QVBoxLayout(about);
    // takeAt(0) removes the first item and the rest move up, so index 0 is asked for again until
    // an empty layout gives null. The items come to stand one below another in the order the old
    // layout held them; a nested layout travels as a single item and keeps its inner arrangement.
    while (QLayoutItem* item = old->takeAt(0))
        aboutlayout->addItem(item);
    // A widget holds one layout at a time, and Qt refuses a second while the first is installed,
    // so the old one has to go before the dialog's new QVBoxLayout is made below. Deleting a
    // layout does not delete the widgets it arranged.
    delete old;
    // Moving layout items leaves the widgets' parent unchanged, so each is given to the About page
    // here, to be shown and hidden with it. Only direct children are taken: a widget inside a
    // group box, for example, follows its box and would be torn out of it if moved by itself. The
    // list is a separate copy, so changing parents during the loop does not disturb it, and the
    // page is not in it because it has no parent yet.
    for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setParent(about);

    // Made without a parent: addTab passes each page to the tab widget, and addWidget passes the
    // tabs and the buttons to the dialog, which then owns them all.
    QTextBrowser* usage = new QTextBrowser;
    usage->setObjectName(QStringLiteral("usage"));
    usage->setHtml(text());
    QTabWidget* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("helptabs"));
    // The first tab added becomes the current one, so the dialog opens on the usage text and not
    // on About.
    tabs->addTab(usage, QStringLiteral("Using Tolvane"));
    tabs->addTab(about, QStringLiteral("About"));
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // button() finds this one because the box was constructed with Close; for a standard button
    // the box lacks it returns null.
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closebutton"));
    // Close has the reject role, so a click on it leaves the box as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QVBoxLayout* layout = new QVBoxLayout(dialog);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    // Each side is raised to its minimum separately and never reduced: a 400 by 300 form becomes
    // 620 by 560, while one of 700 by 500 becomes 700 by 560.
    dialog->resize(std::max(dialog->width(), 620), std::max(dialog->height(), 560));
}

void show(QWidget* parent)
{
    QDialog dialog(parent);
    Ui_InfoUIClass infoui;
    infoui.setupUi(&dialog);
    // Has to follow setupUi, which supplies the layout and widgets to be moved, and to precede the
    // measuring below, which must see the tabs at the final width.
    addTo(&dialog);
    dialog.setModal(true);
    // The wrapped texts need more height than the form's size in some fonts; grow rather than
    // clip them.
    dialog.layout()->activate();
    // The width stays fixed and only the height can grow: at 620 by 560, a layout that needs 600
    // makes the dialog 620 by 600, and one that needs 500 leaves it alone.
    const int height = dialog.layout()->totalHeightForWidth(dialog.width());
    if (height > dialog.height())
        dialog.resize(dialog.width(), height);
    // Blocks until the dialog is closed. The result is ignored because there is nothing here to
    // accept or cancel.
    dialog.exec();
}

}
