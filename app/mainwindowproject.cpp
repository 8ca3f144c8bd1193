#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace {

const QString projectfilter = QStringLiteral("Project files (*.gravproj)");

// The window state lives beside the project: same folder, the name up to its first dot, ".ini".
QString settingsPath(const QString& projectfile)
{
    const QFileInfo info(projectfile);
    return info.absoluteDir().filePath(info.baseName() + QStringLiteral(".ini"));
}

// A tab or a line break inside a name or a path would split its record; a blank keeps it whole.
QString field(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Body values keep twelve significant digits.
QString number12(double v)
{
    return QString::number(v, 'g', 12);
}

// A finite number in C-locale notation; "nan" and "inf" would poison every sum downstream.
bool parseDouble(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

void writeBodyStart(QTextStream& out, MassItem* item)
{
    out << item->getType() << '\t' << field(item->getName()) << '\t' << boolText(item->isActive())
        << '\t' << boolText(item->isVisible()) << '\t' << item->getColor().name();
}

void writeCenter(QTextStream& out, const Point& c)
{
    out << '\t' << number12(c.x) << '\t' << number12(c.y) << '\t' << number12(c.z);
}

// A relative source path, resolved where the program stands now, as seen from the folder the
// project is written to: saving under another folder must not break the links to the data.
QString rebasePath(const QString& path, const QDir& target)
{
    if (path.isEmpty() || path == QStringLiteral("[invalid source]") || QDir::isAbsolutePath(path))
        return path;
    return target.relativeFilePath(QDir::current().absoluteFilePath(path));
}

void writeBody(QTextStream& out, MassItem* item, const QDir& target)
{
    if (auto* sphere = dynamic_cast<SphereItem*>(item)) {
        writeBodyStart(out, sphere);
        out << '\t' << number12(sphere->getDensity());
        writeCenter(out, sphere->getCenter());
        out << '\t' << number12(sphere->getRadius()) << '\n';
    } else if (auto* cylinder = dynamic_cast<CylinderItem*>(item)) {
        writeBodyStart(out, cylinder);
        out << '\t' << number12(cylinder->getDensity());
        writeCenter(out, cylinder->getCenter());
        out << '\t' << number12(cylinder->getAzimuth()) << '\t' << number12(cylinder->getRadius())
            << '\n';
    } else if (auto* cloud = dynamic_cast<CloudItem*>(item)) {
        writeBodyStart(out, cloud);
        out << '\t' << field(rebasePath(cloud->getSource(), target)) << '\t'
            << cloud->getDistanceUnit() << '\t' << number12(cloud->getPointmass());
        writeCenter(out, cloud->getCenter());
        out << '\n';
    } else if (auto* prism = dynamic_cast<PolygonPrismItem*>(item)) {
        writeBodyStart(out, prism);
        out << '\t' << number12(prism->getDensity());
        writeCenter(out, prism->getCenter());
        out << '\t' << number12(prism->getAzimuth()) << '\n';
        for (const Point& v : prism->vertexList())
            out << "vertex\t" << number12(v.x) << '\t' << number12(v.y) << '\n';
        out << "endvertices\n";
    }
}

// The parts every body record shares: name, switches and colour (fields 1 to 4).
void readBodyStart(MassItem* item, const QStringList& f, const QString& prefix)
{
    item->setName(f[1]);
    item->setActive(f[2] == QLatin1String("true"));
    item->setVisible(f[3] == QLatin1String("true"));
    QColor color;
    color.setNamedColor(f[4]);
    if (!color.isValid()) {
        color = QColor(170, 170, 170, 255);
        logline(prefix + QStringLiteral(": Color could not be parsed."));
    }
    item->setColor(color);
}

double readValue(const QString& text, const QString& message)
{
    double v = 0;
    if (!parseDouble(text, v)) {
        logline(message);
        return 0;
    }
    return v;
}

// The centre is set once, from all three coordinates, or to the origin when one fails.
Point readCenter(const QStringList& f, int first, const QString& message)
{
    double x = 0, y = 0, z = 0;
    if (!parseDouble(f[first], x) || !parseDouble(f[first + 1], y)
        || !parseDouble(f[first + 2], z)) {
        logline(message);
        return Point(0, 0, 0);
    }
    return Point(x, y, z);
}

MassItem* readSphere(const QStringList& f, MainWindow* w)
{
    if (f.size() != 10) {
        logline(
            QStringLiteral("\tSphereItem must have 9 parameters. This item could not be added."));
        return nullptr;
    }
    const QString prefix = QStringLiteral("\tSphereItem ") + f[1];
    auto* sphere = new SphereItem(w);
    readBodyStart(sphere, f, prefix);
    sphere->setDensity(
        readValue(f[5], prefix + QStringLiteral(": Density could not be converted to double.")));
    sphere->setCenter(readCenter(
        f, 6, prefix + QStringLiteral(": Center coordinate could not be converted to doubles.")));
    sphere->setRadius(
        readValue(f[9], prefix + QStringLiteral(": Radius could not be converted to double.")));
    return sphere;
}

MassItem* readCylinder(const QStringList& f, MainWindow* w)
{
    if (f.size() != 11) {
        logline(QStringLiteral(
            "\tCylinderItem must have 10 parameters. This item could not be added."));
        return nullptr;
    }
    const QString prefix = QStringLiteral("\tCylinderItem ") + f[1];
    auto* cylinder = new CylinderItem(w);
    readBodyStart(cylinder, f, prefix);
    cylinder->setDensity(
        readValue(f[5], prefix + QStringLiteral(" Density could not be converted to double.")));
    cylinder->setCenter(readCenter(
        f, 6, prefix + QStringLiteral("Center coordinate could not be converted to doubles.")));
    cylinder->setAzimuth(
        readValue(f[9], prefix + QStringLiteral(": Azimuth could not be converted to double.")));
    cylinder->setRadius(
        readValue(f[10], prefix + QStringLiteral(": Radius could not be converted to double.")));
    return cylinder;
}

MassItem* readCloud(const QStringList& f, MainWindow* w)
{
    if (f.size() != 11) {
        logline(
            QStringLiteral("\tCloudItem must have 10 parameters. This item could not be added."));
        return nullptr;
    }
    const QString prefix = QStringLiteral("\tCloudItem ") + f[1];
    auto* cloud = new CloudItem(w);
    readBodyStart(cloud, f, prefix);
    // The point file is read in the cloud's unit, so the unit comes before the source.
    int unit = 0;
    if (parseInt(f[6], unit))
        cloud->setDistanceUnit(unit);
    else
        logline(prefix + QStringLiteral(": Distance unit could not be parsed."));
    cloud->setSource(f[5]);
    cloud->setPointmass(
        readValue(f[7], prefix + QStringLiteral(": Point mass could not be converted to double.")));
    cloud->setCenter(readCenter(
        f, 8, prefix + QStringLiteral(": Center coordinate could not be converted to doubles.")));
    return cloud;
}

// Reads the vertex lines that follow a prism record, up to "endvertices" or the end of the file.
std::vector<Point> readVertices(QTextStream& in, const QString& prefix)
{
    const QString forgot = QStringLiteral("Don't forget that your vertex list should end with a "
                                          "single line that says \"endvertices\".");
    std::vector<Point> vertices;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line == QLatin1String("endvertices"))
            return vertices;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 3) {
            logline(prefix
                + QStringLiteral(":Vertex could not be read. Vertices must be formatted like this: "
                                 "\"vertex[tab]x[tab]z\".  ")
                + forgot);
        } else if (f[0] != QLatin1String("vertex")) {
            logline(prefix + QStringLiteral(": vertex keyword expected. ") + forgot);
        } else {
            double x = 0, y = 0;
            if (parseDouble(f[1], x) && parseDouble(f[2], y))
                vertices.emplace_back(x, y, 0);
            else
                logline(prefix + QStringLiteral(": Vertex could not be converted to doubles."));
        }
    }
    // A file cut short still gives the prism the outline read so far.
    logline(prefix
        + QStringLiteral(
            ": the file ended before \"endvertices\"; the prism keeps the %1 vertices read.")
              .arg(vertices.size()));
    return vertices;
}

