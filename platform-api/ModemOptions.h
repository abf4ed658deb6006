#pragma once

#include <string>

// The modem settings of a modem link: where the modem is, how it is set up and what it dials.
struct MODEM_OPTIONS {
    std::string country;
    std::string areaCode;
    std::string phoneNumber;
    std::string displayableNumber;
    std::string dialableNumber;
    std::string deviceId;       // the serial port the modem is on
    bool useCountryAndArea = false;
    std::string initCommand = "ATZ";
};
