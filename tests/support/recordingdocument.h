#pragma once

#include "model/modeldocument.h"
#include <vector>

namespace testsupport {

// A document for tests below the project: a body list and an offset to compute with, and a count
// of the changes the bodies report.
class RecordingDocument : public ModelDocument
{
public:
    const std::vector<MassItem*>& bodies() const override { return list; }
    double gravityOffset() const override { return offset; }
    void massItemChanged(MassItem*) override { ++changes; }
    void massItemNameChanged(MassItem*) override { ++namechanges; }
    // Whether any change was reported since the counts were reset.
    bool notified() const { return changes + namechanges > 0; }
    void reset() { changes = namechanges = 0; }

    std::vector<MassItem*> list;
    double offset = 0;
    int changes = 0;
    int namechanges = 0;
};

}
