// Values supplied as settings (data/settings.json): outside addresses,
// promotional codes and the support contact address.
#pragma once

#include <string>

struct Settings {
    std::string storePageUrl;
    std::string privacyPolicyUrl;
    std::string codeRedemptionUrl;
    std::string promotionalCode1;
    std::string promotionalCode2;
    std::string supportContact;
    float appVersion = 1.5f;

    // Throws engine::LoadError naming the file and the field.
    static Settings load(const std::string& path);
};
