// Reads any bytes as a point-cloud file, in metres and in feet, and evaluates the cloud.
#include "model/clouditem.h"
#include "model/point.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzzsupport::writeInput(data, size);
    CloudItem cloud(nullptr);
    cloud.setDistanceUnit(size > 0 && (data[0] & 1) ? 1 : 0);
    cloud.setPointsFromFile(file);
    (void)cloud.getGravityEffect(Point(0, 0, 1));
    fuzzsupport::trimLog();
    return 0;
}