MassItem* readPrism(const QStringList& f, MainWindow* w, QTextStream& in)
{
    if (f.size() != 10) {
        logline(QStringLiteral(
            "PolygonPrismItem must have 9 parameters. This item could not be added."));
        return nullptr;
    }
    const QString prefix = QStringLiteral("\tPolygonPrismItem ") + f[1];
    auto* prism = new PolygonPrismItem(w);
    readBodyStart(prism, f, prefix);
    prism->setDensity(
        readValue(f[5], prefix + QStringLiteral(": Density could not be converted to double.")));
    prism->setCenter(readCenter(
        f, 6, prefix + QStringLiteral(": Center coordinate could not be converted to doubles.")));
    prism->setAzimuth(
        readValue(f[9], prefix + QStringLiteral(": Azimuth could not be converted to double.")));
    prism->setVertices(readVertices(in, prefix));
    return prism;
}

ObservationSet* readObservationSet(const QStringList& f, MainWindow* w)
{
    if (f.size() != 5) {
        logline(QStringLiteral(
            "\tObservationSet must have 4 parameters. This Observation Set could not be added."));
        return nullptr;
    }
    int gravity = 0, distance = 0;
    // Only the units the program knows; any other number would be read as a wrong conversion.
    const bool ok = parseInt(f[3], gravity) && parseInt(f[4], distance)
        && (gravity == 0 || gravity == 1) && (distance == 0 || distance == 1);
    if (!ok) {
        logline(QStringLiteral("\tImproper units in observation set ") + f[2]);
        return nullptr;
    }
    auto* set
        = new ObservationSet(f[2], Units::GravityUnit(gravity), Units::DistanceUnit(distance), w);
    if (!set->isValid()) {
        logline(QStringLiteral("\tObservation set could not be loaded from ") + f[2]);
        delete set;
        return nullptr;
    }
    return set;
}

