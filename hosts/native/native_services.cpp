#include "hosts/native/native_services.h"

#include "engine/civil_date.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace native {

std::size_t MemoryStore::bytes() const {
    std::size_t n = 0;
    for (auto& [k, v] : values) n += k.size() + v.size();
    return n;
}
bool MemoryStore::write(const std::string& key, const std::string& value) {
    if (full || failing) return false;
    if (quota != SIZE_MAX) {
        auto old = values.find(key);
        std::size_t was = old == values.end() ? 0 : old->first.size() + old->second.size();
        if (bytes() - was + key.size() + value.size() > quota) return false;
    }
    values[key] = value;
    return true;
}

FileStore::FileStore(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    if (!in) return;
    std::stringstream s;
    s << in.rdbuf();
    auto j = nlohmann::json::parse(s.str(), nullptr, false);
    if (j.is_object())
        for (auto& [k, v] : j.items())
            if (v.is_string()) values_[k] = v.get<std::string>();
}
std::optional<std::string> FileStore::read(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
bool FileStore::flush() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << j.dump();
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path_.c_str()) == 0;
}
bool FileStore::write(const std::string& key, const std::string& value) {
    auto old = values_.find(key) != values_.end() ? std::optional(values_[key]) : std::nullopt;
    values_[key] = value;
    if (flush()) return true;
    if (old) values_[key] = *old; else values_.erase(key);
    return false;
}
void FileStore::remove(const std::string& key) {
    values_.erase(key);
    flush();
}
void FileStore::clear() {
    values_.clear();
    flush();
}
std::vector<std::string> FileStore::keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : values_) out.push_back(k);
    return out;
}

using engine::civilFromDays;
using engine::daysFromCivil;
using engine::floorDiv;

void ManualClock::setDate(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    setUnix(local - std::int64_t(offsetMinutes) * 60);
}

void ManualClock::setUnix(std::int64_t unixSeconds) {
    unix = unixSeconds;
    date = civilFromDays(floorDiv(unix + std::int64_t(offsetMinutes) * 60, 86400));
}

engine::LocalDate SystemClock::today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}
std::int64_t SystemClock::unixSeconds() const { return std::int64_t(std::time(nullptr)); }
std::int32_t SystemClock::utcOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::int32_t(local.tm_gmtoff / 60);
}
double SystemClock::realSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void MemoryLog::line(const std::string& text) {
    lines.push_back(text);
    if (echo) std::fprintf(stderr, "[log] %s\n", text.c_str());
}
bool MemoryLog::contains(const std::string& text) const {
    for (auto& l : lines)
        if (l == text) return true;
    return false;
}

std::int32_t SeededRandom::range(std::int32_t lo, std::int32_t hi) {
    if (!scriptedInts.empty()) {
        auto v = scriptedInts.front();
        scriptedInts.erase(scriptedInts.begin());
        return v;
    }
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<std::int32_t>(lo, hi - 1)(gen_);
}
float SeededRandom::range(float lo, float hi) {
    if (!scriptedFloats.empty()) {
        auto v = scriptedFloats.front();
        scriptedFloats.erase(scriptedFloats.begin());
        return v;
    }
    if (hi <= lo) return lo;
    // Both ends included.
    std::uint32_t r = gen_();
    return lo + (hi - lo) * float(double(r) / double(std::mt19937::max()));
}

IcuCollator::IcuCollator(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = icu::Collator::createInstance(icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status)) collator_ = nullptr;
}
IcuCollator::~IcuCollator() { delete static_cast<icu::Collator*>(collator_); }
int IcuCollator::compare(const std::string& a, const std::string& b) const {
    if (!collator_) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    auto r = static_cast<icu::Collator*>(collator_)->compareUTF8(a, b, status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string RecordingSystem::homeFolder() const {
    if (!home.empty()) return home;
    const char* h = std::getenv("HOME");
    return h ? h : "";
}
bool RecordingSystem::writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace native
