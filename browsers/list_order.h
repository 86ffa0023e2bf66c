// Stable sorts of the lists the screens show: by a comparison, or by a text in
// the platform's culture-aware order (the collator asked once for the whole list).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace order {

// Sorts a copy stably and stores it back in place of the list.
template <class E, class Less>
void stable(std::vector<E>& list, Less less) {
    std::vector<E> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    list = std::move(sorted);
}

// Stable sort by text(element) in collation order; without a collator, by bytes.
template <class E, class Text>
void byText(std::vector<E>& list, Text text, const engine::Collator* collator) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (auto& x : list) texts.push_back(text(x));
    std::vector<std::uint32_t> rank;
    if (collator) rank = collator->ranks(texts);
    std::vector<std::size_t> at(list.size());
    for (std::size_t k = 0; k < at.size(); ++k) at[k] = k;
    std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
        return collator ? rank[a] < rank[b] : texts[a] < texts[b];
    });
    std::vector<E> sorted;
    sorted.reserve(list.size());
    for (auto k : at) sorted.push_back(list[k]);
    list = std::move(sorted);
}

}  // namespace order