// Fills a new cross section from its record; a value that does not parse keeps the section's own.
void readCrossSection(const QStringList& f, CrossSection* cs)
{
    int index = 0;
    if (parseInt(f[1], index))
        cs->setObservationSet(index + 1);
    else
        logline(
            QStringLiteral("CrossSection: The ObservationSet index could not be read as an int."));
    cs->setAutomaticCrossBounds(f[2] == QLatin1String("true"));

    // Each value only if it parses, in the record's order; the message names the field.
    double v = 0;
    auto number = [&f, &v](int field, const char* name) {
        if (parseDouble(f[field], v))
            return true;
        logline(QStringLiteral("CrossSection: %1 could not be converted to double.")
                    .arg(QLatin1String(name)));
        return false;
    };
    // The end-point setters are the spin boxes' slots and take display units.
    if (number(3, "x1"))
        cs->setX1(Units::siToDisplayDistance(v));
    if (number(4, "x2"))
        cs->setX2(Units::siToDisplayDistance(v));
    if (number(5, "y1"))
        cs->setY1(Units::siToDisplayDistance(v));
    if (number(6, "y2"))
        cs->setY2(Units::siToDisplayDistance(v));
    cs->setYAxisAutomatic(f[7] == QLatin1String("true"));
    if (number(8, "ylow"))
        cs->setYLow(v);
    if (number(9, "yhigh"))
        cs->setYHigh(v);
    if (number(10, "ytick0"))
        cs->setYTick0(v);
    if (number(11, "ytickinterval"))
        cs->setYTickInterval(v);
    if (number(12, "xmin"))
        cs->setXMin(v);
    if (number(13, "xmax"))
        cs->setXMax(v);
    if (number(14, "realzoffset"))
        cs->setRealZOffset(v);
}

}

void MainWindow::newSlot()
{
    if (!maybeSave(
            QStringLiteral("Do you want to save your changes before starting a new project?")))
        return;
    clearApplication();
}

void MainWindow::saveSlot()
{
    if (currentprojectfile.isEmpty())
        saveAsSlot();
    else
        saveToFile(currentprojectfile);
}

void MainWindow::saveAsSlot()
{
    QFileDialog dialog(this, QStringLiteral("Save Project As..."));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().first();
    if (!file.endsWith(QLatin1String(".gravproj")))
        file += QStringLiteral(".gravproj");
    saveToFile(file);
}

