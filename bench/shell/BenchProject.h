#pragma once

// The full-size project of the benchmarks, built into the open project: the Dogwood PLCs that
// its addresses name, the 30,000 tags of FillBenchTagDatabase and 65,000 messages, with the
// tags' uses counted as an opening counts them (so that it saves as it will be opened).
#include "AppGlobals.h"
#include "AppServices.h"
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "OpenProject.h"
#include "TagDatabase.h"

#include <string>

// `parts`: the project is 1/parts of the full size (its tags and messages).
inline bool BuildBenchProject(int parts = 1) {
    const std::string attributes = BenchPlcAttributes();
    for (int kind : {PFK_ATR, PFK_ATR_WORK})
        if (!WriteFileAtomic(GetProjectFilePath(g_strProjectPath, kind), attributes))
            return false;
    FillBenchTagDatabase(parts);
    for (int n = 1; n <= 65000 / parts; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.triggerTag = 1 + n % (10000 / parts);
        m.activeLine.SetText("Message number " + std::to_string(n) + " on line one");
        m.inactiveLine.SetText("Inactive " + std::to_string(n));
        theApp.Project().Messages().Add(m);
    }
    ClearTagUsage(ProjectTags());
    // Every tag these messages name is there: the uses tell nothing.
    (void)theApp.Project().Attributes().AddTagUses(theApp.Project().Tags());
    (void)theApp.Project().RelinkMessageTags();
    TagDatabase(ProjectTags()).CountExpressionTagUses(false);
    return true;
}
