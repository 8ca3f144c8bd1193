// Reads any bytes as an observation file, in each pair of units.
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzzsupport::writeInput(data, size);
    // The first byte's two lowest bits pick the units: a file starting with '3' (0x33) is read in
    // feet and mGal, one starting with '0' (0x30) in metres and m/s2. Empty input has no byte to
    // test and takes the latter pair.
    const bool feet = size > 0 && (data[0] & 1);
    const bool mgal = size > 0 && (data[0] & 2);
    ObservationSet set(
        file, mgal ? Units::MGAL : Units::MPS2, feet ? Units::FOOT : Units::METER, nullptr);
    for (int i = 0; i < set.getSize(); ++i)
        (void)set.getSumGravityEffect(i);
    fuzzsupport::trimLog();
    return 0;
}
