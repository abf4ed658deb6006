#pragma once

// Before a link over the Ethernet option card: when the card's library is not loaded yet, says
// so and opens the card's configuration with the attributes file of the project's PLC of an
// option-card family (PLC 1 first), else the card's working file. False when that fails.
bool ConfigureOptionCardLink(int workingMode);
