#pragma once

#include "model/point.h"
#include "model/readresult.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/regional.h"
#include "observation/stationids.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ModelDocument;
class MassItem;
class QIODevice;

// Survey points with their measured values and the effect of every body at every point: one
// row per point, one column per body in the order of the document's body list.
class ObservationSet : public QObject
{
    Q_OBJECT
public:
    // Reads the file, written in the given units.
    ObservationSet(QString file, Units::GravityUnit gravityunit, Units::DistanceUnit distanceunit,
        ModelDocument* document);
    // Imports a delimited survey file with the recipe, which gives the units; the set refers to
    // the file as given.
    ObservationSet(QString file, const ImportRecipe& recipe, ModelDocument* document);
    // The same two readings of the file's content, a device open for reading (as text) that is
    // read from its start: what openContent gave, so that a file looked at before is not read
    // again. The set refers to file.
    ObservationSet(QString file, QIODevice& content, Units::GravityUnit gravityunit,
        Units::DistanceUnit distanceunit, ModelDocument* document);
    ObservationSet(
        QString file, QIODevice& content, const ImportRecipe& recipe, ModelDocument* document);
    ~ObservationSet() override;
    // The sets of a delimited file with a line column and no line chosen, one per line in the
    // order of the file, all from one reading of it (or of its content, when one is given):
    // each as it would read on its own, keeping the recipe with its line. With no station, one
    // refused set.
    static std::vector<ObservationSet*> importEachLine(const QString& file, QIODevice* content,
        const ImportRecipe& recipe, ModelDocument* document);
    // A set whose file cannot be read now: it keeps its name, path and units, holds no point
    // and contributes nothing until locate() or a reload reads its file. refused, when given, is
    // the reading that refused the file, whose reason the set keeps for its messages.
    static ObservationSet* placeholder(QString name, QString file, Units::GravityUnit gravityunit,
        Units::DistanceUnit distanceunit, ModelDocument* document,
        const ReadResult& refused = ReadResult());

    // The content of a file about to be looked at several times (its format, a recipe's guess, a
    // preview) and then read as sets: its bytes, read once as a reading is (with its progress,
    // and Cancel), in a buffer open for reading as text. A file whose bytes do not fit in memory
    // is given open instead, each reader reading it from its start (and refusing it, as always,
    // when its points would not fit). Null when the file cannot be opened or the reading was
    // cancelled; result says why, and the log has it.
    static std::unique_ptr<QIODevice> openContent(const QString& file, ReadResult* result);

    static constexpr double nodata = -999999;
    // Beyond these (in SI) a coordinate or a measured value is a mistake in the file, not a
    // survey: such a line is skipped.
    static constexpr double maxcoordinate = 1e8;
    static constexpr double maxgravity = 1000;

    ReadResult initialize(QString file, Units::GravityUnit gravityunit,
        Units::DistanceUnit distanceunit, ModelDocument* document);
    // Reads the file in the set's units. A refused file changes nothing the set holds; a set that
    // holds nothing read from its file is missing.
    ReadResult initializeFromFile(QString file);
    // Reads the set from another path; if the file is taken, the set refers to it from now on and
    // its effects are computed. The caller recalculates the offset and the views.
    ReadResult locate(QString file);
    // The outcome of the last reading.
    const ReadResult& lastRead() const { return lastread; }
    // No data from its file: the file could not be read or was refused.
    bool isMissing() const { return missing; }

    QString getName() const { return name; }
    QString getSourceFile() const { return sourcefile; }
    // The same file under another path, when the folder that relative paths start from changes.
    void setSourceFile(QString file) { sourcefile = file; }
    int getSize() const { return int(points.size()); }
    std::vector<Point> getPoints() const { return points; }
    const std::vector<Point>& pointList() const { return points; }
    // Changes whenever the points are replaced, and is never shared by two sets or two
    // readings, so that what is derived from the points can be kept until it changes.
    std::uint64_t pointsVersion() const { return pointsversion; }
    std::vector<double> getEmpGravityVals() const { return empgravityvals; }
    const std::vector<double>& empGravityList() const { return empgravityvals; }
    // The station ids of the points, when the file names them; empty otherwise.
    const StationIds& stationIds() const { return stationids; }
    bool hasStationIds() const { return !stationids.isEmpty(); }
    // The id of point i, or an empty text.
    QString stationId(int i) const { return i >= 0 ? stationids.at(size_t(i)) : QString(); }
    // The stations' uncertainties (one standard deviation, m/s^2), when the set has them: from a
    // column of the file or one value for the whole set. Empty otherwise; 0 for a station
    // without a measurement. A fit weighs each measurement by 1/sigma^2.
    const std::vector<double>& uncertaintyList() const { return uncertainties; }
    bool hasUncertainties() const { return !uncertainties.empty(); }
    // The uncertainty of point i, or 0 when it has none.
    double uncertainty(int i) const
    {
        return i >= 0 && size_t(i) < uncertainties.size() ? uncertainties[size_t(i)] : 0.0;
    }
    // The survey line an imported set holds, when its recipe chose one.
    QString lineName() const { return importrecipe ? importrecipe->lineValue : QString(); }
    bool hasUnits() const { return hasunits; }
    bool isValid() const { return valid; }
    double getAzimuth() const;
    Units::GravityUnit getGravityUnit() const { return gravityunit; }
    Units::DistanceUnit getDistanceUnit() const { return distanceunit; }
    // The name, or the file name for a set that has none, for messages and summaries.
    QString label() const;
    // The recipe of an imported set, null for a set in the program's own format. Every reading
    // of the file (a reload, locating it, opening the project) follows it.
    const ImportRecipe* importRecipe() const { return importrecipe ? &*importrecipe : nullptr; }
    void setImportRecipe(const ImportRecipe& recipe) { importrecipe = recipe; }

