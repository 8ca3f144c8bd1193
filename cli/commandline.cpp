/*
 * Runs the program's commands without a window and turns each outcome into an exit status. run
 * picks a command by the first argument; the command parses its own options, makes its paths
 * absolute, opens the project and only then computes and writes. Helpers that can fail print their
 * message at once and hand back a status, so a command just returns it. Results go to standard
 * output or a file, while messages, warnings and progress go to standard error, which keeps piped
 * output free of them. Display units are shared, process-wide state that opening a project sets
 * and the formatting helpers read.
 */
#include "cli/commandline.h"
#include "cli/pointcolumns.h"
#include "model/bodykind.h"
#include "model/bodylimits.h"
#include "model/clouditem.h"
#include "model/filewriting.h"
#include "model/fittedquantity.h"
#include "model/magnetizationtext.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/readresult.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "project/densityfit.h"
#include "project/project.h"
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace commandline {

namespace {

    // The usage text and two messages in run spell this name out themselves, so a change here has
    // to be made there too.
    const char* const program = "tolvane-cli";
    // Values converted to display units carry the conversion's last-digit noise (2.4177 mGal read
    // back as 2.4177000000000004); 15 significant digits keep every digit that means something.
    constexpr int displaydigits = 15;

    // Encoded for the terminal's locale, unlike the results, which are written as UTF-8 through
    // toStdString.
    void message(const QString& text)
    {
        std::fprintf(stderr, "%s: %s\n", program, text.toLocal8Bit().constData());
    }

    // Hands the status back so that a caller can report and leave in one statement, as in return
    // fail(Usage, text).
    int fail(int status, const QString& text)
    {
        message(text);
        return status;
    }

    QString quoted(const QString& file)
    {
        return QLatin1Char('\'') + file + QLatin1Char('\'');
    }

    // A path given on the command line, made absolute before opening the project moves the current
    // folder to the project's.
    QString absolute(const QString& path)
    {
        // An empty path (an option not given) and "-" (a standard stream) are marks, not names,
        // and must pass through unchanged: resolved against the current folder they would turn
        // into real paths, and the later tests for them would miss.
        return path.isEmpty() || path == QLatin1String("-") ? path
                                                            : QFileInfo(path).absoluteFilePath();
    }

    // Writes everything at once: to standard output, or to a file through a temporary one that is
    // renamed over it only when complete.
    int writeOutput(const QString& file, const std::string& text)
    {
        // Standard output is buffered, so a full disk or a closed pipe may show only when the
        // buffer is flushed; both the count and the flush are checked before success is reported.
        if (file.isEmpty() || file == QLatin1String("-")) {
            const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
                && std::fflush(stdout) == 0;
            return ok ? Success
                      : fail(Unreadable, QStringLiteral("cannot write to standard output"));
        }
        QString reason;
        if (!writeWholeFile(file, QByteArray::fromStdString(text), &reason))
            return fail(
                Unreadable, QStringLiteral("cannot write %1: %2").arg(quoted(file), reason));
        return Success;
    }

    // Output written as it is made: to standard output, flushed block by block so that a reader
    // at the other end of a pipe gets each block at once; or to a file through a temporary one
    // that is renamed over it only when complete, so that an error leaves the file as it was.
    class StreamOutput
    {
    public:
        // The save file is constructed even for standard output, which does no harm, since
        // QSaveFile touches the disk only when it is opened. The calls must come in the order
        // open, write any number of times, commit. Destroyed without a commit, the object discards
        // the temporary file and the target keeps its old contents.
        explicit StreamOutput(const QString& file)
            : file(file)
            , standard(file.isEmpty() || file == QLatin1String("-"))
            , saved(file)
        {
        }
        bool open()
        {
            if (standard)
                return true;
            // Checked before opening, so that a target which cannot be replaced is refused before
            // anything is computed for it.
            if (!checkTarget())
                return false;
            if (saved.open(QIODevice::WriteOnly))
                return true;
            error = QStringLiteral("cannot write %1: %2").arg(quoted(file), saved.errorString());
            return false;
        }
        bool write(const std::string& text)
        {
            if (standard) {
                if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
                    && std::fflush(stdout) == 0)
                    return true;
                error = QStringLiteral("cannot write to standard output");
                return false;
            }
            // A short count is a failure like any other. The caller then leaves without calling
            // commit, which is what keeps the half-written text away from the target.
            if (saved.write(text.data(), qint64(text.size())) == qint64(text.size()))
                return true;
            error = QStringLiteral("cannot write %1: %2").arg(quoted(file), saved.errorString());
            return false;
        }
        bool commit()
        {
            if (standard)
                return true;
            // Checked again before the rename: the name may have become a pipe or a folder while
            // the points streamed.
            if (!checkTarget()) {
                // Gives the temporary file up, so that even a further commit could not rename it
                // over the target.
                saved.cancelWriting();
                return false;
            }
            // The flush pushes out what QSaveFile still buffers. When it fails, commit is not
            // reached and the rename does not happen.
            if (saved.flush() && saved.commit())
                return true;
            error = QStringLiteral("cannot write %1: %2").arg(quoted(file), saved.errorString());
            return false;
        }
        QString errorText() const { return error; }

    private:
        // Only a regular file or a new one, as saving allows.
        bool checkTarget()
        {
            // An empty answer means there is no problem; otherwise the text is the reason, which
            // goes into the message as it stands.
            const QString problem = saveTargetProblem(file);
            if (problem.isEmpty())
                return true;
            error = QStringLiteral("cannot write %1: %2").arg(quoted(file), problem);
            return false;
        }

        QString file;
        bool standard;
        QSaveFile saved;
        QString error;
    };

    // Progress on standard error, only when it is a terminal.
    class Progress
    {
    public:
        // The terminal is asked about only when the work is worth showing. Both conditions are
        // settled once, here, so show and the destructor cannot disagree on whether there is a
        // line to clear.
        Progress(const char* what, bool worthit)
            : what(what)
            , shown(worthit && isatty(STDERR_FILENO))
        {
        }
        // Covers the line with 60 blanks and returns to its start, on whichever path the caller
        // leaves. A text for what that makes the progress line longer than 60 characters would
        // leave its end on the screen.
        ~Progress()
        {
            if (shown)
                std::fprintf(stderr, "\r%*s\r", 60, "");
        }
        // The carriage return without a line feed makes each call overwrite the one before. The
        // percentage is cut, not rounded: 0.256 shows as 25%, and 100% appears only when the
        // fraction reaches 1.
        void show(double fraction) const
        {
            if (shown)
                std::fprintf(stderr, "\r%s: %s %3d%%", program, what, int(fraction * 100));
        }

    private:
        const char* what;
        bool shown;
    };

    // Opens the project with the program's display units for what the file leaves unsaid. A data
    // file that cannot be read is an error unless allowmissing; lines skipped while reading are
    // warned about.
    int openProject(const QString& file, bool allowmissing, Project& project)
    {
        // Asked first, so that a file which cannot be used is refused with its reason before the
        // display units or the project are touched.
        const ReadResult check = ReadResult::checkFile(file);
        if (check.refused)
            return fail(Unreadable,
                QStringLiteral("cannot open project %1: %2").arg(quoted(file), check.reason));
        // The window's defaults, so that both show a project the same way.
        Units::setGravityDisplayUnit(Units::MGAL);
        Units::setDistanceDisplayUnit(Units::METRE);
        Units::setDensityDisplayUnit(Units::KGPM3);
        Units::setMassDisplayUnit(Units::KILOGRAM);
        // open comes after the units are set, because the file may name units of its own, which
        // must win. Set after it, the defaults would override the project's choice.
        QString reason;
        if (!project.open(file, &reason))
            return fail(
                Unreadable, QStringLiteral("cannot open project %1: %2").arg(quoted(file), reason));
        // Saved again, they are written back unchanged; computed, they are not there.
        if (const int unread = project.unreadRecordCount())
            message(QStringLiteral("warning: %1: %2 record%3 kept unread")
                        .arg(quoted(file))
                        .arg(unread)
                        .arg(unread == 1 ? QString() : QStringLiteral("s")));
        // Counted over both loops below and judged only after them, so that one run names all the
        // files that cannot be read instead of stopping at the first.
        int missing = 0;
        // Sorts one read into its three outcomes: refused is counted and reported, read with lines
        // skipped is only warned about, and a complete read says nothing. A refused file is
        // reported even when missing files are allowed, so the user still learns what the numbers
        // leave out.
        auto problem = [&](const QString& source, const ReadResult& read, const QString& what) {
            if (read.refused) {
                ++missing;
                message(QStringLiteral("%1 %2 of project %3 cannot be read: %4")
                            .arg(what, quoted(source), quoted(file), read.reason));
            } else if (read.linesskipped > 0) {
                message(QStringLiteral("warning: %1: %2 line%3 skipped")
                            .arg(quoted(source))
                            .arg(read.linesskipped)
                            .arg(read.linesskipped == 1 ? QString() : QStringLiteral("s")));
            }
        };
        // Sets kept unread are left out here, as the warning about unread records has covered them
        // already.
        for (ObservationSet* set : project.observationSets())
            if (!project.isUnread(set))
                problem(set->getSourceFile(), set->lastRead(), QStringLiteral("observation file"));
        // A body of a kind that takes a data file but has none named is not missing anything,
        // hence the test for an empty name.
        for (MassItem* body : project.bodies())
            if (body->hasDataFile() && !body->getDataFile().isEmpty())
                problem(body->getDataFile(), body->getDataFileRead(),
                    bodyKindDataFileNoun(body->kind()));
        // With allowmissing the project counts as opened, and the commands go on with whatever
        // could be read.
        if (missing > 0 && !allowmissing)
            return fail(Unreadable,
                QStringLiteral("%1 data file%2 missing (--allow-missing computes without)")
                    .arg(missing)
                    .arg(missing == 1 ? QString() : QStringLiteral("s")));
        return Success;
    }

    // The parser of one command; false with a message when the arguments do not fit.
    struct Command
    {
        // Options and positional arguments are added to the parser by the command before it calls
        // parse, which needs them both to read the arguments and to write the help text.
        QCommandLineParser parser;
        QString name;

        Command(const QString& name, const QString& description)
            : name(name)
        {
            parser.setApplicationDescription(description);
            parser.addHelpOption();
        }
        // Parses and checks the count of positional arguments; status is set when the caller must
        // return (help shown, or bad usage).
        bool parse(const QStringList& arguments, int positionals, int& status)
        {
            // QCommandLineParser takes the first entry for the program's name and skips it, so one
            // is put in front; without it the first real argument would be lost. parse is used
            // rather than process because process would end the program itself on an error, with
            // an exit status of its own.
            if (!parser.parse(QStringList { QString::fromLatin1(program) } + arguments)) {
                status = fail(Usage, QStringLiteral("%1: %2").arg(name, parser.errorText()));
                return false;
            }
            // Help is looked at before the arguments are counted, so that a command followed by
            // --help alone works without a project. It returns false like an error, but with
            // status Success, which the caller passes on.
            if (parser.isSet(QStringLiteral("help"))) {
                // The first line names the program as it was called; name it and the command.
                QString help = parser.helpText();
                // Seven is the length of "Usage: ", so what is replaced is the text between it and
                // " [options]". "Usage: /opt/bin/tolvane-cli [options] PROJECT" becomes "Usage:
                // tolvane-cli info [options] PROJECT". When the line has another form, such as a
                // translated one, the help is shown unchanged.
                const int options = help.indexOf(QLatin1String(" [options]"));
                if (help.startsWith(QLatin1String("Usage: ")) && options > 0)
                    help.replace(7, options - 7,
                        QStringLiteral("%1 %2").arg(QString::fromLatin1(program), name));
                std::fputs(help.toLocal8Bit().constData(), stdout);
                status = Success;
                return false;
            }
            // The marker %1 stands twice in the text and one arg call fills both. For info without
            // a project it reads "info: 1 argument expected, see 'tolvane-cli info --help'".
            if (parser.positionalArguments().size() != positionals) {
                status = fail(Usage,
                    QStringLiteral("%1: %2 argument%3 expected, see '%4 %1 --help'")
                        .arg(name)
                        .arg(positionals)
                        .arg(positionals == 1 ? QString() : QStringLiteral("s"))
                        .arg(QString::fromLatin1(program)));
                return false;
            }
            return true;
        }
    };

    // These three options are shared by several commands. The same object serves to add the option
    // and to ask for it later, so the names cannot drift apart between the two.
    const QCommandLineOption allowMissingOption(QStringLiteral("allow-missing"),
        QStringLiteral("Compute without the data files that cannot be read."));
    // The default value makes parser.value answer "display" when the option is absent, so siUnits
    // needs no separate case for it.
    const QCommandLineOption unitsOption(QStringLiteral("units"),
        QStringLiteral(
            "Numbers in the project's display units (display, the default) or in SI (si)."),
        QStringLiteral("display|si"), QStringLiteral("display"));
    const QCommandLineOption outputOption(
        QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("Write to file instead of standard output."), QStringLiteral("file"));

    // False means either display units or a bad value, so the answer alone is not enough. status
    // is written only for a bad value: the caller must have it at Success before the call and test
    // it afterwards.
    bool siUnits(const QCommandLineParser& parser, int& status)
    {
        const QString units = parser.value(unitsOption);
        if (units != QLatin1String("display") && units != QLatin1String("si")) {
            status = fail(Usage,
                QStringLiteral("--units: 'display' or 'si' expected, not %1").arg(quoted(units)));
            return false;
        }
        return units == QLatin1String("si");
    }

    // The sets named, each by its name; all sets when none is named.
    bool chosenSets(const Project& project, const QStringList& names,
        std::vector<ObservationSet*>& sets, int& status)
    {
        // The project's own order is kept here, whereas named sets come in the order of the names.
        if (names.isEmpty()) {
            sets = project.observationSets();
            return true;
        }
        // Names need not be unique: every set with a matching name is taken, and a name given
        // twice adds its sets twice. The matches are appended to sets, which the callers pass in
        // empty. The comparison is exact, including upper and lower case.
        for (const QString& name : names) {
            bool found = false;
            for (ObservationSet* set : project.observationSets()) {
                if (set->getName() == name) {
                    sets.push_back(set);
                    found = true;
                }
            }
            if (!found) {
                // sets may already hold the matches of earlier names at this point, so a caller
                // has to drop it when the answer is false.
                status
                    = fail(Usage, QStringLiteral("no observation set named %1").arg(quoted(name)));
                return false;
            }
        }
        return true;
    }

    QString kindName(BodyKind kind)
    {
        return bodyKindLabel(kind);
    }

    // Density in display units, or a cloud's point mass.
    QString fittedText(const MassItem* body, double value)
    {
        // The body decides what its fitted value is, and with it both the conversion and the
        // suffix. Taking both from the same quantity keeps the number and its unit together.
        const FittedQuantity quantity = body->getFittedQuantity();
        return QStringLiteral("%1 %2").arg(
            QString::number(fittedQuantityToDisplay(quantity, value), 'g', 8),
            fittedQuantitySuffix(quantity));
    }

    // The way back from fittedText's conversion, for bounds typed in display units.
    double displayToSiFitted(const MassItem* body, double value)
    {
        return fittedQuantityToSi(body->getFittedQuantity(), value);
    }

    QString offsetMode(Project::Offsettype type)
    {
        // There is no default case, which lets a compiler point out an enumerator added later but
        // not handled here. The empty string after the switch is reached only by a value outside
        // the three.
        switch (type) {
        case Project::MANUAL:
            return QStringLiteral("manual");
        case Project::ANCHOR:
            return QStringLiteral("anchor");
        case Project::BESTFIT:
            return QStringLiteral("best fit");
        }
        return QString();
    }

    // Reads the display unit at the moment of the call, so it gives the project's unit only after
    // openProject has run.
    QString gravText(double si)
    {
        return QString::number(Units::siToDisplayGrav(si), 'g', 8) + QLatin1Char(' ')
            + Units::gravSuffix();
    }

    // "c0 mGal, c1 mGal/km, ..." in display units.
    QString regionalText(const std::vector<double>& coefficients)
    {
        // The position of a coefficient selects its conversion and its unit, so the vector has to
        // keep the order in which the regional defines its terms. An empty vector gives an empty
        // text.
        QStringList terms;
        for (int k = 0; k < int(coefficients.size()); ++k)
            terms << QString::number(regionalToDisplay(coefficients[size_t(k)], k), 'g', 8)
                    + QLatin1Char(' ') + regionalUnit(k);
        return terms.join(QStringLiteral(", "));
    }

    // The description is gathered in one string and written at the end, so a project that cannot
    // be opened leaves standard output empty.
    int info(const QStringList& arguments)
    {
        Command command(QStringLiteral("info"),
            QStringLiteral(
                "Describes a project: its bodies, observation sets, offset and misfit."));
        command.parser.addPositionalArgument(
            QStringLiteral("PROJECT"), QStringLiteral("The project."));
        command.parser.addOption(allowMissingOption);
        int status = Success;
        if (!command.parse(arguments, 1, status))
            return status;
        // Made absolute before openProject, which may change the current folder; afterwards a
        // relative path would point somewhere else.
        const QString file = absolute(command.parser.positionalArguments().at(0));
        Project project;
        if ((status = openProject(file, command.parser.isSet(allowMissingOption), project))
            != Success)
            return status;

        QString out;
        out += QStringLiteral("Project: %1\n").arg(file);
        out += QStringLiteral("Display units: %1, %2, %3, %4\n")
                   .arg(Units::gravSuffix(), Units::distanceSuffix(), Units::densitySuffix(),
                       Units::massSuffix());
        // Under a reference the densities are rock densities; each says its contrast. A point
        // mass takes no reference.
        const std::optional<double> reference = project.getReferenceDensity();
        // Tests whether a reference is set, not its value: a reference of zero is still printed.
        if (reference)
            out += QStringLiteral("Reference density: %1 %2\n")
                       .arg(QString::number(Units::siToDisplayDensity(*reference), 'g', 8),
                           Units::densitySuffix());
        // Only a project that sets its field says it, so that older output stays as it was.
        if (project.hasEarthField()) {
            const EarthField field = project.getEarthField();
            const FieldElements e = field.elements();
            // Stays empty unless the field comes from the IGRF model. The line below then starts
            // directly with the intensity, and the place and date appear only where they determine
            // the values.
            QString where;
            if (field.mode == EarthField::Mode::Igrf)
                where = QStringLiteral("IGRF-14 at %1, %2, %3 m, %4: ")
                            .arg(QString::number(field.latitude, 'g', 10),
                                QString::number(field.longitude, 'g', 10),
                                QString::number(field.height, 'g', 10),
                                field.date.toString(Qt::ISODate));
            out += QStringLiteral(
                "Earth's field: %1%2 nT, inclination %3 deg, declination %4 deg\n")
                       .arg(where, QString::number(e.intensity, 'f', 1),
                           QString::number(e.inclination, 'f', 3),
                           QString::number(e.declination, 'f', 3));
        }
        out += QStringLiteral("Bodies: %1\n").arg(project.bodies().size());
        for (const MassItem* body : project.bodies()) {
            // Three cases: with a reference, a body fitted by density shows its contrast and any
            // other body says that the reference does not apply to it; without a reference the
            // text stays empty and the line ends after the value.
            QString contrast;
            if (reference && body->getFittedQuantity() == FittedQuantity::Density)
                contrast = QStringLiteral(", contrast %1")
                               .arg(fittedText(body, Project::densityContrast(*body)));
            else if (reference)
                contrast = QStringLiteral(", no reference (a point mass)");
            // All texts go into one arg call, which fills the markers in a single pass. A body
            // whose name contains something like %3 is therefore printed as named; with a chain of
            // single calls the later ones would replace that part of the name.
            out += QStringLiteral("  %1 \"%2\", %3, %4 %5%6\n")
                       .arg(kindName(body->kind()), body->getName(),
                           body->isActive() ? QStringLiteral("active") : QStringLiteral("inactive"),
                           fittedQuantityName(body->getFittedQuantity()),
                           fittedText(body, body->getFittedValue()), contrast);
            // A body with magnetisation says what it is, a cloud also what each point stands for.
            const QString magnetization = magnetizationText(body->getMagnetization());
            // The cast to CloudItem is valid only because the kind is tested first. Other kinds
            // get an empty second part and end after the magnetisation.
            if (!magnetization.isEmpty())
                out += QStringLiteral("    %1%2\n")
                           .arg(magnetization,
                               body->kind() == BodyKind::Cloud
                                   ? QStringLiteral(", point volume %1 m^3")
                                         .arg(QString::number(
                                             static_cast<const CloudItem*>(body)->getPointVolume(),
                                             'g', 6))
                                   : QString());
            // A prism whose outline crosses itself is not the body it looks like: one line more.
            if (body->kind() == BodyKind::PolygonPrism) {
                // The text is empty for an outline that does not cross itself, and then no line is
                // added.
                const QString crossing = static_cast<const PolygonPrismItem*>(body)->crossingText();
                if (!crossing.isEmpty())
                    out += QStringLiteral("    %1\n").arg(crossing);
            }
        }
        out += QStringLiteral("Observation sets: %1\n").arg(project.observationSets().size());
        for (const ObservationSet* set : project.observationSets()) {
            // Stations without a measured value carry the marker nodata in the list, so the list's
            // length is not the number of measurements.
            int measured = 0;
            for (const double v : set->empGravityList())
                measured += v != ObservationSet::nodata ? 1 : 0;
            // Being kept unread is tested before being missing, so a set that is both is reported
            // as kept unread.
            out += QStringLiteral("  \"%1\", file %2, %3 points, %4 measured%5\n")
                       .arg(set->getName(), set->getSourceFile())
                       .arg(set->getSize())
                       .arg(measured)
                       .arg(project.isUnread(set) ? QStringLiteral(", kept unread")
                               : set->isMissing() ? QStringLiteral(", missing")
                                                  : QString());
            // A set on a regional of its own, rather than the offset: one line more.
            if (const std::optional<Regional>& regional = set->getRegional())
                out += QStringLiteral("    regional of order %1%2: %3\n")
                           .arg(regional->order)
                           .arg(regional->fitted ? QStringLiteral(", fitted") : QString(),
                               regionalText(regional->coefficients));
        }
        out += QStringLiteral("Offset: %1, %2\n")
                   .arg(offsetMode(project.getOffsetType()), gravText(project.gravityOffset()));
        out += QStringLiteral("Misfit:\n");
        // The misfit is computed here from each set as opened, after openProject has applied the
        // project's settings, and is not read from the file.
        for (const ObservationSet* set : project.observationSets())
            out += QStringLiteral("  \"%1\": %2\n")
                       .arg(set->getName(), misfitText(computeMisfit(*set)));
        // The empty name selects standard output; info has no option for writing to a file.
        return writeOutput(QString(), out.toStdString());
    }

    // A field of a delimited line: csv quotes what needs it, tsv turns tabs and breaks into blanks.
    void appendField(std::string& out, const QString& text, bool csv)
    {
        QString field = text;
        if (csv) {
            if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
                // Quotes inside are doubled before the outer pair is added, since in the other
                // order the outer pair would be doubled as well. The name A,"1" first becomes
                // A,""1"" and then "A,""1""".
                field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
        } else {
            // Each character is replaced by exactly one blank. Tab-separated output has no quoting
            // here, so a tab or line break left in a name would shift the columns or split the
            // row.
            for (QChar& c : field)
                if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    c = QLatin1Char(' ');
        }
        out += field.toStdString();
    }

    // Column names carry their unit: x_m, measured_mGal, measured_m/s^2.
    QString unitTag(const QString& suffix)
    {
        // Works on a copy, as replace changes the string it is called on. A blank in a unit would
        // otherwise split the column name for readers that separate at blanks.
        return QString(suffix).replace(QLatin1Char(' '), QLatin1Char('_'));
    }

    // The table is built whole in memory and written once at the end. The optional columns are
    // decided for the table, not for each set, so that all rows have the same number of fields.
    int compute(const QStringList& arguments)
    {
        Command command(QStringLiteral("compute"),
            QStringLiteral(
                "Writes every station of the project's observation sets with its measured,\n"
                "modelled (the active bodies plus the offset in use) and residual value.\n"
                "When a set has a regional, a regional column follows the modelled one: the\n"
                "modelled value of a set with a regional is then the bodies alone (the offset\n"
                "only for a set without one) and residual = measured - modelled - regional."));
        command.parser.addPositionalArgument(
            QStringLiteral("PROJECT"), QStringLiteral("The project."));
        const QCommandLineOption setOption(QStringLiteral("set"),
            QStringLiteral("Only this observation set (may be repeated)."), QStringLiteral("name"));
        const QCommandLineOption formatOption(QStringLiteral("format"),
            QStringLiteral("Tab-separated (tsv, the default) or comma-separated (csv) columns."),
            QStringLiteral("tsv|csv"), QStringLiteral("tsv"));
        command.parser.addOptions(
            { setOption, formatOption, unitsOption, outputOption, allowMissingOption });
        int status = Success;
        if (!command.parse(arguments, 1, status))
            return status;
        const QCommandLineParser& parser = command.parser;
        const QString format = parser.value(formatOption);
        // Option values are checked before the project is opened, so that a typing error is
        // answered at once and not after a long load.
        if (format != QLatin1String("tsv") && format != QLatin1String("csv"))
            return fail(Usage,
                QStringLiteral("--format: 'tsv' or 'csv' expected, not %1").arg(quoted(format)));
        const bool csv = format == QLatin1String("csv");
        const bool si = siUnits(parser, status);
        if (status != Success)
            return status;
        const QString file = absolute(parser.positionalArguments().at(0));
        const QString output = absolute(parser.value(outputOption));
        Project project;
        if ((status = openProject(file, parser.isSet(allowMissingOption), project)) != Success)
            return status;
        std::vector<ObservationSet*> sets;
        if (!chosenSets(project, parser.values(setOption), sets, status))
            return status;

        const char separator = csv ? ',' : '\t';
        const QString distance = si ? QStringLiteral("m") : unitTag(Units::distanceSuffix());
        const QString grav = si ? QStringLiteral("m/s^2") : unitTag(Units::gravSuffix());
        // The three tests below look at the sets chosen, not at the whole project, so --set can
        // make an optional column disappear.
        std::string out;
        // A station column only where a set names its stations, so that other projects give
        // the columns they always gave.
        const bool stations = std::any_of(
            sets.begin(), sets.end(), [](const ObservationSet* s) { return s->hasStationIds(); });
        // Seven columns are fixed and up to three are put between them. With all three the order
        // is set, station, x, y, z, measured, uncertainty, modelled, regional, residual. The row
        // loop below writes its fields in this same order, and a column added here has to be added
        // there at the same place.
        QStringList header = { QStringLiteral("set"), QStringLiteral("x_") + distance,
            QStringLiteral("y_") + distance, QStringLiteral("z_") + distance,
            QStringLiteral("measured_") + grav, QStringLiteral("modelled_") + grav,
            QStringLiteral("residual_") + grav };
        if (stations)
            header.insert(1, QStringLiteral("station"));
        // Likewise a regional column only where a set has a regional.
        const bool regionals = std::any_of(
            sets.begin(), sets.end(), [](const ObservationSet* s) { return s->hasRegional(); });
        // The index size - 1 puts the column just before the residual, which stays last whether or
        // not a station column was inserted earlier.
        if (regionals)
            header.insert(header.size() - 1, QStringLiteral("regional_") + grav);
        // Likewise an uncertainty column, after the measured values, only where a set has them.
        const bool sigmas = std::any_of(sets.begin(), sets.end(),
            [](const ObservationSet* s) { return s->hasUncertainties(); });
        // The position is searched by name, because the station column may have moved the measured
        // one from index 4 to index 5.
        if (sigmas)
            header.insert(header.indexOf(QStringLiteral("measured_") + grav) + 1,
                QStringLiteral("uncertainty_") + grav);
        for (int i = 0; i < header.size(); ++i) {
            if (i > 0)
                out += separator;
            appendField(out, header[i], csv);
        }
        out += '\n';
        // Values stay in SI until they are written; these two are the only conversion, and in SI
        // mode they hand the number through untouched.
        auto length = [si](double v) { return si ? v : Units::siToDisplayDistance(v); };
        auto gravity = [si](double v) { return si ? v : Units::siToDisplayGrav(v); };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const ObservationSet* set : sets) {
            const std::vector<Point>& points = set->pointList();
            const std::vector<double>& measured = set->empGravityList();
            for (std::size_t i = 0; i < points.size(); ++i) {
                // The complete model at the station, including the offset or the set's regional.
                // The residual is taken from this total, whichever way it is divided over columns.
                const double total = set->getOffsetGravityEffect(int(i));
                // The regional's part of the total, in a column of its own.
                const double regional = set->getRegionalEffect(int(i));
                // For a measured 10, a total of 8 and a regional of 3, the modelled column gives 5
                // and the residual 2, which is 10 - 5 - 3. In a set without a regional the
                // modelled value is the total itself.
                const double modelled = set->hasRegional() ? total - regional : total;
                // Tested on the stored value, before any conversion, since a converted marker
                // would no longer compare equal to nodata.
                const bool has = measured[i] != ObservationSet::nodata;
                appendField(out, set->getName(), csv);
                if (stations) {
                    out += separator;
                    appendField(out, set->stationId(int(i)), csv);
                }
                // A missing measurement is passed on as NaN, so that the marker nodata is not
                // converted and printed as if it were a reading. The field itself remains, which
                // keeps the columns aligned.
                for (const double v : { length(points[i].x), length(points[i].y),
                         length(points[i].z), has ? gravity(measured[i]) : nan }) {
                    out += separator;
                    pointcolumns::appendNumber(out, v, si ? 0 : displaydigits);
                }
                if (sigmas) {
                    // An uncertainty that is not above zero, NaN included, is written as NaN. This
                    // covers sets without uncertainties that share the table with sets that have
                    // them.
                    const double sigma = set->uncertainty(int(i));
                    out += separator;
                    pointcolumns::appendNumber(
                        out, sigma > 0 ? gravity(sigma) : nan, si ? 0 : displaydigits);
                }
                out += separator;
                pointcolumns::appendNumber(out, gravity(modelled), si ? 0 : displaydigits);
                // Written for every row once the column exists, also in sets that have no
                // regional, because the header holds for the whole table.
                if (regionals) {
                    out += separator;
                    pointcolumns::appendNumber(out, gravity(regional), si ? 0 : displaydigits);
                }
                out += separator;
                // Subtracted in SI and converted once, so the residual does not carry the rounding
                // of two numbers already converted. Without a measurement there is no residual,
                // and the field is NaN as the measured one is.
                pointcolumns::appendNumber(
                    out, has ? gravity(measured[i] - total) : nan, si ? 0 : displaydigits);
                out += '\n';
            }
        }
        return writeOutput(output, out);
    }

    // Works in two stages. The first block of points is read and checked before the project is
    // opened; after that a loop computes and writes the block at hand and fetches the next. An
    // error in a later block ends the command with an error status, but blocks already sent to
    // standard output cannot be taken back, whereas an output file stays as it was.
    int at(const QStringList& arguments)
    {
        Command command(QStringLiteral("at"),
            QStringLiteral(
                "Computes the modelled gravity (the sum of the active bodies) at the points of\n"
                "a file of x y z lines (blanks, tabs or commas between them); lines that\n"
                "start with # or > and empty lines are copied through. Writes x y z value,\n"
                "block by block as the points come; a line that is not three finite\n"
                "coordinates stops it."));
        command.parser.addPositionalArgument(
            QStringLiteral("PROJECT"), QStringLiteral("The project."));
        command.parser.addPositionalArgument(
            QStringLiteral("POINTS"), QStringLiteral("The points, or - for standard input."));
        const QCommandLineOption offsetOption(
            QStringLiteral("offset"), QStringLiteral("Add the project's offset in use."));
        command.parser.addOptions({ offsetOption, unitsOption, outputOption, allowMissingOption });
        int status = Success;
        if (!command.parse(arguments, 2, status))
            return status;
        const QCommandLineParser& parser = command.parser;
        const bool si = siUnits(parser, status);
        if (status != Success)
            return status;
        const QString file = absolute(parser.positionalArguments().at(0));
        const QString pointsfile = absolute(parser.positionalArguments().at(1));
        const QString output = absolute(parser.value(outputOption));

        // The points are read, computed and written block by block, so that any length of input
        // (or one that never ends) takes the memory of one block. The first block comes before
        // the project: a project takes longer to open than a bad points file to refuse.
        const bool standardinput = pointsfile == QLatin1String("-");
        const QString where = quoted(standardinput ? QStringLiteral("-") : pointsfile);
        // Constructed for standard input too, but then not opened. For a file it owns the
        // descriptor the reader uses, so it has to live as long as the reader does.
        QFile in(pointsfile);
        int fd = STDIN_FILENO;
        if (!standardinput) {
            const ReadResult check = ReadResult::checkFile(pointsfile);
            // Opened unbuffered because the reading goes through the descriptor and not through
            // QFile, whose own buffer would serve no purpose here.
            if (check.refused || !in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                return fail(Unreadable,
                    QStringLiteral("cannot read points %1: %2")
                        .arg(quoted(pointsfile), check.refused ? check.reason : in.errorString()));
            fd = in.handle();
        }
        pointcolumns::BlockReader reader(fd);
        // A line over the limit is asked about first, as it can be reported with its number;
        // everything else uses the reader's own error text.
        auto readingFailed = [&]() {
            if (reader.tooLongLine() > 0)
                return fail(Unreadable,
                    QStringLiteral("%1, line %2: longer than %3 bytes")
                        .arg(where)
                        .arg(reader.tooLongLine())
                        .arg(pointcolumns::BlockReader::linelimit));
            return fail(Unreadable,
                QStringLiteral("cannot read points %1: %2")
                    .arg(where, QString::fromLocal8Bit(reader.error().c_str())));
        };
        // Both parsing errors and coordinates out of range are reported through this, so that they
        // name the source and the line in the same form.
        auto badLine = [&](std::size_t line, const std::string& problem) {
            return fail(Unreadable,
                QStringLiteral("%1, line %2: %3")
                    .arg(where)
                    .arg(line)
                    .arg(QString::fromStdString(problem)));
        };
        QByteArray block;
        std::size_t firstline = 1;
        bool more = reader.next(block, firstline);
        // next answers false both at the end of the input and on a failure, and only these two
        // questions tell them apart. Input that is simply empty passes here and leads to an empty
        // output with status Success.
        if (!more && (reader.tooLongLine() > 0 || !reader.error().empty()))
            return readingFailed();
        // Declared outside the test because the first pass of the loop below uses what is parsed
        // here, so the first block is not parsed twice.
        pointcolumns::Parsed parsed;
        if (more) {
            parsed = pointcolumns::parse(block, firstline);
            if (parsed.badline > 0)
                return badLine(parsed.badline, parsed.problem);
        }

        Project project;
        if ((status = openProject(file, parser.isSet(allowMissingOption), project)) != Success)
            return status;

        // Picked once, as which bodies are active does not change while the points stream. With no
        // active body the sums stay zero and the points are still written.
        std::vector<MassItem*> active;
        for (MassItem* body : project.bodies())
            if (body->isActive())
                active.push_back(body);
        // Zero when the option is absent, so the loop can add it to every value without a test.
        const double offset = parser.isSet(offsetOption) ? project.gravityOffset() : 0.0;
        // About 20 bytes a point, as x y z lines are written.
        const double filesize = standardinput ? 0.0 : double(in.size());
        // Points times bodies estimates the work. A file of 20,000,000 bytes counts as 1,000,000
        // points, which shows progress with 21 active bodies but not with 20, as the product must
        // exceed 2e7. For standard input the size is taken as 0 and no progress is shown.
        const Progress progress("at", filesize / 20 * double(active.size()) > 2e7);
        StreamOutput out(output);
        // The output is opened only after the points' first block and the project have proved
        // readable, so that those errors come before anything is written.
        if (!out.open())
            return fail(Unreadable, out.errorText());

        // Kept outside the loop so that their storage is reused from block to block.
        std::vector<Point> points;
        std::vector<double> sums, column;
        std::string text;
        while (more) {
            // Has an effect only from the second block on, as the first was checked before the
            // project was opened. The return destroys out without a commit, so nothing of this run
            // reaches an output file.
            if (parsed.badline > 0)
                return badLine(parsed.badline, parsed.problem);
            points.clear();
            // Counts point lines only, since values holds three numbers for each of them and
            // nothing for comments or blank lines. In a block of a comment and two points, the
            // second point is at l = 2 but k = 1, and its coordinates are values 3 to 5.
            std::size_t k = 0;
            for (std::size_t l = 0; l < parsed.lines.size(); ++l) {
                if (!parsed.lines[l].point)
                    continue;
                const double* v = parsed.values.data() + 3 * k++;
                Point p(v[0], v[1], v[2]);
                // Bodies compute in SI, so coordinates given in display units are converted before
                // the range test, which is in metres as well.
                if (!si)
                    p = Point(Units::displayToSiDistance(v[0]), Units::displayToSiDistance(v[1]),
                        Units::displayToSiDistance(v[2]));
                // Beyond this the kernels square their way to infinity.
                for (int f = 0; f < 3; ++f) {
                    const double c = f == 0 ? p.x : f == 1 ? p.y : p.z;
                    // Written as a negated comparison so that NaN, for which every comparison is
                    // false, is refused along with values that are too large. A value exactly at
                    // the limit is accepted.
                    if (!(std::abs(c) <= BodyLimits::length)) {
                        std::string field;
                        pointcolumns::appendField(field, parsed, parsed.lines[l], f);
                        return badLine(
                            parsed.firstline + l, "coordinate '" + field + "' is beyond 1e15 m");
                    }
                }
                points.push_back(p);
            }
            // Summed in body order over the active bodies, as the window sums a station's
            // columns.
            sums.assign(points.size(), 0.0);
            // Not cleared between bodies, so computeEffects has to set every entry; one that added
            // to what it finds would count earlier bodies again.
            column.resize(points.size());
            for (MassItem* body : active) {
                body->computeEffects(points.data(), points.size(), column.data());
                for (std::size_t i = 0; i < points.size(); ++i)
                    sums[i] += column[i];
            }

            text.clear();
            // Starts again from 0 so that this second walk over the lines meets the points in the
            // order in which the first one filled sums.
            k = 0;
            for (const pointcolumns::Line& line : parsed.lines) {
                if (!line.point) {
                    pointcolumns::appendPassed(text, parsed, line);
                    text += '\n';
                    continue;
                }
                // The counter advances only here, after the lines that are copied through have
                // been skipped. Counting those as well would give points the values of their
                // successors.
                const double value = sums[k++] + offset;
                // The coordinates as they were written.
                for (int f = 0; f < 3; ++f) {
                    pointcolumns::appendField(text, parsed, line, f);
                    text += '\t';
                }
                pointcolumns::appendNumber(
                    text, si ? value : Units::siToDisplayGrav(value), si ? 0 : displaydigits);
                text += '\n';
            }
            // Written before the next block is read, so that a program feeding points through a
            // pipe can wait for the answers to one block before it sends more.
            if (!out.write(text))
                return fail(Unreadable, out.errorText());
            // Also guards the division: the size is 0 for standard input, and may be for a special
            // file.
            if (filesize > 0)
                progress.show(double(reader.bytesRead()) / filesize);

            // firstline is handed over again so that line numbers run on through the whole input
            // and do not start anew with each block.
            more = reader.next(block, firstline);
            if (more)
                parsed = pointcolumns::parse(block, firstline);
        }
        // The loop ends in the same way on a failure as at the end of the input. This has to be
        // settled before the commit, or a read that broke off would replace the output file with a
        // partial result.
        if (reader.tooLongLine() > 0 || !reader.error().empty())
            return readingFailed();
        if (!out.commit())
            return fail(Unreadable, out.errorText());
        return Success;
    }

    // "NAME", "NAME=LOW:HIGH", "NAME=:HIGH", "NAME=LOW:".
    struct BodyChoice
    {
        QString name;
        // The infinite defaults let the test low <= high hold when only one bound is given.
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();
        // The numbers are in display units, and which unit that is depends on the body. The flags
        // tell fit which bounds to convert once the body is known; a bound not given stays
        // infinite without passing through a conversion.
        bool lowgiven = false, highgiven = false;
    };

    // Needs no project, so bad bounds are found before one is opened. False means only that the
    // bounds are unusable; whether the name exists is for fit to find out.
    bool parseBodyChoice(const QString& text, BodyChoice& choice)
    {
        // The last '=' and the last ':' are taken, so that a name may contain either.
        // "Dike=100:300" has them at 4 and 8, which gives the name Dike and the bounds 100 and
        // 300. "A=B" has no colon after the '=', and is a name as a whole.
        const int equals = text.lastIndexOf(QLatin1Char('='));
        const int colon = text.lastIndexOf(QLatin1Char(':'));
        if (equals < 0 || colon < equals) {
            choice.name = text;
            return true;
        }
        choice.name = text.left(equals);
        // In "Dike=:300" the colon follows the '=' directly, so this part has length 0 and the
        // lower bound counts as not given.
        const QString low = text.mid(equals + 1, colon - equals - 1).trimmed();
        const QString high = text.mid(colon + 1).trimmed();
        bool ok = true;
        if (!low.isEmpty()) {
            choice.low = low.toDouble(&ok);
            choice.lowgiven = true;
            if (!ok || !std::isfinite(choice.low))
                return false;
        }
        if (!high.isEmpty()) {
            choice.high = high.toDouble(&ok);
            choice.highgiven = true;
            if (!ok || !std::isfinite(choice.high))
                return false;
        }
        // Equal bounds are accepted, while bounds in the wrong order, such as 300:100, make the
        // whole option invalid.
        return choice.low <= choice.high;
    }

    // Builds a request from the options, has fitDensities solve it and prints the result. The
    // fitted values go into the project only when a file to save to is given, and the project file
    // that was read is overwritten only if that same file is named.
    int fit(const QStringList& arguments)
    {
        Command command(QStringLiteral("fit"),
            QStringLiteral(
                "Fits the densities (a cloud's point mass) of bodies and the offset by least\n"
                "squares over the measured points. By default every active body and the\n"
                "offset (unless it is anchored to a point), over the sets used in the best\n"
                "fit. Saved, a fitted offset over those sets stays the best fit; otherwise it\n"
                "becomes the manual offset. The regional of every set that has one is fitted\n"
                "with them (by default such sets are used too), in place of the offset there."));
        command.parser.addPositionalArgument(
            QStringLiteral("PROJECT"), QStringLiteral("The project."));
        const QCommandLineOption bodyOption(QStringLiteral("body"),
            QStringLiteral(
                "Fit this body, within bounds in display units (either may be left out;\n"
                "on the contrast under a reference density; may be repeated)."),
            QStringLiteral("name[=low:high]"));
        const QCommandLineOption setOption(QStringLiteral("set"),
            QStringLiteral("Use this observation set (may be repeated)."), QStringLiteral("name"));
        const QCommandLineOption noOffsetOption(
            QStringLiteral("no-offset"), QStringLiteral("Keep the offset as it is."));
        const QCommandLineOption saveOption(QStringLiteral("save"),
            QStringLiteral("Write the fitted project to file."), QStringLiteral("file"));
        command.parser.addOptions(
            { bodyOption, setOption, noOffsetOption, saveOption, allowMissingOption });
        int status = Success;
        if (!command.parse(arguments, 1, status))
            return status;
        const QCommandLineParser& parser = command.parser;
        const QString file = absolute(parser.positionalArguments().at(0));
        // Remains empty when the option is absent, and the empty name later means that nothing is
        // saved.
        const QString save = absolute(parser.value(saveOption));
        std::vector<BodyChoice> choices;
        for (const QString& text : parser.values(bodyOption)) {
            BodyChoice choice;
            if (!parseBodyChoice(text, choice))
                return fail(Usage,
                    QStringLiteral("--body: bounds low:high expected in %1").arg(quoted(text)));
            choices.push_back(choice);
        }
        Project project;
        if ((status = openProject(file, parser.isSet(allowMissingOption), project)) != Success)
            return status;

        // Bodies, sets and regionals are only pointers into the project, which therefore has to
        // outlive the request and the result.
        DensityFitRequest request;
        // As the window's fit does: an anchored offset is tied to its point, not fitted.
        request.fitOffset
            = !parser.isSet(noOffsetOption) && project.getOffsetType() != Project::ANCHOR;
        if (choices.empty()) {
            for (MassItem* body : project.bodies())
                if (body->isActive())
                    request.bodies.append(body);
        } else {
            // From here on lower and upper get exactly one entry for each body appended, so that
            // the same index means the same body in all three lists. Without --body they keep the
            // request's own defaults.
            request.lower.clear();
            request.upper.clear();
            for (const BodyChoice& choice : choices) {
                bool found = false;
                // Goes through all bodies without stopping at a match, so each body with the name
                // is fitted with these bounds. An inactive body is accepted as well when it is
                // named, unlike in the default choice.
                for (MassItem* body : project.bodies()) {
                    if (body->getName() != choice.name)
                        continue;
                    found = true;
                    request.bodies.append(body);
                    // Converted by the body's own quantity, because the same number means a
                    // density for one body and a point mass for another.
                    request.lower.push_back(choice.lowgiven
                            ? displayToSiFitted(body, choice.low)
                            : -std::numeric_limits<double>::infinity());
                    request.upper.push_back(choice.highgiven
                            ? displayToSiFitted(body, choice.high)
                            : std::numeric_limits<double>::infinity());
                }
                if (!found)
                    return fail(Usage, QStringLiteral("no body named %1").arg(quoted(choice.name)));
            }
        }
        // Sets that are named replace the default choice altogether, whether or not they are used
        // in the best fit.
        if (parser.isSet(setOption)) {
            std::vector<ObservationSet*> sets;
            if (!chosenSets(project, parser.values(setOption), sets, status))
                return status;
            for (ObservationSet* set : sets)
                request.sets.append(set);
        } else {
            // A set with a regional is taken even when it is not part of the best fit, as its
            // regional can only be fitted from its own points.
            for (ObservationSet* set : project.observationSets())
                if (set->isUsedInBestFit() || set->hasRegional())
                    request.sets.append(set);
        }
        // Derived from the sets actually chosen, so no regional is fitted for a set left out. The
        // order follows request.sets, and the results are read back by the same index.
        for (ObservationSet* set : request.sets)
            if (set->hasRegional())
                request.regionals.append(set);

        const DensityFitResult result = fitDensities(&project, request);
        // A refused fit has a status of its own, so that a script can tell it from a file that
        // cannot be read. Nothing has been printed or saved by then.
        if (!result.ok)
            return fail(FitRefused,
                QStringLiteral("fit of %1 refused: %2").arg(quoted(file), result.message));
        QString out;
        // values and standardErrors are parallel to request.bodies. Both go through fittedText, so
        // the error appears in the same unit as the value.
        for (int j = 0; j < request.bodies.size(); ++j) {
            const MassItem* body = request.bodies[j];
            out += QStringLiteral("%1 \"%2\": %3 +- %4\n")
                       .arg(kindName(body->kind()), body->getName(),
                           fittedText(body, result.values[std::size_t(j)]),
                           fittedText(body, result.standardErrors[std::size_t(j)]));
        }
        // Left out when the offset was kept, because there is then no fitted value or error to
        // show.
        if (result.offsetFitted)
            out += QStringLiteral("offset: %1 +- %2\n")
                       .arg(gravText(result.offset), gravText(result.offsetStandardError));
        for (int s = 0; s < request.regionals.size(); ++s)
            out += QStringLiteral("regional \"%1\": %2\n")
                       .arg(request.regionals[s]->getName(),
                           regionalText(result.regionals[std::size_t(s)]));
        // The two kinds of n differ: the RMS line counts all points used, the chi-square line only
        // those that carry a weight.
        if (result.weightedPoints > 0) {
            // A weighted fit: which RMS is which, and how the residuals stand to the
            // uncertainties.
            out += QStringLiteral("RMS (unweighted) before: %1, after: %2, n = %3\n")
                       .arg(gravText(result.rmsBefore), gravText(result.rmsAfter))
                       .arg(result.points);
            out += QStringLiteral("Weighted RMS before: %1, after: %2\n")
                       .arg(gravText(result.weightedRmsBefore), gravText(result.weightedRmsAfter));
            out += QStringLiteral("Chi-square per station before: %1, after: %2, n = %3\n")
                       .arg(QString::number(result.chiSquareBefore, 'g', 6),
                           QString::number(result.chiSquareAfter, 'g', 6))
                       .arg(result.weightedPoints);
        } else {
            out += QStringLiteral("RMS before: %1, after: %2, n = %3\n")
                       .arg(gravText(result.rmsBefore), gravText(result.rmsAfter))
                       .arg(result.points);
        }
        // Sent to standard error, so that the lines on standard output remain results only.
        if (!result.warning.isEmpty())
            message(QStringLiteral("warning: fit of %1: %2").arg(quoted(file), result.warning));
        // Saving comes before printing. When the file cannot be written, the command ends with the
        // error and the results are not shown as if all had gone well.
        if (!save.isEmpty()) {
            std::vector<Project::FittedRegional> regionals;
            // Pairs each set with its coefficients, as the project needs to know the owner and not
            // a position in the request.
            for (int s = 0; s < request.regionals.size(); ++s)
                regionals.push_back({ request.regionals[s], result.regionals[std::size_t(s)] });
            // Whether the offset can stay a best fit depends on the sets: isBestFitChoice compares
            // those used here with the project's own choice, and fittedOffsetToApply decides from
            // that, the present mode and whether an offset was fitted. It is evaluated before the
            // project is changed.
            project.applyFittedValues(request.bodies, result.values,
                fittedOffsetToApply(project.getOffsetType(), result.offsetFitted,
                    isBestFitChoice(&project, request.sets), result.offset),
                regionals);
            QString error;
            if (!project.save(save, &error))
                return fail(
                    Unreadable, QStringLiteral("cannot write %1: %2").arg(quoted(save), error));
        }
        return writeOutput(QString(), out.toStdString());
    }

    // The exit statuses listed at the end are the ones the commands return, so a new status or
    // command has to be entered here by hand.
    const char* const usage
        = "Usage: tolvane-cli COMMAND [OPTIONS] PROJECT ...\n"
          "Gravity of a Tolvane project, without a display.\n"
          "\n"
          "Commands:\n"
          "  info PROJECT            the bodies, observation sets, offset and misfit\n"
          "  compute PROJECT         measured, modelled and residual at every station\n"
          "  at PROJECT POINTS       the modelled gravity at the points of a file\n"
          "  fit PROJECT             fit densities and the offset by least squares\n"
          "\n"
          "'tolvane-cli COMMAND --help' describes a command.\n"
          "  -h, --help              this help\n"
          "  -v, --version           the program's version\n"
          "\n"
          "Exit status: 0 success, 1 bad usage, 2 a file that cannot be read or a\n"
          "project with missing data files, 3 a fit that cannot be made.\n";

}

int run(const QStringList& arguments)
{
    // The arguments come without the program's name: the first entry is already the command.
    if (arguments.isEmpty())
        return fail(Usage, QStringLiteral("a command is expected, see 'tolvane-cli --help'"));
    const QString first = arguments.first();
    // The command's name is taken off, so that each command sees only its own options and
    // arguments and can check their count.
    const QStringList rest = arguments.mid(1);
    // The general help and version are recognised only in first place; after a command, --help
    // belongs to that command.
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        std::fputs(usage, stdout);
        return Success;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        std::printf("%s %s\n", program, TOLVANE_VERSION);
        return Success;
    }
    if (first == QLatin1String("info"))
        return info(rest);
    if (first == QLatin1String("compute"))
        return compute(rest);
    if (first == QLatin1String("at"))
        return at(rest);
    if (first == QLatin1String("fit"))
        return fit(rest);
    // Reached when no command matched. The names are compared exactly, so abbreviations and other
    // capitals end here as bad usage.
    return fail(
        Usage, QStringLiteral("unknown command %1, see 'tolvane-cli --help'").arg(quoted(first)));
}

}
