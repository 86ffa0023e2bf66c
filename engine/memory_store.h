// A key-value store held in memory: values in a map anyone may look at.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace engine {

class MemoryStore : public KeyValueStore {
public:
    // An absent key gives nullopt, which differs from a key stored with an empty text.
    std::optional<std::string> read(const std::string& key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Replaces any earlier value and reports success every time, so callers never see a full store
    // here.
    bool write(const std::string& key, const std::string& value) override {
        values[key] = value;
        return true;
    }
    void remove(const std::string& key) override { values.erase(key); }
    void clear() override { values.clear(); }
    // Keys come in sorted order, as a copy, so a caller may remove entries while looping over it.
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (auto& [k, v] : values) out.push_back(k);
        return out;
    }

    std::map<std::string, std::string> values;
};

}  // namespace engine
