#pragma once

// A project file name the user typed: false for a null or empty name, a name whose first or
// last character is a tab, a blank or '.', and a name holding any of " * / : < > ? \ |.
// Characters above 127 pass. Shows nothing.
bool ValidateProjectFileName(const char* name);
