#pragma once

class CLinkSettings;

// The link settings the marquee communication works with. The program hands it the
// application object's set when it installs the marquee communication; until then (a test
// that drives the communication alone) it works with a set of its own holding the defaults.
void SetCommLinkSettings(CLinkSettings* settings);
CLinkSettings& CommLinkSettings();
