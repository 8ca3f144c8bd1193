// Reads any bytes as a delimited survey file: the recipe guessed from them, then the stations.
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "tests/fuzz/fuzzsupport.h"
#include <QBuffer>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzzsupport::writeInput(data, size);
    const ImportRecipe recipe = guessImportRecipe(file);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    const DelimitedData d = readDelimited(buffer, recipe);
    for (const ImportedLine& l : d.lines) {
        if (l.points.size() != l.values.size())
            __builtin_trap();
        // Uncertainties, when read, one per station: positive where it has a measurement.
        if (!l.uncertainties.empty() && l.uncertainties.size() != l.points.size())
            __builtin_trap();
        for (size_t i = 0; i < l.uncertainties.size(); ++i) {
            const double sigma = l.uncertainties[i];
            if (!(sigma >= 0 && sigma < 1e300)
                || (l.values[i] != ObservationSet::nodata && !(sigma > 0)))
                __builtin_trap();
        }
    }
    // As a chosen file is looked at: the format and the recipe from its content held.
    ReadResult opened;
    if (const std::unique_ptr<QIODevice> content = ObservationSet::openContent(file, &opened)) {
        (void)isNativeObservationFile(*content);
        if (guessImportRecipe(*content) != recipe)
            __builtin_trap();
    }
    fuzzsupport::trimLog();
    return 0;
}
