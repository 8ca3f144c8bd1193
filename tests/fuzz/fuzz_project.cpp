// Reads any bytes as a project file, writes the records back and reads that text again, which
// must write the same text: a second save keeps every line the first one kept, in its place. The
// same bytes also serve as a window-state file, read from a file and from memory.
#include "project/projectfile.h"
#include "project/windowstatefile.h"
#include "tests/fuzz/fuzzsupport.h"
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const ProjectFile project = readProject(bytes);
    const QByteArray text = writeProject(project);
    if (writeProject(readProject(text)) != text)
        abort();
    (void)readWindowState(fuzzsupport::writeInput(data, size), int(project.crosssections.size()));
    (void)parseWindowState(bytes, 2, { QStringLiteral("massdockwidget") });
    fuzzsupport::trimLog();
    return 0;
}
