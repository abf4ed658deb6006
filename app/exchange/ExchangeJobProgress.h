#pragma once

#include "TagLoadJobs.h"

#include <functional>

// What a job of the exchange library reports as it goes (the lines and the bar of the long-job
// window; an empty text leaves its line as it is). The job stops at its next step when the
// callback returns false: that is how it learns of an abort.
using ExchangeJobProgress = std::function<bool(const LONG_JOB_STATUS&)>;