    // Whether the set's measurements count in the best-fit offset (and are offered to a density
    // fit). The owner recomputes the offset when it changes.
    bool isUsedInBestFit() const { return useinbestfit; }
    void setUsedInBestFit(bool use) { useinbestfit = use; }

    // The set's regional field, which its modelled values sit on instead of the project's
    // offset; none for a set that follows the offset. The owner recomputes the offset and the
    // views when it changes.
    const std::optional<Regional>& getRegional() const { return regional; }
    bool hasRegional() const { return regional.has_value(); }
    void setRegional(const std::optional<Regional>& value) { regional = value; }
    // Each point's distance along the line, as the regional reads it, kept until the points
    // change.
    const std::vector<double>& lineDistances() const;
    // The regional at row r; 0 for a set without one.
    double getRegionalEffect(int r) const;
    // What the modelled value of row r sits on: the regional, or the project's offset.
    double getBackground(int r) const;

    void calculateGravityEffects();
    void calculateGravityEffect(int i);
    void addMassItemGravityEffect(int i);
    void removeMassItemGravityEffect(int i);
    double getSumGravityEffect(int r) const;
    // getSumGravityEffect of every row, in row order: a whole line's sums with the bodies'
    // states read once rather than once per row.
    // The list given is filled, keeping its room.
    void sumGravityEffects(std::vector<double>& sums) const;
    // getOffsetGravityEffect of every row, likewise.
    void offsetGravityEffects(std::vector<double>& values) const;
    double getOffsetGravityEffect(int r) const;
    const std::vector<std::vector<double>>& gravityEffects() const { return gravityeffects; }

    // For the preview of a drag: the modelled sums at the given rows with the changed bodies'
    // effects computed afresh there and every other body's taken from its stored column.
    // Nothing stored changes; a body no longer in the model is left out.
    std::vector<double> previewSums(
        const std::vector<int>& rows, const std::vector<MassItem*>& changed) const;
    // The mean change of the modelled sums that previewSums gives over an even sample of at
    // most `samples` measured points; `measured` is how many measured points the set holds.
    double previewMeanChange(
        const std::vector<MassItem*>& changed, int samples, int& measured) const;

private:
    explicit ObservationSet(ModelDocument* document);
    // The readings of file, or of its content when one is given.
    ReadResult initializeFrom(QString file, Units::GravityUnit gravityunit,
        Units::DistanceUnit distanceunit, QIODevice* content);
    ReadResult readFrom(const QString& file, QIODevice* content);

    ModelDocument* document = nullptr;
    QString name;
    QString sourcefile;
    bool hasunits = false;
    bool valid = true;
    bool missing = false;
    bool useinbestfit = true;
    ReadResult lastread;
    std::vector<Point> points;
    std::uint64_t pointsversion = 0;
    std::vector<double> empgravityvals;
    StationIds stationids;
    std::vector<double> uncertainties;
    std::vector<std::vector<double>> gravityeffects;
    // Changes with every write to gravityeffects.
    std::uint64_t effectsversion = 0;
    // The last sums and what they were made from: a release asks for a long line's sums twice
    // (the offset, then the views), and each pass reads every stored effect.
    mutable std::vector<double> keptsums;
    mutable std::vector<const MassItem*> keptbodies;
    mutable std::vector<char> keptactive;
    mutable std::uint64_t keptversion = 0;
    mutable bool sumskept = false;
    Units::DistanceUnit distanceunit = Units::METER;
    Units::GravityUnit gravityunit = Units::MPS2;
    std::optional<ImportRecipe> importrecipe;
    std::optional<Regional> regional;
    mutable std::vector<double> keptdistances;
    mutable std::uint64_t distancesversion = 0;
    mutable bool distanceskept = false;
};