void MainWindow::openSlot()
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    clearApplication();
    QFileDialog dialog(this, QStringLiteral("Open Project"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openFromFile(dialog.selectedFiles().first());
}

bool MainWindow::saveToFile(QString file)
{
    // Written beside the old file and renamed over it only when complete, so a failed save
    // leaves the previous version intact.
    QSaveFile out(file);
    const QDir target = QFileInfo(file).absoluteDir();
    bool written = false;
    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&out);
        stream.setLocale(QLocale::c());
        const auto anchor
            = std::find(observationsets.begin(), observationsets.end(), offsetanchorset);
        stream << "HEADER\n";
        stream << "displayunits\t" << Units::displaygravunit << '\t' << Units::displaydistanceunit
               << '\t' << Units::displaydensityunit << '\t' << Units::displaymassunit << '\n';
        stream << "offset\t" << int(offsettype) << '\t' << int(anchor - observationsets.begin())
               << '\t' << offsetanchorindex << '\t' << manualoffset << '\n';
        stream << "MASS\n";
        for (MassItem* item : massitems)
            writeBody(stream, item, target);
        stream << "OBSERVATION SETS\n";
        for (ObservationSet* set : observationsets) {
            stream << "ObservationSet\t" << field(set->getName()) << '\t'
                   << field(rebasePath(set->getSourceFile(), target)) << '\t'
                   << int(set->getGravityUnit()) << '\t' << int(set->getDistanceUnit()) << '\n';
        }
        stream << "CROSS SECTIONS\n";
        for (CrossSection* cs : crosssections) {
            stream << "CrossSection\t" << cs->getObservationSetIndex() << '\t'
                   << boolText(cs->getAutomaticCrossBounds()) << '\t' << cs->getX1() << '\t'
                   << cs->getX2() << '\t' << cs->getY1() << '\t' << cs->getY2() << '\t'
                   << boolText(cs->isYAxisAutomatic()) << '\t' << cs->getYLow() << '\t'
                   << cs->getYHigh() << '\t' << cs->getYTick0() << '\t' << cs->getYTickInterval()
                   << '\t' << cs->getXMin() << '\t' << cs->getXMax() << '\t' << cs->getRealZOffset()
                   << '\n';
        }
        stream << "END\n";
        stream.flush();
        written = stream.status() == QTextStream::Ok && out.commit();
    }
    if (!written) {
        logline(QStringLiteral("Could not save project file to %1").arg(file));
        QMessageBox::warning(this, QStringLiteral("Save Project"),
            QStringLiteral("The project could not be saved to %1.\n%2")
                .arg(file, out.errorString()));
        return false;
    }

    // The current directory is about to follow the project; keep every relative path pointing
    // at the same file.
    for (ObservationSet* set : observationsets)
        set->setSourceFile(rebasePath(set->getSourceFile(), target));
    for (MassItem* item : massitems)
        if (auto* cloud = dynamic_cast<CloudItem*>(item))
            cloud->renameSource(rebasePath(cloud->getSource(), target));
    setSaved(true);
    setCurrentProjectFile(file);

    QSettings settings(settingsPath(file), QSettings::IniFormat);
    settings.setValue(QStringLiteral("mwsize"), size());
    settings.setValue(QStringLiteral("mwpos"), pos());
    settings.setValue(QStringLiteral("mwstate"), saveState(0));
    for (int i = 0; i < int(crosssections.size()); ++i) {
        CrossSection* cs = crosssections[i];
        if (cs->getWindow())
            settings.setValue(
                QStringLiteral("crosssection%1geometry").arg(i), cs->getWindow()->saveGeometry());
        settings.setValue(QStringLiteral("crosssection%1splitterstate").arg(i), cs->saveSplitter());
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        logline(QStringLiteral("Could not save the window state to %1").arg(settingsPath(file)));
    return true;
}

