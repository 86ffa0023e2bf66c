/*
 * Reduces text to plain lower-case words so that typed queries and catalogue names can be compared
 * by simple substring search. fold decodes UTF-8 one code point at a time, maps accented Latin
 * letters through two tables and turns marks into single spaces. Query keeps the folded text both
 * as words and as one joined string, and folds each name the same way before comparing.
 */
#include "browsers/name_search.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace search {

namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '*' marks the few that
// fold to two letters, '-' the signs that are not letters.
constexpr std::string_view kLatin1 = "aaaaaa*ceeeeiiiidnooooo-ouuuuy*"
                                     "*aaaaaa*ceeeeiiiidnooooo-ouuuuy*y";
// Position is code point minus 0x100, so order matters: U+0141 is index 65, an 'l'.
constexpr std::string_view kExtendedA = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii**jjkkkllllllllll"
                                        "nnnnnnnnnoooooo**rrrrrrsssssssstttttt"
                                        "uuuuuuuuuuuuwwyyyzzzzzzs";
// A lost or extra letter would shift the entries after it and could let an index run past the end.
static_assert(kLatin1.size() == 64 && kExtendedA.size() == 128);

// The next code point of s from i (advancing i); U+FFFD for a broken sequence.
std::uint32_t next(const std::string& s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte: for C3 A9 the mask is 0x1F, giving 3, and the next
    // byte makes it 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding resumes with it: C3
        // followed by 'a' yields U+FFFD and then 'a'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Has to cover the code points marked '*' in the tables; one left out would add nothing to the
// folded text.
const char* twoLetters(std::uint32_t cp) {
    switch (cp) {
        case 0xC6: case 0xE6: return "ae";
        case 0xDE: case 0xFE: return "th";
        case 0xDF: return "ss";
        case 0x132: case 0x133: return "ij";
        case 0x152: case 0x153: return "oe";
        default: return "";
    }
}

// Has no one-byte form, as fold passes only code points above 0x2FF. U+80E1 takes the middle
// branch and becomes E8 83 A1.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

std::vector<std::string> words(const std::string& folded) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < folded.size()) {
        auto end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) out.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

std::string fold(const std::string& text) {
    std::string out;
    // Never writes a leading or a second space, so "Amos -- Bow" folds to "amos bow"; a single
    // trailing one is removed at the end.
    auto space = [&] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = next(text, i);
        char base = 0;
        if (cp < 0x80) {
            char c = static_cast<char>(cp);
            if (c >= 'A' && c <= 'Z') base = static_cast<char>(c - 'A' + 'a');
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) base = c;
            else if (c == '\'') continue;
        } else if (cp == 0x2019 || cp == 0x2018) {
            continue;  // typographic apostrophes
        } else if (cp >= 0xC0 && cp <= 0xFF) {
            base = kLatin1[cp - 0xC0];
        } else if (cp >= 0x100 && cp <= 0x17F) {
            base = kExtendedA[cp - 0x100];
        } else if (cp > 0x2FF && cp != 0xFFFD && !(cp >= 0x2000 && cp <= 0x206F)) {
            // General punctuation and U+FFFD are kept out of this branch and end as a space, like
            // the code points from U+0180 to U+02FF.
            appendUtf8(out, cp);  // other scripts are kept as written
            continue;
        }
        if (base == '*') out += twoLetters(cp);
        else if (base && base != '-') out += base;
        else space();
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Query::Query(const std::string& text) {
    std::string folded = fold(text);
    words_ = words(folded);
    joined_ = withoutSpaces(folded);
}

bool Query::matches(const std::string& name) const {
    // Also true for a query of marks alone, such as "--", which folds to nothing.
    if (words_.empty()) return true;
    std::string folded = fold(name);
    // Words may occur in any order and inside longer words: "bow am" finds "Amos' Bow".
    if (std::all_of(words_.begin(), words_.end(), [&](const std::string& w) { return folded.find(w) != std::string::npos; }))
        return true;
    return withoutSpaces(folded).find(joined_) != std::string::npos;
}

// Folds the query on each call; for a whole list, one Query kept across the names saves that work.
bool matches(const std::string& name, const std::string& query) { return Query(query).matches(name); }

}  // namespace search
