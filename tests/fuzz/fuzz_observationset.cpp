// Reads any bytes as an observation file, in each pair of units, from the file and from its
// content held.
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/fuzz/fuzzsupport.h"
#include <QIODevice>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzzsupport::writeInput(data, size);
    const bool feet = size > 0 && (data[0] & 1);
    const bool mgal = size > 0 && (data[0] & 2);
    const Units::GravityUnit gravity = mgal ? Units::MGAL : Units::MPS2;
    const Units::DistanceUnit distance = feet ? Units::FOOT : Units::METER;
    ObservationSet set(file, gravity, distance, nullptr);
    for (int i = 0; i < set.getSize(); ++i)
        (void)set.getSumGravityEffect(i);
    // Once more as a chosen file is read: its bytes held, then read from them.
    ReadResult opened;
    if (const std::unique_ptr<QIODevice> content = ObservationSet::openContent(file, &opened)) {
        const ObservationSet held(file, *content, gravity, distance, nullptr);
        if (held.getSize() != int(held.empGravityList().size()))
            __builtin_trap();
    }
    fuzzsupport::trimLog();
    return 0;
}
