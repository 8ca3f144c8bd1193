// Reads any bytes as a project file, writes the records back and reads that text again; the same
// bytes also serve as a window-state file, read from a file and from memory.
#include "project/projectfile.h"
#include "project/windowstatefile.h"
#include "tests/fuzz/fuzzsupport.h"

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
    (void)writeProject(readProject(text));
    (void)readWindowState(fuzzsupport::writeInput(data, size), int(project.crosssections.size()));
    (void)parseWindowState(bytes, 2, { QStringLiteral("massdockwidget") });
    fuzzsupport::trimLog();
    return 0;
}