void MainWindow::openFromFile(QString file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logline(QStringLiteral("Could not open project file ") + file);
        return;
    }
    // Relative source paths in the file resolve in the project's folder.
    setCurrentProjectFile(file);

    const QString ini = settingsPath(file);
    const bool hassettings = QFileInfo::exists(ini);
    if (hassettings) {
        QSettings settings(ini, QSettings::IniFormat);
        if (settings.contains(QStringLiteral("mwsize")))
            resize(settings.value(QStringLiteral("mwsize")).toSize());
        if (settings.contains(QStringLiteral("mwpos")))
            move(settings.value(QStringLiteral("mwpos")).toPoint());
        if (settings.contains(QStringLiteral("mwstate")))
            restoreState(settings.value(QStringLiteral("mwstate")).toByteArray(), 0);
    }

    logline(QStringLiteral("Reading project from %1 ...").arg(file));

    enum State { EXPECTHEADER, HEADER, MASS, SETS, SECTIONS };
    State state = EXPECTHEADER;
    // The offset settings as read; the anchor can only be placed once its set exists.
    int readtype = BESTFIT;
    int readanchorset = 0;
    int readanchorindex = 0;
    double readmanual = 0;

    QTextStream stream(&in);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        logline(line);
        if (state == SECTIONS && line == QLatin1String("END"))
            break;
        const QStringList f = line.split(QLatin1Char('\t'));
        switch (state) {
        case EXPECTHEADER:
            if (line != QLatin1String("HEADER"))
                logline(QStringLiteral("\tWarning: missing HEADER section"));
            state = HEADER;
            break;
        case HEADER:
            if (line == QLatin1String("MASS")) {
                state = MASS;
            } else if (f[0] == QLatin1String("displayunits")) {
                // A short record sets the units it has.
                int* units[] = { &Units::displaygravunit, &Units::displaydistanceunit,
                    &Units::displaydensityunit, &Units::displaymassunit };
                for (int k = 0; k < 4 && k + 1 < f.size(); ++k)
                    parseInt(f[k + 1], *units[k]);
            } else if (f[0] == QLatin1String("offset")) {
                readtype = BESTFIT;
                readanchorset = 0;
                readanchorindex = 0;
                readmanual = 0;
                int type = BESTFIT;
                if (f.size() > 1 && parseInt(f[1], type)) {
                    if (type == MANUAL || type == ANCHOR || type == BESTFIT)
                        readtype = type;
                    else
                        logline(
                            QStringLiteral("\tWarning: unknown offset type %1; best fit is used.")
                                .arg(type));
                }
                if (f.size() > 2)
                    parseInt(f[2], readanchorset);
                if (f.size() > 3)
                    parseInt(f[3], readanchorindex);
                if (f.size() > 4)
                    parseDouble(f[4], readmanual);
            }
            break;
        case MASS:
            if (line == QLatin1String("OBSERVATION SETS")) {
                state = SETS;
            } else {
                MassItem* item = nullptr;
                if (f[0] == QLatin1String("SphereItem"))
                    item = readSphere(f, this);
                else if (f[0] == QLatin1String("CylinderItem"))
                    item = readCylinder(f, this);
                else if (f[0] == QLatin1String("CloudItem"))
                    item = readCloud(f, this);
                else if (f[0] == QLatin1String("PolygonPrismItem"))
                    item = readPrism(f, this, stream);
                if (item)
                    addMassItem(item);
            }
            break;
        case SETS:
            if (line == QLatin1String("CROSS SECTIONS")) {
                state = SECTIONS;
            } else if (f[0] == QLatin1String("ObservationSet")) {
                if (ObservationSet* set = readObservationSet(f, this))
                    addObservationSet(set);
            }
            break;
        case SECTIONS:
            if (f[0] == QLatin1String("CrossSection")) {
                if (f.size() != 15) {
                    logline(QStringLiteral("CrossSection must have 14 parameters. This cross "
                                           "section could not be added."));
                } else if (CrossSection* cs = addCrossSectionSlot()) {
                    readCrossSection(f, cs);
                    cs->syncUI();
                    cs->updateCrossSection();
                }
            }
            break;
        }

        offsettype = Offsettype(readtype);
        manualoffset = readmanual;
        if (readanchorset >= 0 && readanchorset < int(observationsets.size())
            && readanchorindex >= 0
            && readanchorindex < observationsets[readanchorset]->getSize()) {
            offsetanchorset = observationsets[readanchorset];
            offsetanchorindex = readanchorindex;
        }
    }
    in.close();

    calculateGravityOffset();
    for (CrossSection* cs : crosssections) {
        cs->syncUI();
        cs->updateCrossSection();
    }
    setSaved(true);
    setCurrentProjectFile(file);

    if (hassettings) {
        QSettings settings(ini, QSettings::IniFormat);
        for (int i = 0; i < int(crosssections.size()); ++i) {
            CrossSection* cs = crosssections[i];
            const QString geometry = QStringLiteral("crosssection%1geometry").arg(i);
            const QString splitter = QStringLiteral("crosssection%1splitterstate").arg(i);
            if (settings.contains(geometry) && cs->getWindow())
                cs->getWindow()->restoreGeometry(settings.value(geometry).toByteArray());
            if (settings.contains(splitter))
                cs->restoreSplitter(settings.value(splitter).toByteArray());
        }
    }
}

void MainWindow::setCurrentProjectFile(QString file)
{
    currentprojectfile = file;
    if (!file.isEmpty()) {
        // Relative paths of observation and point files are resolved in the project's folder.
        if (!QDir::setCurrent(QFileInfo(file).absoluteDir().absolutePath()))
            logline(QStringLiteral("QDir failed to change the current directory."));
    }
    updateMainWindowTitle();
}
