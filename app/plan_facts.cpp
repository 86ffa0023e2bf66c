#include "app/plan_facts.h"

planner::Facts planFacts(const Catalogue& catalogue) {
    planner::Facts out;
    for (auto& m : catalogue.materials) {
        planner::MaterialFacts f;
        if (m->craftMaterial && m->craftNumber > 0) {
            f.craftedFrom = m->craftMaterial->objectName;
            f.craftCount = m->craftNumber;
            f.craftMora = m->moraCost;
        }
        for (auto d : m->dayTimeList) {
            int i = static_cast<int>(d) - static_cast<int>(GameMaterial::DayTime::Monday);
            if (i >= 0 && i < 7) f.weekdays |= static_cast<std::uint8_t>(1u << i);
        }
        f.farmable = m->templeMaterial || m->localSpecialty || !m->droppedByMonster.empty();
        out[m->objectName] = std::move(f);
    }
    return out;
}
