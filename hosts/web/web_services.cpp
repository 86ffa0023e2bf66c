/*
 * Passes each engine service call (storage, clock, log, random numbers, text order, system, sound)
 * to a JavaScript handler on Module.fpServices. The EM_JS functions form the bridge: text goes
 * over as pointers into wasm memory, and answers come back as numbers, through out pointers, or in
 * malloc'd buffers that the C++ side must free. The class methods below them convert types, check
 * ranges and turn missing results into C++ values, so Module.fpServices has to be set up before
 * any of them runs.
 */
#include "hosts/web/web_services.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// A JavaScript string returned to C++: malloc'd UTF-8, freed by the caller; 0 for null.
EM_JS(char*, fp_js_string_result, (const char* method, const char* arg), {
    var v = Module.fpServices[UTF8ToString(method)](UTF8ToString(arg));
    if (v === null || v === undefined) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// Stored values cross as bytes with their length, so a NUL inside one survives.
EM_JS(char*, fp_js_store_read, (const char* key, std::size_t* size), {
    var bytes = Module.fpServices.storeRead(UTF8ToString(key));
    if (!bytes) return 0;
    var p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAPU32[size >> 2] = bytes.length;
    return p;
});

// subarray is a view of wasm memory, not a copy, so the handler must use or copy the bytes before
// it returns.
EM_JS(int, fp_js_store_write, (const char* key, const char* value, std::size_t size), {
    return Module.fpServices.storeWrite(UTF8ToString(key), HEAPU8.subarray(value, value + size)) ? 1 : 0;
});

EM_JS(int, fp_js_store_failing, (), { return Module.fpServices.storeFailing() ? 1 : 0; });

// Serves every handler that takes one string and gives nothing back. UTF8ToString stops at the
// first NUL, so text after one is not passed on.
EM_JS(void, fp_js_call1, (const char* method, const char* arg), {
    Module.fpServices[UTF8ToString(method)](UTF8ToString(arg));
});

// out needs room for four ints; shifting by 2 turns its byte address into a HEAP32 index. getMonth
// counts from 0, hence the + 1, while getDay stays 0 for Sunday.
EM_JS(void, fp_js_today, (int* out), {
    var d = Module.fpServices.today();
    HEAP32[out >> 2] = d.getFullYear();
    HEAP32[(out >> 2) + 1] = d.getMonth() + 1;
    HEAP32[(out >> 2) + 2] = d.getDate();
    HEAP32[(out >> 2) + 3] = d.getDay();
});

EM_JS(double, fp_js_now, (), { return Module.fpServices.now(); });

EM_JS(double, fp_js_unix_seconds, (), { return Module.fpServices.unixSeconds(); });

EM_JS(int, fp_js_utc_offset, (), { return Module.fpServices.utcOffsetMinutes(); });

EM_JS(double, fp_js_random, (), { return Module.fpServices.random(); });

EM_JS(int, fp_js_compare, (const char* a, const char* b), {
    return Module.fpServices.compare(UTF8ToString(a), UTF8ToString(b));
});

// The texts arrive one after another, each ended by a NUL; their ranks go to out.
EM_JS(void, fp_js_ranks, (const char* joined, int length, int count, std::uint32_t* out), {
    const texts = new TextDecoder().decode(HEAPU8.subarray(joined, joined + length)).split(String.fromCharCode(0), count);
    const ranks = Module.fpServices.ranks(texts);
    HEAPU32.set(ranks, out >>> 2);
});

EM_JS(void, fp_js_keyboard, (int numberPad), { Module.fpServices.openKeyboard(numberPad !== 0); });

EM_JS(void, fp_js_play, (const char* url, float pitch), { Module.fpServices.playSound(UTF8ToString(url), pitch); });

EM_JS(void, fp_js_persist_home, (), { Module.fpServices.persistHome(); });

// slice copies the bytes, so the page may keep them after the C++ string is gone.
EM_JS(int, fp_js_offer_file, (const char* name, const char* text, std::size_t size), {
    return Module.fpServices.offerFile(UTF8ToString(name), HEAPU8.slice(text, text + size)) ? 1 : 0;
});

// Takes ownership of p, which must not be null: callers test for that first.
std::string takeString(char* p) {
    std::string s(p);
    std::free(p);
    return s;
}

}  // namespace

namespace web {

// An empty stored value still gets a one-byte buffer, so it returns an empty string, and nullopt
// is left for a null answer.
std::optional<std::string> BrowserStore::read(const std::string& key) const {
    std::size_t size = 0;
    char* p = fp_js_store_read(key.c_str(), &size);
    if (!p) return std::nullopt;
    std::string s(p, size);
    std::free(p);
    return s;
}

bool BrowserStore::write(const std::string& key, const std::string& value) {
    return fp_js_store_write(key.c_str(), value.data(), value.size()) != 0;
}

void BrowserStore::remove(const std::string& key) { fp_js_call1("storeRemove", key.c_str()); }

bool BrowserStore::unavailable() const { return fp_js_store_failing() != 0; }

void BrowserStore::clear() { fp_js_call1("storeClear", ""); }

std::vector<std::string> BrowserStore::keys() const {
    std::vector<std::string> out;
    char* p = fp_js_string_result("storeKeys", "");
    if (!p) return out;
    // With exceptions turned off, malformed JSON yields a discarded value that is not an array,
    // and the list stays empty.
    auto j = nlohmann::json::parse(takeString(p), nullptr, false);
    if (j.is_array())
        for (auto& k : j)
            if (k.is_string()) out.push_back(k.get<std::string>());
    return out;
}

engine::LocalDate BrowserClock::today() const {
    int d[4];
    fp_js_today(d);
    return {d[0], d[1], d[2], d[3]};
}

double BrowserClock::realSeconds() const { return fp_js_now(); }

// floor rounds down before 1970 too, where a bare cast would round towards zero.
std::int64_t BrowserClock::unixSeconds() const { return std::int64_t(std::floor(fp_js_unix_seconds())); }

std::int32_t BrowserClock::utcOffsetMinutes() const { return fp_js_utc_offset(); }

void ConsoleLog::line(const std::string& text) { fp_js_call1("log", text.c_str()); }

// hi is excluded: for 1 and 4, a draw of 0.5 gives 2.5, floored to 2. The span is taken in double
// because hi - lo can overflow 32 bits, and the final min keeps a draw of 1 below hi.
std::int32_t BrowserRandom::range(std::int32_t lo, std::int32_t hi) {
    if (hi <= lo) return lo;
    double span = double(hi) - double(lo);
    auto v = std::int64_t(std::floor(double(lo) + fp_js_random() * span));
    return std::int32_t(std::min<std::int64_t>(v, std::int64_t(hi) - 1));
}

// Unlike the integer form this can return hi, since a draw just under 1 may round to 1 as a float;
// min stops rounding from going past it.
float BrowserRandom::range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::min(hi, lo + float(fp_js_random()) * (hi - lo));
}

int BrowserCollator::compare(const std::string& a, const std::string& b) const {
    return fp_js_compare(a.c_str(), b.c_str());
}

// For "b" and "a" the buffer is b, NUL, a, NUL; splitting with a limit of 2 drops the empty piece
// after the last NUL. A NUL inside a text would shift the ranks of those after it.
std::vector<std::uint32_t> BrowserCollator::ranks(const std::vector<std::string>& texts) const {
    std::string joined;
    for (auto& t : texts) {
        joined += t;
        joined += '\0';
    }
    // Sized up front because JavaScript writes straight into it, so the handler must return no
    // more ranks than there are texts.
    std::vector<std::uint32_t> out(texts.size(), 0);
    if (!texts.empty()) fp_js_ranks(joined.data(), int(joined.size()), int(texts.size()), out.data());
    return out;
}

void BrowserSystem::openUrl(const std::string& url) { fp_js_call1("openUrl", url.c_str()); }

void BrowserSystem::setClipboard(const std::string& text) { fp_js_call1("setClipboard", text.c_str()); }

void BrowserSystem::openKeyboard(const engine::KeyboardRequest& request) { fp_js_keyboard(request.numberPad); }

bool BrowserSystem::writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    {
        // The enclosing block closes the stream, flushing the file before persistHome is called.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot open " + path + " for writing";
            return false;
        }
        out << text;
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    // Searching back from position 0 makes this a prefix test, and the added slash keeps out
    // folders whose names merely begin like kHome.
    if (path.rfind(std::string(kHome) + "/", 0) == 0) fp_js_persist_home();
    return true;
}

bool BrowserSystem::offerFile(const std::string& name, const std::string& text, std::string& error) {
    if (fp_js_offer_file(name.c_str(), text.data(), text.size())) return true;
    error = "the browser did not take the file";
    return false;
}

void BrowserSystem::notify(const std::string& message) { fp_js_call1("notify", message.c_str()); }
void BrowserSystem::notifyLasting(const std::string& message) { fp_js_call1("notifyLasting", message.c_str()); }

void WebAudio::play(const engine::AudioClip& clip, float pitch) {
    fp_js_play(("data/" + clip.file).c_str(), pitch);
}

}  // namespace web
