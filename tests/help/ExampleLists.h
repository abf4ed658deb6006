#pragma once

// The PLC lists that the plug-ins' help pages' address examples name: an attributes file per
// plug-in that keeps a PLC list, built with that plug-in's own test files. (Two files, since
// the Alder and Birch builders share names.)

#include "TestSupport.h"

#include <map>
#include <string>

std::map<std::string, Bytes> ExampleListsOfGateways();
std::map<std::string, Bytes> ExampleListsOfLogixPlugins();
