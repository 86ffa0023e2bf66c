#include "app/settings.h"

#include "engine/assets.h"
#include "engine/reflect.h"

Settings Settings::load(const std::string& path) {
    engine::Json j;
    try {
        j = engine::Json::parse(engine::readFile(path));
    } catch (const engine::Json::parse_error& e) {
        throw engine::LoadError(path + ": not valid JSON: " + e.what());
    }
    if (!j.is_object()) throw engine::LoadError(path + ": must hold an object");
    Settings s;
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) throw engine::LoadError(path + ": field \"" + key + "\" is missing");
        if (!j[key].is_string()) throw engine::LoadError(path + ": field \"" + key + "\" must be a text");
        out = j[key].get<std::string>();
    };
    text("storePageUrl", s.storePageUrl);
    text("privacyPolicyUrl", s.privacyPolicyUrl);
    text("codeRedemptionUrl", s.codeRedemptionUrl);
    text("promotionalCode1", s.promotionalCode1);
    text("promotionalCode2", s.promotionalCode2);
    text("supportContact", s.supportContact);
    if (j.contains("appVersion")) {
        if (!j["appVersion"].is_number()) throw engine::LoadError(path + ": field \"appVersion\" must be a number");
        s.appVersion = j["appVersion"].get<float>();
    }
    return s;
}
